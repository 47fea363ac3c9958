/*
 * Computes the ascendant, midheaven and twelve house cusps for a chosen house system, and finds
 * which house a longitude falls in. Houses::compute hands most systems to the validation library
 * and builds whole-sign cusps here; house_containing then works on the stored cusps alone,
 * whatever system made them.
 */
#include "velmor_astrology/house_system.hpp"

#include <cmath>
#include <limits>

#include "detail/sign_parts.hpp"
#include "velmor_validation/houses.hpp"

namespace velmor_astrology::house_system {

namespace {

namespace vh = velmor_validation::houses;
using detail::kDegreesPerRadian;
using detail::kTwoPi;

// ⌊x⌋ as a signed 32-bit value, saturating at the type's limits; NaN gives 0.
std::int32_t saturating_floor_i32(double x) {
  if (std::isnan(x)) return 0;
  const double f = std::floor(x);
  // The limits are tested before the cast because converting an out-of-range double to an integer
  // is undefined.
  if (f <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  if (f >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(f);
}

// Exact remainder, + 2π when negative, − 2π when the sum reaches 2π.
double reduce_strict(double radians) {
  double r = std::fmod(radians, kTwoPi);
  if (r < 0.0) r += kTwoPi;
  // Adding 2π to a tiny negative remainder can round to 2π itself, which this step brings back to
  // 0.
  if (r >= kTwoPi) r -= kTwoPi;
  return r;
}

// The first cusp is the start of the ascendant's 30° sign and the rest follow sign by sign. An
// ascendant of 100° gives index 3, so cusp 1 is at 90° and cusp 12 at 420°, reduced to 60°.
vh::Cusps whole_sign_cusps(double ascendant) {
  const std::int32_t s = saturating_floor_i32(ascendant * kDegreesPerRadian / 30.0);
  vh::Cusps cusps{};
  for (int k = 1; k <= 12; ++k) {
    // In 64-bit arithmetic so the saturated sign index cannot overflow.
    const double degrees = static_cast<double>((static_cast<std::int64_t>(s) + k - 1) * 30);
    cusps[static_cast<std::size_t>(k - 1)] = reduce_strict(degrees * (detail::kPi / 180.0));
  }
  return cusps;
}

}  // namespace

std::expected<Houses, AstrologyError> Houses::compute(HouseSystem system, double sidereal_time, double latitude,
                                                      double obliquity) {
  Houses out;
  out.ascendant = vh::ascendant(sidereal_time, latitude, obliquity);
  out.midheaven = vh::midheaven(sidereal_time, obliquity);
  out.system = system;
  std::expected<vh::Cusps, std::string> cusps = vh::Cusps{};
  switch (system) {
    case HouseSystem::WholeSign: cusps = whole_sign_cusps(out.ascendant); break;
    case HouseSystem::Equal: cusps = vh::equal_houses(out.ascendant); break;
    case HouseSystem::Porphyry: cusps = vh::porphyry_houses(sidereal_time, latitude, obliquity); break;
    case HouseSystem::Placidus: cusps = vh::placidus_houses(sidereal_time, latitude, obliquity); break;
    case HouseSystem::Koch: cusps = vh::koch_houses(sidereal_time, latitude, obliquity); break;
    case HouseSystem::Regiomontanus: cusps = vh::regiomontanus_houses(sidereal_time, latitude, obliquity); break;
    case HouseSystem::Campanus: cusps = vh::campanus_houses(sidereal_time, latitude, obliquity); break;
    case HouseSystem::Topocentric: cusps = vh::polich_page_houses(sidereal_time, latitude, obliquity); break;
  }
  // A system that cannot produce cusps fails the whole call with its reason, even though the
  // ascendant and midheaven were already computed.
  if (!cusps) return std::unexpected(AstrologyError::house_system_unavailable(cusps.error()));
  out.cusps = *cusps;
  return out;
}

// Houses are half open: a longitude exactly on a cusp belongs to the house that starts there. When
// a house spans 0°, say from 350° to 20°, the start exceeds the end and the test becomes "at or
// after 350, or before 20", which holds for 5°. If none of the twelve tests holds, the answer is
// 12.
std::uint8_t Houses::house_containing(double longitude) const {
  const double lambda = detail::reduce(longitude);
  for (std::size_t i = 0; i < 12; ++i) {
    const double a = detail::reduce(cusps[i]);
    const double b = detail::reduce(cusps[(i + 1) % 12]);
    const bool holds = (a <= b) ? (a <= lambda && lambda < b) : (lambda >= a || lambda < b);
    if (holds) return static_cast<std::uint8_t>(i + 1);
  }
  return 12;
}

}  // namespace velmor_astrology::house_system
