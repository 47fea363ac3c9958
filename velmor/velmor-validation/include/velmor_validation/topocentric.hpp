#pragma once
// velmor_validation::topocentric — places seen from a point on the Earth's
// surface: the observer's geocentric position on true-equator-and-equinox-of-
// date axes, the apparent topocentric state of a body, its altitude and azimuth.
//
//   observer_position_tet_km(loc, ut1, tt)       WGS84 geodetic → geocentric,
//                                                turned by GAST [km]
//   alt_az_from_topocentric(v, lat, last)        (altitude, azimuth) [rad]
//   apparent_topocentric_state(oracle, body, jd_tdb, loc, delta_t)
//                                                apparent geocentric − observer
//   apparent_topocentric_with_kernel(path, body, jd_tdb, loc, delta_t)
//                                                the same with an oracle of its own
//   apparent_alt_az(oracle, body, jd_tdb, loc, delta_t)   (altitude, azimuth) [rad]
//
// Location: geodetic latitude and east longitude [rad], height [m] above the
// WGS84 ellipsoid (a = 6378137 m, f = 1/298.257223563; SOFA gd2gce). The
// observer is turned from Earth-fixed axes by the Greenwich apparent sidereal
// time (SOFA gst06a) about the z axis only: polar motion is not applied, so
// the Earth-fixed axes stand for the ITRS to within 0.3″ of the pole.
// Altitudes are geometric (no refraction). Azimuth from north through east,
// in [0, 2π). delta_t is TT − UT1 in seconds. Epochs as one double are TDB
// Julian dates. The apparent state needs an oracle with a kernel (light time,
// aberration and deflection); the analytic oracle answers with its error.
// Time and location failures come as Inner "TDB→TT: …", "GAST: …", "Location: …".

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <utility>

#include "velmor_core/location/core.hpp"
#include "velmor_time/scales/tt.hpp"
#include "velmor_time/scales/ut1.hpp"
#include "velmor_validation/oracle.hpp"

namespace velmor_validation::topocentric {

using velmor_core::location::core::Location;
using velmor_time::scales::tt::TT;
using velmor_time::scales::ut1::UT1;
using velmor_validation::oracle::OracleError;
using velmor_validation::oracle::Oracle;
using velmor_validation::oracle::StateVector;

// WGS84 1 − e² (e² = 2f − f², f = 1/298.257223563).
inline constexpr double kOneMinusEccentricitySquared = 0.9933056200098587;

// The same rotated by a Greenwich apparent sidereal time already at hand [rad].
std::array<double, 3> observer_position_tet_km(const Location& where, double gast_radians);
std::expected<std::array<double, 3>, OracleError> observer_position_tet_km(const Location& where, const UT1& ut1,
                                                                           const TT& tt);

// v on true-equator-of-date axes (any unit); latitude and local apparent
// sidereal time in radians. Returns (altitude, azimuth).
std::pair<double, double> alt_az_from_topocentric(const std::array<double, 3>& v, double latitude,
                                                  double local_sidereal_time);

// Position [km] on true-equator-and-equinox-of-date axes; the velocity is the
// oracle's geocentric one [km/s], unchanged.
std::expected<StateVector, OracleError> apparent_topocentric_state(const Oracle& oracle, std::int32_t body,
                                                                   double epoch_tdb, const Location& where,
                                                                   double delta_t_seconds);
std::expected<StateVector, OracleError> apparent_topocentric_with_kernel(
    const std::optional<std::filesystem::path>& kernel_path, std::int32_t body, double epoch_tdb,
    const Location& where, double delta_t_seconds);
std::expected<std::pair<double, double>, OracleError> apparent_alt_az(const Oracle& oracle, std::int32_t body,
                                                                      double epoch_tdb, const Location& where,
                                                                      double delta_t_seconds);

}  // namespace velmor_validation::topocentric
