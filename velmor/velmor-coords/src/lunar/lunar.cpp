// Lunar libration (Meeus, Astronomical Algorithms, 2nd ed., ch. 53, after
// Eckhardt 1981, The Moon and the Planets 25, 3) and the short Moon series of
// ch. 47 for a rough direction.
#include "velmor_coords/lunar.hpp"

#include <algorithm>
#include <cmath>

#include "detail/spherical.hpp"
#include "lunar/libration.hpp"
#include "velmor_coords/frames/ecliptic.hpp"
#include "velmor_core/angle/validate.hpp"
#include "velmor_core/precession/iau2006.hpp"
#include "velmor_ephemeris/moon.hpp"
#include "velmor_time/transforms/nutation.hpp"

namespace velmor_coords::lunar {

namespace {

namespace v = velmor_core::angle::validate;
using velmor_coords::detail::kDegToRad;
using velmor_core::matrix::vector3::Vector3;

// Subtracting J2000.0 from jd1 first cancels the large part before jd2 is added, which keeps the
// digits of jd2.
double centuries(double jd1, double jd2) { return ((jd1 - 2451545.0) + jd2) / 36525.0; }

// Degrees to radians reduced into [0, 2π).
double arg(double degrees) { return v::normalize_two_pi(degrees * kDegToRad); }


// Mean elements of the Moon, Meeus eqs. 47.1–47.5 and 47.7 [rad, reduced].
struct Elements {
  // The first five fields are angles; e is a dimensionless factor near 1 that scales the sin(m)
  // term in tau.
  double d, m, mp, f, om, e;
};
// The values are listed in field order, and since all of them are doubles, a changed order would
// compile unnoticed. The polynomials are in degrees and arg reduces them; e skips arg because it
// is not an angle.
Elements elements(double t) {
  const double t2 = t * t, t3 = t2 * t, t4 = t3 * t;
  return {
      arg(297.8501921 + 445267.1114034 * t - 0.0018819 * t2 + t3 / 545868.0 - t4 / 113065000.0),
      arg(357.5291092 + 35999.0502909 * t - 0.0001536 * t2 + t3 / 24490000.0),
      arg(134.9633964 + 477198.8675055 * t + 0.0087414 * t2 + t3 / 69699.0 - t4 / 14712000.0),
      arg(93.2720950 + 483202.0175233 * t - 0.0036539 * t2 - t3 / 3526000.0 + t4 / 863310000.0),
      arg(125.0445479 - 1934.1362891 * t + 0.0020754 * t2 + t3 / 467441.0 - t4 / 60616000.0),
      1.0 - 0.002516 * t - 0.0000074 * t2,
  };
}

}  // namespace

namespace detail {

// Works in two stages: the optical libration comes from geometry alone, then the physical
// corrections are evaluated with the optical angles a and bp. The axis angle needs both, as it
// uses sigma, rho and the total latitude.
Libration meeus_libration(double t, double lambda, double beta, double dpsi, double eps, double alpha) {
  const Elements el = elements(t);
  const double i = kLunarEquatorInclination;
  const double d = el.d, m = el.m, mp = el.mp, f = el.f, om = el.om;

  // Optical libration (53.1).
  const double w = lambda - dpsi - om;
  // The two-argument arctangent keeps the quadrant, so a covers the full circle. Nutation has been
  // removed from w because lambda includes it.
  const double a = std::atan2(std::sin(w) * std::cos(beta) * std::cos(i) - std::sin(beta) * std::sin(i),
                              std::cos(w) * std::cos(beta));
  // a lies within ±π and f in [0, 2π), so the difference can leave the ±π range: a = -170° and f =
  // 195° give -365°, which wraps to -5°.
  const double lp = velmor_core::constants::wrap_pi(a - f);
  const double bp = std::asin(-std::sin(w) * std::cos(beta) * std::sin(i) - std::sin(beta) * std::cos(i));

  // Physical libration, Eckhardt's series as given by Meeus (degrees).
  const double k1 = (119.75 + 131.849 * t) * kDegToRad;
  const double k2 = (72.56 + 20.186 * t) * kDegToRad;
  // The coefficients of rho, sigma and tau are in degrees while the arguments are in radians; the
  // sums stay in degrees until they are multiplied by kDegToRad below.
  const double rho = -0.02752 * std::cos(mp) - 0.02245 * std::sin(f) + 0.00684 * std::cos(mp - 2 * f) -
                     0.00293 * std::cos(2 * f) - 0.00085 * std::cos(2 * f - 2 * d) - 0.00054 * std::cos(mp - 2 * d) -
                     0.00020 * std::sin(mp + f) - 0.00020 * std::cos(mp + 2 * f) - 0.00020 * std::cos(mp - f) +
                     0.00014 * std::cos(mp + 2 * f - 2 * d);
  const double sigma = -0.02816 * std::sin(mp) + 0.02244 * std::cos(f) - 0.00682 * std::sin(mp - 2 * f) -
                       0.00279 * std::sin(2 * f) - 0.00083 * std::sin(2 * f - 2 * d) + 0.00069 * std::sin(mp - 2 * d) +
                       0.00040 * std::cos(mp + f) - 0.00025 * std::sin(2 * mp) - 0.00023 * std::sin(mp + 2 * f) +
                       0.00020 * std::cos(mp - f) + 0.00019 * std::sin(mp - f) + 0.00013 * std::sin(mp + 2 * f - 2 * d) -
                       0.00010 * std::cos(mp - 3 * f);
  const double tau = 0.02520 * el.e * std::sin(m) + 0.00473 * std::sin(2 * mp - 2 * f) - 0.00467 * std::sin(mp) +
                     0.00396 * std::sin(k1) + 0.00276 * std::sin(2 * mp - 2 * d) + 0.00196 * std::sin(om) -
                     0.00183 * std::cos(mp - f) + 0.00115 * std::sin(mp - 2 * d) - 0.00096 * std::sin(mp - d) +
                     0.00046 * std::sin(2 * f - 2 * d) - 0.00039 * std::sin(mp - f) - 0.00032 * std::sin(mp - m - d) +
                     0.00027 * std::sin(2 * mp - m - 2 * d) + 0.00023 * std::sin(k2) - 0.00014 * std::sin(2 * d) +
                     0.00014 * std::cos(2 * mp - 2 * f) - 0.00012 * std::sin(mp - 2 * f) - 0.00012 * std::sin(2 * mp) +
                     0.00011 * std::sin(2 * mp - 2 * m - 2 * d);
  const double lpp = (-tau + (rho * std::cos(a) + sigma * std::sin(a)) * std::tan(bp)) * kDegToRad;
  const double bpp = (sigma * std::cos(a) - rho * std::sin(a)) * kDegToRad;
  // Adding the correction may carry the longitude past ±π, so it is wrapped again.
  const double l = velmor_core::constants::wrap_pi(lp + lpp);
  const double b = bp + bpp;

  // Position angle of the axis (53.3).
  const double vv = om + dpsi + sigma * kDegToRad / std::sin(i);
  // rho tilts the lunar equator and sigma shifts its node, so the physical libration also changes
  // the axis direction.
  const double ir = i + rho * kDegToRad;
  const double x = std::sin(ir) * std::sin(vv);
  const double y = std::sin(ir) * std::cos(vv) * std::cos(eps) - std::cos(ir) * std::sin(eps);
  const double omega = std::atan2(x, y);
  const double sp = std::sqrt(x * x + y * y) * std::cos(alpha - omega) / std::cos(b);
  // Rounding can push the sine slightly past ±1, where asin would return NaN. A NaN input passes
  // through clamp unchanged and stays visible to callers that test for finite angles.
  const double p = std::asin(std::clamp(sp, -1.0, 1.0));
  return {lp, bp, l, b, p};
}

// Derives two directions from one Moon vector: ecliptic ones for the libration and equatorial ones
// for ra, dec and the axis angle. The returned npb is the matrix that produced ra and dec, so the
// angles and the matrix belong to the same axes.
LunarGeometry lunar_geometry(double jd1, double jd2) {
  const TT tt(jd1, jd2);
  const double t = centuries(jd1, jd2);
  // ELP/MPP02 (LLR fit) on equatorial J2000 axes, taken as the ICRS (the
  // 23 mas frame bias is far below this model's accuracy).
  const velmor_ephemeris::moon::ElpMpp02Moon moon{};
  // If no position is available for the date, the x axis is used as the direction and the
  // calculation continues, since this function has no error return. Only the direction matters
  // below, not the length.
  const Vector3 r = moon.geocentric_position_icrs(jd1, jd2).value_or(Vector3{1.0, 0.0, 0.0});
  // The IAU 2000B nutation (1 mas) has no epoch limit; no input makes it fail.
  const auto nut = velmor_time::transforms::nutation::iau2000b::calculate(tt);
  const double dpsi = nut ? nut->dpsi : 0.0;
  const double deps = nut ? nut->deps : 0.0;
  // The nutation in obliquity turns the mean obliquity into the true one that the axis angle
  // needs.
  const double eps = frames::ecliptic::mean_obliquity_iau2006(tt) + deps;
  // Mean ecliptic of date (SOFA ecm06), then the apparent longitude λ = λ̄ + Δψ.
  const auto ecm = frames::ecliptic::ecm06_matrix(tt);
  const velmor_coords::detail::LonLat ecl =
      velmor_coords::detail::lon_lat(ecm ? *ecm * r : r);
  const auto npb = velmor_core::precession::iau2006::PrecessionIAU2006::npb_matrix_iau2006a(t, dpsi, deps);
  const velmor_coords::detail::LonLat eq = velmor_coords::detail::lon_lat(npb * r);
  // dpsi is added to the longitude here and also passed by itself, because meeus_libration
  // subtracts it again when forming w. The two arguments must therefore change together.
  return {meeus_libration(t, ecl.lon + dpsi, ecl.lat, dpsi, eps, eq.lon), eq.lon, eq.lat, npb};
}

}  // namespace detail

// Evaluates a short series of its own instead of calling lunar_geometry, and returns a direction
// without a distance. The amplitudes are in degrees and are converted once per sum.
std::expected<ICRSPosition, CoordError> get_moon_icrs(const TT& epoch) {
  const double t = centuries(epoch.jd1(), epoch.jd2());
  const double lp = arg(218.3164477 + 481267.88123421 * t);
  const double d = arg(297.8501921 + 445267.1114034 * t);
  const double m = arg(357.5291092 + 35999.0502909 * t);
  const double mp = arg(134.9633964 + 477198.8675055 * t);
  const double f = arg(93.272095 + 483202.0175233 * t);
  const double lambda = lp + (6.289 * std::sin(mp) + 1.274 * std::sin(2 * d - mp) + 0.658 * std::sin(2 * d) +
                              0.214 * std::sin(2 * mp) - 0.186 * std::sin(m) - 0.114 * std::sin(2 * f)) *
                                 kDegToRad;
  const double beta =
      (5.128 * std::sin(f) + 0.281 * std::sin(mp + f) + 0.278 * std::sin(mp - f)) * kDegToRad;
  const double eps = (23.439291 - 0.0130042 * t) * kDegToRad;
  // Both atan2 arguments are the equatorial components divided by cos β. The latitude terms add up
  // to at most 5.687°, so cos β is positive and the quadrant is preserved.
  const double ra = v::normalize_two_pi(
      std::atan2(std::sin(lambda) * std::cos(eps) - std::tan(beta) * std::sin(eps), std::cos(lambda)));
  const double dec = std::asin(std::sin(beta) * std::cos(eps) + std::cos(beta) * std::sin(eps) * std::sin(lambda));
  return ICRSPosition::create(ra, dec);
}

// Returns longitude before latitude, without the physical correction.
std::pair<double, double> compute_optical_libration_internal(double jd1, double jd2) {
  const detail::Libration lib = detail::lunar_geometry(jd1, jd2).libration;
  return {lib.optical_lon, lib.optical_lat};
}

std::pair<double, double> compute_optical_libration(const TT& epoch) {
  return compute_optical_libration_internal(epoch.jd1(), epoch.jd2());
}

// Returns the total libration, longitude first, which is the point on the Moon facing the Earth's
// centre.
std::pair<double, double> compute_sub_earth_point(const TT& epoch) {
  const detail::Libration lib = detail::lunar_geometry(epoch.jd1(), epoch.jd2()).libration;
  return {lib.lon, lib.lat};
}

// Each of these wrappers recomputes the whole lunar geometry, so a caller needing several of the
// values for one epoch gets them here from a single evaluation.
LunarOrientation compute_lunar_orientation(const TT& epoch) {
  const detail::Libration lib = detail::lunar_geometry(epoch.jd1(), epoch.jd2()).libration;
  return {lib.optical_lon, lib.optical_lat, lib.lon, lib.lat, lib.axis_angle};
}

}  // namespace velmor_coords::lunar
