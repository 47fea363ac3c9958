// Equilibrium tides from the sky-watch Moon and Sun.
#include "velmor_tides/tides.hpp"

#include <cmath>

#include "equilibrium.hpp"

namespace velmor_tides {

namespace detail {

// Computes the tide height each body raises from its altitude and distance, then adds the two;
// positions are fetched first because both the zenith distances and the heights are derived from
// them.
double tide_height_m(double zenith_deg, double dist_au, double gm) {
  constexpr double kEarthRadiusM = 6378137.0;        // WGS84 equatorial radius
  constexpr double kAstronomicalUnitM = 1.495978707e11;
  constexpr double kStandardGravity = 9.80665;       // m/s², CGPM 1901
  // Metres, to match the Earth radius and gm.
  const double d = dist_au * kAstronomicalUnitM;
  const double c = std::cos(zenith_deg * M_PI / 180.0);
  const double ratio = kEarthRadiusM / d;
  // The squared cosine makes overhead and underfoot equal. The angular factor runs from 1 there to
  // −0.5 at the horizon, so 0.358 m becomes −0.179 m.
  return ratio * ratio * (gm / d) * ((3.0 * c * c - 1.0) / 2.0) / kStandardGravity;
}

}  // namespace detail

TideReading tide_reading(const UTC& t, const Location& where) {
  TideReading r;
  r.moon = velmor_skywatch::sky_position(velmor_skywatch::Body::Moon, t, where);
  r.sun = velmor_skywatch::sky_position(velmor_skywatch::Body::Sun, t, where);
  r.moon_zenith_deg = 90.0 - r.moon.alt_deg;
  r.sun_zenith_deg = 90.0 - r.sun.alt_deg;
  r.moon_m = detail::tide_height_m(r.moon_zenith_deg, r.moon.dist_au, detail::kGmMoon);
  r.sun_m = detail::tide_height_m(r.sun_zenith_deg, r.sun.dist_au, detail::kGmSun);
  r.total_m = r.moon_m + r.sun_m;
  return r;
}

}  // namespace velmor_tides
