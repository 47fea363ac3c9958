#include "velmor_sky/session.hpp"

#include <cmath>

#include <fmt/format.h>

#include "velmor_sky/fitted.hpp"
#include "velmor_sky/instant_context.hpp"
#include "instant_context/detail.hpp"
#include "session/analytic_place.hpp"
#include "velmor_coords/apparent.hpp"
#include "velmor_core/angle/validate.hpp"
#include "velmor_core/constants.hpp"
#include "velmor_core/location/core.hpp"
#include "velmor_ephemeris/earth.hpp"
#include "velmor_ephemeris/moon.hpp"
#include "velmor_ephemeris/planets.hpp"
#include "velmor_time/scales/conversions/tt_tdb.hpp"
#include "velmor_time/sidereal/gast.hpp"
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
using velmor_validation::fixture::Frame;
using velmor_validation::oracle::Oracle;
namespace ap = velmor_coords::apparent;

using velmor_core::constants::kAuKm;
using velmor_core::constants::kRadToDeg;
constexpr std::int32_t kSunSpkId = 10;
constexpr std::int32_t kMoonSpkId = 301;

constexpr std::string_view kTruePointsNeedSpk = "true (osculating) lunar points require an SPK backend";
constexpr std::string_view kNoAsteroidKernel =
    "no asteroid SPK kernel was attached — use SessionConfig::with_asteroid_kernel(path)";
constexpr std::string_view kAsteroidsNeedPlanets =
    "asteroid computation requires the planet kernel (Earth + Sun positions); switch to an SPK backend";
constexpr std::string_view kNoSpkTarget = "this body has no SPK representation; only analytical ecliptic longitude is defined";
constexpr std::string_view kNoSpkCentre = "center body must have an SPK representation";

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

// Ecliptic longitude, latitude and their rates from an ecliptic-of-date
// state [AU, AU/day]: angles per day, the distance rate in km per day.
void ecliptic_from(const Vector3& p, const Vector3& v, ApparentPosition& out) {
  const double rho2 = p.x * p.x + p.y * p.y;
  const double rho = std::sqrt(rho2);
  const double r = norm(p);
  out.longitude = normalize_two_pi(std::atan2(p.y, p.x));
  out.latitude = std::atan2(p.z, rho);
  if (rho2 != 0.0 && r != 0.0) {
    out.longitude_speed = (p.x * v.y - p.y * v.x) / rho2;
    out.latitude_speed = (rho * v.z - p.z * (p.x * v.x + p.y * v.y) / rho) / (r * r);
    out.distance_speed = dot(p, v) / r * kAuKm;
  } else {
    out.longitude_speed = 0.0;
    out.latitude_speed = 0.0;
    out.distance_speed = 0.0;
  }
}

std::unexpected<SkyError> analytic_error(std::string_view label, const velmor_core::errors::AstroError& e) {
  return backend(velmor_validation::oracle::OracleError::inner(fmt::format("{}: {}", label, velmor_core::errors::debug(e))));
}

using PlanetStateFn = std::expected<velmor_ephemeris::StateVector, velmor_core::errors::AstroError> (*)(double, double);

PlanetStateFn heliocentric_route(std::int32_t id) {
  namespace p = velmor_ephemeris::planets;
  switch (id) {
    case 1: return p::Vsop2013Mercury::heliocentric_state;
    case 2: return p::Vsop2013Venus::heliocentric_state;
    case 4: return p::Vsop2013Mars::heliocentric_state;
    case 5: return p::Vsop2013Jupiter::heliocentric_state;
    case 6: return p::Vsop2013Saturn::heliocentric_state;
    case 7: return p::Vsop2013Uranus::heliocentric_state;
    case 8: return p::Vsop2013Neptune::heliocentric_state;
    case 9: return p::Vsop2013Pluto::heliocentric_state;
    default: return nullptr;
  }
}

