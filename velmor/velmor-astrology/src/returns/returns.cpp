/*
 * Finds the next instant at which a body's longitude is back at a target angle in radians. The Sun
 * and the Moon go to the Newton search, which needs longitude and speed together; other bodies go
 * to the scan, which needs longitude alone. The mean period ties the parts together: it sets the
 * scan step, the default window and Newton's first guess.
 */
#include "velmor_astrology/returns.hpp"

#include "returns/return_search.hpp"

namespace velmor_astrology::returns {

using velmor_sky::body::Body;

// In days. Without a caller's window the search covers 1.5 times this value, so the default entry
// allows 150,000 days.
double mean_period_days(Body body) {
  switch (body) {
    case Body::Sun: return 365.256363;
    case Body::Moon: return 27.321661;
    case Body::Mercury: return 87.969;
    case Body::Venus: return 224.701;
    case Body::Mars: return 686.971;
    case Body::Jupiter: return 4332.59;
    case Body::Saturn: return 10759.22;
    case Body::Uranus: return 30688.5;
    case Body::Neptune: return 60182.0;
    case Body::Pluto: return 90560.0;
    case Body::MeanNode:
    case Body::TrueNode: return 6793.4;
    case Body::MeanLilith:
    case Body::TrueLilith: return 3232.6;
    case Body::Ceres: return 1681.6;
    case Body::Pallas: return 1686.0;
    case Body::Juno: return 1595.0;
    case Body::Vesta: return 1325.0;
    default: return 100000.0;  // Chiron, Pholus, Eris, Sedna
  }
}

velmor_sky::event_search::SearchConfig return_search_config(Body body) {
  // In seconds. The Moon, with the shortest period above, gets 27.321661 × 1440 ≈ 39,343 s, about
  // 11 hours, so the 60 s floor does not come into play for the listed bodies.
  const double step = mean_period_days(body) * 86400.0 / 60.0;  // 60 samples per period
  return {step < 60.0 ? 60.0 : step, 1.0, 80};
}

std::expected<velmor_sky::instant::Instant, AstrologyError> next_return(
    const velmor_sky::session::EphemerisSession& session, Body body, double target,
    const velmor_sky::instant::Instant& after, std::optional<double> window_days) {
  if (detail::always_direct(body)) {
    auto place = [&](const velmor_sky::instant::Instant& t) -> std::expected<detail::Motion, velmor_sky::SkyError> {
      // One call yields both values a Newton step uses, so each step costs a single evaluation.
      auto p = session.body_apparent(body, t, std::nullopt);
      if (!p) return std::unexpected(std::move(p.error()));
      return detail::Motion{p->longitude, p->longitude_speed};
    };
    return detail::next_direct_return_with(place, body, target, after, window_days);
  }
  // A step of the scan needs the longitude alone.
  auto longitude = [&](const velmor_sky::instant::Instant& t) { return session.body_longitude(body, t); };
  return detail::next_return_with(longitude, body, target, after, window_days);
}

}  // namespace velmor_astrology::returns
