#pragma once
// velmor_eclipses — lunar and solar eclipse readings seen from the Earth's
// centre, for the astronomy panel.
//
//   LunarEclipseKind / SolarEclipseKind   none, then by depth (one byte each)
//   LunarReading, lunar_reading_at(t)     the Moon against the Earth's shadow cones
//   SolarReading, solar_reading_at(t)     the Moon against the Sun's disc
//   EclipseEvent                          one run of eclipsed samples
//   find_lunar_eclipses(start, end, step) events in time order (Julian dates, days)
//   find_solar_eclipses(start, end, step)
//
// Geometric, geocentric places from VSOP2013 (Sun) and ELP/MPP02 (Moon, LLR
// fit), within 1800–2300 through the tables fitted to them (velmor_sky::
// fitted), the instant used unchanged as their epoch (callers pass UTC).
// Lunar: the shadow cones of a spherical Earth of 6378.137 km and a Sun of
// 695,700 km, enlarged by 2% for the atmosphere (Chauvenet's rule); the
// umbral magnitude is the fraction of the Moon's diameter (3474.8 km) inside
// the umbra. Solar: a partial eclipse while the separation is below the sum of
// the radii and the Moon's horizontal parallax; central (total when the
// Moon's disc is at least the Sun's, annular otherwise) while it is below the
// parallax less the difference of the radii; the magnitude is the overlap as a
// fraction of the Sun's diameter. A scan steps no finer than one minute; an
// end before the start, or a bound that is not finite, scans nothing.
// Pure functions; any thread.
//
// Accuracy: vs Swiss Ephemeris, eclipses of 2022–2024: maximum within 3 min (2 measured), magnitude 0.015 (0.0092).

#include <cstdint>
#include <optional>
#include <vector>

#include "velmor_time/scales/utc.hpp"

namespace velmor_eclipses {

using velmor_time::scales::utc::UTC;

enum class LunarEclipseKind : std::uint8_t { None = 0, Penumbral = 1, Partial = 2, Total = 3 };
enum class SolarEclipseKind : std::uint8_t { None = 0, Partial = 1, Annular = 2, Total = 3 };

struct LunarReading {
  double axis_distance_km = 0.0;    // Moon's centre from the shadow axis
  double umbra_radius_km = 0.0;     // enlarged, at the Moon's distance
  double penumbra_radius_km = 0.0;  // enlarged, at the Moon's distance
  double umbral_magnitude = 0.0;    // ≥ 0
  LunarEclipseKind kind = LunarEclipseKind::None;
  bool operator==(const LunarReading&) const = default;
};

struct SolarReading {
  double separation_deg = 0.0;     // geocentric Sun–Moon angle
  double sun_radius_deg = 0.0;
  double moon_radius_deg = 0.0;
  double moon_parallax_deg = 0.0;  // horizontal parallax
  double magnitude = 0.0;          // ≥ 0
  SolarEclipseKind kind = SolarEclipseKind::None;
  bool operator==(const SolarReading&) const = default;
};

struct EclipseEvent {
  double jd_max = 0.0;      // the sample of greatest magnitude (the earliest on ties)
  double magnitude = 0.0;   // umbral magnitude for lunar events
  double duration_h = 0.0;  // first to last eclipsed sample
  std::optional<SolarEclipseKind> solar_kind;  // greatest seen; solar events only
  std::optional<LunarEclipseKind> lunar_kind;  // greatest seen; lunar events only
  bool operator==(const EclipseEvent&) const = default;
};

// The theories never fail; a failure stops the process ("Sun geo: …").
LunarReading lunar_reading_at(const UTC& t);
SolarReading solar_reading_at(const UTC& t);

std::vector<EclipseEvent> find_lunar_eclipses(double start_jd, double end_jd, double step_days);
std::vector<EclipseEvent> find_solar_eclipses(double start_jd, double end_jd, double step_days);

}  // namespace velmor_eclipses