// GM☉ [AU³/day²], for the Earth's acceleration over the Moon's light time.
constexpr double kSunGmAuDay =
    velmor_core::constants::kSunGm * 86400.0 * 86400.0 / (kAuKm * kAuKm * kAuKm);

fitted::Table fitted_table(std::int32_t id) {
  switch (id) {
    case 1: return fitted::Table::Mercury;
    case 2: return fitted::Table::Venus;
    case 4: return fitted::Table::Mars;
    case 5: return fitted::Table::Jupiter;
    case 6: return fitted::Table::Saturn;
    case 7: return fitted::Table::Uranus;
    case 8: return fitted::Table::Neptune;
    default: return fitted::Table::Pluto;
  }
}

// The analytic theories at one two-part TDB instant: the heliocentric Earth
// (VSOP2013 barycentre less the ELP/MPP02 Moon's share), the Sun about the
// barycentre (epv00's series), the bodies from their own theories. Within
// 1800–2300 every state comes from the tables fitted to those theories at
// build time (fitted/fitted.hpp), so each light-time step takes a planet
// afresh at t − τ (in the segment of its first read); outside it, from the
// series themselves.
//
// Over the light time the Sun moves with the acceleration its table gives
// (linearly from the series: 2e-7 m/s² leaves 3 cm in eight minutes, but 40
// m, 2 µas, in Pluto's five hours, and 2e-5″/day in the speeds), and the
// Earth carrying the Moon moves linearly with the Sun's pull added (the
// Moon's own on the Earth leaves 0.03 mm in 1.3 s); the Moon itself by its
// Taylor series from its one read at t.
// From the series a planet is evaluated at t and at t − τ₀; the light-time
// iteration's later refinements (τ moves by |v|τ/c from τ₀) carry the state
// at t − τ₀ linearly, the neglected acceleration term staying below a
// micro-arcsecond.
class TheorySource {
 public:
  TheorySource(double tdb1, double tdb2, const ap::State& sun, const Vector3& sun_acceleration)
      : tdb1_(tdb1), tdb2_(tdb2), sun_(sun), sun_acceleration_(sun_acceleration) {}

  std::expected<ap::State, SkyError> observer() {
    const auto emb = fitted::state(fitted::Table::Emb, tdb1_, tdb2_);
    moon_ = fitted::motion(fitted::Table::Moon, tdb1_, tdb2_);
    velmor_ephemeris::StateVector e;
    if (emb && moon_) {
      constexpr double share = velmor_ephemeris::planets::kMoonMassShare / kAuKm;
      e = {emb->position - moon_->position * share, emb->velocity - moon_->velocity * share};
    } else {
      const auto series = velmor_ephemeris::earth::Vsop2013Earth{false}.heliocentric_state(tdb1_, tdb2_);
      if (!series) return analytic_error("VSOP heliocentric error", series.error());
      e = *series;
    }
    earth_helio_ = e.position;
    observer_ = ap::State{sun_.position + e.position, sun_.velocity + e.velocity};
    return observer_;
  }
  std::expected<ap::State, SkyError> sun() const { return sun_; }

