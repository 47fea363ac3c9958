/*
 * Finds the moments when a body's apparent motion in longitude stops and turns. The longitude
 * speed is the function whose zeros are searched, and each zero is then labelled by a further look
 * at the speed shortly before it. One entry point gives the first station in a window, the other
 * gives them all, and both share the same search settings.
 */
#include "velmor_astrology/stations.hpp"

namespace velmor_astrology::stations {

namespace {

using velmor_sky::SkyError;
using velmor_sky::body::Body;
using velmor_sky::instant::Instant;

// Hands back the plain sky error, the type the root search expects from its function; callers
// outside the search wrap it themselves.
std::expected<double, SkyError> speed_at(const velmor_sky::session::EphemerisSession& session, Body body,
                                         const Instant& t) {
  auto p = session.body_apparent(body, t, std::nullopt);
  if (!p) return std::unexpected(std::move(p.error()));
  return p->longitude_speed;
}

std::expected<Station, AstrologyError> classify(const velmor_sky::session::EphemerisSession& session, Body body,
                                                const Instant& t) {
  // At the station the speed is about zero and its sign tells nothing, so it is read half a day
  // earlier. Forward motion there means the body is about to turn retrograde; otherwise it is
  // about to go direct.
  auto before = speed_at(session, body, Instant(t.jd1(), t.jd2() - 0.5));
  if (!before) return std::unexpected(AstrologyError::sky(std::move(before.error())));
  return Station{t, body, *before > 0.0 ? StationKind::Retrograde : StationKind::Direct};
}

}  // namespace

velmor_sky::event_search::SearchConfig station_search_config(Body body) {
  // Steps of six hours for the three quick bodies and one day for the rest. Two sign changes
  // inside one step cancel out, so a longer step risks passing over a pair of stations.
  const bool fast = body == Body::Moon || body == Body::Mercury || body == Body::Venus;
  return {fast ? 21600.0 : 86400.0, 30.0, 80};
}

std::expected<std::optional<Station>, AstrologyError> next_station(const velmor_sky::session::EphemerisSession& session,
                                                                   Body body, const Instant& after,
                                                                   double window_days) {
  auto f = [&](const Instant& t) { return speed_at(session, body, t); };
  auto root = velmor_sky::event_search::find_root(after, Instant(after.jd1(), after.jd2() + window_days),
                                                  station_search_config(body), f);
  if (!root) return std::unexpected(AstrologyError::sky(std::move(root.error())));
  // No station within the window is a normal result, an empty optional, and not an error.
  if (!root->has_value()) return std::optional<Station>{};
  auto station = classify(session, body, **root);
  if (!station) return std::unexpected(std::move(station.error()));
  return std::optional<Station>{*station};
}

std::expected<std::vector<Station>, AstrologyError> all_stations(const velmor_sky::session::EphemerisSession& session,
                                                                 Body body, const Instant& from, double window_days) {
  auto f = [&](const Instant& t) { return speed_at(session, body, t); };
  auto roots = velmor_sky::event_search::find_all_roots(from, Instant(from.jd1(), from.jd2() + window_days),
                                                        station_search_config(body), f);
  if (!roots) return std::unexpected(AstrologyError::sky(std::move(roots.error())));
  std::vector<Station> out;
  out.reserve(roots->size());
  for (const Instant& t : *roots) {
    auto station = classify(session, body, t);
    // A single failed label drops the whole list, so a caller does not get a partial one.
    if (!station) return std::unexpected(std::move(station.error()));
    out.push_back(*station);
  }
  return out;
}

}  // namespace velmor_astrology::stations
