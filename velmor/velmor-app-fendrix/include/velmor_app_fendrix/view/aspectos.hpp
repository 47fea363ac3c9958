#pragma once
// The aspects tile: one row per pair of bodies and aspect, the geocentric
// (natal) orb beside the topocentric one, closest first.
//
//   AspRow                      one row; orbs in degrees
//   asp_rows_sorted(summary)    natal and topocentric summary rows merged by
//                               (body_a, body_b, aspect), sorted by the geo orb
//                               (else the topo orb, else 99), then the keys
//   tile_aspectos<M>(model, theme)
//                               the header and the first 60 rows, or the
//                               empty state with the model's animation
//   asp_row_name(row)           what a screen reader says of a row
//
// The model is the application's: `render`, `empty_anim` (an optional
// fendrix_lottie::LottieAsset) and `empty_anim_t` (seconds); when it has a
// `vacio_visible` slot, the empty state fills it.

#include <concepts>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fendrix_compositor/view.hpp"
#include "fendrix_lottie/lottie.hpp"
#include "fendrix_theme/theme.hpp"
#include "velmor_app_fendrix/glyphs.hpp"
#include "velmor_app_fendrix/view/filas.hpp"
#include "velmor_render/palette.hpp"
#include "velmor_render/render_model.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::view {

struct AspRow {
  std::string body_a;
  std::string body_b;
  std::string aspect;
  std::optional<double> orb_geo;
  std::optional<double> orb_topo;
  std::optional<bool> applying;
  bool operator==(const AspRow&) const = default;
};

std::vector<AspRow> asp_rows_sorted(std::span<const velmor_render::AspectSummary> summary);

// The orb the row sorts by: geo, else topo, else 99.
double asp_sort_key(const AspRow& r);
// 1 − orb / 8 with the sort orb, 0 when the row has none; may be negative.
double asp_strength(const AspRow& r);
// "{:>2}°{:02}'" of the orb, or "—".
std::string asp_orb_text(const std::optional<double>& orb);
// "{:+}'" of (topo − geo) × 60 in its shortest form (two decimals when that
// form has more), or "—".
std::string asp_delta_text(const AspRow& r);
// The row as said aloud: «Sol trígono Luna, orbe 0°10'», then the
// topocentric orb and whether the aspect is applying or separating, each
// when the row has it.
std::string asp_row_name(const AspRow& r);
// The dark palette's aspect colour in 8 bits, its alpha the strength held
// to 0.15 … 1.0.
Color asp_bar_color(const AspRow& r);

inline constexpr std::size_t kFilasAspectos = 60;

template <class T>
concept ModeloDeAspectos = requires(const T& m) {
  { m.render } -> std::convertible_to<const velmor_render::RenderModel&>;
  { m.empty_anim } -> std::convertible_to<const std::optional<fendrix_lottie::LottieAsset>&>;
  { m.empty_anim_t } -> std::convertible_to<float>;
};

namespace aspectos_detalle {

template <class M>
fendrix_compositor::View<M> encabezado(const fendrix_theme::Theme& theme) {
  namespace fl = fendrix_layout;
  static constexpr std::pair<const char*, float> kCeldas[7] = {{"", 4},     {"", 16},     {"", 34}, {"", 34},
                                                               {"geo", 46}, {"topo", 46}, {"Δ", 40}};
  std::vector<fendrix_compositor::View<M>> c;
  for (const auto& [t, w] : kCeldas) c.push_back(txt_cell<M>(t, w, 10.0f, theme.at(10), fendrix_text::TextAlign::Start));
  fendrix_compositor::View<M> v = cells_row<M>(std::move(c));
  v.style.size.height = fl::Dimension::length(16.0f);
  return v;
}

template <class M>
fendrix_compositor::View<M> vacio(const std::optional<fendrix_lottie::LottieAsset>& anim, double t,
                                  const fendrix_theme::Theme& theme) {
  namespace fl = fendrix_layout;
  std::vector<fendrix_compositor::View<M>> h;
  if (anim) {
    fendrix_compositor::View<M> caja = fendrix_compositor::View<M>{}.with_children({});
    caja.children.push_back(anim->template view_at_time<M>(t));
    caja.style.size = {fl::Dimension::length(92.0f), fl::Dimension::length(92.0f)};
    caja.style.flex_shrink = 0.0f;
    h.push_back(std::move(caja));
  }
  h.push_back(line<M>(volka_localize::t("velmor-empty"), 12.0f, theme.at(10)));
  fendrix_compositor::View<M> col = fendrix_compositor::View<M>{}.with_children(std::move(h));
  col.style.flex_direction = fl::FlexDirection::Column;
  col.style.size.width = fl::Dimension::percent(1.0f);
  col.style.padding.top = fl::LengthPercentage::length(12.0f);
  col.style.padding.bottom = fl::LengthPercentage::length(12.0f);
  col.style.gap = {fl::LengthPercentage::length(8.0f), fl::LengthPercentage::length(8.0f)};
  col.style.flex_shrink = 1.0f;
  col.style.align_items = fl::AlignItems::Center;
  col.style.justify_content = fl::JustifyContent::Center;
  std::vector<fendrix_compositor::View<M>> marco;
  marco.push_back(std::move(col));
  return tile_container<M>(std::move(marco));
}

}  // namespace aspectos_detalle

