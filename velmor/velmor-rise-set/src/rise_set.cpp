// Rising, transit and setting of the sky-watch bodies by sampling.
#include "velmor_rise_set/rise_set.hpp"

#include <array>
#include <string_view>


#include "platform_base/stop.hpp"
#include "search.hpp"

namespace velmor_rise_set {

namespace {

// Display texts, one per RiseSetError, in order.
constexpr std::array<std::string_view, 1> kErrorTexts = {
    "rise-and-set window longer than the 3660 days that are sampled",
};
// Both tables are indexed by the enumerator's value, so a new RiseSetError needs an entry at the
// same position in each; otherwise at() throws std::out_of_range.
constexpr std::array<std::string_view, 1> kErrorNames = {"WindowTooLong"};

}  // namespace

std::string display(RiseSetError error) { return std::string(kErrorTexts.at(static_cast<std::size_t>(error))); }
std::string debug(RiseSetError error) { return std::string(kErrorNames.at(static_cast<std::size_t>(error))); }

double threshold_deg(const RiseSetHorizon& horizon) {
  using Kind = RiseSetHorizon::Kind;
  // There is no default label, so compilers that check switches over enums can warn when a new
  // Kind has no case.
  switch (horizon.kind) {
    case Kind::Geometric: return 0.0;
    case Kind::SolarStandard: return -0.833;
    case Kind::Refracted: return -0.567;
    case Kind::CivilTwilight: return -6.0;
    case Kind::NauticalTwilight: return -12.0;
    case Kind::AstronomicalTwilight: return -18.0;
    case Kind::Custom: return horizon.custom_deg;
  }
  // Reached only by a value cast into Kind, such as 7, since each enumerator returns above.
  platform_base::stop("rise-and-set horizon outside its seven kinds");
}

std::expected<RiseTransitSet, RiseSetError> rise_transit_set_window(Body body, const UTC& start, double window_days,
                                                                    const Location& where,
                                                                    const RiseSetHorizon& horizon) {
  // Exactly 3660.0 passes. NaN compares false, so it passes too and reaches the search, as
  // negative lengths do.
  if (window_days > kMaxWindowDays) return std::unexpected(RiseSetError::WindowTooLong);
  const auto altitude = [&](double t) { return velmor_skywatch::sky_position(body, UTC(t, 0.0), where).alt_deg; };
  // Adding the two parts leaves one double; near 2460000.5 its spacing is about 40 microseconds,
  // far finer than the one-second bisection.
  const detail::SearchResult r =
      detail::search(altitude, start.jd1() + start.jd2(), window_days, threshold_deg(horizon));
  RiseTransitSet out;
  // A crossing that was not found stays nullopt, while the transit is filled in regardless.
  if (r.rise) out.rise = UTC(*r.rise, 0.0);
  if (r.set) out.set = UTC(*r.set, 0.0);
  out.transit = UTC(r.transit, 0.0);
  out.transit_alt_deg = r.transit_alt;
  out.always_below = r.always_below;
  out.always_above = r.always_above;
  return out;
}

RiseTransitSet rise_transit_set(Body body, const UTC& start, const Location& where, const RiseSetHorizon& horizon) {
  auto r = rise_transit_set_window(body, start, 1.0, where, horizon);
  // Fires only if kMaxWindowDays drops below 1.0; dereferencing r without a value would be
  // undefined behaviour.
  if (!r) platform_base::stop("a one-day window is always sampled: " + debug(r.error()));
  return *r;
}

}  // namespace velmor_rise_set
