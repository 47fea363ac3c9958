#pragma once
// The Earth series of SOFA epv00 as constant tables (internal). The tables
// are generated at build time from data/earth_series_epv00.txt by
// tools/earth_series.cpp; a term is A t^power cos(B + C t), t in Julian
// years from J2000.0 (TDB, TT accepted), A in AU, B in rad, C in rad/year.
#include <cstddef>

namespace velmor_coords::aberration::detail {

struct EarthTerm {
  double a;  // amplitude [AU]
  double b;  // phase [rad]
  double c;  // frequency [rad per Julian year]
};

struct EarthSeries {
  const EarthTerm* terms;
  std::size_t count;
};

// [axis x/y/z][power of t 0/1/2], on the ecliptic axes of the series.
extern const EarthSeries kSunToEarth[3][3];   // heliocentric Earth
extern const EarthSeries kBaryToSun[3][3];    // barycentric Sun

}  // namespace velmor_coords::aberration::detail
