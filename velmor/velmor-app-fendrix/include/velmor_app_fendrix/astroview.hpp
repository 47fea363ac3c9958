#pragma once
// velmor_app_fendrix::astroview — the astronomy panels' readings for one
// place and instant, computed off the UI thread and taken in by generation.
//
//   AstroState                    a plain value: instant and place texts, the
//                                 ten bodies' sky positions and rise/transit/set,
//                                 tide, sundial, eclipses, local sidereal time
//   compute_astro(chart, use_now) the readings (the chart's month must be 1..12
//                                 unless use_now is set; else the exit-101 stop)
//   astro_job<M>(chart, use_now, generation)
//                                 the job for Handle<M>::spawn, owning a copy of
//                                 the chart; none for a month outside 1..12
//                                 when the chart's own date is used
//   recibir_astro(actual, gen_actual, gen, state)
//                                 stores a result of the current generation
//                                 (moved when its box has no other holder); true
//                                 when it did
//
// The panels' views of a state (pure; they send no messages), each one tile
// whose first row is "{iso}  ·  {lugar}":
//
//   calculando<M>(theme)           nine placeholder bars, while no state exists
//   view_cielo<M>(state, theme)    altitude, azimuth and distance, visible
//                                  bodies first by altitude
//   view_ortoocaso<M>, view_sundial<M>, view_mareas<M>, view_eclipses<M>,
//   view_efemerides<M>             rise and set, the gnomon's shadow, the
//                                  equilibrium tide, both eclipses, RA and dec
//   hhmm(t)                        "HH:MM" of the instant (UTC), else "--:--"
//
// Columns are characters padded in one text row of the default font.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "fendrix_compositor/view.hpp"
#include "fendrix_theme/theme.hpp"
#include "fendrix_widget_skeleton/skeleton.hpp"
#include "velmor_app_fendrix/view/filas.hpp"
#include "velmor_app_fendrix/view/mensajes.hpp"
#include "velmor_eclipses/eclipses.hpp"
#include "velmor_model/chart.hpp"
#include "velmor_rise_set/rise_set.hpp"
#include "velmor_skywatch/skywatch.hpp"
#include "velmor_sundial/sundial.hpp"
#include "velmor_tides/tides.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::astroview {

struct AstroState {
  std::string iso;
  std::string lugar;
  std::vector<std::pair<velmor_skywatch::Body, velmor_skywatch::SkyPosition>> cielo;
  std::vector<std::pair<velmor_skywatch::Body, velmor_rise_set::RiseTransitSet>> orto_ocaso;
  velmor_tides::TideReading marea{};
  velmor_sundial::SundialReading sundial{};
  velmor_eclipses::SolarReading eclipse_solar{};
  velmor_eclipses::LunarReading eclipse_lunar{};
  double lst_deg = 0.0;
  double lat_deg = 0.0;
};

// Whether the chart's own civil date can be converted (month 1..12).
bool fecha_convertible(const velmor_model::Chart& chart);
// The horizon each body's rising and setting is searched against.
velmor_rise_set::RiseSetHorizon horizonte_de(velmor_skywatch::Body body);
// Local mean sidereal time of a UTC Julian date (no UT1), degrees [0, 360).
double lst_deg_de(double jd, double longitude_deg);

AstroState compute_astro(const velmor_model::Chart& chart, bool use_now);

template <class M>
std::optional<std::function<M()>> astro_job(const velmor_model::Chart& chart, bool use_now, std::uint64_t generation) {
  if (!use_now && !fecha_convertible(chart)) return std::nullopt;
  return std::function<M()>([chart, use_now, generation]() -> M {
    auto estado = std::make_shared<AstroState>(compute_astro(chart, use_now));
    return view::TileMessages<M>::astro_ready(generation, std::move(estado));
  });
}

bool recibir_astro(std::optional<AstroState>& actual, std::uint64_t gen_actual, std::uint64_t gen,
                   std::shared_ptr<AstroState> estado);

// ---- the panels' texts ----

