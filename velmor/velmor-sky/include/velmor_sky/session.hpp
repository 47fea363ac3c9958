#pragma once
// velmor_sky::session — where a body is at a moment.
//
//   SessionConfig{}                     no kernels: the analytic theories serve every request
//   SessionConfig::with_asteroid_kernel(path)&&
//   EphemerisSession::open(config)      the backend and the optional asteroid kernel
//   body_apparent(body, instant, obs)   ecliptic and equatorial place of date, daily speeds,
//                                       altitude and azimuth when an observer is given
//   body_longitude(body, instant)       the apparent ecliptic longitude of date alone (body_apparent's),
//                                       for searches: no equatorial place, latitude or speeds formed
//   instant_context(instant)            the instant's nutation, NPB matrix, true obliquity,
//                                       CIO locator and sidereal time (instant_context.hpp)
//   body_geometric(target, centre, t)   ICRS state [km, km/s]
//   topocentric_horizon(obs, t, v)      altitude and azimuth of a true-equator vector [km]
//   require_spk()                       the planet kernel, or SpkRequired
//   tet_from_ecliptic(λ, β, r, tt)      ecliptic of date → true equator and equinox of date
//
// Apparent places are geocentric, of date, on both backends, and go through
// one pipeline (velmor_coords::apparent): light time (the body taken at
// t − τ), the Sun's light deflection at the body's own distance (SOFA ld),
// stellar aberration with the Earth's barycentric velocity (SOFA ab), the
// IAU 2006/2000A precession-nutation matrix (SOFA pnm06a), then the rotation
// by the true obliquity to the ecliptic of date; beyond 20 centuries from
// J2000.0 precession alone and the mean obliquity, on both backends. The
// analytic backend fills it from VSOP2013 and ELP/MPP02 (the Sun about the
// barycentre from SOFA epv00's series), the kernel backend from the kernel.
// Over 1800–2300 the analytic backend reads the theories, the Sun's series,
// the nutation and TDB − TT through Chebyshev tables fitted to them when the
// program is built (within 2.2e-5″ of the series as seen from the Earth, the
// Moon within 0.11 mm, the nutation within 7 µas), outside it the series;
// each thread keeps the last instant's context (instant_context.hpp) with its
// Earth, Sun and matrices, so that the bodies, the sidereal time, the
// obliquity and the horizon of one chart share one nutation: within the
// tables' span no nutation series is summed at all.
//
// Cost (one core, cold: an instant not asked for before, bench/
// instant_context_bench.cpp): the first body of an instant about 3 µs (the
// instant's context, the Earth and the Sun), each further body about 1.2 µs;
// instant_context alone about 0.6 µs.
// Speeds are the exact rates of that chain (light time's own rate, the
// changing aberration and deflection, the moving equator and equinox).
// Against Swiss Ephemeris on DE431, 1900–2100: Sun to Neptune within 1.04″,
// Pluto 7.4″ (the theories' errors), speeds within 0.2 % (Pluto 0.6 %); near
// the Sun the apparent place adds nothing to the theory's error (0.0004″).
//
// Invariants:
//  1. A session never changes after open; every operation only reads it, so
//     one session serves all threads without a lock.
//  2. The session owns its kernel mappings and releases them when destroyed.
#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>

#include "velmor_coords/apparent.hpp"
#include "velmor_core/matrix/vector3.hpp"
#include "velmor_ephemeris/jpl/spk.hpp"
#include "velmor_sky/body.hpp"
#include "velmor_sky/error.hpp"
#include "velmor_sky/instant.hpp"
#include "velmor_sky/instant_context.hpp"
#include "velmor_time/scales/tt.hpp"
#include "velmor_validation/oracle.hpp"

namespace velmor_sky::session {

using velmor_core::matrix::vector3::Vector3;

// A place on the Earth: latitude, longitude (east positive) [rad], height above
// the ellipsoid [m].
struct Observer {
  double latitude = 0.0;
  double longitude = 0.0;
  double height = 0.0;
  bool operator==(const Observer&) const = default;
};

struct PlanetKernel {
  std::filesystem::path path;
  std::uint8_t setting = 0;  // handed to the backend unread
  bool operator==(const PlanetKernel&) const = default;
};

struct SessionConfig {
  std::optional<PlanetKernel> planet_kernel;           // none: the analytic backend
  std::optional<std::filesystem::path> asteroid_kernel; // SPK holding the asteroids