  // After observer().
  std::expected<ap::State, SkyError> body(std::int32_t id, double offset) {
    const Vector3 sun_at = sun_.position + sun_.velocity * offset + sun_acceleration_ * (0.5 * offset * offset);
    const Vector3 sun_velocity_at = sun_.velocity + sun_acceleration_ * offset;
    if (id == kSunSpkId) return ap::State{sun_at, sun_velocity_at};
    if (id == kMoonSpkId) {
      // Within the span the Moon's light time (1.3 s) is carried from the
      // one read at t by its Taylor series; the jerk's term leaves 3 nm.
      std::optional<velmor_ephemeris::StateVector> m;
      if (moon_) {
        m = velmor_ephemeris::StateVector{
            moon_->position + moon_->velocity * offset + moon_->acceleration * (0.5 * offset * offset),
            moon_->velocity + moon_->acceleration * offset};
      } else {
        const auto series = velmor_ephemeris::moon::ElpMpp02Moon{false}.geocentric_state_icrs(tdb1_, tdb2_ + offset);
        if (!series) return analytic_error("ELP/MPP02 error", series.error());
        m = *series;
      }
      // The Earth's acceleration about the barycentre: the Sun's pull and
      // the Sun's own acceleration (2e-7 m/s², across the line of sight:
      // left out, 1e-5″/day in the Moon's speed). The Moon's pull on the
      // Earth lies along the line of sight and moves nothing measurable.
      const double r = norm(earth_helio_);
      const Vector3 a = earth_helio_ * (-kSunGmAuDay / (r * r * r)) + sun_acceleration_;
      return ap::State{observer_.position + observer_.velocity * offset + a * (0.5 * offset * offset) +
                           m->position * (1.0 / kAuKm),
                       observer_.velocity + a * offset + m->velocity * (1.0 / kAuKm)};
    }
    if (reader_id_ != id) {
      reader_ = fitted::Reader(fitted_table(id));
      reader_id_ = id;
    }
    // The light time's iterations stay in the segment of the first read.
    if (const auto h = reader_.state(tdb1_, tdb2_ + offset)) {
      return ap::State{sun_at + h->position, sun_velocity_at + h->velocity};
    }
    if (evaluations_ < 2) {
      const auto h = heliocentric_route(id)(tdb1_, tdb2_ + offset);
      if (!h) return analytic_error("VSOP heliocentric error", h.error());
      ++evaluations_;
      anchor_ = ap::State{sun_at + h->position, sun_.velocity + h->velocity};
      anchor_offset_ = offset;
      return anchor_;
    }
    return ap::State{anchor_.position + anchor_.velocity * (offset - anchor_offset_), anchor_.velocity};
  }

  // Before the next body.
  void next_body() { evaluations_ = 0; }

 private:
  double tdb1_;
  double tdb2_;
  ap::State sun_;
  Vector3 sun_acceleration_;  // from the Sun's table; none from the series
  ap::State observer_{};
  Vector3 earth_helio_{};
  std::optional<fitted::Motion> moon_;  // at t, within the tables' span
  fitted::Reader reader_{fitted::Table::Mercury};
  std::int32_t reader_id_ = -1;  // the body reader_ reads, or none yet
  int evaluations_ = 0;
  double anchor_offset_ = 0.0;
  ap::State anchor_{};
};

// The last instant asked for on this thread: its context (nutation, matrix,
// obliquity, sidereal time) and, once a planet is asked for, the analytic back
// end's Earth, Sun and apparent-place context, so that the bodies, houses and
// horizon of one chart share them: a chart asks for a dozen bodies at one
// instant. The states depend on nothing but the instant.
struct AnalyticPart {
  TheorySource source;
  ap::ApparentContext context;
};

struct Epoch {
  instant_context::InstantContext context;
  bool sidereal = false;  // context's ut1, cio_locator and gast are filled
  std::optional<AnalyticPart> analytic;
};

std::expected<Epoch*, SkyError> epoch_at(const instant::Instant& at) {
  thread_local std::optional<Epoch> last;
  if (!last || !(last->context.at == at)) {
    last.reset();
    auto context = instant_context::detail::without_sidereal_time(at);
    if (!context) return std::unexpected(std::move(context.error()));
    last.emplace(Epoch{*context, false, std::nullopt});
  }
  return &*last;
}

// The instant's context with its sidereal time.
std::expected<Epoch*, SkyError> sidereal_epoch_at(const instant::Instant& at) {
  auto epoch = epoch_at(at);
  if (!epoch) return epoch;
  if (!(*epoch)->sidereal) {
    if (auto done = instant_context::detail::add_sidereal_time((*epoch)->context); !done) {
      return std::unexpected(std::move(done.error()));
    }
    (*epoch)->sidereal = true;
  }
  return epoch;
}

