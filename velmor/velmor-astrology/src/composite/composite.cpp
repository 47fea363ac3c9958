/*
 * Merges two natal charts into one composite chart made of midpoints. The charts must list the
 * same bodies in the same order, which is checked before anything is built, because placements are
 * then paired by index. Ascendant and midheaven are midpoints too, and the composite ascendant's
 * sign fixes the houses.
 */
#include "velmor_astrology/composite.hpp"

#include <cmath>

#include <fmt/format.h>

#include "detail/sign_parts.hpp"

namespace velmor_astrology::composite {

namespace {

using velmor_sky::body::Body;

}  // namespace

// Direction of the sum of the two unit vectors, which gives the midpoint of the shorter arc: 80°
// and 300° give 10°, where a plain average gives 190°.
double angular_midpoint_rad(double x, double y) {
  const double m = std::atan2(std::sin(x) + std::sin(y), std::cos(x) + std::cos(y));
  if (!(m < 0.0)) return m;
  // A residue just below 0 (350° with 10°: −1e-17) rounds to 2π when lifted;
  // that is 0 again, so the result stays in [0, 2π).
  const double lifted = m + detail::kTwoPi;
  return lifted < detail::kTwoPi ? lifted : 0.0;
}

const CompositePlacement* CompositeChart::placement(Body body) const {
  for (const auto& p : placements) {
    if (p.body == body) return &p;
  }
  return nullptr;
}

std::expected<CompositeChart, AstrologyError> composite(const chart::NatalChart& a, const chart::NatalChart& b) {
  // Must precede the loop below, which indexes both lists by the size of the first.
  if (a.placements.size() != b.placements.size()) {
    return std::unexpected(AstrologyError::body_unavailable(
        fmt::format("composite requires matching BodySet — chart A has {} placements, B has {}",
                    a.placements.size(), b.placements.size())));
  }
  for (std::size_t i = 0; i < a.placements.size(); ++i) {
    if (a.placements[i].body != b.placements[i].body) {
      return std::unexpected(AstrologyError::body_unavailable(
          fmt::format("composite requires identically-ordered BodySet — chart A has {} at index, B has {}",
                      velmor_sky::body::display_name(a.placements[i].body),
                      velmor_sky::body::display_name(b.placements[i].body))));
    }
  }

  CompositeChart c;
  c.ascendant = chart::Angle::from_radians(angular_midpoint_rad(a.ascendant.longitude, b.ascendant.longitude));
  c.midheaven = chart::Angle::from_radians(angular_midpoint_rad(a.midheaven.longitude, b.midheaven.longitude));
  // Taken from the composite ascendant, not from the two descendants, so the axis stays exactly
  // opposite.
  c.descendant = chart::Angle::from_radians(c.ascendant.longitude + detail::kPi);
  c.imum_coeli = chart::Angle::from_radians(c.midheaven.longitude + detail::kPi);
  const auto asc_sign = static_cast<unsigned>(c.ascendant.sign);

  c.placements.reserve(a.placements.size());
  for (std::size_t i = 0; i < a.placements.size(); ++i) {
    CompositePlacement p;
    p.position = zodiac::SignedLongitude::from_radians(
        angular_midpoint_rad(a.placements[i].longitude, b.placements[i].longitude));
    p.sign = p.position.sign;
    // Whole-sign houses counted from the ascendant's sign. Adding 12 keeps the unsigned difference
    // from wrapping: with Leo (4) rising, Aries (0) gives (0 + 12 − 4) % 12 + 1 = 9.
    p.house = static_cast<std::uint8_t>((static_cast<unsigned>(p.sign) + 12u - asc_sign) % 12u + 1u);
    p.body = a.placements[i].body;
    c.placements.push_back(p);
  }
  c.birth_a = a.birth;
  c.birth_b = b.birth;
  return c;
}

}  // namespace velmor_astrology::composite
