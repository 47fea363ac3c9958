#pragma once
// velmor_validation::lunar — the lunar points of a chart on the true ecliptic
// and equinox of date: mean and osculating ascending node, mean and
// osculating apogee (Lilith), osculating perigee.
//
//   mean_lunar_node(tt)                    Ω (IERS 2010 fundamental argument) + Δψ
//   mean_lunar_node_no_nutation(tt)        Ω alone
//   mean_lunar_node_descending(tt)         Ω + Δψ + π
//   mean_lilith(tt)                        mean apogee carried onto the ecliptic, + Δψ
//   mean_lilith_no_nutation(tt)            the same without Δψ (for a caller holding it)
//   moon_state_ecl_of_date(k, tt, jd)      geocentric Moon [km, km/s], ecliptic-of-date axes
//   true_lunar_node_geocentric(k, tt, jd)  node of the osculating orbit
//   true_lilith_geocentric(k, tt, jd)      apogee of the osculating orbit
//   true_lunar_perigee_geocentric(k, tt, jd)   its perigee (Lilith + π)
//   ecliptic_lon_of_date(v, tt)            λ of a true-equator-of-date vector
//
// Longitudes are radians in [0, 2π). tt is the TT epoch, t in Julian
// centuries as in velmor_validation::sidereal; jd is the same instant's TDB
// Julian date as one double, where the kernel is evaluated. The osculating
// points come from the Moon's geometric state (301 − 399, both about the
// Earth-Moon barycentre 3) turned with the IAU 2006/2000A NPB matrix and the
// true obliquity, and the two-body constant μ = G(M⊕ + M☾). Mean perigee:
// Chapront-Touzé & Chapront (ELP 2000-82), as in Meeus, Astronomical
// Algorithms (1998) eq. 47.7; mean inclination 5.145396°. Epochs the nutation refuses
// (more than 20 centuries from J2000.0) drop Δψ from the mean points and
// fail the osculating ones with Inner "nutation: <TimeError debug>".

#include <expected>

#include "velmor_core/matrix/vector3.hpp"
#include "velmor_ephemeris/jpl/spk.hpp"
#include "velmor_ephemeris/state_vector.hpp"
#include "velmor_time/scales/tt.hpp"
#include "velmor_validation/oracle.hpp"

namespace velmor_validation::lunar {

using velmor_core::matrix::vector3::Vector3;
using velmor_ephemeris::jpl::spk::SpkFile;
using velmor_time::scales::tt::TT;
using velmor_validation::oracle::OracleError;

inline constexpr double kEarthMoonGm = 403503.23562500003;          // km³/s²
inline constexpr double kMeanLunarInclination = 0.08980410151894615;  // 5.145396° [rad]

double mean_lunar_node(const TT& tt);
double mean_lunar_node_no_nutation(const TT& tt);
double mean_lunar_node_descending(const TT& tt);
double mean_lilith(const TT& tt);
double mean_lilith_no_nutation(const TT& tt);

// Position [km] and velocity [km/s]; Spk errors unchanged (the Moon asked first).
std::expected<velmor_ephemeris::StateVector, OracleError> moon_state_ecl_of_date(const SpkFile& kernel, const TT& tt,
                                                                                 double jd_tdb);
std::expected<double, OracleError> true_lunar_node_geocentric(const SpkFile& kernel, const TT& tt, double jd_tdb);
std::expected<double, OracleError> true_lilith_geocentric(const SpkFile& kernel, const TT& tt, double jd_tdb);
std::expected<double, OracleError> true_lunar_perigee_geocentric(const SpkFile& kernel, const TT& tt, double jd_tdb);

double ecliptic_lon_of_date(const Vector3& v, const TT& tt);

}  // namespace velmor_validation::lunar
