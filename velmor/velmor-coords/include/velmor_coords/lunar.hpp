#pragma once
// velmor_coords::lunar — the Moon's libration and the orientation of its axis.
//
//   get_moon_icrs(tt)                          low-precision Moon direction (six terms, ~0.3°),
//                                              on the mean equator of date, no distance
//   compute_optical_libration(tt)              (l′, b′) optical libration [rad]
//   compute_optical_libration_internal(jd1, jd2)   the same from the two TT parts
//   compute_sub_earth_point(tt)                (l, b) = optical + physical libration [rad]:
//                                              selenographic longitude and latitude of the sub-Earth point
//   compute_lunar_orientation(tt)              the above and the position angle P of the axis
//
// The libration follows Meeus, Astronomical Algorithms (2nd ed., 1998),
// chapter 53 (Eckhardt's physical libration series), with the Moon's
// geocentric place from ELP/MPP02 (velmor_ephemeris) carried to the mean
// ecliptic of date by the IAU 2006 precession, and the IAU 2000B nutation
// for P. Accuracy: about 0.01° in l, b and P near the present (the book's
// worked example 53.a is met to that); the physical-libration series are
// fitted for the modern era. The TT date stands in for TDB (< 2 ms).
#include <expected>
#include <utility>

#include "velmor_coords/errors.hpp"
#include "velmor_coords/frames/icrs.hpp"
#include "velmor_time/scales/tt.hpp"

namespace velmor_coords::lunar {

using velmor_coords::errors::CoordError;
using velmor_coords::frames::icrs::ICRSPosition;
using velmor_time::scales::tt::TT;

// Inclination of the mean lunar equator to the ecliptic, 1.54242° (Meeus 53).
inline constexpr double kLunarEquatorInclination = 0.026920307448610938;

struct LunarOrientation {
  double libration_lon;  // optical libration in longitude l′ [rad], (−π, π]
  double libration_lat;  // optical libration in latitude b′ [rad]
  double sub_earth_lon;  // total libration in longitude l = l′ + l″ [rad], (−π, π]
  double sub_earth_lat;  // total libration in latitude b = b′ + b″ [rad]
  double axis_angle;     // position angle P of the Moon's north pole, from north through east [rad]
  bool operator==(const LunarOrientation&) const = default;
};

// Meeus 47 short series (six longitude terms, three latitude terms):
// a rough direction, not precessed to the ICRS; non-finite epochs fail the
// angle checks (CoreCalculation).
std::expected<ICRSPosition, CoordError> get_moon_icrs(const TT& epoch);

std::pair<double, double> compute_optical_libration_internal(double jd1, double jd2);
std::pair<double, double> compute_optical_libration(const TT& epoch);
std::pair<double, double> compute_sub_earth_point(const TT& epoch);
LunarOrientation compute_lunar_orientation(const TT& epoch);

}  // namespace velmor_coords::lunar
