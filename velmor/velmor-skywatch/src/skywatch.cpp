// Sky-watch positions: the analytic theories read at one instant, turned to
// the horizon with the IAU 1982 mean sidereal time.
#include "velmor_skywatch/skywatch.hpp"

#include <algorithm>
#include <cmath>
#include <expected>
#include <string>
#include <string_view>

#include "platform_base/stop.hpp"
#include "velmor_sky/fitted.hpp"

namespace velmor_skywatch {

namespace {

constexpr double kDegPerRad = 180.0 / M_PI;
constexpr double kRadPerDeg = M_PI / 180.0;
// IAU 2012 Resolution B2, km.
constexpr double kAstronomicalUnitKm = 149597870.7;

// x modulo m into [0, m).
double wrap(double x, double m) {
  double r = std::fmod(x, m);
  if (r < 0.0) r += m;
  if (r >= m) r -= m;
  return r;
}

}  // namespace

// Through the tables fitted to the theories within 1800–2300 (a day's rise
// and set reads 145 instants and more), the series themselves outside.
Vector3 geocentric_position_au(Body body, const UTC& t) {
  namespace f = velmor_sky::fitted;
  const double a = t.jd1();
  const double b = t.jd2();
  switch (body) {
    case Body::Sun: return f::geocentric_sun_au(a, b);
    case Body::Moon: return f::geocentric_moon_km(a, b) / kAstronomicalUnitKm;
    case Body::Mercury: return f::geocentric_planet_au(f::Table::Mercury, a, b);
    case Body::Venus: return f::geocentric_planet_au(f::Table::Venus, a, b);
    case Body::Mars: return f::geocentric_planet_au(f::Table::Mars, a, b);
    case Body::Jupiter: return f::geocentric_planet_au(f::Table::Jupiter, a, b);
    case Body::Saturn: return f::geocentric_planet_au(f::Table::Saturn, a, b);
    case Body::Uranus: return f::geocentric_planet_au(f::Table::Uranus, a, b);
    case Body::Neptune: return f::geocentric_planet_au(f::Table::Neptune, a, b);
    case Body::Pluto: return f::geocentric_planet_au(f::Table::Pluto, a, b);
  }
  platform_base::stop("sky-watch body outside Sun … Pluto");
}

double greenwich_sidereal_deg(double jd) {
  // GMST in seconds of a UT1 epoch (Aoki et al. 1982): 24110.54841 s at
  // J2000.0 plus 12 h for the noon epoch, and 8640184.812866 s per century
  // beside the 876600 h of solar time in one.
  const double t = (jd - 2451545.0) / 36525.0;
  const double seconds = 67310.54841 + 3164400184.812866 * t + 0.093104 * t * t - 6.2e-6 * t * t * t;
  const double hours = wrap(seconds / 3600.0, 24.0);
  return wrap(hours * 15.0, 360.0);
}

double local_sidereal_deg(double jd, double longitude_rad) {
  return wrap(greenwich_sidereal_deg(jd) + longitude_rad * kDegPerRad, 360.0);
}

double hour_angle_deg(double lst_deg, double ra_deg) {
  const double h = wrap(lst_deg - ra_deg + 180.0, 360.0) - 180.0;
  return h == -180.0 ? 180.0 : h;
}

std::pair<double, double> ecuatorial_a_horizontal(double ra_deg, double dec_deg, double lst_deg, double lat_deg) {
  const double h = hour_angle_deg(lst_deg, ra_deg) * kRadPerDeg;
  const double dec = dec_deg * kRadPerDeg;
  const double lat = lat_deg * kRadPerDeg;
  const double s = std::sin(lat) * std::sin(dec) + std::cos(lat) * std::cos(dec) * std::cos(h);
  const double alt = std::asin(std::clamp(s, -1.0, 1.0)) * kDegPerRad;
  // Azimuth from the two legs of the astronomical triangle: cos a · sin A =
  // −cos δ sin H and cos a · cos A = cos φ sin δ − sin φ cos δ cos H. The
  // shortcut sin δ − sin a · sin φ for the second leg carries an extra
  // factor cos φ and turns azimuths away from the meridian by tens of
  // degrees at high latitudes, so it is not used.
  const double az = std::atan2(-std::sin(h) * std::cos(dec),
                               std::cos(lat) * std::sin(dec) - std::sin(lat) * std::cos(dec) * std::cos(h)) *
                    kDegPerRad;
  return {alt, wrap(az, 360.0)};
}

SkyPosition sky_position(Body body, const UTC& t, const Location& where) {
  const Vector3 v = geocentric_position_au(body, t);
  const double r = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  const double ra = std::atan2(v.y, v.x);
  const double dec = std::asin(v.z / std::max(r, 1e-30));
  const double lst = local_sidereal_deg(t.jd1() + t.jd2(), where.longitude);
  SkyPosition p;
  p.ra_deg = wrap(ra * kDegPerRad, 360.0);
  p.dec_deg = dec * kDegPerRad;
  const auto [alt, az] = ecuatorial_a_horizontal(p.ra_deg, p.dec_deg, lst, where.latitude * kDegPerRad);
  p.alt_deg = alt;
  p.az_deg = az;
  p.dist_au = r;
  p.above_horizon = alt > 0.0;
  return p;
}

std::array<std::pair<Body, SkyPosition>, 10> sky_positions_all(const UTC& t, const Location& where) {
  std::array<std::pair<Body, SkyPosition>, 10> out{};
  for (std::size_t i = 0; i < kBodies.size(); ++i) out[i] = {kBodies[i], sky_position(kBodies[i], t, where)};
  return out;
}

}  // namespace velmor_skywatch
