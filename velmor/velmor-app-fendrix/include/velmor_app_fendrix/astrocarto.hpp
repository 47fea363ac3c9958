#pragma once
// velmor_app_fendrix::astrocarto — the central area's astro-cartography
// tile: a plate carrée world map with, for every body of the chart, where on
// Earth it stood on the meridian (MC solid, IC dashed) and on the horizon
// (rising and setting curves) at the birth moment, and one legend line.
//
//   tile_astrocarto<M>(chart, render, theme, zoom, pan_x, pan_y, rect_cell)
//                              the map (a drag step sends
//                              TileMessages<M>::graphic_pan(dx, dy)) over the
//                              legend "velmor-astrocarto-leyenda"
//   color_de_cuerpo(key)       a body's line colour, opaque; grey for other keys
//   gmst_nacimiento(birth)     Greenwich mean sidereal time of the civil birth
//                              time (no leap seconds, no UT1), degrees [0, 360)
//   Mapa, preparar(...)        what the painter keeps of one build
//   pintar(mapa, cell, ...)    one paint: records the rectangle in the cell,
//                              then draws, or on a degenerate rectangle writes
//                              one notice per process and draws nothing
//
// Main thread only: the painter reads the process-wide world map
// (kirvan_geo_core::basemap::world_base), parsed on its first paint.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fendrix_compositor/view.hpp"
#include "fendrix_layout/style.hpp"
#include "fendrix_text/typesetter.hpp"
#include "fendrix_theme/theme.hpp"
#include "kirvan_geo_core/tipos.hpp"
#include "platform_vector_scene/scene.hpp"
#include "velmor_app_fendrix/view/filas.hpp"
#include "velmor_app_fendrix/view/mensajes.hpp"
#include "velmor_model/chart.hpp"
#include "velmor_render/render_model.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::astrocarto {

using fendrix_compositor::Color;

fendrix_compositor::Color color_de_cuerpo(std::string_view key);

// Meeus, Astronomical Algorithms, ch. 7 (the Julian day of a Gregorian date)
// and ch. 12 (eq. 12.4, IAU 1982 mean sidereal time in one Julian day). Every
// term is a double: the record's unsigned hour and minute less a positive
// offset would wrap.
double gmst_nacimiento(const velmor_model::StoredBirthData& birth);

struct Cuerpo {
  std::string key;
  double longitude = 0.0;  // ecliptic, degrees
  bool operator==(const Cuerpo&) const = default;
};

struct Mapa {
  std::vector<Cuerpo> natal;        // "natal" bodies layers, layer then glyph order
  std::vector<Cuerpo> topocentric;  // "topocentric" bodies layers, the same
  double gmst = 0.0;                // degrees
  double lon = 0.0, lat = 0.0;      // the birth place, degrees
  float zoom = 1.0f;                // at least 0.1 (a NaN becomes 0.1)
  float pan_x = 0.0f, pan_y = 0.0f;
  std::array<std::uint8_t, 3> ink{};  // theme colour 10, each channel floored to 8 bits
};

Mapa preparar(const velmor_model::Chart& chart, const velmor_render::RenderModel& render,
              const fendrix_theme::Theme& theme, float zoom, float pan_x, float pan_y);

void pintar(const Mapa& mapa, kirvan_geo_core::tipos::RectCell* rect_cell, platform_vector_scene::Scene& scene,
            fendrix_text::Typesetter& ts, fendrix_compositor::PaintRect rect);

template <class M>
fendrix_compositor::View<M> tile_astrocarto(const velmor_model::Chart& chart, const velmor_render::RenderModel& render,
                                            const fendrix_theme::Theme& theme, float zoom, float pan_x, float pan_y,
                                            std::shared_ptr<kirvan_geo_core::tipos::RectCell> rect_cell) {
  namespace fl = fendrix_layout;
  namespace fc = fendrix_compositor;
  auto mapa = std::make_shared<const Mapa>(preparar(chart, render, theme, zoom, pan_x, pan_y));
  fc::View<M> lienzo = fc::View<M>{}.with_children({});
  lienzo.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::length(0.0f)};
  lienzo.style.flex_grow = 1.0f;
  lienzo.style.flex_shrink = 1.0f;
  lienzo.background = theme.at(2);
  lienzo.corner_radius = 3.0;
  lienzo = std::move(lienzo)
               .draggable_at([](fc::DragPhase fase, float dx, float dy, float, float) -> std::optional<M> {
                 if (fase == fc::DragPhase::Move) return view::TileMessages<M>::graphic_pan(dx, dy);
                 return std::nullopt;
               })
               .paint_with([mapa, celda = std::move(rect_cell)](platform_vector_scene::Scene& scene,
                                                                 fendrix_text::Typesetter& ts, fc::PaintRect r) {
                 pintar(*mapa, celda.get(), scene, ts, r);
               });
  std::vector<fc::View<M>> hijos;
  hijos.push_back(std::move(lienzo));
  hijos.push_back(view::line<M>(volka_localize::t("velmor-astrocarto-leyenda"), 9.0f, theme.at(10)));
  fc::View<M> col = fc::View<M>{}.with_children(std::move(hijos));
  col.style.flex_direction = fl::FlexDirection::Column;
  col.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
  col.style.padding = {fl::LengthPercentage::length(8.0f), fl::LengthPercentage::length(8.0f),
                       fl::LengthPercentage::length(8.0f), fl::LengthPercentage::length(6.0f)};
  col.style.gap.height = fl::LengthPercentage::length(4.0f);
  col.style.flex_grow = 1.0f;
  col.style.flex_shrink = 1.0f;
  return col;
}

}  // namespace velmor_app_fendrix::astrocarto
