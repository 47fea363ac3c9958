#pragma once
// velmor_validation::rise_set — the next rising, setting or upper transit of
// a body for an observer after a start epoch.
//
//   Event                 Rise | Set | Transit; debug_name(e) "Rise", "Set", "Transit"
//   Horizon               Geometric (0) | StandardRefraction (−34′) | Custom(altitude)
//   find_next_event(oracle, body, loc, start, delta_t, event, horizon, window_days)
//   next_rise / next_set (−34′ horizon) / next_transit, each over 1.5 days
//
// The altitude is the geometric apparent altitude of the body's centre
// (velmor_validation::topocentric::apparent_alt_az), so the oracle needs a
// kernel. Rise and set: samples every 5 min until the altitude crosses the
// horizon, then bisection to 0.1 s or 1e-10 rad. Transit: the first strict
// local maximum of the 5-min samples, then bisection of the altitude's
// change over ±30 s to 1 s. Epochs are TDB Julian dates; delta_t = TT − UT1
// [s]. A body that does not cross within the window (circumpolar, never
// rising) is the Inner error "no Rise found within 1.5 days from JD …".

#include <cstdint>
#include <expected>
#include <string_view>

#include "velmor_core/location/core.hpp"
#include "velmor_validation/oracle.hpp"

namespace velmor_validation::rise_set {

using velmor_core::location::core::Location;
using velmor_validation::oracle::Oracle;
using velmor_validation::oracle::OracleError;

enum class Event : std::uint8_t { Rise = 0, Set = 1, Transit = 2 };
std::string_view debug_name(Event event);

// −34′: the usual refraction at the horizon [rad].
inline constexpr double kStandardRefractionAltitude = -0.009890199094634533;
inline constexpr double kSampleStepDays = 1.0 / 288.0;     // 5 min
inline constexpr double kDefaultWindowDays = 1.5;
// Transit windows longer than this are refused before sampling (the transit
// search keeps every sample): 1000 days is 288,000 samples.
inline constexpr double kMaxWindowDays = 1000.0;

struct Horizon {
  enum class Kind : std::uint8_t { Geometric = 0, StandardRefraction = 1, Custom = 2 };
  Kind kind = Kind::Geometric;
  double custom_altitude = 0.0;  // radians, Custom only

  static Horizon geometric() { return {Kind::Geometric, 0.0}; }
  static Horizon standard_refraction() { return {Kind::StandardRefraction, 0.0}; }
  static Horizon custom(double altitude) { return {Kind::Custom, altitude}; }
  double altitude() const;  // radians
};

std::expected<double, OracleError> find_next_event(const Oracle& oracle, std::int32_t body, const Location& where,
                                                   double start_tdb, double delta_t_seconds, Event event,
                                                   Horizon horizon, double window_days);
std::expected<double, OracleError> next_rise(const Oracle& oracle, std::int32_t body, const Location& where,
                                             double start_tdb, double delta_t_seconds);
std::expected<double, OracleError> next_set(const Oracle& oracle, std::int32_t body, const Location& where,
                                            double start_tdb, double delta_t_seconds);
std::expected<double, OracleError> next_transit(const Oracle& oracle, std::int32_t body, const Location& where,
                                                double start_tdb, double delta_t_seconds);

}  // namespace velmor_validation::rise_set