std::string hhmm(const velmor_time::scales::utc::UTC& t);
// Bytes 11 to 15 of an ISO text when it has 16 and both cuts fall between
// characters, else "--:--".
std::string hhmm_de_iso(std::string_view iso);
// "sun" … "pluto", and its three-letter abbreviation.
std::string_view clave_cuerpo(velmor_skywatch::Body body);
std::string_view abreviatura(velmor_skywatch::Body body);
std::string primera_fila(const AstroState& s);
// A copy of the sky, visible bodies first by decreasing altitude, then the
// others in the stored order.
std::vector<std::pair<velmor_skywatch::Body, velmor_skywatch::SkyPosition>> cielo_ordenado(const AstroState& s);
std::string encabezado_cielo();
std::string fila_cielo(velmor_skywatch::Body body, const velmor_skywatch::SkyPosition& p);
std::string encabezado_ortoocaso();
std::string fila_ortoocaso(velmor_skywatch::Body body, const velmor_rise_set::RiseTransitSet& r);
std::string encabezado_efemerides();
std::string fila_efemerides(velmor_skywatch::Body body, const velmor_skywatch::SkyPosition& p);
std::string_view nombre_eclipse(velmor_eclipses::SolarEclipseKind k);
std::string_view nombre_eclipse(velmor_eclipses::LunarEclipseKind k);
// "Luna" or "Sol" with the body's height, zenith angle and altitude.
std::string fila_marea(std::string_view nombre, double altura_m, double cenital_deg, double alt_deg);

namespace vistas_detalle {

template <class M>
fendrix_compositor::View<M> tile(const AstroState& s, const fendrix_theme::Theme& theme,
                                 std::vector<fendrix_compositor::View<M>> filas) {
  std::vector<fendrix_compositor::View<M>> h;
  h.reserve(filas.size() + 1);
  h.push_back(view::line<M>(primera_fila(s), 10.0f, theme.at(10)));
  for (auto& f : filas) h.push_back(std::move(f));
  return view::tile_container<M>(std::move(h));
}

}  // namespace vistas_detalle

template <class M>
fendrix_compositor::View<M> calculando(const fendrix_theme::Theme& theme) {
  namespace fl = fendrix_layout;
  std::vector<fendrix_compositor::View<M>> h;
  h.push_back(fendrix_widget_skeleton::skeleton_view<M>(fl::Dimension::percent(0.6f), 10.0f, theme.at(2), theme.at(6)));
  for (int i = 0; i < 8; ++i)
    h.push_back(fendrix_widget_skeleton::skeleton_view<M>(fl::Dimension::percent(1.0f), 12.0f, theme.at(2), theme.at(6)));
  return view::tile_container<M>(std::move(h));
}

template <class M>
fendrix_compositor::View<M> view_cielo(const AstroState& s, const fendrix_theme::Theme& theme) {
  std::vector<fendrix_compositor::View<M>> f;
  f.push_back(view::line<M>(encabezado_cielo(), 10.0f, theme.at(10)));
  for (const auto& [b, p] : cielo_ordenado(s))
    f.push_back(view::line<M>(fila_cielo(b, p), 11.0f, theme.at(p.above_horizon ? 9 : 10)));
  return vistas_detalle::tile<M>(s, theme, std::move(f));
}

template <class M>
fendrix_compositor::View<M> view_ortoocaso(const AstroState& s, const fendrix_theme::Theme& theme) {
  std::vector<fendrix_compositor::View<M>> f;
  f.push_back(view::line<M>(encabezado_ortoocaso(), 10.0f, theme.at(10)));
  for (const auto& [b, r] : s.orto_ocaso) f.push_back(view::line<M>(fila_ortoocaso(b, r), 11.0f, theme.at(9)));
  return vistas_detalle::tile<M>(s, theme, std::move(f));
}

