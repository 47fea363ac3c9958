#pragma once
// velmor_rise_set — rising, culmination and setting of a sky-watch body over a
// window of time, for the astronomy panel.
//
//   RiseSetHorizon                        the centre's threshold altitude (tag and value)
//   threshold_deg(horizon)                that altitude, degrees
//   RiseTransitSet                        first rise, first set, greatest altitude, flags
//   rise_transit_set(body, start, where, horizon)             a window of 1 day
//   rise_transit_set_window(body, start, days, where, horizon) any window up to kMaxWindowDays
//   RiseSetError, display(e), debug(e)    a window too long or infinite
//
// The altitude is that of velmor_skywatch (geometric, geocentric, J2000 axes);
// refraction and the Sun's size enter only through the threshold. The window
// is sampled every 10 minutes from its start up to half a step past its end
// (145 samples a day); each crossing is bisected to one second; the transit
// is the highest sample refined by a parabola through its neighbours. A
// window of zero, negative or not-a-number length is the start sample alone.
// Produced instants have a second part of 0. Pure functions; any thread.
//
// Accuracy: vs Swiss Ephemeris, latitudes to ±65°, 1990–2030: Sun within 3 min (2.8 measured), Moon 10 (1.4).

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "velmor_core/location/core.hpp"
#include "velmor_skywatch/skywatch.hpp"
#include "velmor_time/scales/utc.hpp"

namespace velmor_rise_set {

using velmor_core::location::core::Location;
using velmor_skywatch::Body;
using velmor_time::scales::utc::UTC;

struct RiseSetHorizon {
  enum class Kind : std::uint8_t {
    Geometric = 0,             // 0°
    SolarStandard = 1,         // −0.833°: 34′ of refraction and the Sun's 16′ radius
    Refracted = 2,             // −0.567°: 34′ of refraction
    CivilTwilight = 3,         // −6°
    NauticalTwilight = 4,      // −12°
    AstronomicalTwilight = 5,  // −18°
    Custom = 6,                // custom_deg
  };
  Kind kind = Kind::Geometric;
  double custom_deg = 0.0;  // read for Custom only

  static constexpr RiseSetHorizon custom(double altitude_deg) { return {Kind::Custom, altitude_deg}; }
  bool operator==(const RiseSetHorizon&) const = default;
};

double threshold_deg(const RiseSetHorizon& horizon);

struct RiseTransitSet {
  std::optional<UTC> rise;  // first crossing upwards in the window
  std::optional<UTC> set;   // first crossing downwards in the window
  UTC transit{0.0, 0.0};    // greatest altitude in the window
  double transit_alt_deg = 0.0;
  bool always_below = false;  // threshold above transit_alt_deg
  bool always_above = false;  // no rise, no set, transit_alt_deg ≥ threshold
  bool operator==(const RiseTransitSet&) const = default;
};

// The longest window sampled: ten years, 527,041 samples of 16 bytes.
inline constexpr double kMaxWindowDays = 3660.0;

enum class RiseSetError : std::uint8_t {
  WindowTooLong = 0,  // longer than kMaxWindowDays, infinity included
};
std::string display(RiseSetError error);
std::string debug(RiseSetError error);

RiseTransitSet rise_transit_set(Body body, const UTC& start, const Location& where, const RiseSetHorizon& horizon);
std::expected<RiseTransitSet, RiseSetError> rise_transit_set_window(Body body, const UTC& start, double window_days,
                                                                    const Location& where,
                                                                    const RiseSetHorizon& horizon);

}  // namespace velmor_rise_set
