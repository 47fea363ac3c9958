/*
 * Computes a natal chart for one birth instant and place. The session's instant context supplies
 * the time scales, sidereal time and obliquity; from these come the houses, then the four angles,
 * then one placement per configured body and, if asked for, a south node. Houses are kept in the
 * tropical zodiac while reported longitudes have the ayanamsha subtracted, so house lookups need
 * the tropical longitude. The first step that fails ends the computation with an error, and no
 * partial chart is returned.
 */
#include "velmor_astrology/chart.hpp"

#include <cmath>

#include <fmt/format.h>

#include "detail/sign_parts.hpp"
#include "velmor_core/location/core.hpp"
#include "velmor_time/sidereal/gast.hpp"

namespace velmor_astrology::chart {

namespace {

using detail::kPi;
using placement::BodyPlacement;
using velmor_sky::SkyError;
using velmor_sky::body::Body;


// Wraps a plain message as a sky error, for failures that arise here rather than in the session.
std::unexpected<AstrologyError> sky_text(std::string text) {
  return std::unexpected(AstrologyError::sky(SkyError::ephemeris_text(text)));
}

}  // namespace

Angle Angle::from_radians(double radians) {
  const detail::SignParts p = detail::split_longitude(radians);
  return {p.longitude, p.within_sign, p.sign};
}

std::string Angle::to_chart_format() const { return detail::chart_format(within_sign, sign); }

// First match in placement order. The south node carries the same body as its lunar node but is
// appended last, so a lookup by node finds the node itself. The pointer refers into placements and
// lasts only as long as that vector's storage.
const BodyPlacement* NatalChart::placement(Body body) const {
  for (const BodyPlacement& p : placements) {
    if (p.body == body) return &p;
  }
  return nullptr;
}

std::expected<NatalChart, AstrologyError> NatalChart::compute(const birth_data::BirthData& birth,
                                                              const chart_config::ChartConfig& config,
                                                              const velmor_sky::session::EphemerisSession& session) {
  // 1–2. TT and UT1 of the birth instant (UT1 = TT − ΔT; before 1960 the
  // civil time itself, see Instant), with the instant's nutation, matrix and
  // sidereal time, which the bodies below share.
  auto context = session.instant_context(birth.instant);
  if (!context) return std::unexpected(AstrologyError::sky(std::move(context.error())));
  // Points into context, which must therefore outlive its uses below.
  const velmor_time::scales::tt::TT* tt = &context->tt;

  // 3. The place for the sidereal-time library.
  auto place = velmor_core::location::core::Location::from_degrees(
      birth.location.latitude * detail::kDegreesPerRadian, birth.location.longitude * detail::kDegreesPerRadian,
      birth.location.height);
  if (!place) return sky_text("Location: " + velmor_core::errors::debug(place.error()));

  // 4. Local apparent sidereal time [rad]. Without nutation (beyond 20
  // centuries) the series form refuses the epoch and says why.
  if (!context->gast) {
    // Run for its error text; if it unexpectedly succeeds, the message says only that there is no
    // nutation.
    auto refused = velmor_time::sidereal::gast::GAST::from_ut1_and_tt(context->ut1, *tt);
    return sky_text("GAST: " + (refused ? std::string("no nutation") : velmor_time::debug(refused.error())));
  }
  const double lst = context->gast->to_last(*place).radians();

  // 5. True obliquity of date (IAU 2006 with the 2000A nutation).
  const double obliquity = context->true_obliquity;

  // 6. Houses, tropical.
  auto houses = house_system::Houses::compute(config.house_system, lst, birth.location.latitude, obliquity);
  if (!houses) return std::unexpected(std::move(houses.error()));

  // 7. Ayanamsha of date.
  double offset = 0.0;
  // Stays 0 for the tropical zodiac, so the subtractions below need no separate case.
  if (const auto a = config.zodiac.ayanamsha()) offset = zodiac::ayanamsha_at(*a, *tt);

  NatalChart chart;
  chart.config = config;
  chart.birth = birth;
  chart.houses = *houses;
  chart.ascendant = Angle::from_radians(houses->ascendant - offset);
  chart.midheaven = Angle::from_radians(houses->midheaven - offset);
  // May leave [0, 2π) before Angle::from_radians reduces it: an ascendant of 300° with an offset
  // of 24° gives 456°, hence 96°.
  chart.descendant = Angle::from_radians(houses->ascendant + kPi - offset);
  chart.imum_coeli = Angle::from_radians(houses->midheaven + kPi - offset);
  chart.obliquity = obliquity;
  chart.sidereal_time = lst;
  chart.ayanamsha = offset;

  // 9–10. One pass over the bodies; room for the south node.
  const auto& bodies = config.body_set.bodies;
  // The extra slot also keeps the node pointer below valid, since appending the south node cannot
  // reallocate.
  chart.placements.reserve(bodies.size() + 1);
  const std::optional<velmor_sky::session::Observer> observer =
      config.with_horizon ? std::optional(birth.location) : std::nullopt;
  for (Body body : bodies) {
    auto apparent = session.body_apparent(body, birth.instant, observer);
    if (!apparent) {
      return std::unexpected(AstrologyError::body_unavailable(fmt::format(
          "{}: {}", velmor_sky::body::display_name(body), velmor_sky::error::display(apparent.error()))));
    }
    // The house cusps are tropical, so the house is found from this value and the sign from the
    // shifted one. With an offset of 24°, a body at 10° tropical is reported at 346°, 16° into
    // Pisces, but its house is looked up at 10°.
    const double tropical = detail::reduce(apparent->longitude);
    const detail::SignParts zodiacal = detail::split_reduced(detail::reduce(apparent->longitude - offset));
    BodyPlacement p;
    p.horizon = apparent->horizon;
    p.longitude = zodiacal.longitude;
    p.within_sign = zodiacal.within_sign;
    p.sign = zodiacal.sign;
    p.latitude = apparent->latitude;
    p.distance_km = apparent->distance_km;
    p.speed = apparent->longitude_speed;
    p.right_ascension = apparent->right_ascension;
    p.declination = apparent->declination;
    p.body = body;
    p.house = chart.houses.house_containing(tropical);
    chart.placements.push_back(p);
  }

  // 11. The south node, opposite the first lunar node listed.
  if (config.body_set.include_south_node) {
    // If the set lists neither lunar node, this stays null and no south node is added, without an
    // error.
    const BodyPlacement* node = nullptr;
    for (const BodyPlacement& p : chart.placements) {
      if (p.body == Body::MeanNode || p.body == Body::TrueNode) {
        node = &p;
        break;
      }
    }
    if (node != nullptr) {
      BodyPlacement south;
      // The node's longitude already has the offset subtracted, so half a turn is enough here, and
      // the house lookup adds the offset back: a node at 100° with offset 24° gives a south node
      // at 280°, looked up at 304°.
      const detail::SignParts parts = detail::split_reduced(detail::reduce(node->longitude + kPi));
      south.longitude = parts.longitude;
      south.within_sign = parts.within_sign;
      south.sign = parts.sign;
      south.house = chart.houses.house_containing(detail::reduce(parts.longitude + offset));
      // The opposite point of the sky: altitude changes sign and azimuth turns by 180°.
      if (node->horizon) {
        south.horizon = velmor_sky::session::HorizonPosition{-node->horizon->altitude,
                                                             detail::reduce(node->horizon->azimuth + kPi)};
      }
      south.latitude = 0.0;
      south.distance_km = 0.0;
      south.speed = node->speed;  // opposite points move together
      south.right_ascension = detail::reduce(node->right_ascension + kPi);
      south.declination = -node->declination;
      // Both nodes share one body value; find_aspects_filtered relies on this to skip their
      // permanent opposition.
      south.body = node->body;
      chart.placements.push_back(south);
    }
  }
  return chart;
}

}  // namespace velmor_astrology::chart
