/*
 * Moves a whole natal chart forward by one angle, the solar arc. The arc is either the distance
 * the Sun covers between the natal and the secondary progressed chart, or a fixed yearly rate
 * times age. Both routes end in direct, which applies the arc, and the result keeps the arc and a
 * flag for the route taken.
 */
#include "velmor_astrology/solar_arc.hpp"

#include "detail/sign_parts.hpp"
#include "velmor_astrology/progression.hpp"
#include "velmor_core/angle/validate.hpp"

namespace velmor_astrology::solar_arc {

namespace {

using velmor_core::angle::validate::normalize_two_pi;
using velmor_sky::body::Body;

// The pointer refers into the chart's own placements, so it is good only while that chart lives
// and its list is unchanged. Null means the chart has no Sun.
const placement::BodyPlacement* first_sun(const chart::NatalChart& c) {
  for (const auto& p : c.placements) {
    if (p.body == Body::Sun) return &p;
  }
  return nullptr;
}

// Folded into [−π, π] by whole turns.
double fold(double x) {
  while (x > detail::kPi) x -= detail::kTwoPi;
  while (x < -detail::kPi) x += detail::kTwoPi;
  return x;
}

}  // namespace

// Works on a copy. House numbers are not touched: bodies and cusps turn by the same arc, so a body
// keeps its place between them.
chart::NatalChart direct(const chart::NatalChart& natal, double arc) {
  chart::NatalChart d = natal;
  d.ascendant = chart::Angle::from_radians(natal.ascendant.longitude + arc);
  d.midheaven = chart::Angle::from_radians(natal.midheaven.longitude + arc);
  // Built from the ascendant already moved above, so the arc must not be added again; the same
  // holds for the imum coeli.
  d.descendant = chart::Angle::from_radians(d.ascendant.longitude + detail::kPi);
  d.imum_coeli = chart::Angle::from_radians(d.midheaven.longitude + detail::kPi);
  d.houses.ascendant = normalize_two_pi(natal.houses.ascendant + arc);
  d.houses.midheaven = normalize_two_pi(natal.houses.midheaven + arc);
  for (double& cusp : d.houses.cusps) cusp = normalize_two_pi(cusp + arc);
  for (auto& p : d.placements) {
    // Longitude, sign and degrees within the sign are renewed together so that they agree: 25°
    // plus an arc of 10° gives 35°, which is 5° of Taurus.
    const detail::SignParts parts = detail::split_longitude(p.longitude + arc);
    p.longitude = parts.longitude;
    p.within_sign = parts.within_sign;
    p.sign = parts.sign;
  }
  return d;
}

std::expected<SolarArcChart, AstrologyError> solar_arc(const chart::NatalChart& natal,
                                                       const velmor_sky::session::EphemerisSession& session,
                                                       double age_years, bool naibod) {
  // The fixed rate needs no ephemeris, so this route does not use the session and cannot fail for
  // want of a Sun.
  if (naibod) return solar_arc_naibod(natal, age_years);
  auto progressed = progression::progress(natal, session, age_years, progression::ProgressionMode::Secondary, false);
  if (!progressed) return std::unexpected(std::move(progressed.error()));
  const placement::BodyPlacement* natal_sun = first_sun(natal);
  if (natal_sun == nullptr) return std::unexpected(AstrologyError::body_unavailable("natal chart missing Sun"));
  const placement::BodyPlacement* progressed_sun = first_sun(progressed->progressed);
  if (progressed_sun == nullptr) {
    return std::unexpected(AstrologyError::body_unavailable("progressed chart missing Sun"));
  }
  // Folding handles a Sun that passes 0° Aries: from 358° to 28° the plain difference is −330°,
  // which becomes +30°.
  const double arc = fold(progressed_sun->longitude - natal_sun->longitude);
  return SolarArcChart{natal, direct(natal, arc), arc, age_years, false};
}

std::expected<SolarArcChart, AstrologyError> solar_arc_true(const chart::NatalChart& natal,
                                                            const velmor_sky::session::EphemerisSession& session,
                                                            double age_years) {
  return solar_arc(natal, session, age_years, false);
}

SolarArcChart solar_arc_naibod(const chart::NatalChart& natal, double age_years) {
  // Not folded, so the stored arc keeps growing with age; direct reduces the positions themselves.
  const double arc = kNaibodRadiansPerYear * age_years;
  return SolarArcChart{natal, direct(natal, arc), arc, age_years, true};
}

}  // namespace velmor_astrology::solar_arc
