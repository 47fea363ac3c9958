// House cusps. The quadrant systems work in degrees (as Swiss Ephemeris's
// swehouse.c does), Equal and the Ascendant/MC in radians. The thresholds
// 1e-10 (snapping, vanishing terms) and 1e-12° (Placidus convergence) are the
// only numerical constants the cusps depend on.

#include <algorithm>
#include <cmath>
#include <limits>

#include "detail/houses.hpp"
#include "velmor_core/angle/validate.hpp"
#include "velmor_core/constants.hpp"

namespace velmor_validation::houses {

using velmor_core::angle::validate::kPi;
using velmor_core::angle::validate::kTwoPi;

namespace detail {

namespace {

double normalize_rad(double x) { return velmor_core::constants::wrap_two_pi(x); }

double sind(double d) { return std::sin(d * kDegToRad); }
double cosd(double d) { return std::cos(d * kDegToRad); }
double tand(double d) { return std::tan(d * kDegToRad); }
double atand(double v) { return std::atan(v) * kRadToDeg; }
double asind(double v) { return std::asin(v) * kRadToDeg; }

// Saturating floor(x / 90) as an integer; NaN gives 0.
int quadrant_of(double x) {
  // Converting a double outside the range of int is undefined behaviour, so NaN and both extremes
  // are dealt with before the cast. An angle of 200° gives floor(2.22) = 2, the third quadrant.
  const double q = std::floor(x / 90.0);
  if (std::isnan(q)) return 0;
  if (q >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (q <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(q);
}

// Swiss Ephemeris Asc2: the ecliptic point of the oblique horizon for a
// sidereal angle y within the first quadrant, result in [0, 180).
double asc_kernel(double y, double g, double sine, double cose) {
  // The longitude r satisfies tan r = sin y / (cos ε cos y − sin ε tan g), with g the pole height.
  // Numerator and denominator are snapped to zero first, so rounding noise can't choose the sign
  // of the quotient.
  double a = cose * cosd(y) - sine * tand(g);
  if (std::fabs(a) < kTolerance) a = 0.0;
  double s = sind(y);
  if (std::fabs(s) < kTolerance) s = 0.0;
  double r;
  if (s == 0.0) {
    // With the numerator zero, the sign of the denominator still selects the end: a negative one
    // gives a tiny negative angle, which the 180° added below turns into a value just under 180,
    // and otherwise the result is just above 0.
    r = a < 0.0 ? -kTolerance : kTolerance;
  } else if (a == 0.0) {
    r = s < 0.0 ? -90.0 : 90.0;
  } else {
    r = atand(s / a);
  }
  // atan yields −90 to 90; a negative value stands for a point in the second quadrant.
  if (r < 0.0) r += 180.0;
  return r;
}

}  // namespace

double normalize_360(double x) {
  double r = std::fmod(x, 360.0);
  if (r < 0.0) r += 360.0;
  // A tiny negative remainder such as −1e-17 plus 360 rounds to exactly 360, which this brings
  // back to 0 so that the result stays in [0, 360).
  if (r >= 360.0) r -= 360.0;
  return r;
}

// Signed difference in (−180, 180]: 350 becomes −10, and −180 becomes 180.
double wrap_180(double x) {
  double d = std::fmod(x, 360.0);
  if (d > 180.0) {
    d -= 360.0;
  } else if (d <= -180.0) {
    d += 360.0;
  }
  return d;
}

// Longitude at which the ecliptic meets a horizon of pole height f, for the equatorial angle x.
// Symmetry folds the four quadrants onto asc_kernel, with f changing sign in the second and third:
// x = 200 becomes 180 + asc_kernel(20, −f).
double asc1(double x, double f, double sine, double cose) {
  x = normalize_360(x);
  const int n = quadrant_of(x);
  // At a pole height of ±90° the tangent in asc_kernel has no finite value, so the limiting points
  // are returned directly.
  if (std::fabs(90.0 - f) < kTolerance) return 180.0;
  if (std::fabs(90.0 + f) < kTolerance) return 0.0;
  double r;
  switch (n) {
    case 0: r = asc_kernel(x, f, sine, cose); break;
    case 1: r = 180.0 - asc_kernel(180.0 - x, -f, sine, cose); break;
    case 2: r = 180.0 + asc_kernel(x - 180.0, -f, sine, cose); break;
    default: r = 360.0 - asc_kernel(360.0 - x, f, sine, cose); break;
  }
  r = normalize_360(r);
  // Values within the tolerance of a quadrant boundary are set exactly on it, with 360 becoming 0.
  if (std::fabs(r - 90.0) < kTolerance) r = 90.0;
  if (std::fabs(r - 180.0) < kTolerance) r = 180.0;
  if (std::fabs(r - 270.0) < kTolerance) r = 270.0;
  if (std::fabs(r - 360.0) < kTolerance) r = 0.0;
  return r;
}

// Fixed-point iteration: a trial cusp gives a declination, that gives a pole height, and asc1
// gives the next cusp. p0 supplies the first pole height. Still moving after 100 rounds, or a NaN
// from an asin argument beyond 1, ends in the error.
std::expected<double, std::string> placidus_iter(double x, double p0, double sine, double cose, double tanphi,
                                                 double k) {
  x = normalize_360(x);
  // Pole height of the point whose semi-arc fraction is 1/k, from the
  // tangent t of its declination: sin(asin(tanφ·t)/k) = tan P · t.
  const auto pole = [&](double t) { return atand(sind(asind(tanphi * t) / k) / t); };
  const auto tan_decl = [&](double lon) { return std::tan(std::asin(sine * sind(lon))); };

  double lon = asc1(x, p0, sine, cose);
  double t = tan_decl(lon);
  // pole divides by t, so a vanishing declination has to leave first. The point is then at an
  // equinox, where longitude and equatorial angle coincide and x itself is the cusp.
  if (std::fabs(t) < kTolerance) return x;
  lon = asc1(x, pole(t), sine, cose);
  for (int i = 1; i <= 100; ++i) {
    t = tan_decl(lon);
    if (std::fabs(t) < kTolerance) return x;
    const double next = asc1(x, pole(t), sine, cose);
    // The difference is wrapped so that cusps on either side of 0° compare as neighbours. The
    // first round is never accepted, even if it already agrees.
    if (i >= 2 && std::fabs(wrap_180(next - lon)) < 1e-12) return next;
    if (i == 100) break;
    lon = next;
  }
  return std::unexpected(std::string("Placidus iteration did not converge"));
}

// Fills the twelve cusps in house order from index 0 (Ascendant) to 11, with the midheaven at
// index 9. Opposite cusps lie 180° apart, so six values are enough. Inputs are degrees in any
// range; the output is radians.
Cusps quadrant_cusps(double asc, double mc, double c11, double c12, double c2, double c3) {
  const double deg[12] = {asc,         c2,          c3,          mc + 180.0, c11 + 180.0, c12 + 180.0,
                          asc + 180.0, c2 + 180.0,  c3 + 180.0,  mc,         c11,         c12};
  Cusps out{};
  for (std::size_t i = 0; i < 12; ++i) out[i] = normalize_360(deg[i]) * kDegToRad;
  return out;
}

}  // namespace detail

using namespace detail;

namespace {

// The quantities every quadrant system starts from (degrees, and the
// trigonometric values of the degree figures).
struct Preamble {
  // The first five are degrees, the last three plain ratios.
  double asc, mc, ramc, phi, eps, sine, cose, tanphi;
};

// Latitude, obliquity and ramc come in as radians. The sine, cosine and tangent are taken from the
// degree values converted back, so they match what sind, cosd and tand give. asc_obliquity is
// separate because Placidus and Polich-Page pass asin(sin ε), which can differ from ε in the last
// digits.
Preamble preamble(double ramc, double latitude, double obliquity, double asc_obliquity) {
  Preamble p{};
  p.asc = ascendant(ramc, latitude, asc_obliquity) * kRadToDeg;
  p.mc = normalize_rad(midheaven(ramc, obliquity)) * kRadToDeg;
  p.ramc = ramc * kRadToDeg;
  p.phi = latitude * kRadToDeg;
  p.eps = obliquity * kRadToDeg;
  p.sine = std::sin(p.eps * kDegToRad);
  p.cose = std::cos(p.eps * kDegToRad);
  p.tanphi = std::tan(p.phi * kDegToRad);
  return p;
}

// The limit itself counts as inside. For ε = 23.44° that means latitudes from 66.56°, where tan φ
// · tan ε reaches 1 and parts of the ecliptic no longer rise or set.
bool inside_polar_circle(const Preamble& p) { return std::fabs(p.phi) >= 90.0 - p.eps; }

}  // namespace

// Solves tan λ = tan(RAMC) / cos ε; atan2 keeps λ in the quadrant of RAMC and handles RAMC = 90°
// without a division.
double midheaven(double ramc, double obliquity) {
  return normalize_rad(std::atan2(std::sin(ramc), std::cos(ramc) * std::cos(obliquity)));
}

double ascendant(double ramc, double latitude, double obliquity) {
  const double a0 = normalize_rad(std::atan2(
      -std::cos(ramc), std::sin(obliquity) * std::tan(latitude) + std::cos(obliquity) * std::sin(ramc)));
  const double mc = midheaven(ramc, obliquity);
  const double d = normalize_rad(a0 - mc);
  // The horizon cuts the ecliptic at two opposite points, and the one within 180° after the
  // midheaven is chosen. A candidate 200° ahead of it is turned to the one 20° ahead.
  return d > kPi ? normalize_rad(a0 + kPi) : a0;
}

Cusps equal_houses(double asc) {
  Cusps out{};
  for (std::size_t i = 0; i < 12; ++i) out[i] = normalize_rad(asc + static_cast<double>(i) * (kPi / 6.0));
  return out;
}

// Divides the ecliptic arcs between the angles into thirds. With the midheaven at 310° and the
// Ascendant at 10°, g = 60, so the cusps are 330° and 350°, then 50° and 90° from the other arc of
// 120°. A negative g swaps the Ascendant for its opposite point first.
Cusps porphyry_houses(double ramc, double latitude, double obliquity) {
  const Preamble p = preamble(ramc, latitude, obliquity, obliquity);
  double asc = p.asc;
  double g = wrap_180(asc - p.mc);
  if (g < 0.0) {
    asc = normalize_360(asc + 180.0);
    g = wrap_180(asc - p.mc);
  }
  const double c11 = normalize_360(p.mc + g / 3.0);
  const double c12 = normalize_360(p.mc + 2.0 * g / 3.0);
  const double c2 = normalize_360(asc + (180.0 - g) / 3.0);
  const double c3 = normalize_360(asc + 2.0 * (180.0 - g) / 3.0);
  return quadrant_cusps(asc, p.mc, c11, c12, c2, c3);
}

// Equal 30° steps on the equator, each with its own pole height: tan f is tan φ times sin 30° for
// cusps 11 and 3, and times sin 60° (written cos 30°) for 12 and 2.
Cusps regiomontanus_houses(double ramc, double latitude, double obliquity) {
  const Preamble p = preamble(ramc, latitude, obliquity, obliquity);
  const double f1 = atand(0.5 * p.tanphi);
  const double f2 = atand(cosd(30.0) * p.tanphi);
  return quadrant_cusps(p.asc, p.mc, asc1(p.ramc + 30.0, f1, p.sine, p.cose), asc1(p.ramc + 60.0, f2, p.sine, p.cose),
                        asc1(p.ramc + 120.0, f2, p.sine, p.cose), asc1(p.ramc + 150.0, f1, p.sine, p.cose));
}

std::expected<Cusps, std::string> placidus_houses(double ramc, double latitude, double obliquity) {
  const Preamble p = preamble(ramc, latitude, obliquity, std::asin(std::sin(obliquity)));
  if (inside_polar_circle(p)) return std::unexpected(std::string("Placidus undefined inside the polar circle"));
  const double tane = tand(p.eps);
  // The ascensional difference at the greatest declination, sin a = tan ε · tan φ; the polar test
  // above keeps the product within ±1. Its thirds give the starting pole heights: at φ = 45° and ε
  // = 23.44°, a is about 25.7° and p1 about 19°.
  const double a = asind(tane * p.tanphi);
  const double p1 = atand(sind(a / 3.0) / tane);
  const double p2 = atand(sind(2.0 * a / 3.0) / tane);
  // The last argument is the inverse of the semi-arc fraction: 3 for one third, 1.5 for two
  // thirds. The first cusp that fails to converge ends the whole computation.
  const auto c11 = placidus_iter(p.ramc + 30.0, p1, p.sine, p.cose, p.tanphi, 3.0);
  if (!c11) return std::unexpected(c11.error());
  const auto c12 = placidus_iter(p.ramc + 60.0, p2, p.sine, p.cose, p.tanphi, 1.5);
  if (!c12) return std::unexpected(c12.error());
  const auto c2 = placidus_iter(p.ramc + 120.0, p2, p.sine, p.cose, p.tanphi, 1.5);
  if (!c2) return std::unexpected(c2.error());
  const auto c3 = placidus_iter(p.ramc + 150.0, p1, p.sine, p.cose, p.tanphi, 3.0);
  if (!c3) return std::unexpected(c3.error());
  return quadrant_cusps(p.asc, p.mc, *c11, *c12, *c2, *c3);
}

std::expected<Cusps, std::string> koch_houses(double ramc, double latitude, double obliquity) {
  const Preamble p = preamble(ramc, latitude, obliquity, obliquity);
  if (inside_polar_circle(p)) return std::unexpected(std::string("Koch undefined inside the polar circle"));
  // sin(mc) · sin ε is the sine of the midheaven's declination. Outside the polar circle its
  // quotient with cos φ stays below 1 in magnitude, so the clamp merely catches rounding and keeps
  // the square root real.
  const double s = std::max(std::min(sind(p.mc) * p.sine / cosd(p.phi), 1.0), -1.0);
  const double c = std::sqrt(1.0 - s * s);
  const double big_c = atand(p.tanphi / c);
  // One third of the ascensional difference of the midheaven's degree. The cusps below all use the
  // true latitude as pole height, and the shifts by d and 2d set them apart.
  const double d = asind(sind(big_c) * s) / 3.0;
  return quadrant_cusps(p.asc, p.mc, asc1(p.ramc + 30.0 - 2.0 * d, p.phi, p.sine, p.cose),
                        asc1(p.ramc + 60.0 - d, p.phi, p.sine, p.cose), asc1(p.ramc + 120.0 + d, p.phi, p.sine, p.cose),
                        asc1(p.ramc + 150.0 + 2.0 * d, p.phi, p.sine, p.cose));
}

// Equal divisions of the prime vertical, carried to the equator as offsets x1 and x2 from ramc +
// 90°, with pole heights f1 and f2. At the equator the offsets are 60° and 30°, which gives ramc +
// 30°, 60°, 120° and 150°, as in Regiomontanus.
std::expected<Cusps, std::string> campanus_houses(double ramc, double latitude, double obliquity) {
  const Preamble p = preamble(ramc, latitude, obliquity, obliquity);
  const double sinphi = sind(p.phi);
  const double cosphi = cosd(p.phi);
  const double f1 = asind(sinphi / 2.0);
  const double f2 = asind(std::sqrt(3.0) / 2.0 * sinphi);
  if (cosphi == 0.0) return std::unexpected(std::string("Campanus undefined exactly at the geographic pole"));
  const double x1 = atand(std::sqrt(3.0) / cosphi);
  const double x2 = atand((1.0 / std::sqrt(3.0)) / cosphi);
  const double h = p.ramc + 90.0;
  return quadrant_cusps(p.asc, p.mc, asc1(h - x1, f1, p.sine, p.cose), asc1(h - x2, f2, p.sine, p.cose),
                        asc1(h + x2, f2, p.sine, p.cose), asc1(h + x1, f1, p.sine, p.cose));
}

std::expected<Cusps, std::string> polich_page_houses(double ramc, double latitude, double obliquity) {
  const Preamble p = preamble(ramc, latitude, obliquity, std::asin(std::sin(obliquity)));
  if (inside_polar_circle(p)) return std::unexpected(std::string("Polich-Page undefined inside the polar circle"));
  // Topocentric cusp: the ecliptic point under the hour circle y on a horizon
  // whose pole height P has tan P a fraction of tan φ (Polich & Page 1961).
  const auto lambda = [&](double y, double tanp) {
    // A closed formula, so no iteration is needed. atan2 can return negative degrees, and
    // quadrant_cusps brings them into range.
    return std::atan2(sind(y), cosd(y) * p.cose - p.sine * tanp) * kRadToDeg;
  };
  return quadrant_cusps(p.asc, p.mc, lambda(p.ramc + 30.0, p.tanphi / 3.0), lambda(p.ramc + 60.0, 2.0 * p.tanphi / 3.0),
                        lambda(p.ramc + 120.0, 2.0 * p.tanphi / 3.0), lambda(p.ramc + 150.0, p.tanphi / 3.0));
}

}  // namespace velmor_validation::houses
