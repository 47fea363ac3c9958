#include "velmor_sky/session.hpp"

#include <cmath>

#include <fmt/format.h>

#include "velmor_coords/aberration.hpp"
#include "velmor_core/angle/validate.hpp"
#include "velmor_core/location/core.hpp"
#include "velmor_core/precession/iau2006.hpp"
#include "velmor_time/sidereal/gast.hpp"
#include "velmor_time/transforms/nutation.hpp"
#include "velmor_validation/asteroids.hpp"
#include "velmor_validation/lunar.hpp"
#include "velmor_validation/sidereal.hpp"
#include "velmor_validation/topocentric.hpp"

namespace velmor_sky::session {

namespace {

using body::Body;
using body::BodyKind;
using velmor_core::angle::validate::normalize_two_pi;
using velmor_time::scales::tt::TT;
using velmor_validation::fixture::Corrections;
using velmor_validation::fixture::Frame;
using velmor_validation::oracle::Oracle;

constexpr double kAuKm = 149597870.7;              // IAU 2012 astronomical unit [km]
constexpr double kLightAuPerDay = 173.1446326846693;  // c [AU/day]
constexpr double kSecondsPerDay = 86400.0;
constexpr double kSunGm = 1.32712440041e11;      // GM☉ [km³/s²], DE430/DE431
constexpr double kLightKmPerS = 299792.458;       // c [km/s]
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kArcsecondsToRadians = 4.84813681109536e-6;
constexpr double kLightTimeToleranceDays = 1e-15;
constexpr int kLightTimeRefinements = 8;
constexpr std::int32_t kSunSpkId = 10;
constexpr std::int32_t kMoonSpkId = 301;

constexpr std::string_view kTruePointsNeedSpk = "true (osculating) lunar points require an SPK backend";
constexpr std::string_view kNoAsteroidKernel =
    "no asteroid SPK kernel was attached — use SessionConfig::with_asteroid_kernel(path)";
constexpr std::string_view kAsteroidsNeedPlanets =
    "asteroid computation requires the planet kernel (Earth + Sun positions); switch to an SPK backend";
constexpr std::string_view kNoSpkTarget = "this body has no SPK representation; only analytical ecliptic longitude is defined";
constexpr std::string_view kNoSpkCentre = "center body must have an SPK representation";

struct State {
  Vector3 p;  // km
  Vector3 v;  // km/s
};

State to_state(const velmor_validation::fixture::StateVector& s) { return {{s[0], s[1], s[2]}, {s[3], s[4], s[5]}}; }

Vector3 add(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 sub(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 scale(const Vector3& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double norm(const Vector3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

std::unexpected<SkyError> backend(velmor_validation::oracle::OracleError e) {
  return std::unexpected(SkyError::from_backend(std::move(e)));
}

// Right ascension and declination of a vector; all zero for the zero vector.
void equatorial_from(const Vector3& v, ApparentPosition& out) {
  const double r = norm(v);
  if (r != 0.0) {
    out.declination = std::asin(v.z / r);
    out.right_ascension = normalize_two_pi(std::atan2(v.y, v.x));
  } else {
    out.declination = 0.0;
    out.right_ascension = 0.0;
  }
}

// Ecliptic longitude, latitude and their analytic rates from an ecliptic-of-date
// state (km, km/s).
void ecliptic_from(const Vector3& p, const Vector3& v, ApparentPosition& out) {
  const double rho2 = p.x * p.x + p.y * p.y;
  const double rho = std::sqrt(rho2);
  const double r = norm(p);
  out.longitude = normalize_two_pi(std::atan2(p.y, p.x));
  out.latitude = std::atan2(p.z, rho);
  if (rho2 != 0.0 && r != 0.0) {
    out.longitude_speed = (p.x * v.y - p.y * v.x) / rho2 * kSecondsPerDay;
    out.latitude_speed = (rho * v.z - p.z * (p.x * v.x + p.y * v.y) / rho) / (r * r) * kSecondsPerDay;
    out.distance_speed = (p.x * v.x + p.y * v.y + p.z * v.z) / r * kSecondsPerDay;
  } else {
    out.longitude_speed = 0.0;
    out.latitude_speed = 0.0;
    out.distance_speed = 0.0;
  }
}

// The rate at which the equinox of date moves along the ecliptic [rad/day]:
// the IAU 2006 general precession in longitude, derivative of
// 5028.796195 T + 1.1054348 T² (Capitaine et al. 2003), plus the rate of the
// nutation in longitude, a central difference of IAU 2006/2000A over ±0.5 day
// (the 13.66-day term, the fastest that matters, is then right to 1 %).
// Longitudes of date grow by it even for a body fixed on ICRS axes.
double equinox_rate(const TT& tt) {
  const double t = ((tt.jd1() - 2451545.0) + tt.jd2()) / 36525.0;
  double rate = (5028.796195 + 2.0 * 1.1054348 * t) * kArcsecondsToRadians / 36525.0;
  using velmor_time::transforms::nutation::NutationCalculator;
  auto later = NutationCalculator::nutation_iau2006a(TT(tt.jd1(), tt.jd2() + 0.5));
  auto earlier = NutationCalculator::nutation_iau2006a(TT(tt.jd1(), tt.jd2() - 0.5));
  if (later && earlier) rate += later->dpsi - earlier->dpsi;
  return rate;
}

std::expected<HorizonPosition, SkyError> horizon_of_direction(const Observer& observer, const instant::Instant& at,
                                                              const Vector3& tet, bool apply_parallax);

}  // namespace

SessionConfig SessionConfig::with_asteroid_kernel(std::filesystem::path path) && {
  asteroid_kernel = std::move(path);
  return std::move(*this);
}

EphemerisSession::EphemerisSession(Oracle oracle, std::optional<velmor_ephemeris::jpl::spk::SpkFile> asteroids,
                                   SessionConfig config)
    : oracle_(std::move(oracle)), asteroids_(std::move(asteroids)), config_(std::move(config)) {}

std::expected<EphemerisSession, SkyError> EphemerisSession::open(SessionConfig config) {
  // The setting that travels with the planet kernel stays in the
  // configuration: the oracle takes none.
  std::optional<std::filesystem::path> planet_path;
  if (config.planet_kernel) planet_path = config.planet_kernel->path;
  auto oracle = Oracle::create(planet_path);
  if (!oracle) return backend(std::move(oracle.error()));
  std::optional<velmor_ephemeris::jpl::spk::SpkFile> asteroids;
  if (config.asteroid_kernel) {
    auto file = velmor_ephemeris::jpl::spk::SpkFile::open(*config.asteroid_kernel);
    if (!file) {
      return backend(velmor_validation::oracle::OracleError::kernel_load(fmt::format(
          "{}: {}", config.asteroid_kernel->string(), velmor_ephemeris::jpl::display(file.error()))));
    }
    asteroids = std::move(*file);
  }
  return EphemerisSession(std::move(*oracle), std::move(asteroids), std::move(config));
}

std::expected<ApparentPosition, SkyError> EphemerisSession::body_apparent(
    Body body, const instant::Instant& at, const std::optional<Observer>& observer) const {
  switch (body::kind(body)) {
    case BodyKind::Planet: return planet_apparent(body, at, observer);
    case BodyKind::Asteroid: return asteroid_apparent(body, at, observer);
    case BodyKind::LunarPoint: return lunar_point_apparent(body, at, observer);
  }
  return std::unexpected(SkyError::unsupported_body(body, kNoSpkTarget));
}

std::expected<ApparentPosition, SkyError> EphemerisSession::planet_apparent(
    Body body, const instant::Instant& at, const std::optional<Observer>& observer) const {
  auto jd_tdb = at.jd_tdb();
  if (!jd_tdb) return std::unexpected(std::move(jd_tdb.error()));
  auto tt = at.tt();
  if (!tt) return std::unexpected(std::move(tt.error()));
  const std::int32_t id = *body::spk_id(body);

  State tet;  // geocentric apparent state on the true equator and equinox of date
  if (oracle_.kernel() != nullptr) {
    auto s = oracle_.corrected_state(id, body::kEarthSpkId, *jd_tdb, Frame::TrueEquatorEquinoxOfDate,
                                     Corrections{true, true, true});
    if (!s) return backend(std::move(s.error()));
    tet = to_state(*s);
  } else {
    // The analytic theories give heliocentric planets and Earth and the
    // geocentric Moon; light time is iterated on the body alone, the Earth
    // staying at the instant of observation.
    auto earth_s = oracle_.state(body::kEarthSpkId, kSunSpkId, *jd_tdb, Frame::Icrf);
    if (!earth_s) return backend(std::move(earth_s.error()));
    const State earth = to_state(*earth_s);
    // The body's state relative to the Earth at the instant of observation,
    // the body taken at `epoch`. For the Moon the Earth's own displacement
    // over the light time (1.3 s) is −τ·v⊕, exact to micrometres, so the
    // Earth is evaluated once.
    auto relative_at = [&](double epoch, double tau) -> std::expected<State, SkyError> {
      if (id == kMoonSpkId) {
        auto moon = oracle_.state(kMoonSpkId, body::kEarthSpkId, epoch, Frame::Icrf);
        if (!moon) return backend(std::move(moon.error()));
        const State m = to_state(*moon);
        return State{sub(m.p, scale(earth.v, tau * kSecondsPerDay)), m.v};
      }
      auto helio = oracle_.state(id, kSunSpkId, epoch, Frame::Icrf);
      if (!helio) return backend(std::move(helio.error()));
      const State h = to_state(*helio);
      return State{sub(h.p, earth.p), sub(h.v, earth.v)};
    };
    // Light time: one evaluation at t gives τ₀, one at t − τ₀; from there the
    // fixed point τ = |P(t − τ)|/c is iterated on the state carried linearly
    // from t − τ₀ (τ moves by |v|τ/c, so the neglected acceleration term is
    // below a micro-arcsecond).
    auto first = relative_at(*jd_tdb, 0.0);
    if (!first) return std::unexpected(std::move(first.error()));
    const double tau0 = norm(first->p) / kAuKm / kLightAuPerDay;
    auto rel = relative_at(*jd_tdb - tau0, tau0);
    if (!rel) return std::unexpected(std::move(rel.error()));
    const State at_tau0 = *rel;
    double tau = tau0;
    for (int i = 0; i < kLightTimeRefinements; ++i) {
      const double shift_s = (tau - tau0) * kSecondsPerDay;  // back in time from t − τ₀
      const Vector3 p = sub(at_tau0.p, scale(at_tau0.v, shift_s));
      const double next = norm(p) / kAuKm / kLightAuPerDay;
      rel->p = p;
      const bool settled = std::fabs(next - tau) < kLightTimeToleranceDays;
      tau = next;
      if (settled) break;
    }
    const double r = norm(rel->p);
    Vector3 gcrs = rel->p;
    if (r != 0.0) {
      const double em_km = norm(earth.p);
      const double em = em_km / kAuKm;
      const Vector3 e_hat = scale(earth.p, 1.0 / em_km);
      const Vector3 v_au_day = scale(earth.v, kSecondsPerDay / kAuKm);
      const Vector3 u = scale(rel->p, 1.0 / r);
      const Vector3 deflected = velmor_coords::aberration::apply_light_deflection(u, e_hat, em);
      gcrs = scale(velmor_coords::aberration::apply_aberration(deflected, v_au_day, em), r);
      // The aberration turns with the Earth's velocity: to first order the
      // apparent vector is p + r (V − u (u·V)) / c, whose rate adds
      // r (A − u (u·A)) / c, A the Earth's heliocentric acceleration −GM☉ E/|E|³
      // (about 0.35″/day, which the slow planets' speeds would miss).
      const double k = -kSunGm / (em_km * em_km * em_km);
      const Vector3 acc = scale(earth.p, k);  // km/s²
      const double ua = u.x * acc.x + u.y * acc.y + u.z * acc.z;
      rel->v = add(rel->v, scale(sub(acc, scale(u, ua)), r / kLightKmPerS));
    }
    // Beyond the nutation's twenty centuries the precession alone carries the
    // vector to the mean equator of date, as the system's other ecliptic-of-date
    // quantities fall back on the mean obliquity there.
    double dpsi = 0.0;
    double deps = 0.0;
    if (auto nut = velmor_time::transforms::nutation::NutationCalculator::nutation_iau2006a(*tt)) {
      dpsi = nut->dpsi;
      deps = nut->deps;
    }
    const double t = (tt->jd2() + (tt->jd1() - 2451545.0)) / 36525.0;
    const auto npb = velmor_core::precession::iau2006::PrecessionIAU2006::npb_matrix_iau2006a(t, dpsi, deps);
    tet = State{npb * gcrs, npb * rel->v};
  }

  ApparentPosition out;
  equatorial_from(tet.p, out);
  const Vector3 ecl_p = velmor_validation::sidereal::tet_equatorial_to_ecliptic_of_date(tet.p, *tt);
  const Vector3 ecl_v = velmor_validation::sidereal::tet_equatorial_to_ecliptic_of_date(tet.v, *tt);
  ecliptic_from(ecl_p, ecl_v, out);
  if (out.longitude_speed != 0.0 || out.latitude_speed != 0.0) out.longitude_speed += equinox_rate(*tt);
  out.distance_km = norm(tet.p);
  out.equatorial_distance_km = out.distance_km;
  if (observer) {
    auto h = topocentric_horizon(*observer, at, tet.p);
    if (!h) return std::unexpected(std::move(h.error()));
    out.horizon = *h;
  }
  return out;
}

std::expected<ApparentPosition, SkyError> EphemerisSession::asteroid_apparent(
    Body body, const instant::Instant& at, const std::optional<Observer>& observer) const {
  if (!asteroids_) return std::unexpected(SkyError::unsupported_body(body, kNoAsteroidKernel));
  if (oracle_.kernel() == nullptr) return std::unexpected(SkyError::unsupported_body(body, kAsteroidsNeedPlanets));
  auto jd_tdb = at.jd_tdb();
  if (!jd_tdb) return std::unexpected(std::move(jd_tdb.error()));
  auto tt = at.tt();
  if (!tt) return std::unexpected(std::move(tt.error()));
  auto place = velmor_validation::asteroids::apparent_ecliptic_of_date(*body::spk_id(body), *asteroids_,
                                                                       *oracle_.kernel(), *tt, *jd_tdb);
  if (!place) return backend(std::move(place.error()));
  const auto [longitude, latitude, distance_au] = *place;
  const double distance_km = distance_au * kAuKm;
  auto v = tet_from_ecliptic(longitude, latitude, std::fmax(distance_km, 1.0), *tt);
  if (!v) return std::unexpected(std::move(v.error()));
  ApparentPosition out;
  equatorial_from(*v, out);
  out.longitude = longitude;
  out.latitude = latitude;
  out.distance_km = distance_km;
  out.equatorial_distance_km = distance_km;
  if (observer) {
    auto h = topocentric_horizon(*observer, at, *v);
    if (!h) return std::unexpected(std::move(h.error()));
    out.horizon = *h;
  }
  return out;
}

std::expected<ApparentPosition, SkyError> EphemerisSession::lunar_point_apparent(
    Body body, const instant::Instant& at, const std::optional<Observer>& observer) const {
  auto tt = at.tt();
  if (!tt) return std::unexpected(std::move(tt.error()));
  double longitude = 0.0;
  switch (body) {
    case Body::MeanNode: longitude = velmor_validation::lunar::mean_lunar_node(*tt); break;
    case Body::MeanLilith: longitude = velmor_validation::lunar::mean_lilith(*tt); break;
    default: {
      const velmor_ephemeris::jpl::spk::SpkFile* kernel = oracle_.kernel();
      if (kernel == nullptr) return std::unexpected(SkyError::unsupported_body(body, kTruePointsNeedSpk));
      auto jd_tdb = at.jd_tdb();
      if (!jd_tdb) return std::unexpected(std::move(jd_tdb.error()));
      auto value = body == Body::TrueNode
                       ? velmor_validation::lunar::true_lunar_node_geocentric(*kernel, *tt, *jd_tdb)
                       : velmor_validation::lunar::true_lilith_geocentric(*kernel, *tt, *jd_tdb);
      if (!value) return backend(std::move(value.error()));
      longitude = *value;
    }
  }
  auto direction = tet_from_ecliptic(longitude, 0.0, 1.0, *tt);
  if (!direction) return std::unexpected(std::move(direction.error()));
  ApparentPosition out;
  equatorial_from(*direction, out);
  out.longitude = longitude;
  if (observer) {
    // A point on the ecliptic at infinite distance: no parallax.
    auto h = horizon_of_direction(*observer, at, *direction, false);
    if (!h) return std::unexpected(std::move(h.error()));
    out.horizon = *h;
  }
  return out;
}

std::expected<GeometricState, SkyError> EphemerisSession::body_geometric(Body target, Body centre,
                                                                         const instant::Instant& at) const {
  const auto target_id = body::spk_id(target);
  if (!target_id) return std::unexpected(SkyError::unsupported_body(target, kNoSpkTarget));
  const auto centre_id = body::spk_id(centre);
  if (!centre_id) return std::unexpected(SkyError::unsupported_body(centre, kNoSpkCentre));
  auto jd_tdb = at.jd_tdb();
  if (!jd_tdb) return std::unexpected(std::move(jd_tdb.error()));
  auto s = oracle_.state(*target_id, *centre_id, *jd_tdb, Frame::Icrf);
  if (!s) return backend(std::move(s.error()));
  return GeometricState{{(*s)[0], (*s)[1], (*s)[2]}, {(*s)[3], (*s)[4], (*s)[5]}};
}

std::expected<HorizonPosition, SkyError> EphemerisSession::topocentric_horizon(const Observer& observer,
                                                                               const instant::Instant& at,
                                                                               const Vector3& equatorial_km) const {
  return horizon_of_direction(observer, at, equatorial_km, true);
}

std::expected<std::reference_wrapper<const velmor_ephemeris::jpl::spk::SpkFile>, SkyError>
EphemerisSession::require_spk() const {
  const velmor_ephemeris::jpl::spk::SpkFile* kernel = oracle_.kernel();
  if (kernel == nullptr) return std::unexpected(SkyError::spk_required());
  return std::cref(*kernel);
}

std::expected<Vector3, SkyError> tet_from_ecliptic(double longitude, double latitude, double distance,
                                                   const TT& tt) {
  auto eps = velmor_validation::sidereal::true_obliquity_iau2006a(tt);
  if (!eps) return std::unexpected(SkyError::ephemeris_text("obliquity: " + eps.error()));
  const double cb = std::cos(latitude);
  const double sb = std::sin(latitude);
  const double cl = std::cos(longitude);
  const double sl = std::sin(longitude);
  const double ce = std::cos(*eps);
  const double se = std::sin(*eps);
  return Vector3{distance * cb * cl, distance * (cb * sl * ce - sb * se), distance * (cb * sl * se + sb * ce)};
}

namespace {

std::expected<HorizonPosition, SkyError> horizon_of_direction(const Observer& observer, const instant::Instant& at,
                                                              const Vector3& tet, bool apply_parallax) {
  auto tt = at.tt();
  if (!tt) return std::unexpected(std::move(tt.error()));
  auto ut1 = at.ut1();
  if (!ut1) return std::unexpected(std::move(ut1.error()));
  std::array<double, 3> v = {tet.x, tet.y, tet.z};
  if (apply_parallax) {
    const velmor_core::location::core::Location site_place{observer.latitude, observer.longitude, observer.height};
    auto site = velmor_validation::topocentric::observer_position_tet_km(site_place, *ut1, *tt);
    if (!site) return backend(std::move(site.error()));
    for (std::size_t i = 0; i < 3; ++i) v[i] -= (*site)[i];
  }
  auto place = velmor_core::location::core::Location::from_degrees(
      observer.latitude * kDegreesPerRadian, observer.longitude * kDegreesPerRadian, observer.height);
  if (!place) return std::unexpected(SkyError::ephemeris_text("Location: " + velmor_core::errors::debug(place.error())));
  auto gast = velmor_time::sidereal::gast::GAST::from_ut1_and_tt(*ut1, *tt);
  if (!gast) return std::unexpected(SkyError::ephemeris_text("GAST: " + velmor_time::debug(gast.error())));
  const double last = gast->to_last(*place).radians();
  const auto [altitude, azimuth] = velmor_validation::topocentric::alt_az_from_topocentric(v, observer.latitude, last);
  return HorizonPosition{altitude, azimuth};
}

}  // namespace

}  // namespace velmor_sky::session