template <class M>
fendrix_compositor::View<M> view_sundial(const AstroState& s, const fendrix_theme::Theme& theme) {
  const velmor_sundial::SundialReading& r = s.sundial;
  std::vector<fendrix_compositor::View<M>> f;
  f.push_back(view::section_label<M>("Sol", theme));
  f.push_back(view::line<M>(fmt::format("altitud {:.2f}°   azimut {:.2f}°", r.sun.alt_deg, r.sun.az_deg), 11.0f,
                            theme.at(9)));
  f.push_back(view::line<M>(fmt::format("ángulo horario {:.2f}°", r.hour_angle_deg), 11.0f, theme.at(10)));
  f.push_back(view::section_label<M>("Sombra del gnomon", theme));
  if (r.shadow_azimuth_deg && r.shadow_length) {
    f.push_back(view::line<M>(fmt::format("azimut de sombra {:.2f}°", *r.shadow_azimuth_deg), 11.0f, theme.at(9)));
    f.push_back(view::line<M>(fmt::format("largo / altura del gnomon = {:.2f}", *r.shadow_length), 11.0f, theme.at(9)));
    f.push_back(view::line<M>(fmt::format("(gnomon de 1 m -> sombra de {:.2f} m)", *r.shadow_length), 10.0f,
                              theme.at(10)));
  } else {
    f.push_back(view::line<M>(volka_localize::t("velmor-sun-below-horizon"), 11.0f, theme.at(10)));
  }
  return vistas_detalle::tile<M>(s, theme, std::move(f));
}

template <class M>
fendrix_compositor::View<M> view_mareas(const AstroState& s, const fendrix_theme::Theme& theme) {
  const velmor_tides::TideReading& m = s.marea;
  std::vector<fendrix_compositor::View<M>> f;
  f.push_back(view::section_label<M>("Marea de equilibrio", theme));
  f.push_back(view::line<M>(fmt::format("total {:+.3f} m", m.total_m), 13.0f, theme.at(9)));
  f.push_back(view::section_label<M>("Componentes", theme));
  f.push_back(view::line<M>(fila_marea("Luna", m.moon_m, m.moon_zenith_deg, m.moon.alt_deg), 11.0f, theme.at(9)));
  f.push_back(view::line<M>(fila_marea("Sol", m.sun_m, m.sun_zenith_deg, m.sun.alt_deg), 11.0f, theme.at(9)));
  f.push_back(view::line<M>(volka_localize::t("velmor-tide-equilibrium-note"), 9.0f, theme.at(10)));
  return vistas_detalle::tile<M>(s, theme, std::move(f));
}

template <class M>
fendrix_compositor::View<M> view_eclipses(const AstroState& s, const fendrix_theme::Theme& theme) {
  const velmor_eclipses::SolarReading& so = s.eclipse_solar;
  const velmor_eclipses::LunarReading& lu = s.eclipse_lunar;
  std::vector<fendrix_compositor::View<M>> f;
  f.push_back(view::section_label<M>("Eclipse solar", theme));
  f.push_back(view::line<M>(fmt::format("tipo: {}   magnitud {:.3f}", nombre_eclipse(so.kind), so.magnitude), 11.0f,
                            theme.at(9)));
  f.push_back(view::line<M>(fmt::format("separación Sol·Luna {:.3f}°   (r Sol {:.3f}°, r Luna {:.3f}°)",
                                        so.separation_deg, so.sun_radius_deg, so.moon_radius_deg),
                            11.0f, theme.at(10)));
  f.push_back(view::section_label<M>("Eclipse lunar", theme));
  f.push_back(view::line<M>(fmt::format("tipo: {}   magnitud umbral {:.3f}", nombre_eclipse(lu.kind), lu.umbral_magnitude),
                            11.0f, theme.at(9)));
  f.push_back(view::line<M>(fmt::format("γ {:.0f} km   umbra {:.0f} km   penumbra {:.0f} km", lu.axis_distance_km,
                                        lu.umbra_radius_km, lu.penumbra_radius_km),
                            11.0f, theme.at(10)));
  return vistas_detalle::tile<M>(s, theme, std::move(f));
}

template <class M>
fendrix_compositor::View<M> view_efemerides(const AstroState& s, const fendrix_theme::Theme& theme) {
  std::vector<fendrix_compositor::View<M>> f;
  f.push_back(view::line<M>(encabezado_efemerides(), 10.0f, theme.at(10)));
  for (const auto& [b, p] : s.cielo) f.push_back(view::line<M>(fila_efemerides(b, p), 11.0f, theme.at(9)));
  return vistas_detalle::tile<M>(s, theme, std::move(f));
}

}  // namespace velmor_app_fendrix::astroview
