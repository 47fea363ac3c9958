#pragma once
// velmor_skywatch — where the Sun, the Moon and the eight planets stand in the
// observer's sky, for the astronomy panel.
//
//   Body                                  Sun … Pluto, 0 … 9; kBodies in that order
//   SkyPosition                           altitude, azimuth, RA, Dec (degrees), distance (AU)
//   sky_position(body, t, where)          one body
//   sky_positions_all(t, where)           the ten, in Body order
//   ecuatorial_a_horizontal(ra, dec, lst, lat)   degrees in, (altitude, azimuth) degrees out
//   geocentric_position_au(body, t)       the theory's vector, AU, equatorial J2000 axes
//   greenwich_sidereal_deg(jd)            IAU 1982 GMST, degrees in [0, 360)
//   local_sidereal_deg(jd, lon)           + east longitude (radians), degrees in [0, 360)
//   hour_angle_deg(lst, ra)               degrees in (−180, 180]
//
// Positions are geometric and geocentric on J2000 axes: no light time,
// aberration, precession to the date, nutation, refraction or parallax. The
// instant is used unchanged as the theories' epoch and as the universal time of
// the sidereal time (callers pass UTC). Against apparent places of date the
// missing precession dominates: about 0.4° in right ascension by 2030, a
// minute or two on a rising time. Only the latitude and longitude of the
// Location are read. Pure functions; any thread.

#include <array>
#include <cstdint>
#include <utility>

#include "velmor_core/location/core.hpp"
#include "velmor_core/matrix/vector3.hpp"
#include "velmor_time/scales/utc.hpp"

namespace velmor_skywatch {

using velmor_core::location::core::Location;
using velmor_core::matrix::vector3::Vector3;
using velmor_time::scales::utc::UTC;

enum class Body : std::uint8_t {
  Sun = 0,
  Moon = 1,
  Mercury = 2,
  Venus = 3,
  Mars = 4,
  Jupiter = 5,
  Saturn = 6,
  Uranus = 7,
  Neptune = 8,
  Pluto = 9,
};

inline constexpr std::array<Body, 10> kBodies = {Body::Sun,     Body::Moon,   Body::Mercury, Body::Venus,
                                                 Body::Mars,    Body::Jupiter, Body::Saturn, Body::Uranus,
                                                 Body::Neptune, Body::Pluto};

struct SkyPosition {
  double alt_deg = 0.0;   // −90 … 90
  double az_deg = 0.0;    // from north through east, [0, 360)
  double ra_deg = 0.0;    // [0, 360)
  double dec_deg = 0.0;
  double dist_au = 0.0;   // geocentric distance
  bool above_horizon = false;  // alt_deg > 0
  bool operator==(const SkyPosition&) const = default;
};

// The theories never fail; a failure stops the process ("Sun geo: …").
SkyPosition sky_position(Body body, const UTC& t, const Location& where);
std::array<std::pair<Body, SkyPosition>, 10> sky_positions_all(const UTC& t, const Location& where);

// Right ascension, declination, local sidereal time and latitude, degrees.
std::pair<double, double> ecuatorial_a_horizontal(double ra_deg, double dec_deg, double lst_deg, double lat_deg);

// The Moon from ELP/MPP02 (LLR fit) divided by the astronomical unit; the Sun
// and the planets from VSOP2013; within 1800–2300 through the tables fitted
// to them (velmor_sky::fitted, within 0.1 mm and 2.2e-5″ of the series).
Vector3 geocentric_position_au(Body body, const UTC& t);

// IAU 1982 Greenwich mean sidereal time (Aoki et al. 1982, A&A 105, 359; the
// expression of SOFA's gmst82 in one Julian date), degrees in [0, 360).
double greenwich_sidereal_deg(double jd);
double local_sidereal_deg(double jd, double longitude_rad);

// (lst − ra + 180) mod 360 − 180, with −180 taken as +180.
double hour_angle_deg(double lst_deg, double ra_deg);

}  // namespace velmor_skywatch
