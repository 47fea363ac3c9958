// Geocentric eclipse readings and the scans built on them.
#include "velmor_eclipses/eclipses.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform_base/stop.hpp"
#include "kinds.hpp"
#include "scan.hpp"
#include "velmor_core/matrix/vector3.hpp"
#include "velmor_sky/fitted.hpp"

namespace velmor_eclipses {

namespace {

using velmor_core::matrix::vector3::Vector3;

constexpr double kAuKm = 149597870.7;         // IAU 2012 B2
constexpr double kEarthRadiusKm = 6378.137;    // WGS84 equatorial
constexpr double kSunRadiusKm = 695700.0;      // IAU 2015 B3 nominal
constexpr double kMoonRadiusKm = 1737.4;       // IAU WGCCRE mean
constexpr double kMoonDiameterKm = 3474.8;
constexpr double kShadowEnlargement = 1.02;    // Chauvenet: the atmosphere's 2%
constexpr double kDegPerRad = 180.0 / M_PI;

// Through the tables fitted to the theories within 1800–2300 (a scan reads
// thousands of instants), the series themselves outside.
Vector3 sun_au(const UTC& t) { return velmor_sky::fitted::geocentric_sun_au(t.jd1(), t.jd2()); }

Vector3 moon_km(const UTC& t) { return velmor_sky::fitted::geocentric_moon_km(t.jd1(), t.jd2()); }

}  // namespace

namespace detail {

LunarEclipseKind lunar_kind(double l, double m, double r_u, double r_p) {
  if (!(l > 0.0)) return LunarEclipseKind::None;  // the Moon is on the Sun's side
  if (r_u > m + kMoonRadiusKm) return LunarEclipseKind::Total;
  if (r_u > m - kMoonRadiusKm) return LunarEclipseKind::Partial;
  if (r_p > m - kMoonRadiusKm) return LunarEclipseKind::Penumbral;
  return LunarEclipseKind::None;
}

SolarEclipseKind solar_kind(double separation, double sun_radius, double moon_radius, double parallax) {
  if (separation > sun_radius + moon_radius + parallax) return SolarEclipseKind::None;
  if (separation < std::max(parallax - (sun_radius - moon_radius), 0.0)) {
    // Equal discs count as total: the Sun is just covered.
    return moon_radius >= sun_radius ? SolarEclipseKind::Total : SolarEclipseKind::Annular;
  }
  return SolarEclipseKind::Partial;
}

}  // namespace detail

LunarReading lunar_reading_at(const UTC& t) {
  const Vector3 s = sun_au(t);
  const Vector3 m = moon_km(t);
  const double s_norm = norm(s);
  const double inv = 1.0 / std::max(s_norm, 1e-30);
  const Vector3 u{-s.x * inv, -s.y * inv, -s.z * inv};  // the shadow axis, away from the Sun
  const double d = s_norm * kAuKm;
  const double l = dot(m, u);  // Moon's distance along the axis, km
  const Vector3 off{m.x - l * u.x, m.y - l * u.y, m.z - l * u.z};
  LunarReading r;
  r.axis_distance_km = norm(off);
  // Cone radii at distance l behind the Earth: 689321.863 = R☉ − R⊕ and
  // 702078.137 = R☉ + R⊕ (km).
  r.umbra_radius_km = std::max(kEarthRadiusKm - (kSunRadiusKm - kEarthRadiusKm) * l / d, 0.0) * kShadowEnlargement;
  r.penumbra_radius_km = (kEarthRadiusKm + (kSunRadiusKm + kEarthRadiusKm) * l / d) * kShadowEnlargement;
  r.kind = detail::lunar_kind(l, r.axis_distance_km, r.umbra_radius_km, r.penumbra_radius_km);
  // Formed whatever the kind: on the Sun's side it can be positive.
  r.umbral_magnitude = std::max(0.0, (kMoonRadiusKm + r.umbra_radius_km - r.axis_distance_km) / kMoonDiameterKm);
  return r;
}

SolarReading solar_reading_at(const UTC& t) {
  const Vector3 s = sun_au(t);
  const Vector3 mk = moon_km(t);
  const Vector3 m{mk.x / kAuKm, mk.y / kAuKm, mk.z / kAuKm};
  const double ds = norm(s);
  const double dm = norm(m);
  SolarReading r;
  r.sun_radius_deg = std::atan(kSunRadiusKm / (ds * kAuKm)) * kDegPerRad;
  r.moon_radius_deg = std::atan(kMoonRadiusKm / (dm * kAuKm)) * kDegPerRad;
  r.moon_parallax_deg = std::asin(kEarthRadiusKm / (dm * kAuKm)) * kDegPerRad;
  const double sm = ds * dm;
  r.separation_deg = sm < 1e-30 ? 0.0 : std::acos(std::clamp(dot(s, m) / sm, -1.0, 1.0)) * kDegPerRad;
  r.kind = detail::solar_kind(r.separation_deg, r.sun_radius_deg, r.moon_radius_deg, r.moon_parallax_deg);
  r.magnitude = std::max(0.0, (r.sun_radius_deg + r.moon_radius_deg - r.separation_deg) / (2.0 * r.sun_radius_deg));
  return r;
}

std::vector<EclipseEvent> find_lunar_eclipses(double start_jd, double end_jd, double step_days) {
  return detail::scan<LunarEclipseKind>(
      [](double t) {
        const LunarReading r = lunar_reading_at(UTC(t, 0.0));
        return std::pair{r.kind, r.umbral_magnitude};
      },
      start_jd, end_jd, step_days, false);
}

std::vector<EclipseEvent> find_solar_eclipses(double start_jd, double end_jd, double step_days) {
  return detail::scan<SolarEclipseKind>(
      [](double t) {
        const SolarReading r = solar_reading_at(UTC(t, 0.0));
        return std::pair{r.kind, r.magnitude};
      },
      start_jd, end_jd, step_days, true);
}

}  // namespace velmor_eclipses