// TDB for the Greenwich observer as TT::to_tdb_greenwich forms it, with
// the geocentric series' value given [s].
std::expected<std::pair<double, double>, SkyError> greenwich_tdb(const TT& tt, double geocentric_seconds) {
  namespace conv = velmor_time::scales::conversions::tt_tdb;
  static const velmor_core::location::core::Location greenwich = conv::greenwich_location();
  const auto topocentric = conv::tdb_minus_tt_topocentric_seconds({tt.jd1(), tt.jd2()}, greenwich, 0.0);
  if (!topocentric) return std::unexpected(SkyError::from_time(topocentric.error()));
  const double days = (geocentric_seconds + *topocentric) / 86400.0;
  if (std::fabs(tt.jd1()) > std::fabs(tt.jd2())) return std::pair{tt.jd1(), tt.jd2() + days};
  return std::pair{tt.jd1() + days, tt.jd2()};
}

std::expected<ap::Place, SkyError> analytic_place_at(Epoch& epoch, std::int32_t id) {
  if (!epoch.analytic) {
    const instant_context::InstantContext& c = epoch.context;
    const TT& tt = c.tt;
    // Within the tables' span TDB − TT and the Sun are read from them too,
    // as the nutation and the bodies are.
    const auto sun = fitted::motion(fitted::Table::Sun, tt.jd1(), tt.jd2());
    std::pair<double, double> tdb;
    if (c.from_tables) {
      auto t = greenwich_tdb(tt, c.tdb_minus_tt);
      if (!t) return std::unexpected(std::move(t.error()));
      tdb = *t;
    } else {
      auto t = c.at.tdb();
      if (!t) return std::unexpected(std::move(t.error()));
      tdb = {t->jd1(), t->jd2()};
    }
    TheorySource source(tdb.first, tdb.second,
                        sun ? ap::State{sun->position, sun->velocity} : ap::sun_barycentric(tt),
                        sun ? sun->acceleration : Vector3{});
    const std::optional<ap::NutationRates> nutation =
        c.has_nutation ? std::optional(c.nutation) : std::nullopt;
    auto context = detail::analytic_context(source, tt, nutation, c.npb, c.npb_rate);
    if (!context) return std::unexpected(std::move(context.error()));
    epoch.analytic.emplace(AnalyticPart{source, *context});
  }
  epoch.analytic->source.next_body();
  return detail::analytic_body(epoch.analytic->source, epoch.analytic->context, id);
}

