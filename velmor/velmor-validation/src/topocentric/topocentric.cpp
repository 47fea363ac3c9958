// Topocentric places: the observer on the WGS84 ellipsoid turned by the
// apparent sidereal time, apparent topocentric states, altitude and azimuth.

#include "velmor_validation/topocentric.hpp"

#include <cmath>
#include <string>

#include "velmor_core/constants.hpp"
#include "velmor_core/errors.hpp"
#include "velmor_time/errors.hpp"
#include "velmor_time/scales/tdb.hpp"
#include "velmor_time/sidereal/gast.hpp"

namespace velmor_validation::topocentric {

namespace {

using velmor_time::sidereal::gast::GAST;

constexpr double kEquatorialRadiusM = 6378137.0;
constexpr double kMetresToKm = 0.001;
constexpr double kSecondsPerDay = 86400.0;
constexpr double kDegreesPerRadian = velmor_core::constants::kRadToDeg;

// One moment on two scales, both of which the sidereal time needs.
struct Instants {
  TT tt;
  UT1 ut1;
};

// TT from the TDB epoch at Greenwich, and UT1 = TT − ΔT taken from the part
// of smaller magnitude so the larger part keeps its bits.
std::expected<Instants, OracleError> instants(double epoch_tdb, double delta_t_seconds) {
  const auto tt = velmor_time::scales::tdb::TDB(epoch_tdb, 0.0).to_tt_greenwich();
  if (!tt) return std::unexpected(OracleError::inner("TDB→TT: " + velmor_time::debug(tt.error())));
  // ΔT arrives in seconds while the Julian date parts are days: 69 s is about 0.000799 day.
  const double shift = delta_t_seconds / kSecondsPerDay;
  // With parts 2451545.0 and 0.25 and ΔT = 69 s, jd1 stays exact and jd2 becomes about 0.249201.
  // Parts of equal magnitude take the second branch.
  const UT1 ut1 = std::fabs(tt->jd1()) > std::fabs(tt->jd2()) ? UT1(tt->jd1(), tt->jd2() - shift)
                                                               : UT1(tt->jd1() - shift, tt->jd2());
  return Instants{*tt, ut1};
}

}  // namespace

// Builds the Earth-fixed position from geodetic latitude, longitude (east positive) and height in
// metres, then turns it about the z axis by the sidereal time. Angles are in radians, the result
// in km. Latitude, longitude and height 0 with a sidereal time of π/2 give about (0, 6378.137, 0).
std::array<double, 3> observer_position_tet_km(const Location& where, double gast_radians) {
  const double sin_lat = std::sin(where.latitude), cos_lat = std::cos(where.latitude);
  const double sin_lon = std::sin(where.longitude), cos_lon = std::cos(where.longitude);
  // Prime-vertical radius of curvature N = a / sqrt(1 − e² sin²φ) [m].
  const double n = kEquatorialRadiusM /
                   std::sqrt(kOneMinusEccentricitySquared * sin_lat * sin_lat + cos_lat * cos_lat);
  const double p = (n + where.height) * cos_lat;
  // The ellipsoid normal misses the Earth's centre, so N is shortened by 1 − e² along the axis.
  // Height is measured along the normal and is not scaled. At a pole this gives the polar radius,
  // about 6356.752 km.
  const double z = (kOneMinusEccentricitySquared * n + where.height) * sin_lat * kMetresToKm;
  const double xe = p * cos_lon * kMetresToKm, ye = p * sin_lon * kMetresToKm;
  const double st = std::sin(gast_radians), ct = std::cos(gast_radians);
  // Same result as adding the sidereal time to the longitude.
  return std::array<double, 3>{xe * ct - ye * st, xe * st + ye * ct, z};
}

std::expected<std::array<double, 3>, OracleError> observer_position_tet_km(const Location& where, const UT1& ut1,
                                                                           const TT& tt) {
  const auto gast = GAST::from_ut1_and_tt(ut1, tt);
  if (!gast) return std::unexpected(OracleError::inner("GAST: " + velmor_time::debug(gast.error())));
  return observer_position_tet_km(where, gast->radians());
}

// Goes through declination and hour angle to the horizon. The vector must be non-zero, as it is
// divided by its length, and must share the equinox from which local_sidereal_time is counted. No
// refraction is added.
std::pair<double, double> alt_az_from_topocentric(const std::array<double, 3>& v, double latitude,
                                                  double local_sidereal_time) {
  const double r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  const double dec = std::asin(v[2] / r);
  const double ra = std::atan2(v[1], v[0]);
  // Left unreduced, since h is used just through its sine and cosine.
  const double h = local_sidereal_time - ra;
  const double sin_lat = std::sin(latitude), cos_lat = std::cos(latitude);
  const double sin_dec = std::sin(dec), cos_dec = std::cos(dec), cos_h = std::cos(h);
  const double altitude = std::asin(sin_lat * sin_dec + cos_lat * cos_dec * cos_h);
  // Counted from north through east: a body on the equator at h = −90° gives atan2(1, 0), azimuth
  // 90°, with altitude 0.
  const double azimuth =
      velmor_core::constants::wrap_two_pi(std::atan2(-std::sin(h) * cos_dec, cos_lat * sin_dec - sin_lat * cos_dec * cos_h));
  return {altitude, azimuth};
}

std::expected<StateVector, OracleError> apparent_topocentric_state(const Oracle& oracle, std::int32_t body,
                                                                   double epoch_tdb, const Location& where,
                                                                   double delta_t_seconds) {
  // 399 is the Earth's centre. The frame has to be the true equator and equinox of date, because
  // the observer's vector subtracted below is on those axes.
  const auto geo = oracle.corrected_state(body, 399, epoch_tdb, oracle::Frame::TrueEquatorEquinoxOfDate,
                                          oracle::Corrections{true, true, true});
  if (!geo) return std::unexpected(geo.error());
  const auto t = instants(epoch_tdb, delta_t_seconds);
  if (!t) return std::unexpected(t.error());
  const auto obs = observer_position_tet_km(where, t->ut1, t->tt);
  if (!obs) return std::unexpected(obs.error());
  StateVector s = *geo;
  // Only the three position components are shifted from the geocentre to the observer, both in km.
  for (int i = 0; i < 3; ++i) s[i] -= (*obs)[i];
  return s;
}

// Creates an Oracle on each call; for many epochs, create one and call apparent_topocentric_state
// directly.
std::expected<StateVector, OracleError> apparent_topocentric_with_kernel(
    const std::optional<std::filesystem::path>& kernel_path, std::int32_t body, double epoch_tdb,
    const Location& where, double delta_t_seconds) {
  const auto oracle = Oracle::create(kernel_path);
  if (!oracle) return std::unexpected(oracle.error());
  return apparent_topocentric_state(*oracle, body, epoch_tdb, where, delta_t_seconds);
}

std::expected<std::pair<double, double>, OracleError> apparent_alt_az(const Oracle& oracle, std::int32_t body,
                                                                      double epoch_tdb, const Location& where,
                                                                      double delta_t_seconds) {
  const auto topo = apparent_topocentric_state(oracle, body, epoch_tdb, where, delta_t_seconds);
  if (!topo) return std::unexpected(topo.error());
  // Same inputs as inside apparent_topocentric_state, so the hour angle and the observer's
  // position rest on the same TT and UT1.
  const auto t = instants(epoch_tdb, delta_t_seconds);
  if (!t) return std::unexpected(t.error());
  // Location holds radians but from_degrees takes degrees, hence the conversion. It can refuse a
  // place whose fields were filled in directly, such as a longitude written 360° too far east.
  // Errors from the state computation are reported before this one.
  const auto checked = Location::from_degrees(where.latitude * kDegreesPerRadian,
                                              where.longitude * kDegreesPerRadian, where.height);
  if (!checked) return std::unexpected(OracleError::inner("Location: " + velmor_core::errors::debug(checked.error())));
  const auto gast = GAST::from_ut1_and_tt(t->ut1, t->tt);
  if (!gast) return std::unexpected(OracleError::inner("GAST: " + velmor_time::debug(gast.error())));
  // Local apparent sidereal time, the Greenwich value carried to the observer's longitude, from
  // which the hour angle is measured.
  const double last = gast->to_last(*checked).radians();
  return alt_az_from_topocentric({(*topo)[0], (*topo)[1], (*topo)[2]}, where.latitude, last);
}

}  // namespace velmor_validation::topocentric
