// Solar orientation after Meeus, Astronomical Algorithms (2nd ed.), ch. 29
// (Carrington's elements of the solar equator), with the Sun's longitude of
// ch. 25 (low-accuracy series) and its distance from ch. 25.
#include "velmor_coords/solar.hpp"

#include <cmath>
#include <limits>

#include "detail/spherical.hpp"
#include "solar/sun_geometry.hpp"
#include "velmor_core/angle/validate.hpp"
#include "velmor_core/precession/iau2006.hpp"
#include "velmor_time/transforms/nutation.hpp"

namespace velmor_coords::solar {

namespace {

namespace v = velmor_core::angle::validate;
using velmor_coords::detail::kDegToRad;

double centuries(double jd1, double jd2) { return ((jd1 - 2451545.0) + jd2) / 36525.0; }


struct SunLongitude {
  double mean_equinox;  // λ with aberration, mean equinox of date [rad]
  double apparent;      // λ′ = λ + Δψ (Meeus's −0.00478° sin Ω) [rad]
  double omega;         // [rad]
  double anomaly;       // M [rad]
  double centre;        // C [rad]
};

// Meeus 25.2–25.4 and 25.8 (degrees, then radians; not reduced).
SunLongitude sun_longitude(double t) {
  const double m = (357.52911 + 35999.05029 * t - 0.0001537 * t * t) * kDegToRad;
  const double c = (1.914602 - 0.004817 * t - 0.000014 * t * t) * std::sin(m) +
                   (0.019993 - 0.000101 * t) * std::sin(2.0 * m) + 0.000289 * std::sin(3.0 * m);
  const double l = 280.46646 + 36000.76983 * t + 0.0003032 * t * t;
  const double om = (125.04 - 1934.136 * t) * kDegToRad;
  const double lambda = (l + c - 0.00569) * kDegToRad;
  return {lambda, lambda - 0.00478 * std::sin(om) * kDegToRad, om, m, c * kDegToRad};
}

// Lieske et al. (1977) mean obliquity [rad], as Meeus 22.2.
double mean_obliquity(double t) {
  return (84381.448 - 46.815 * t - 0.00059 * t * t + 0.001813 * t * t * t) * 4.84813681109536e-6;
}

SolarOrientation orientation(double jd1, double jd2, const SunLongitude& s, double eps_true) {
  const double jd = jd1 + jd2;
  const double i = kSolarEquatorInclination;
  const double k = (73.6667 + 1.3958333 * ((jd1 - 2396758.0) + jd2) / 36525.0) * kDegToRad;
  const double u = s.mean_equinox - k;
  const double b0 = std::asin(std::sin(u) * std::sin(i));
  const double x = std::atan(-std::cos(s.apparent) * std::tan(eps_true));
  const double y = std::atan(-std::cos(u) * std::tan(i));
  const double p = velmor_core::constants::wrap_pi(x + y);
  const double eta = std::atan2(-std::sin(u) * std::cos(i), -std::cos(u));
  // θ grows by about 14.2° a day: reduce the day count's product before use.
  const double theta = std::fmod((jd - kCarringtonEpoch) * (360.0 / kCarringtonSiderealPeriod), 360.0) * kDegToRad;
  return {b0, v::normalize_two_pi(eta - theta), p};
}

}  // namespace

namespace detail {

SunGeometry sun_geometry(double jd1, double jd2) {
  const double t = centuries(jd1, jd2);
  const SunLongitude s = sun_longitude(t);
  // Meeus 25.8: the true obliquity from the dominant nutation term.
  const double eps = mean_obliquity(t) + 0.00256 * std::cos(s.omega) * kDegToRad;
  const SolarOrientation o = orientation(jd1, jd2, s, eps);
  const double ra = std::atan2(std::cos(eps) * std::sin(s.apparent), std::cos(s.apparent));
  const double dec = std::asin(std::sin(eps) * std::sin(s.apparent));
  const auto nut = velmor_time::transforms::nutation::iau2000b::calculate(velmor_time::scales::tt::TT(jd1, jd2));
  const double dpsi = nut ? nut->dpsi : 0.0;
  const double deps = nut ? nut->deps : 0.0;
  return {o.b0, o.l0, o.p, ra, dec,
          velmor_core::precession::iau2006::PrecessionIAU2006::npb_matrix_iau2006a(t, dpsi, deps)};
}

double carrington_rotation_start(double c) {
  const double m = (281.96 + 26.882476 * c) * kDegToRad;
  return 2398140.2270 + 27.2752316 * c + 0.1454 * std::sin(m) - 0.0085 * std::sin(2.0 * m) - 0.0141 * std::cos(2.0 * m);
}

}  // namespace detail

SolarOrientation compute_solar_orientation(const TT& epoch) {
  const double t = centuries(epoch.jd1(), epoch.jd2());
  const SunLongitude s = sun_longitude(t);
  const double eps = mean_obliquity(t) + 0.00256 * std::cos(s.omega) * kDegToRad;
  return orientation(epoch.jd1(), epoch.jd2(), s, eps);
}

double compute_b0(const TT& epoch) { return compute_solar_orientation(epoch).b0; }
double compute_l0(const TT& epoch) { return compute_solar_orientation(epoch).l0; }
double compute_p(const TT& epoch) { return compute_solar_orientation(epoch).p; }

std::expected<ICRSPosition, CoordError> get_sun_icrs(const TT& epoch) {
  const double t = centuries(epoch.jd1(), epoch.jd2());
  const double lambda = sun_longitude(t).apparent;
  const double eps = (23.439291 - 0.0130042 * t) * kDegToRad;
  const double ra = v::normalize_two_pi(std::atan2(std::cos(eps) * std::sin(lambda), std::cos(lambda)));
  const double dec = std::asin(std::sin(eps) * std::sin(lambda));
  return ICRSPosition::create(ra, dec);
}

double sun_earth_distance(const TT& epoch) {
  const double t = centuries(epoch.jd1(), epoch.jd2());
  const SunLongitude s = sun_longitude(t);
  const double nu = s.anomaly + s.centre;
  const double e = 0.016708634 - 0.000042037 * t - 0.0000001267 * t * t;
  return 1.000001018 * (1.0 - e * e) / (1.0 + e * std::cos(nu));
}

std::uint32_t carrington_rotation_number(const TT& epoch) {
  const double jd = epoch.jd1() + epoch.jd2();
  if (!(jd >= detail::carrington_rotation_start(2.0))) return 1;  // also NaN
  constexpr double kMax = static_cast<double>(std::numeric_limits<std::uint32_t>::max());
  double c = std::floor((jd - 2398140.2270) / 27.2752316);
  if (!(c < kMax)) return std::numeric_limits<std::uint32_t>::max();
  // The periodic terms move a start by at most 0.17 d: step to the bracketing rotation.
  while (detail::carrington_rotation_start(c) > jd) c -= 1.0;
  while (c < kMax && detail::carrington_rotation_start(c + 1.0) <= jd) c += 1.0;
  return static_cast<std::uint32_t>(c);
}

}  // namespace velmor_coords::solar