// x = r cos β cos λ, … with the instant's true obliquity (tet_from_ecliptic's
// formula); without nutation the public form, which names the failure.
std::expected<Vector3, SkyError> tet_at(double longitude, double latitude, double distance,
                                        const instant_context::InstantContext& c) {
  if (!c.has_nutation) return tet_from_ecliptic(longitude, latitude, distance, c.tt);
  const double cb = std::cos(latitude);
  const double sb = std::sin(latitude);
  const double cl = std::cos(longitude);
  const double sl = std::sin(longitude);
  const double ce = std::cos(c.true_obliquity);
  const double se = std::sin(c.true_obliquity);
  return Vector3{distance * cb * cl, distance * (cb * sl * ce - sb * se), distance * (cb * sl * se + sb * ce)};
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

std::expected<double, SkyError> EphemerisSession::body_longitude(Body body, const instant::Instant& at) const {
  if (body::kind(body) != BodyKind::Planet) {
    auto p = body_apparent(body, at, std::nullopt);
    if (!p) return std::unexpected(std::move(p.error()));
    return p->longitude;
  }
  const auto place = planet_place(body, at);
  if (!place) return std::unexpected(std::move(place.error()));
  // As ecliptic_from forms it.
  return normalize_two_pi(std::atan2(place->ecliptic.position.y, place->ecliptic.position.x));
}

std::expected<ap::Place, SkyError> EphemerisSession::planet_place(Body body, const instant::Instant& at) const {
  auto epoch = epoch_at(at);
  if (!epoch) return std::unexpected(std::move(epoch.error()));
  const std::int32_t id = *body::spk_id(body);
  if (oracle_.kernel() != nullptr) {
    auto jd_tdb = at.jd_tdb();
    if (!jd_tdb) return std::unexpected(std::move(jd_tdb.error()));
    auto p = oracle_.apparent_place(id, body::kEarthSpkId, *jd_tdb);
    if (!p) return backend(std::move(p.error()));
    return *p;
  }
  return analytic_place_at(**epoch, id);
}

std::expected<ApparentPosition, SkyError> EphemerisSession::planet_apparent(
    Body body, const instant::Instant& at, const std::optional<Observer>& observer) const {
  const auto place = planet_place(body, at);
  if (!place) return std::unexpected(std::move(place.error()));
  ApparentPosition out;
  equatorial_from(place->true_equator.position, out);
  ecliptic_from(place->ecliptic.position, place->ecliptic.velocity, out);
  out.distance_km = norm(place->true_equator.position) * kAuKm;
  out.equatorial_distance_km = out.distance_km;
  if (observer) {
    auto h = topocentric_horizon(*observer, at, place->true_equator.position * kAuKm);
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
  auto epoch = epoch_at(at);
  if (!epoch) return std::unexpected(std::move(epoch.error()));
  const instant_context::InstantContext context = (*epoch)->context;
  const TT* tt = &context.tt;
  // The mean points take Δψ of the instant (none beyond the nutation's span).
  const double dpsi = context.has_nutation ? context.nutation.dpsi : 0.0;
  double longitude = 0.0;
  switch (body) {
    case Body::MeanNode:
      longitude = velmor_core::constants::wrap_two_pi(velmor_validation::lunar::mean_lunar_node_no_nutation(*tt) + dpsi);
      break;
    case Body::MeanLilith:
      longitude = velmor_core::constants::wrap_two_pi(velmor_validation::lunar::mean_lilith_no_nutation(*tt) + dpsi);
      break;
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
  auto direction = tet_at(longitude, 0.0, 1.0, context);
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

std::expected<instant_context::InstantContext, SkyError> EphemerisSession::instant_context(
    const instant::Instant& at) const {
  auto epoch = sidereal_epoch_at(at);
  if (!epoch) return std::unexpected(std::move(epoch.error()));
  return (*epoch)->context;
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
  auto epoch = sidereal_epoch_at(at);
  if (!epoch) return std::unexpected(std::move(epoch.error()));
  const instant_context::InstantContext& context = (*epoch)->context;
  if (!context.gast) {
    // No sidereal time beyond the nutation's span: the series form names why.
    auto refused = velmor_time::sidereal::gast::GAST::from_ut1_and_tt(context.ut1, context.tt);
    if (!refused) return std::unexpected(SkyError::ephemeris_text("GAST: " + velmor_time::debug(refused.error())));
    return std::unexpected(SkyError::ephemeris_text("GAST: no nutation at this instant"));
  }
  const velmor_time::sidereal::gast::GAST gast = *context.gast;
  std::array<double, 3> v = {tet.x, tet.y, tet.z};
  if (apply_parallax) {
    const velmor_core::location::core::Location site_place{observer.latitude, observer.longitude, observer.height};
    const auto site = velmor_validation::topocentric::observer_position_tet_km(site_place, gast.radians());
    for (std::size_t i = 0; i < 3; ++i) v[i] -= site[i];
  }
  auto place = velmor_core::location::core::Location::from_degrees(
      observer.latitude * kRadToDeg, observer.longitude * kRadToDeg, observer.height);
  if (!place) return std::unexpected(SkyError::ephemeris_text("Location: " + velmor_core::errors::debug(place.error())));
  const double last = gast.to_last(*place).radians();
  const auto [altitude, azimuth] = velmor_validation::topocentric::alt_az_from_topocentric(v, observer.latitude, last);
  return HorizonPosition{altitude, azimuth};
}

}  // namespace

}  // namespace velmor_sky::session
