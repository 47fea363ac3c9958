#include "velmor_app_fendrix/astroview.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform_base/stop.hpp"

namespace velmor_app_fendrix::astroview {

namespace {

using velmor_skywatch::Body;
using velmor_time::scales::utc::UTC;

double reducir_360(double x) {
  const double r = std::fmod(x, 360.0);
  return r < 0.0 ? r + 360.0 : (r >= 360.0 ? 0.0 : r);
}

// The record's fields are 32-bit; the calendar takes bytes. Only the month
// is refused, and it is checked before this narrowing (257 would be 1).
std::uint8_t byte_saturado(std::uint32_t v) { return static_cast<std::uint8_t>(std::min<std::uint32_t>(v, 255)); }

UTC instante(const velmor_model::StoredBirthData& b, bool use_now) {
  if (use_now) return UTC::now();
  if (b.month < 1 || b.month > 12) platform_base::stop("astroview: compute_astro with a month outside 1..12");
  const auto u = velmor_time::scales::utc::utc_from_calendar(b.year, byte_saturado(b.month), byte_saturado(b.day),
                                                            byte_saturado(b.hour), byte_saturado(b.minute), b.second);
  if (!u) platform_base::stop("astroview: the calendar refused a month in 1..12");
  // Divided rather than multiplied by a rounded 1/86400: −300 min then
  // lands on 0.208333… exactly rounded, and 12:00 at UTC−5 reads 17:00:00.000
  // instead of 16:59:60.000 (the ISO text does not carry rounded seconds).
  return UTC(u->jd1(), u->jd2() + static_cast<double>(b.tz_offset_minutes) * (-60.0) / 86400.0);
}

}  // namespace

bool fecha_convertible(const velmor_model::Chart& chart) {
  return chart.birth_data.month >= 1 && chart.birth_data.month <= 12;
}

velmor_rise_set::RiseSetHorizon horizonte_de(Body body) {
  using K = velmor_rise_set::RiseSetHorizon::Kind;
  if (body == Body::Sun) return {K::SolarStandard, 0.0};
  if (body == Body::Moon) return {K::Refracted, 0.0};
  return {K::Geometric, 0.0};
}

double lst_deg_de(double jd, double longitude_deg) {
  const double d = jd - 2451545.0;
  const double t = d / 36525.0;
  const double gmst = reducir_360(280.46061837 + 360.98564736629 * d + 0.000387933 * t * t - t * t * t / 38710000.0);
  return reducir_360(gmst + longitude_deg);
}

AstroState compute_astro(const velmor_model::Chart& chart, bool use_now) {
  using velmor_core::location::core::Location;
  const velmor_model::StoredBirthData& b = chart.birth_data;
  const UTC t = instante(b, use_now);
  AstroState s;
  s.iso = t.to_iso8601();
  auto lugar = Location::from_degrees(b.latitude_deg, b.longitude_deg, b.altitude_m);
  const Location loc = lugar ? *lugar : *Location::from_degrees(0.0, 0.0, 0.0);
  for (const auto& par : velmor_skywatch::sky_positions_all(t, loc)) s.cielo.push_back(par);
  s.sundial = velmor_sundial::sundial_reading(t, loc);
  s.marea = velmor_tides::tide_reading(t, loc);
  for (Body body : velmor_skywatch::kBodies)
    s.orto_ocaso.emplace_back(body, velmor_rise_set::rise_transit_set(body, t, loc, horizonte_de(body)));
  s.eclipse_solar = velmor_eclipses::solar_reading_at(t);
  s.eclipse_lunar = velmor_eclipses::lunar_reading_at(t);
  s.lugar = b.birthplace_label ? *b.birthplace_label : fmt::format("{:.3f}°, {:.3f}°", b.latitude_deg, b.longitude_deg);
  s.lst_deg = lst_deg_de(t.jd1() + t.jd2(), b.longitude_deg);
  s.lat_deg = b.latitude_deg;
  return s;
}

bool recibir_astro(std::optional<AstroState>& actual, std::uint64_t gen_actual, std::uint64_t gen,
                   std::shared_ptr<AstroState> estado) {
  if (gen != gen_actual || !estado) return false;
  // use_count is a hint: a copy is always correct, a move only saves one.
  if (estado.use_count() == 1) actual = std::move(*estado);
  else actual = *estado;
  return true;
}

}  // namespace velmor_app_fendrix::astroview
