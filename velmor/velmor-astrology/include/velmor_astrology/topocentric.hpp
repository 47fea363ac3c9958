#pragma once
// velmor_astrology::topocentric — ecliptic places corrected for diurnal
// parallax.
//
//   topocentric_ecliptic(λ, β, r, φ, θ, ε)   (λ' in [0, 2π), β')
//
// λ, β geocentric ecliptic longitude and latitude of date [rad]; r geocentric
// distance [au]; φ geographic latitude, θ local sidereal time, ε obliquity
// [rad]. The observer stands at sea level on a sphere of the Earth's
// equatorial radius (6378.137 km = 4.26345225e-5 au) at its geographic
// latitude, so the ellipsoid's flattening is neglected: about 10″ in the
// Moon's parallax, well under 0.1″ in the Sun's. The parallax is applied
// rigorously in right ascension and declination (Meeus, Astronomical
// Algorithms, 2nd ed., ch. 40, eq. 40.2 and 40.3) and the result turned back
// onto the ecliptic. No correction when r ≤ 0 or r > 50 au.
#include <utility>

namespace velmor_astrology::topocentric {

std::pair<double, double> topocentric_ecliptic(double longitude, double latitude, double distance_au,
                                               double observer_latitude, double local_sidereal_time,
                                               double obliquity);

}  // namespace velmor_astrology::topocentric
