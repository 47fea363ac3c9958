#pragma once
// velmor_astrocartography — the world map's projection and the ecliptic's
// equatorial place, for the astro-cartography view.
//
//   kMapWidth, kMapHeight                 320 × 160 map pixels, origin top-left at (−180°, +90°)
//   project_lon_lat(lon, lat)             degrees → (x, y) pixels, clamped to the map
//   ecliptic_to_equatorial(lambda)        ecliptic longitude (latitude 0), degrees →
//                                         (right ascension in [0, 360), declination), degrees
//
// The obliquity is the fixed IAU 2006 value at J2000, 23.4393° (cosine
// 0.9174820003578724, sine 0.3977772982704228). Pure functions.

#include <utility>

namespace velmor_astrocartography {

inline constexpr float kMapWidth = 320.0f;
inline constexpr float kMapHeight = 160.0f;

std::pair<float, float> project_lon_lat(double lon_deg, double lat_deg);
std::pair<double, double> ecliptic_to_equatorial(double lambda_deg);

}  // namespace velmor_astrocartography
