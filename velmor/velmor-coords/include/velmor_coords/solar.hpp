#pragma once
// velmor_coords::solar — the orientation of the Sun seen from the Earth.
//
//   compute_solar_orientation(tt)   B0, L0, P (Meeus ch. 29, Carrington's elements)
//   compute_b0 / compute_l0 / compute_p(tt)
//   get_sun_icrs(tt)                low-precision Sun direction on the mean equator of date
//   sun_earth_distance(tt)          [AU], Meeus ch. 25 (about 1e-5 AU)
//   carrington_rotation_number(tt)  the synodic rotation in progress (Meeus eq. 29.1)
//
// The Sun's longitude is the short series of Meeus ch. 25 (about 0.01°);
// B0, P and L0 follow Meeus, Astronomical Algorithms (2nd ed., 1998), ch. 29,
// with I = 7.25°, K = 73.6667° + 1.3958333° (JD − 2396758)/36525 and the
// sidereal period 25.38 d from JD 2398220. The TT date stands in for TDB.
// Nothing here fails except get_sun_icrs at a non-finite epoch.
#include <cstdint>
#include <expected>

#include "velmor_coords/errors.hpp"
#include "velmor_coords/frames/icrs.hpp"
#include "velmor_time/scales/tt.hpp"

namespace velmor_coords::solar {

using velmor_coords::errors::CoordError;
using velmor_coords::frames::icrs::ICRSPosition;
using velmor_time::scales::tt::TT;

inline constexpr double kSolarEquatorInclination = 0.1265363707695889;  // I = 7.25° [rad]
inline constexpr double kCarringtonEpoch = 2398220.0;                   // JD of Carrington's zero meridian
inline constexpr double kCarringtonSiderealPeriod = 25.38;              // days

struct SolarOrientation {
  double b0;  // heliographic latitude of the disc centre [rad]
  double l0;  // Carrington longitude of the disc centre [rad], [0, 2π)
  double p;   // position angle of the solar north pole, from north through east [rad], [−π, π]
  bool operator==(const SolarOrientation&) const = default;
};

SolarOrientation compute_solar_orientation(const TT& epoch);
double compute_b0(const TT& epoch);
double compute_l0(const TT& epoch);
double compute_p(const TT& epoch);

// Apparent direction (aberration and nutation in longitude included) from the
// mean obliquity, not precessed to the ICRS; no distance.
std::expected<ICRSPosition, CoordError> get_sun_icrs(const TT& epoch);

double sun_earth_distance(const TT& epoch);

// Rotation C is in progress from the start of C to the start of C + 1
// (JDE = 2398140.2270 + 27.2752316 C + periodic terms); every date before the
// start of rotation 2 counts as rotation 1; saturates at the 32-bit limit.
std::uint32_t carrington_rotation_number(const TT& epoch);

}  // namespace velmor_coords::solar
