/*
 * Finds solar and lunar eclipses after a given instant and matches them against points of a natal
 * chart. next_eclipse wraps the backend search and adds the apparent ecliptic longitude;
 * sweep_eclipses calls it repeatedly, restarting after each hit; eclipses_on_natal sweeps both
 * kinds into one vector, measures each eclipse against each target and keeps the pairs within the
 * orb. Running out of eclipses is a normal empty result, while ephemeris failures travel up as
 * AstrologyError.
 */
#include "velmor_astrology/eclipses.hpp"

#include <algorithm>
#include <cmath>

#include "detail/sign_parts.hpp"
#include "velmor_astrology/transits.hpp"

namespace velmor_astrology::eclipses {

namespace {

using velmor_sky::SkyError;
using velmor_sky::body::Body;
using velmor_sky::instant::Instant;

}  // namespace

// Takes radians and returns the shorter way round the circle in degrees, from 0 to 180. For 10°
// and 350° the difference is −340, the added turn makes it 20; with the arguments exchanged 340 is
// folded by 360 − 340 to the same 20.
double separation_deg(double a, double b) {
  double s = std::fmod((a - b) * detail::kDegreesPerRadian, 360.0);
  if (s < 0.0) s += 360.0;
  return s > 180.0 ? 360.0 - s : s;
}

// Three outcomes must be kept apart by callers: an error, an empty optional when the search covers
// its lunations without a hit, and a filled Eclipse. Just one of lunar_kind and solar_kind is
// assigned, so the lunar flag decides which one may be read.
std::expected<std::optional<Eclipse>, AstrologyError> next_eclipse(const velmor_sky::session::EphemerisSession& session,
                                                                   const Instant& after, unsigned lunations,
                                                                   bool lunar) {
  auto kernel = session.require_spk();
  if (!kernel) return std::unexpected(AstrologyError::sky(std::move(kernel.error())));
  auto start = after.jd_tdb();
  if (!start) return std::unexpected(AstrologyError::sky(std::move(start.error())));

  double jd_tdb = 0.0;
  Eclipse e;
  e.lunar = lunar;
  if (lunar) {
    auto found = velmor_validation::eclipses::next_lunar_eclipse(kernel->get(), *start, lunations);
    if (!found) return std::unexpected(AstrologyError::sky(SkyError::from_backend(std::move(found.error()))));
    if (!found->has_value()) return std::optional<Eclipse>{};
    jd_tdb = (*found)->jd_tdb;
    e.lunar_kind = (*found)->geometry.kind;
  } else {
    auto found = velmor_validation::eclipses::next_solar_eclipse(kernel->get(), *start, lunations);
    if (!found) return std::unexpected(AstrologyError::sky(SkyError::from_backend(std::move(found.error()))));
    if (!found->has_value()) return std::optional<Eclipse>{};
    jd_tdb = (*found)->jd_tdb;
    e.solar_kind = (*found)->geometry.kind;
  }
  auto instant = Instant::from_jd_tdb(jd_tdb);
  if (!instant) return std::unexpected(AstrologyError::sky(std::move(instant.error())));
  e.instant = *instant;
  // The longitude is taken at the found instant from the eclipsed body: the Moon for a lunar
  // eclipse, the Sun for a solar one.
  auto place = session.body_apparent(lunar ? Body::Moon : Body::Sun, e.instant, std::nullopt);
  if (!place) return std::unexpected(AstrologyError::sky(std::move(place.error())));
  e.longitude = place->longitude;
  return std::optional<Eclipse>{e};
}

std::expected<std::optional<Eclipse>, AstrologyError> next_solar_eclipse(
    const velmor_sky::session::EphemerisSession& session, const Instant& after, unsigned lunations) {
  return next_eclipse(session, after, lunations, false);
}

std::expected<std::optional<Eclipse>, AstrologyError> next_lunar_eclipse(
    const velmor_sky::session::EphemerisSession& session, const Instant& after, unsigned lunations) {
  return next_eclipse(session, after, lunations, true);
}

// Appends to out without clearing it, so two sweeps can share a vector; on an error the eclipses
// already appended stay there. The count handed to each search falls by one per eclipse found, and
// at most lunations eclipses are added.
std::expected<void, AstrologyError> sweep_eclipses(const velmor_sky::session::EphemerisSession& session,
                                                   const Instant& start, unsigned lunations, bool lunar,
                                                   std::vector<Eclipse>& out) {
  Instant t = start;
  for (unsigned i = 0; i < lunations; ++i) {
    auto e = next_eclipse(session, t, lunations - i, lunar);
    if (!e) return std::unexpected(std::move(e.error()));
    // An empty search ends the sweep as a success, since later starts come only from a found
    // eclipse.
    if (!e->has_value()) return {};
    out.push_back(**e);
    // One day after the eclipse, keeping start's first part.
    t = Instant(start.jd1(), (*e)->instant.jd() + 1.0 - start.jd1());
  }
  return {};
}

// A missing targets list means the default natal targets, but a present and empty list means no
// targets and so no result. The output is ordered by closeness, not by date.
std::expected<std::vector<NatalEclipse>, AstrologyError> eclipses_on_natal(
    const chart::NatalChart& natal, const velmor_sky::session::EphemerisSession& session, const Instant& start,
    unsigned lunations, double orb_deg, const std::optional<std::vector<Significator>>& targets) {
  const std::vector<Significator> chosen = targets ? *targets : transits::default_natal_targets(natal);
  std::vector<Eclipse> found;
  if (auto s = sweep_eclipses(session, start, lunations, false, found); !s) return std::unexpected(std::move(s.error()));
  if (auto s = sweep_eclipses(session, start, lunations, true, found); !s) return std::unexpected(std::move(s.error()));
  // The solar sweep was appended before the lunar one, so the two must be merged into time order
  // here. The final stable sort then leaves hits of equal separation in that order.
  std::stable_sort(found.begin(), found.end(), [](const Eclipse& a, const Eclipse& b) {
    return a.instant.jd1() + a.instant.jd2() < b.instant.jd1() + b.instant.jd2();
  });
  std::vector<NatalEclipse> out;
  for (const Eclipse& e : found) {
    for (const Significator& target : chosen) {
      // A target without a longitude in this chart is skipped instead of failing the whole call.
      const std::optional<double> lon = target.longitude_rad(natal);
      if (!lon) continue;
      const double sep = separation_deg(e.longitude, *lon);
      if (sep <= orb_deg) out.push_back(NatalEclipse{e, target, *lon, sep});
    }
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const NatalEclipse& a, const NatalEclipse& b) { return a.separation < b.separation; });
  return out;
}

}  // namespace velmor_astrology::eclipses
