// Oblique ascension under the body's own pole: tan p = f · tan φ, f the hour
// angle as a fraction of the diurnal (above the horizon) or nocturnal (below)
// semi-arc; sin AD_p = tan δ tan p.
#include "velmor_astrology/ascensional_radix.hpp"

#include <algorithm>
#include <cmath>

#include "velmor_astrology/mundane.hpp"

namespace velmor_astrology::ascensional_radix {

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kSegment = kPi / 6.0;  // 30° [rad]
constexpr double kDegreesPerRadian = 57.29577951308232;

double reduce(double x) {
  double r = std::fmod(x, kTwoPi);
  if (r < 0.0) r += kTwoPi;
  return r;
}

// ⌊x⌋ mod 12 for x ≥ 0 (x from a reduced angle over 30°, so below 12 but for
// rounding at the top end).
std::uint64_t segment_index(double x) { return static_cast<std::uint64_t>(std::floor(x)) % 12u; }
}  // namespace

AscensionalRadix ascensional_radix(const chart::NatalChart& chart) {
  AscensionalRadix radix;
  const double phi = chart.birth.location.latitude;
  const double ramc = chart.sidereal_time;
  radix.ramc = ramc;
  const double c = ramc + kHalfPi;
  radix.cusps[0] = reduce(c);
  for (std::size_t k = 1; k < 12; ++k) radix.cusps[k] = reduce(c + static_cast<double>(k) * kSegment);

  radix.placements.reserve(chart.placements.size());
  for (const placement::BodyPlacement& p : chart.placements) {
    const double alpha = p.right_ascension;
    const double delta = p.declination;
    const double x = std::tan(delta) * std::tan(phi);
    if (!(std::fabs(x) <= 1.0)) continue;  // circumpolar, or NaN
    const double ad = std::asin(x);
    const double h = mundane::hour_angle(ramc, alpha);
    const double dsa = kHalfPi + ad;
    const double f = std::fabs(h) <= dsa ? std::fabs(h) / dsa : (kPi - std::fabs(h)) / (kHalfPi - ad);
    const double pole = std::atan(f * std::tan(phi));
    const double ad_p = std::asin(std::clamp(std::tan(delta) * std::tan(pole), -1.0, 1.0));
    const double oa = reduce(h < 0.0 ? alpha - ad_p : alpha + ad_p);
    const std::uint64_t sign = segment_index(oa / kSegment);
    AscensionalPlacement out;
    out.oblique_ascension = oa;
    out.sign = zodiac::sign_from_index(sign);
    out.degrees_in_sign = (oa - static_cast<double>(sign) * kSegment) * kDegreesPerRadian;
    out.house = static_cast<std::uint8_t>(segment_index(reduce(oa - radix.cusps[0]) / kSegment) + 1u);
    out.body = p.body;
    radix.placements.push_back(out);
  }
  return radix;
}

}  // namespace velmor_astrology::ascensional_radix
