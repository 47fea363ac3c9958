// Ephemeris oracle: analytic routes, kernel states, light time and the
// apparent place.

#include "velmor_validation/oracle.hpp"

#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "platform_base/debug_text.hpp"
#include "platform_base/stop.hpp"
#include "velmor_coords/aberration.hpp"
#include "velmor_coords/apparent.hpp"
#include "velmor_ephemeris/earth.hpp"
#include "velmor_ephemeris/moon.hpp"
#include "velmor_ephemeris/planets.hpp"
#include "velmor_ephemeris/sun.hpp"
#include "velmor_time/scales/tdb.hpp"
#include "velmor_time/transforms/nutation.hpp"

namespace velmor_validation::oracle {

namespace {

using velmor_core::errors::AstroError;
using velmor_core::matrix::vector3::Vector3;
namespace eph = velmor_ephemeris;
namespace apparent = velmor_coords::apparent;

// ------------------------------------------------------------------ texts

struct ErrorText {
  // The number of placeholders must fit the arguments display passes for that alternative. The
  // patterns go through fmt::runtime, so a mismatch shows up only when the error is formatted.
  std::string_view display;  // fmt pattern of the display form
  std::string_view name;     // the debug form's variant name
};
// One entry per alternative of OracleError::value, in order.
constexpr std::array<ErrorText, 5> kErrorTexts = {{
    {"SPK error: {}", "Spk"},
    {"Backend produces frame {}, fixture requests {}; frame conversion not yet implemented", "UnsupportedFrame"},
    {"VSOP backend has no route for (body={}, center={})", "UnsupportedRoute"},
    {"Failed to load kernel: {}", "KernelLoad"},
    {"{}", "Inner"},
}};
// Guards the indexing in text_of against a missing entry. It checks the count only, so a new
// alternative also needs its text at the matching position.
static_assert(kErrorTexts.size() == std::variant_size_v<decltype(OracleError::value)>);

// Returns a reference into the static table, so the string views taken from it stay valid after
// the error is gone.
const ErrorText& text_of(const OracleError& e) { return kErrorTexts[e.value.index()]; }

// ------------------------------------------------------------- vectors

Vector3 position(const StateVector& s) { return {s[0], s[1], s[2]}; }
Vector3 velocity(const StateVector& s) { return {s[3], s[4], s[5]}; }
StateVector make_state(const Vector3& p, const Vector3& v) { return {p.x, p.y, p.z, v.x, v.y, v.z}; }
// Overload for the arrays that a kernel's compute_state returns; positions fill slots 0–2 and
// velocities slots 3–5, the layout position() and velocity() read back.
StateVector make_state(const std::array<double, 3>& p, const std::array<double, 3>& v) {
  return {p[0], p[1], p[2], v[0], v[1], v[2]};
}

// km, km/s ↔ AU, AU/day, the units of the apparent-place context.
apparent::State to_au(const StateVector& s) {
  // Divides where to_km multiplies, so the pair must use the same two constants. An orbital speed
  // of 29.8 km/s becomes about 0.0172 AU/day.
  return {position(s) * (1.0 / kAuKm), velocity(s) * (1.0 / kAuPerDayToKmPerS)};
}
StateVector to_km(const apparent::State& s) {
  return make_state(s.position * kAuKm, s.velocity * kAuPerDayToKmPerS);
}

// ------------------------------------------------------- analytic routes

// VSOP2013 state in AU, AU/day → km, km/s.
StateVector from_au(const eph::StateVector& s) {
  return {s.position.x * kAuKm,
          s.position.y * kAuKm,
          s.position.z * kAuKm,
          s.velocity.x * kAuPerDayToKmPerS,
          s.velocity.y * kAuPerDayToKmPerS,
          s.velocity.z * kAuPerDayToKmPerS};
}

using PlanetFn = std::expected<eph::StateVector, AstroError> (*)(double, double);

// A null pointer means that the route does not exist. analytic_state tests the pointer before
// calling it and otherwise falls through to unsupported_route.
struct PlanetRoutes {
  PlanetFn helio;
  PlanetFn geo;
};

// Index = NAIF planetary-system code 1–9.
PlanetRoutes planet_routes(std::int32_t body) {
  namespace p = eph::planets;
  // Only the system codes 1–9 match. A planet-centre code such as 499 takes the default and so has
  // no analytic route.
  switch (body) {
    case 1: return {p::Vsop2013Mercury::heliocentric_state, p::Vsop2013Mercury::geocentric_state};
    case 2: return {p::Vsop2013Venus::heliocentric_state, p::Vsop2013Venus::geocentric_state};
    case 3: return {p::Vsop2013Emb::heliocentric_state, nullptr};  // no geocentric barycentre route
    case 4: return {p::Vsop2013Mars::heliocentric_state, p::Vsop2013Mars::geocentric_state};
    case 5: return {p::Vsop2013Jupiter::heliocentric_state, p::Vsop2013Jupiter::geocentric_state};
    case 6: return {p::Vsop2013Saturn::heliocentric_state, p::Vsop2013Saturn::geocentric_state};
    case 7: return {p::Vsop2013Uranus::heliocentric_state, p::Vsop2013Uranus::geocentric_state};
    case 8: return {p::Vsop2013Neptune::heliocentric_state, p::Vsop2013Neptune::geocentric_state};
    case 9: return {p::Vsop2013Pluto::heliocentric_state, p::Vsop2013Pluto::geocentric_state};
    default: return {nullptr, nullptr};
  }
}

// The label goes in front of the series' own error, as in "VSOP geocentric error: ...", so the
// message tells which kind of route failed.
std::expected<StateVector, OracleError> vsop_result(const std::expected<eph::StateVector, AstroError>& r,
                                                    std::string_view label) {
  if (!r) {
    return std::unexpected(OracleError::inner(fmt::format("{}: {}", label, velmor_core::errors::debug(r.error()))));
  }
  return from_au(*r);
}

// Tries the Moon about the Earth first, then the Sun (10) as centre, then the Earth (399). A pair
// without a route drops through each block to the error at the end, so a new route has to return
// from its own block. Series that take a two-part date receive the epoch as (epoch, 0.0).
std::expected<StateVector, OracleError> analytic_state(std::int32_t body, std::int32_t center, double epoch) {
  constexpr std::string_view kHelio = "VSOP heliocentric error";
  constexpr std::string_view kGeo = "VSOP geocentric error";
  if (body == 301 && center == 399) {
    const auto m = eph::moon::ElpMpp02Moon{false}.geocentric_state_icrs(epoch, 0.0);
    if (!m) return std::unexpected(OracleError::inner("ELP/MPP02 error: " + velmor_core::errors::debug(m.error())));
    // This state does not go through from_au: the position is passed on as it stands, and the
    // velocity is divided by the 86400 seconds of a day to turn a daily rate into one per second.
    return StateVector{m->position.x, m->position.y, m->position.z,
                       m->velocity.x / 86400.0, m->velocity.y / 86400.0, m->velocity.z / 86400.0};
  }
  if (center == 10) {
    // The Sun relative to itself is the zero state, so no series is evaluated.
    if (body == 10) return StateVector{};
    // The Earth has its own branch because planet_routes knows only the system codes, where 3 is
    // the barycentre and not the Earth.
    if (body == 399) return vsop_result(eph::earth::Vsop2013Earth{false}.heliocentric_state(epoch, 0.0), kHelio);
    if (const PlanetFn f = planet_routes(body).helio) return vsop_result(f(epoch, 0.0), kHelio);
  }
  if (center == 399) {
    if (body == 10) return vsop_result(eph::sun::Vsop2013Sun::geocentric_state(epoch, 0.0), kGeo);
    if (const PlanetFn f = planet_routes(body).geo) return vsop_result(f(epoch, 0.0), kGeo);
  }
  // Reached for other centres and for null routes. Body 3 about 399, for example, passes the Earth
  // block because its geo pointer is null.
  return std::unexpected(OracleError::unsupported_route(body, center));
}

std::expected<StateVector, OracleError> kernel_state(const SpkFile& k, std::int32_t body, std::int32_t center,
                                                     double epoch) {
  // Passes the kernel's answer on in the oracle's layout, with a failure wrapped as the Spk
  // alternative so that callers can return it unchanged.
  const auto s = k.compute_state(body, center, epoch);
  if (!s) return std::unexpected(OracleError::spk(s.error()));
  return make_state(s->position, s->velocity);
}

// TT of a TDB epoch, refused where the nutation series is not used (beyond
// 20 Julian centuries), as the apparent state of date requires.
std::expected<velmor_time::scales::tt::TT, OracleError> tt_with_nutation(double epoch_tdb) {
  const auto tt = velmor_time::scales::tdb::TDB(epoch_tdb, 0.0).to_tt_greenwich();
  if (!tt) return std::unexpected(OracleError::inner("TDB→TT conversion failed: " + velmor_time::debug(tt.error())));
  // Called only for its refusal; the century value is dropped and the TT itself is returned.
  const auto t = velmor_time::transforms::nutation::utils::tt_to_centuries(*tt);
  if (!t) return std::unexpected(OracleError::inner("nutation failed: " + velmor_time::debug(t.error())));
  return *tt;
}

// The apparent state of date of a body seen from o (kernel states) whose
// light-time corrected state is `relative`, with `geocentric` its rate-exact
// form [AU, AU/day]: the Sun from the kernel, the context, the chain. A zero
// distance returns `relative` unchanged.
std::expected<StateVector, OracleError> apparent_of_date(const SpkFile& k, const StateVector& o, double epoch_tdb,
                                                         const StateVector& relative, const apparent::State& geocentric) {
  // The Sun is read before the zero-distance test, so a kernel without it fails even for a body
  // that coincides with the observer. The TT conversion comes after that test, so such a body is
  // returned without the nutation limit being applied.
  const auto s = ssb_state(k, 10, epoch_tdb);
  if (!s) return std::unexpected(s.error());
  if (norm(position(relative)) == 0.0) return relative;
  const auto tt = tt_with_nutation(epoch_tdb);
  if (!tt) return std::unexpected(tt.error());
  // The context works in AU and AU/day, so both kernel states are converted on the way in and the
  // result is converted back by to_km at the end.
  const apparent::ApparentContext context = apparent::ApparentContext::create({*tt, to_au(o), to_au(*s)});
  const apparent::State& obs = context.geometry().observer;
  const apparent::State& sun = context.geometry().sun;
  // The body's state about the Sun is rebuilt as observer + geocentric − Sun, since only its
  // geocentric form is passed in. On one axis, 1.0 + 0.5 − 0.01 gives 1.49 AU. Position and
  // velocity must be combined the same way.
  const apparent::Emission e{0.0, geocentric,
                             {obs.position + geocentric.position - sun.position,
                              obs.velocity + geocentric.velocity - sun.velocity},
                             {}};
  return to_km(context.body(e).true_equator);
}

}  // namespace

// ------------------------------------------------------------------ errors

OracleError OracleError::spk(SpkError error) { return {oracle_error::Spk{std::move(error)}}; }
// Both parameters have the same type, so swapped arguments would compile and only show as a wrong
// message. The backend's frame comes first, as in the pattern.
OracleError OracleError::unsupported_frame(Frame backend_frame, Frame requested) {
  return {oracle_error::UnsupportedFrame{backend_frame, requested}};
}
OracleError OracleError::unsupported_route(std::int32_t body, std::int32_t center) {
  return {oracle_error::UnsupportedRoute{body, center}};
}
OracleError OracleError::kernel_load(std::string message) { return {oracle_error::KernelLoad{std::move(message)}}; }
OracleError OracleError::inner(std::string message) { return {oracle_error::Inner{std::move(message)}}; }

// Picks the pattern by the variant's index and the arguments by its type, so the table and the
// branches below have to agree.
std::string display(const OracleError& error) {
  const std::string_view pattern = text_of(error).display;
  using namespace oracle_error;
  if (const auto* e = error.as<Spk>()) return fmt::format(fmt::runtime(pattern), display(e->error));
  if (const auto* e = error.as<UnsupportedFrame>())
    return fmt::format(fmt::runtime(pattern), fixture::debug(e->backend_frame), fixture::debug(e->requested));
  if (const auto* e = error.as<UnsupportedRoute>()) return fmt::format(fmt::runtime(pattern), e->body, e->center);
  if (const auto* e = error.as<KernelLoad>()) return fmt::format(fmt::runtime(pattern), e->message);
  // The pointer is used without a test because the four other alternatives have returned by now. A
  // sixth alternative would need its own branch above this line.
  return fmt::format(fmt::runtime(pattern), error.as<Inner>()->message);
}

// Writes tuple-like variants as Name(...) and those with named fields as, for example,
// "UnsupportedRoute { body: 4, center: 0 }". Doubled braces in the formats are fmt's escape for a
// single brace. Free-text messages go through debug_quote, unlike in display.
std::string debug(const OracleError& error) {
  const std::string_view name = text_of(error).name;
  using namespace oracle_error;
  if (const auto* e = error.as<Spk>()) return fmt::format("{}({})", name, debug(e->error));
  if (const auto* e = error.as<UnsupportedFrame>())
    return fmt::format("{} {{ backend_frame: {}, requested: {} }}", name, fixture::debug(e->backend_frame),
                       fixture::debug(e->requested));
  if (const auto* e = error.as<UnsupportedRoute>())
    return fmt::format("{} {{ body: {}, center: {} }}", name, e->body, e->center);
  if (const auto* e = error.as<KernelLoad>())
    return fmt::format("{}({})", name, platform_base::debug_quote(e->message));
  return fmt::format("{}({})", name, platform_base::debug_quote(error.as<Inner>()->message));
}

// ------------------------------------------------------------------ oracle

std::expected<Oracle, OracleError> Oracle::create(std::optional<std::filesystem::path> kernel_path) {
  // Without a path the oracle uses the analytic series. Kernel and path are either both empty or
  // both set, and the rest of the class depends on that: the path selects the backend, while
  // loaded() hands out the kernel.
  if (!kernel_path) return Oracle(std::nullopt, std::nullopt);
  auto k = SpkFile::open(*kernel_path);
  // The path is still needed for this message, so it is moved from only in the success return
  // below.
  if (!k) return std::unexpected(OracleError::kernel_load(kernel_path->string() + ": " + display(k.error())));
  return Oracle(std::move(*k), std::move(kernel_path));
}

// Callers must have a kernel-backed oracle. state and corrected_state test kernel_path_ first;
// apparent_place and the two spk_ methods come straight here, so for them it is a precondition.
// The reference is valid as long as the oracle is.
const SpkFile& Oracle::loaded() const {
  if (!kernel_) platform_base::stop("Spk backend must have spk loaded");
  return *kernel_;
}

std::expected<StateVector, OracleError> Oracle::state(std::int32_t body, std::int32_t center, double epoch_tdb,
                                                      Frame frame) const {
  // Both backends deliver ICRF only, so another frame is refused before a backend is chosen.
  if (frame != Frame::Icrf) return std::unexpected(OracleError::unsupported_frame(Frame::Icrf, frame));
  if (kernel_path_) return kernel_state(loaded(), body, center, epoch_tdb);
  return analytic_state(body, center, epoch_tdb);
}

std::expected<StateVector, OracleError> Oracle::corrected_state(std::int32_t body, std::int32_t center,
                                                                double epoch_tdb, Frame frame,
                                                                const Corrections& c) const {
  // Without light time the plain geometric state is the answer, from either backend. Aberration on
  // top of an uncorrected direction is refused.
  if (!c.light_time) {
    if (!c.stellar_aberration) return state(body, center, epoch_tdb, frame);
    return std::unexpected(
        OracleError::inner("stellar aberration without light-time correction is not a supported combination"));
  }
  // The ecliptic frame has no route here, and the frame of date is reached only through the full
  // chain with aberration and deflection. Refusing these now avoids running the light-time
  // iteration for nothing.
  if (frame == Frame::EclipticJ2000 ||
      (frame == Frame::TrueEquatorEquinoxOfDate && !(c.stellar_aberration && c.gravitational_deflection))) {
    return std::unexpected(OracleError::unsupported_frame(Frame::Icrf, frame));
  }
  // Has to come before loaded(), which stops when there is no kernel.
  if (!kernel_path_) {
    return std::unexpected(OracleError::inner("VSOP2013 backend does not yet support light-time correction"));
  }

  const SpkFile& k = loaded();
  // The observer stays fixed at epoch_tdb; only the body is moved back in time by the iteration.
  const auto o = ssb_state(k, center, epoch_tdb);
  if (!o) return std::unexpected(o.error());
  // The light-time iteration of the apparent-place context, on the kernel's
  // own states; the astrometric state is the kernel's last B less O.
  StateVector last{};
  // The offset is in days and is added to the Julian date. Besides returning AU, each call stores
  // the kernel's state in last, so the difference below is taken in km without a round trip
  // through AU. This relies on the iteration's final call being the one for the emission time.
  const auto body_at = [&](double offset) -> std::expected<apparent::State, OracleError> {
    auto b = ssb_state(k, body, epoch_tdb + offset);
    if (!b) return std::unexpected(b.error());
    last = *b;
    return to_au(*b);
  };
  // Only em->geocentric is read from the result, and apparent_of_date fetches the Sun itself, so a
  // default state fills the Sun's place.
  const auto em = apparent::emission(to_au(*o), apparent::State{}, body_at);
  if (!em) return std::unexpected(em.error());
  // The body at emission minus the observer at reception. For a body 1 AU away, last dates from
  // about 499 s before epoch_tdb. The velocity is the plain difference of the two, whereas
  // em->geocentric carries the rate-exact one.
  const StateVector relative =
      make_state(position(last) - position(*o), velocity(last) - velocity(*o));

  // Three combinations have a route: aberration with deflection in the frame of date, aberration
  // alone in ICRF, and light time alone in ICRF. Others, such as deflection without aberration or
  // both corrections in ICRF, end in the error below.
  if (c.stellar_aberration && c.gravitational_deflection && frame == Frame::TrueEquatorEquinoxOfDate)
    return apparent_of_date(k, *o, epoch_tdb, relative, em->geocentric);
  if (c.stellar_aberration && !c.gravitational_deflection && frame == Frame::Icrf)
    return spk_apparent_vector_state(center, epoch_tdb, relative);
  if (!c.stellar_aberration && !c.gravitational_deflection && frame == Frame::Icrf) return relative;
  return std::unexpected(OracleError::inner(
      fmt::format("unsupported corrections+frame combination: {} in {}", fixture::debug(c), fixture::debug(frame))));
}

// Shifts only the direction of relative. The distance and the velocity are those passed in, so the
// returned velocity is not the derivative of the returned position.
std::expected<StateVector, OracleError> Oracle::spk_apparent_vector_state(std::int32_t observer, double epoch_tdb,
                                                                          const StateVector& relative) const {
  const SpkFile& k = loaded();
  const auto o = ssb_state(k, observer, epoch_tdb);
  if (!o) return std::unexpected(o.error());
  const auto s = ssb_state(k, 10, epoch_tdb);
  if (!s) return std::unexpected(s.error());
  const Vector3 rel = position(relative);
  const double r = norm(rel);
  // Without this return a body at the observer would divide by zero when the unit vector is
  // formed.
  if (r == 0.0) return relative;
  // Observer's barycentric velocity km/s → AU/day; Sun–observer distance AU.
  const Vector3 v_au_day = velocity(*o) * (86400.0 / kAuKm);
  const double sun_distance = norm(position(*o) - position(*s)) / kAuKm;
  // Aberration takes a unit direction, so the length r is divided out here and multiplied back in
  // on return.
  const Vector3 d = velmor_coords::aberration::apply_aberration(rel * (1.0 / r), v_au_day, sun_distance);
  return make_state(d * r, velocity(relative));
}

std::expected<StateVector, OracleError> Oracle::spk_apparent_observer_state(std::int32_t observer, double epoch_tdb,
                                                                            const StateVector& relative) const {
  const SpkFile& k = loaded();
  const auto o = ssb_state(k, observer, epoch_tdb);
  if (!o) return std::unexpected(o.error());
  // The caller supplies a state that is already corrected for light time, and its own velocity
  // stands where corrected_state passes the rate-exact one. The velocities of the two routes can
  // therefore differ for the same body.
  return apparent_of_date(k, *o, epoch_tdb, relative, to_au(relative));
}

// Runs the whole chain in AU and returns the complete Place rather than one state in km. It needs
// a kernel-backed oracle and takes no frame or correction flags.
std::expected<apparent::Place, OracleError> Oracle::apparent_place(std::int32_t body, std::int32_t center,
                                                                   double epoch_tdb) const {
  const SpkFile& k = loaded();
  const auto o = ssb_state(k, center, epoch_tdb);
  if (!o) return std::unexpected(o.error());
  const auto s = ssb_state(k, 10, epoch_tdb);
  if (!s) return std::unexpected(s.error());
  // Converts directly and not through tt_with_nutation, so the century limit applied to the state
  // of date is not checked at this point.
  const auto tt = velmor_time::scales::tdb::TDB(epoch_tdb, 0.0).to_tt_greenwich();
  if (!tt) return std::unexpected(OracleError::inner("TDB→TT conversion failed: " + velmor_time::debug(tt.error())));
  const apparent::ApparentContext context = apparent::ApparentContext::create({*tt, to_au(*o), to_au(*s)});
  // Unlike the lambda in corrected_state, this one keeps no copy in km, because the result is
  // built from the emission alone.
  const auto body_at = [&](double offset) -> std::expected<apparent::State, OracleError> {
    auto b = ssb_state(k, body, epoch_tdb + offset);
    if (!b) return std::unexpected(b.error());
    return to_au(*b);
  };
  // The real Sun is passed here, since the emission goes into context.body as a whole. Observer
  // and Sun come from the context, so both steps use the same geometry.
  const auto em = apparent::emission(context.geometry().observer, context.geometry().sun, body_at);
  if (!em) return std::unexpected(em.error());
  return context.body(*em);
}

// Gives a state about the solar system barycentre (0). A kernel may hold a body only relative to
// the Earth–Moon barycentre (3), as is usual for the Moon and the Earth; then body about 3 and 3
// about 0 are added at the same epoch. The error of the direct attempt is dropped, so a caller
// sees the failure of the second way.
std::expected<StateVector, OracleError> ssb_state(const SpkFile& k, std::int32_t body, double epoch_tdb) {
  if (const auto direct = k.compute_state(body, 0, epoch_tdb)) return make_state(direct->position, direct->velocity);
  const auto about_emb = kernel_state(k, body, 3, epoch_tdb);
  if (!about_emb) return std::unexpected(about_emb.error());
  const auto emb = kernel_state(k, 3, 0, epoch_tdb);
  if (!emb) return std::unexpected(emb.error());
  return make_state(position(*about_emb) + position(*emb), velocity(*about_emb) + velocity(*emb));
}

}  // namespace velmor_validation::oracle
