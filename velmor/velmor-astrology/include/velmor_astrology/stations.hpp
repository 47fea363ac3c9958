#pragma once
// velmor_astrology::stations — when a body stands still in longitude.
//
//   StationKind                          Retrograde (0), Direct (1)
//   station_search_config(body)          step 86400 s (Moon, Mercury, Venus 21600 s), 30 s, 80
//   next_station(session, body, after, window)    the first zero of the longitude speed
//   all_stations(session, body, from, window)     every zero, in time order
//
// A station is Retrograde when the speed half a day before it is > 0, Direct
// otherwise (zero, negative or NaN). A body whose speed the session reports as
// 0 everywhere (the mean lunar points) gives a Direct station at the start
// instant and an empty list. The Sun and Moon never station.
//
// Accuracy: Mercury's 2024 stations within 15 min of Swiss Ephemeris speed zeros (measured ≤ 10 s).
#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

#include "velmor_astrology/error.hpp"
#include "velmor_sky/body.hpp"
#include "velmor_sky/event_search.hpp"
#include "velmor_sky/instant.hpp"
#include "velmor_sky/session.hpp"

namespace velmor_astrology::stations {

enum class StationKind : std::uint8_t { Retrograde = 0, Direct = 1 };

struct Station {
  velmor_sky::instant::Instant instant;
  velmor_sky::body::Body body = velmor_sky::body::Body::Sun;
  StationKind kind = StationKind::Direct;
  bool operator==(const Station&) const = default;
};

velmor_sky::event_search::SearchConfig station_search_config(velmor_sky::body::Body body);

std::expected<std::optional<Station>, AstrologyError> next_station(
    const velmor_sky::session::EphemerisSession& session, velmor_sky::body::Body body,
    const velmor_sky::instant::Instant& after, double window_days);
std::expected<std::vector<Station>, AstrologyError> all_stations(
    const velmor_sky::session::EphemerisSession& session, velmor_sky::body::Body body,
    const velmor_sky::instant::Instant& from, double window_days);

}  // namespace velmor_astrology::stations
