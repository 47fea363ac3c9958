#pragma once
// velmor_validation::eclipses — new and full moons, and the next lunar,
// solar and local solar eclipse after an epoch, from a JPL SPK kernel.
//
//   geocentric_position_km(k, jd)              geometric Sun − Earth [km]
//   astrometric_geocentric_km(k, body, jd)     light-time-corrected body − Earth [km]
//   next_new_moon_tdb(k, jd) / next_full_moon_tdb(k, jd)
//   lunar_eclipse_at(k, jd)                    Moon against the Earth's shadow
//   solar_eclipse_at(k, jd)                    shadow axis against the Earth
//   topocentric_sun_moon_tet(k, jd, loc, delta_t)   [km], true equator and equinox of date
//   local_solar_eclipse_at(k, jd, loc, delta_t)     discs seen by the observer
//   next_lunar_eclipse(k, jd, n) / next_solar_eclipse(k, jd, n)
//   next_local_solar_eclipse(k, jd, loc, delta_t, n)   the Sun above the horizon
//
// New and full moon: the instants when the Moon's apparent geocentric
// longitude on the true ecliptic of date equals the Sun's, or the Sun's plus
// 180° (Meeus, Astronomical Algorithms, ch. 49): light time, annual
// aberration, IAU 2006/2000A precession-nutation, the true obliquity. Found
// by 6-hour steps over 36 days and bisection to 1 s. Greatest eclipse: the
// minimum, by successive parabolic interpolation within ±6 h of the syzygy,
// of the Moon's distance from the shadow axis (lunar), of the shadow axis's
// distance from the Earth's centre (solar), of the discs' separation (local).
// The Earth's shadow is enlarged by 2 % (Danjon's rule of the almanacs).
// Radii: Earth 6378.137 km, Sun 695700 km (IAU 2015 B3), Moon 1737.4 km.
// Epochs are TDB Julian dates; delta_t = TT − UT1 [s]. Kernel axes: ICRF.
// A search tries n lunations and answers nothing (not an error) when none
// holds an eclipse; kernel failures are Spk, the rest Inner messages.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <utility>

#include "velmor_core/location/core.hpp"
#include "velmor_ephemeris/jpl/spk.hpp"
#include "velmor_validation/oracle.hpp"

namespace velmor_validation::eclipses {

using velmor_core::location::core::Location;
using velmor_ephemeris::jpl::spk::SpkFile;
using velmor_validation::oracle::OracleError;
using Vec3 = std::array<double, 3>;

enum class LunarEclipseKind : std::uint8_t { NoEclipse = 0, Penumbral = 1, Partial = 2, Total = 3 };
enum class SolarEclipseKind : std::uint8_t { NoEclipse = 0, Partial = 1, Total = 2, Annular = 3 };

struct LunarEclipseGeometry {
  double separation;          // Moon's centre from the anti-solar point [rad]
  double umbra_radius;        // [rad]
  double penumbra_radius;     // [rad]
  double moon_semi_diameter;  // [rad]
  LunarEclipseKind kind;
};

struct SolarEclipseGeometry {
  double axis_distance_km;    // Earth's centre from the shadow axis
  double umbra_radius_km;     // at the Earth; negative: only the antumbra reaches
  double penumbra_radius_km;
  SolarEclipseKind kind;
};

struct LocalSolarEclipseGeometry {
  double separation;          // of the Sun's and Moon's centres [rad]
  double sun_semi_diameter;   // [rad]
  double moon_semi_diameter;  // [rad]
  double magnitude;           // fraction of the Sun's diameter covered; negative when apart
  double obscuration;         // fraction of the Sun's disc area covered, 0 to 1
  SolarEclipseKind kind;
};

struct LunarEclipse {
  double jd_tdb;  // greatest eclipse
  LunarEclipseGeometry geometry;
};
struct SolarEclipse {
  double jd_tdb;
  SolarEclipseGeometry geometry;
};
struct LocalSolarEclipse {
  double jd_tdb;
  LocalSolarEclipseGeometry geometry;
};

std::expected<Vec3, OracleError> geocentric_position_km(const SpkFile& kernel, double jd_tdb);
std::expected<Vec3, OracleError> astrometric_geocentric_km(const SpkFile& kernel, std::int32_t body, double jd_tdb);

std::expected<double, OracleError> next_new_moon_tdb(const SpkFile& kernel, double start_tdb);
std::expected<double, OracleError> next_full_moon_tdb(const SpkFile& kernel, double start_tdb);

std::expected<LunarEclipseGeometry, OracleError> lunar_eclipse_at(const SpkFile& kernel, double jd_tdb);
std::expected<SolarEclipseGeometry, OracleError> solar_eclipse_at(const SpkFile& kernel, double jd_tdb);
// (Sun, Moon) seen by the observer [km].
std::expected<std::pair<Vec3, Vec3>, OracleError> topocentric_sun_moon_tet(const SpkFile& kernel, double jd_tdb,
                                                                           const Location& where,
                                                                           double delta_t_seconds);
std::expected<LocalSolarEclipseGeometry, OracleError> local_solar_eclipse_at(const SpkFile& kernel, double jd_tdb,
                                                                             const Location& where,
                                                                             double delta_t_seconds);
// The kind, magnitude and obscuration of two discs d apart (radians).
LocalSolarEclipseGeometry local_discs(double separation, double sun_semi_diameter, double moon_semi_diameter);

std::expected<std::optional<LunarEclipse>, OracleError> next_lunar_eclipse(const SpkFile& kernel, double start_tdb,
                                                                           unsigned lunations);
std::expected<std::optional<SolarEclipse>, OracleError> next_solar_eclipse(const SpkFile& kernel, double start_tdb,
                                                                           unsigned lunations);
std::expected<std::optional<LocalSolarEclipse>, OracleError> next_local_solar_eclipse(
    const SpkFile& kernel, double start_tdb, const Location& where, double delta_t_seconds, unsigned lunations);

}  // namespace velmor_validation::eclipses