template <class M, ModeloDeAspectos Modelo>
fendrix_compositor::View<M> tile_aspectos(const Modelo& model, const fendrix_theme::Theme& theme) {
  namespace fl = fendrix_layout;
  using fendrix_text::TextAlign;
  const velmor_render::RenderModel& render = model.render;
  const std::vector<AspRow> filas = asp_rows_sorted(render.aspect_summary);
  if (filas.empty()) {
    // The empty state's animation runs only while a view shows it.
    if constexpr (requires { model.vacio_visible->poner(true); }) model.vacio_visible->poner(true);
    return aspectos_detalle::vacio<M>(model.empty_anim, model.empty_anim_t, theme);
  }
  static const velmor_render::palette::Palette kOscura = velmor_render::palette::Palette::dark_palette();
  const auto lons = body_lons(render);
  auto lon_de = [&](const std::string& k) -> std::optional<double> {
    const auto it = lons.find(k);
    if (it == lons.end()) return std::nullopt;
    return it->second;
  };
  std::vector<fendrix_compositor::View<M>> h;
  h.push_back(aspectos_detalle::encabezado<M>(theme));
  for (std::size_t i = 0; i < filas.size() && i < kFilasAspectos; ++i) {
    const AspRow& r = filas[i];
    const Color orbe = asp_strength(r) > 0.55 ? theme.at(9) : theme.at(10);
    std::vector<fendrix_compositor::View<M>> c;
    fendrix_compositor::View<M> barra = fendrix_compositor::View<M>{}.with_children({});
    barra.style.size = {fl::Dimension::length(4.0f), fl::Dimension::length(14.0f)};
    barra.style.flex_shrink = 0.0f;
    barra.background = asp_bar_color(r);
    barra.corner_radius = 2.0;
    c.push_back(std::move(barra));
    c.push_back(glyphs::aspect_view_pal<M>(r.aspect, 16.0f, kOscura));
    c.push_back(body_sign<M>(r.body_a, lon_de(r.body_a), theme));
    c.push_back(body_sign<M>(r.body_b, lon_de(r.body_b), theme));
    c.push_back(txt_cell<M>(asp_orb_text(r.orb_geo), 46.0f, 11.0f, orbe, TextAlign::Start));
    c.push_back(txt_cell<M>(asp_orb_text(r.orb_topo), 46.0f, 11.0f, orbe, TextAlign::Start));
    // The difference is never rounded, so it can be wider than its cell:
    // cut it there rather than over the motion icon.
    fendrix_compositor::View<M> delta = fendrix_compositor::View<M>{}.with_children({});
    delta.children.push_back(texto_suelto<M>(asp_delta_text(r), 11.0f, theme.at(10)));
    delta.style.size.width = fl::Dimension::length(40.0f);
    delta.style.flex_shrink = 0.0f;
    delta.clip_children = true;
    c.push_back(std::move(delta));
    if (r.applying)
      c.push_back(glyphs::icon_view<M>(*r.applying ? glyphs::IconKind::TriangleLeft : glyphs::IconKind::ArrowRightAlt,
                                       12.0f, rgba_de(theme.at(10))));
    else
      c.push_back(txt_cell<M>("", 12.0f, 10.0f, theme.at(10), TextAlign::Center));
    h.push_back(named_row<M>(cells_row<M>(std::move(c)), asp_row_name(r)));
  }
  return tile_container<M>(std::move(h));
}

}  // namespace velmor_app_fendrix::view