  SessionConfig with_asteroid_kernel(std::filesystem::path path) &&;
  bool operator==(const SessionConfig&) const = default;
};

struct HorizonPosition {
  double altitude = 0.0;  // rad
  double azimuth = 0.0;   // rad, [0, 2π), from north through east
  bool operator==(const HorizonPosition&) const = default;
};

// Angles in radians, distances in km, speeds per day.
struct ApparentPosition {
  std::optional<HorizonPosition> horizon;  // exactly when an observer was given
  double longitude = 0.0;                  // ecliptic of date, [0, 2π)
  double latitude = 0.0;
  double distance_km = 0.0;                // 0 for the lunar points
  double right_ascension = 0.0;            // true equator and equinox of date, [0, 2π)
  double declination = 0.0;
  double equatorial_distance_km = 0.0;     // the same distance again
  double longitude_speed = 0.0;            // rad/day; 0 for lunar points and asteroids
  double latitude_speed = 0.0;             // rad/day; 0 for lunar points and asteroids
  double distance_speed = 0.0;             // km/day; 0 for lunar points and asteroids
  bool operator==(const ApparentPosition&) const = default;
};

// ICRS state of a target relative to a centre.
struct GeometricState {
  std::array<double, 3> position_km{};
  std::array<double, 3> velocity_km_s{};
  bool operator==(const GeometricState&) const = default;
};

class EphemerisSession {
 public:
  static std::expected<EphemerisSession, SkyError> open(SessionConfig config);

  std::expected<ApparentPosition, SkyError> body_apparent(body::Body body, const instant::Instant& at,
                                                          const std::optional<Observer>& observer) const;
  // body_apparent(body, at, none).longitude, for a search's many steps.
  std::expected<double, SkyError> body_longitude(body::Body body, const instant::Instant& at) const;
  // The context every computation at the instant shares; the same as
  // InstantContext::at_instant, kept per thread with the instant's places.
  std::expected<instant_context::InstantContext, SkyError> instant_context(const instant::Instant& at) const;
  std::expected<GeometricState, SkyError> body_geometric(body::Body target, body::Body centre,
                                                         const instant::Instant& at) const;
  std::expected<HorizonPosition, SkyError> topocentric_horizon(const Observer& observer, const instant::Instant& at,
                                                               const Vector3& equatorial_km) const;
  std::expected<std::reference_wrapper<const velmor_ephemeris::jpl::spk::SpkFile>, SkyError> require_spk() const;

  const SessionConfig& config() const { return config_; }

  EphemerisSession(EphemerisSession&&) noexcept = default;
  EphemerisSession& operator=(EphemerisSession&&) noexcept = default;

 private:
  EphemerisSession(velmor_validation::oracle::Oracle oracle,
                   std::optional<velmor_ephemeris::jpl::spk::SpkFile> asteroids, SessionConfig config);

  std::expected<ApparentPosition, SkyError> planet_apparent(body::Body body, const instant::Instant& at,
                                                            const std::optional<Observer>& observer) const;
  std::expected<velmor_coords::apparent::Place, SkyError> planet_place(body::Body body,
                                                                       const instant::Instant& at) const;
  std::expected<ApparentPosition, SkyError> asteroid_apparent(body::Body body, const instant::Instant& at,
                                                              const std::optional<Observer>& observer) const;
  std::expected<ApparentPosition, SkyError> lunar_point_apparent(body::Body body, const instant::Instant& at,
                                                                 const std::optional<Observer>& observer) const;

  velmor_validation::oracle::Oracle oracle_;
  std::optional<velmor_ephemeris::jpl::spk::SpkFile> asteroids_;
  SessionConfig config_;
};

// x = r cos β cos λ, y = r (cos β sin λ cos ε − sin β sin ε),
// z = r (cos β sin λ sin ε + sin β cos ε), ε the true obliquity of tt;
// Ephemeris "obliquity: …" when the obliquity cannot be formed.
std::expected<Vector3, SkyError> tet_from_ecliptic(double longitude, double latitude, double distance,
                                                   const velmor_time::scales::tt::TT& tt);

}  // namespace velmor_sky::session
