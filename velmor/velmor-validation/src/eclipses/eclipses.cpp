// Syzygies, eclipse geometry and the eclipse searches on an SPK kernel.

#include "velmor_validation/eclipses.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "velmor_core/constants.hpp"
#include "velmor_core/errors.hpp"
#include "velmor_core/matrix/rotation_matrix.hpp"
#include "velmor_core/precession/iau2006.hpp"
#include "velmor_time/errors.hpp"
#include "velmor_time/scales/tdb.hpp"
#include "velmor_time/sidereal/gast.hpp"
#include "velmor_time/transforms/nutation.hpp"
#include "velmor_validation/sidereal.hpp"
#include "velmor_validation/topocentric.hpp"

namespace velmor_validation::eclipses {

namespace {

using velmor_core::matrix::rotation_matrix::RotationMatrix3;
using velmor_core::matrix::vector3::Vector3;
using velmor_time::scales::tt::TT;
using velmor_time::scales::ut1::UT1;

// Mean radii in kilometres, except that the Earth's is the equatorial one. The eclipse tests below
// treat all three bodies as spheres of these sizes.
constexpr double kEarthRadiusKm = 6378.137;
constexpr double kSunRadiusKm = 695700.0;
constexpr double kMoonRadiusKm = 1737.4;
// This is kSunRadiusKm − kMoonRadiusKm = 695700 − 1737.4, and the next constant is the matching
// sum. Both are written out as numbers, so a change to either radius has to be carried into them
// by hand; otherwise the shadow cones of solar_eclipse_at and the discs of local_discs would
// describe different bodies.
constexpr double kSunMinusMoonKm = 693962.6;
constexpr double kSunPlusMoonKm = 697437.4;
// Widens the umbra and penumbra of the Earth by 2 %, the customary allowance for its atmosphere in
// lunar eclipses.
constexpr double kShadowEnlargement = 1.02;
constexpr double kSpeedOfLightKmS = velmor_core::constants::kSpeedOfLightKmPerS;
using velmor_core::constants::kPi;
constexpr double kDegreesPerRadian = velmor_core::constants::kRadToDeg;
constexpr double kSecondsPerDay = 86400.0;
// 1/86400 of a day. It is both the bracket width at which next_syzygy stops and the step size at
// which minimise stops.
constexpr double kOneSecondDays = 1.1574074074074073e-05;
// In a quarter of a day the Moon gains about 3° on the Sun, so a step can't jump over a syzygy
// unnoticed. 144 steps span 36 days, longer than a synodic month of about 29.5 days, so one syzygy
// of the wanted type falls inside the scan.
constexpr double kScanStepDays = 0.25;
constexpr int kScanSteps = 144;                // 36 days
constexpr int kBisectIterations = 32;
// Six hours on either side of the syzygy, which leaves room for the greatest eclipse to fall
// before or after the moment of equal or opposite longitudes.
constexpr double kMinimiserHalfWidthDays = 0.25;
constexpr int kMinimiserIterations = 40;
constexpr double kMinimiserClampDays = 1e-6;
constexpr double kDegenerateDenominator = 1e-30;
constexpr int kLightTimeEvaluations = 6;
constexpr double kLightTimeToleranceDays = 1e-15;
// Shorter than the shortest lunation (a little over 29 days). A search restarted this long after
// one syzygy is past it but still before the next of the same type, where syzygy_function is
// negative again as the scan requires.
constexpr double kNextSearchStepDays = 27.0;

double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const Vec3& a) { return std::sqrt(dot(a, a)); }
Vec3 add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
// Rounding can push a normalised dot product just past ±1, for instance to 1.0000000000000002,
// where acos would return NaN.
double clamp_unit(double x) { return std::clamp(x, -1.0, 1.0); }

// Gives a kernel failure the OracleError form, so the callers can pass it on unchanged.
std::expected<velmor_ephemeris::jpl::spk::SpkState, OracleError> lookup(const SpkFile& k, std::int32_t target,
                                                                        std::int32_t center, double jd) {
  auto s = k.compute_state(target, center, jd);
  if (!s) return std::unexpected(OracleError::spk(s.error()));
  return *s;
}

// Earth about the solar-system barycentre: 399/3 + 3/0.
std::expected<velmor_ephemeris::jpl::spk::SpkState, OracleError> earth_ssb(const SpkFile& k, double jd) {
  const auto e = lookup(k, 399, 3, jd);
  if (!e) return e;
  const auto b = lookup(k, 3, 0, jd);
  if (!b) return b;
  // The velocity is summed as well because syzygy_function derives the aberration from it; the
  // other callers use the position alone.
  return velmor_ephemeris::jpl::spk::SpkState{add(e->position, b->position), add(e->velocity, b->velocity)};
}

// Position about the solar-system barycentre. The Moon is read relative to the Earth-Moon
// barycentre (3) and needs the 3/0 vector added, while another body, such as the Sun (10), is
// requested about 0 directly.
std::expected<Vec3, OracleError> body_ssb(const SpkFile& k, std::int32_t body, double jd) {
  if (body == 301) {
    const auto m = lookup(k, 301, 3, jd);
    if (!m) return std::unexpected(m.error());
    const auto b = lookup(k, 3, 0, jd);
    if (!b) return std::unexpected(b.error());
    return add(m->position, b->position);
  }
  const auto s = lookup(k, body, 0, jd);
  if (!s) return std::unexpected(s.error());
  return s->position;
}

// Moon minus Earth at one and the same instant, without light time. Both vectors start at the
// Earth-Moon barycentre, so it cancels and 3/0 need not be read.
std::expected<Vec3, OracleError> geometric_moon(const SpkFile& k, double jd) {
  const auto m = lookup(k, 301, 3, jd);
  if (!m) return std::unexpected(m.error());
  const auto e = lookup(k, 399, 3, jd);
  if (!e) return std::unexpected(e.error());
  return sub(m->position, e->position);
}

// The whole date goes into the first part of the two-part TDB, so the time resolution is that of a
// single double holding a Julian date.
std::expected<TT, OracleError> tt_of(double jd_tdb) {
  const auto tt = velmor_time::scales::tdb::TDB(jd_tdb, 0.0).to_tt_greenwich();
  if (!tt) return std::unexpected(OracleError::inner("TDB→TT: " + velmor_time::debug(tt.error())));
  return *tt;
}

// Kernel axes to the true equator and equinox of date (IAU 2006/2000A).
std::expected<RotationMatrix3, OracleError> npb_of(const TT& tt) {
  const auto nut = velmor_time::transforms::nutation::NutationCalculator::nutation_iau2006a(tt);
  if (!nut) return std::unexpected(OracleError::inner("nutation: " + velmor_time::debug(nut.error())));
  // The large epoch is subtracted from jd1 before jd2 is added, which keeps the low digits of jd2
  // that a sum with a number near 2.45 million would lose.
  const double t = ((tt.jd1() - 2451545.0) + tt.jd2()) / 36525.0;
  return velmor_core::precession::iau2006::PrecessionIAU2006::npb_matrix_iau2006a(t, nut->dpsi, nut->deps);
}

UT1 ut1_of(const TT& tt, double delta_t_seconds) {
  const double shift = delta_t_seconds / kSecondsPerDay;
  return std::fabs(tt.jd1()) > std::fabs(tt.jd2()) ? UT1(tt.jd1(), tt.jd2() - shift) : UT1(tt.jd1() - shift, tt.jd2());
}

double reduce_pi(double x) { return velmor_core::constants::wrap_pi(x); }

// λ_Moon − λ_Sun (− π for a full moon) in (−π, π]: apparent geocentric
// longitudes on the true ecliptic of date. Light time from
// astrometric_geocentric_km, then the classical annual aberration
// u + β − u (u·β) with β the Earth's barycentric velocity over c: its
// 20″ on the Sun alone moves a syzygy by about 40 s.
std::expected<double, OracleError> syzygy_function(const SpkFile& k, double jd, bool full) {
  const auto sun = astrometric_geocentric_km(k, 10, jd);
  if (!sun) return std::unexpected(sun.error());
  const auto moon = astrometric_geocentric_km(k, 301, jd);
  if (!moon) return std::unexpected(moon.error());
  const auto earth = earth_ssb(k, jd);
  if (!earth) return std::unexpected(earth.error());
  const auto tt = tt_of(jd);
  if (!tt) return std::unexpected(tt.error());
  const auto npb = npb_of(*tt);
  if (!npb) return std::unexpected(npb.error());
  // Velocity in km/s over c in km/s gives a dimensionless β, still in kernel axes. The aberration
  // therefore has to be applied to the direction before npb turns it to the axes of date.
  const Vec3 beta{earth->velocity[0] / kSpeedOfLightKmS, earth->velocity[1] / kSpeedOfLightKmS,
                  earth->velocity[2] / kSpeedOfLightKmS};
  const auto longitude = [&](const Vec3& p) {
    const double r = norm(p);
    const Vec3 u{p[0] / r, p[1] / r, p[2] / r};
    const double ub = dot(u, beta);
    const Vector3 a{u[0] + beta[0] - u[0] * ub, u[1] + beta[1] - u[1] * ub, u[2] + beta[2] - u[2] * ub};
    return sidereal::ecliptic_lon_lat(sidereal::tet_equatorial_to_ecliptic_of_date(*npb * a, *tt)).first;
  };
  // The result grows with time and passes through zero at the syzygy. With the Moon at 200° and
  // the Sun at 10°, a full-moon search gets 200 − 10 − 180 = 10°, slightly past full.
  return reduce_pi(longitude(*moon) - longitude(*sun) - (full ? kPi : 0.0));
}

// Steps forward from t0 until the function rises through zero, then bisects that step. An exact
// zero at t0 isn't counted as a rise, so the search goes on to the following syzygy. Any failed
// evaluation ends the search with its error.
std::expected<double, OracleError> next_syzygy(const SpkFile& k, double t0, bool full) {
  auto f_prev = syzygy_function(k, t0, full);
  if (!f_prev) return f_prev;
  double t_prev = t0;
  for (int i = 1; i <= kScanSteps; ++i) {
    const double t_k = t0 + kScanStepDays * i;
    const auto f_k = syzygy_function(k, t_k, full);
    if (!f_k) return f_k;
    // A true crossing goes from slightly below zero to zero or slightly above, e.g. −0.02 to 0.03
    // rad. The wrap half a month away drops from near π to near −π and fails the sign conditions,
    // and the size condition rejects an upward jump of nearly 2π.
    if (std::fabs(*f_k - *f_prev) < kPi && *f_prev < 0.0 && *f_k >= 0.0) {
      double lo = t_prev, hi = t_k;
      auto f_lo = syzygy_function(k, lo, full);
      if (!f_lo) return f_lo;
      double flo = *f_lo;
      for (int it = 0; it < kBisectIterations; ++it) {
        const double mid = (lo + hi) * 0.5;
        const auto f_mid = syzygy_function(k, mid, full);
        if (!f_mid) return f_mid;
        // The quarter-day bracket of 21600 s falls below one second after 15 halvings (about 0.66
        // s), so the midpoint returned is within about a third of a second of the crossing. The
        // limit of 32 rounds is only a backstop.
        if (hi - lo < kOneSecondDays) return mid;
        // lo keeps the negative side and hi the non-negative one. A NaN at mid is treated like a
        // change of sign and moves hi.
        if (!std::isnan(*f_mid) && std::signbit(flo) == std::signbit(*f_mid)) {
          lo = mid;
          flo = *f_mid;
        } else {
          hi = mid;
        }
      }
      return (lo + hi) * 0.5;
    }
    t_prev = t_k;
    f_prev = *f_k;
  }
  return std::unexpected(OracleError::inner(full ? "no full moon found within ~30 days from start"
                                                 : "no new moon found within ~30 days from start"));
}

// Successive parabolic interpolation for the minimum of g near ts.
std::expected<double, OracleError> minimise(double ts, const std::function<std::expected<double, OracleError>(double)>& g) {
  // Three points a < b < c are kept throughout. Each round puts a parabola through them, evaluates
  // g at its vertex and narrows the bracket around the lower of the two inner points.
  double a = ts - kMinimiserHalfWidthDays, b = ts, c = ts + kMinimiserHalfWidthDays;
  auto ga_r = g(a);
  if (!ga_r) return ga_r;
  auto gb_r = g(b);
  if (!gb_r) return gb_r;
  auto gc_r = g(c);
  if (!gc_r) return gc_r;
  double ga = *ga_r, gb = *gb_r, gc = *gc_r;
  for (int it = 0; it < kMinimiserIterations; ++it) {
    // Vertex of the parabola through the three points. For g = (x − 0.5)² at −1, 0, 1 the values
    // are 2.25, 0.25, 0.25, so den = −2, the bracketed numerator is 2 and x = 0 − 0.5 · 2 / (−2) =
    // 0.5. Points on a straight line make den vanish, and the middle of the bracket is tried
    // instead.
    const double den = (b - a) * (gb - gc) - (b - c) * (gb - ga);
    double x = std::fabs(den) > kDegenerateDenominator
                   ? b - 0.5 * ((b - a) * (b - a) * (gb - gc) - (b - c) * (b - c) * (gb - ga)) / den
                   : (a + c) * 0.5;
    // Holds the trial strictly inside the bracket even when the vertex lies outside. std::clamp
    // needs its lower limit not to exceed the upper; that holds because a bracket that survives a
    // round contains both x and the old b, at least one second (1.16e-5 d) apart, while the
    // margins take up just 2e-6 d.
    x = std::clamp(x, a + kMinimiserClampDays, c - kMinimiserClampDays);
    const auto gx_r = g(x);
    if (!gx_r) return gx_r;
    const double gx = *gx_r;
    // Tested after g(x), so a failure at the final point is still reported. If the stop came
    // before the bracket update below, x is returned without comparing gx with gb; the two points
    // are less than a second apart.
    if (std::fabs(x - b) < kOneSecondDays) return x;
    // The better of x and b becomes the middle point and the worse one becomes the new end on its
    // side, which preserves a < b < c.
    if (x < b) {
      if (gx < gb) {
        c = b, gc = gb, b = x, gb = gx;
      } else {
        a = x, ga = gx;
      }
    } else {
      if (gx < gb) {
        a = b, ga = gb, b = x, gb = gx;
      } else {
        c = x, gc = gx;
      }
    }
  }
  // Running out of rounds isn't reported as an error; the current middle point is the answer.
  return b;
}

}  // namespace

// The vector from the Earth to the Sun in km, along kernel axes. Both bodies are taken at jd_tdb,
// so unlike astrometric_geocentric_km it contains no light time.
std::expected<Vec3, OracleError> geocentric_position_km(const SpkFile& kernel, double jd_tdb) {
  const auto sun = lookup(kernel, 10, 0, jd_tdb);
  if (!sun) return std::unexpected(sun.error());
  const auto earth = earth_ssb(kernel, jd_tdb);
  if (!earth) return std::unexpected(earth.error());
  return sub(sun->position, earth->position);
}

// The Earth stays at jd_tdb while the body is moved back by the light time τ, found by fixed-point
// iteration from the geometric distance. Aberration is not included; syzygy_function adds it
// itself.
std::expected<Vec3, OracleError> astrometric_geocentric_km(const SpkFile& kernel, std::int32_t body, double jd_tdb) {
  const auto earth = earth_ssb(kernel, jd_tdb);
  if (!earth) return std::unexpected(earth.error());
  const Vec3 e = earth->position;
  // Days of light travel per kilometre: kilometres to AU, then AU over AU per day. For the Sun at
  // 1 AU, τ comes out near 0.00578 d, about 499 s.
  const double to_days = 1.0 / oracle::kAuKm / oracle::kSpeedOfLightAuPerDay;
  auto b = body_ssb(kernel, body, jd_tdb);
  if (!b) return b;
  double tau = norm(sub(*b, e)) * to_days;
  Vec3 rel{};
  for (int i = 0; i < kLightTimeEvaluations; ++i) {
    b = body_ssb(kernel, body, jd_tdb - tau);
    if (!b) return b;
    rel = sub(*b, e);
    const double tau_new = norm(rel) * to_days;
    // rel already belongs to the τ just tested, so it can be returned once the new value agrees.
    // Each pass reduces the error by roughly the body's speed over c, so few are needed; after the
    // sixth, the last rel is returned without an error.
    if (std::fabs(tau_new - tau) < kLightTimeToleranceDays) break;
    tau = tau_new;
  }
  return rel;
}

// The two public searches differ only in the π offset that syzygy_function subtracts for a full
// moon. Both return a TDB Julian date.
std::expected<double, OracleError> next_new_moon_tdb(const SpkFile& kernel, double start_tdb) {
  return next_syzygy(kernel, start_tdb, false);
}

std::expected<double, OracleError> next_full_moon_tdb(const SpkFile& kernel, double start_tdb) {
  return next_syzygy(kernel, start_tdb, true);
}

// Compares angles seen from the Earth's centre: the Moon's distance from the shadow axis against
// the angular radii of the shadow and of the Moon. It can be called for any instant, not just near
// full moon, and minimise relies on that.
std::expected<LunarEclipseGeometry, OracleError> lunar_eclipse_at(const SpkFile& kernel, double jd_tdb) {
  const auto s = astrometric_geocentric_km(kernel, 10, jd_tdb);
  if (!s) return std::unexpected(s.error());
  const auto m = geometric_moon(kernel, jd_tdb);
  if (!m) return std::unexpected(m.error());
  const double ds = norm(*s), dm = norm(*m);
  // The minus sign measures the angle from the antisolar point, the centre of the shadow, so θ is
  // 0 when the Moon stands exactly opposite the Sun.
  const double theta = std::acos(clamp_unit(-dot(*s, *m) / (ds * dm)));
  // Horizontal parallaxes of Moon and Sun, then their angular radii. At 384400 km and 1.496e8 km
  // these are about 0.951°, 0.0024°, 0.266° and 0.259°, which gives an umbra of 1.02 · 0.687 =
  // 0.70° and a penumbra of 1.02 · 1.220 = 1.24°.
  const double pi_m = std::asin(kEarthRadiusKm / dm), pi_s = std::asin(kEarthRadiusKm / ds);
  const double s_s = std::asin(kSunRadiusKm / ds), s_m = std::asin(kMoonRadiusKm / dm);
  const double umbra = kShadowEnlargement * (pi_m + pi_s - s_s);
  const double penumbra = kShadowEnlargement * (pi_m + pi_s + s_s);
  LunarEclipseKind kind = LunarEclipseKind::NoEclipse;
  // Tested from the deepest phase outwards, because a total eclipse also meets the later
  // conditions. With the mean figures above, θ below 0.44° is total, below 0.96° partial and below
  // 1.50° penumbral; an exact touch doesn't count.
  if (umbra > theta + s_m) kind = LunarEclipseKind::Total;
  else if (umbra > theta - s_m) kind = LunarEclipseKind::Partial;
  else if (penumbra > theta - s_m) kind = LunarEclipseKind::Penumbral;
  return LunarEclipseGeometry{theta, umbra, penumbra, s_m, kind};
}

// Classifies the eclipse for the Earth as a whole from the Moon's shadow cone: how far its axis
// passes from the Earth's centre, and how wide umbra and penumbra are at the Earth's distance. All
// lengths are in km.
std::expected<SolarEclipseGeometry, OracleError> solar_eclipse_at(const SpkFile& kernel, double jd_tdb) {
  const auto s = astrometric_geocentric_km(kernel, 10, jd_tdb);
  if (!s) return std::unexpected(s.error());
  const auto m = astrometric_geocentric_km(kernel, 301, jd_tdb);
  if (!m) return std::unexpected(m.error());
  const double dm = norm(*m);
  const Vec3 d = sub(*s, *m);
  const double l = norm(d);
  // Projection of the Moon's position on the Sun-Moon line. By Pythagoras the remainder is the
  // distance from the Earth's centre to the shadow axis, and a square that rounds below zero
  // counts as an axis through the centre.
  const double along = dot(*m, d) / l;
  const double sq = dm * dm - along * along;
  const double gamma = sq > 0.0 ? std::sqrt(sq) : 0.0;
  // Signed umbral radius at distance dm behind the Moon: positive while the cone still has width,
  // negative beyond its tip. With l = 149 million km, dm = 360000 gives 1737.4 − 1676.7 = 60.7 km
  // (total), and dm = 400000 gives −125.6 km (annular).
  const double umbra = kMoonRadiusKm - dm * kSunMinusMoonKm / l;
  const double penumbra = kMoonRadiusKm + dm * kSunPlusMoonKm / l;
  SolarEclipseKind kind;
  // An axis farther out than penumbra plus Earth radius misses the Earth altogether. Inside umbra
  // plus Earth radius, the sign of umbra decides between total and annular; fabs is needed because
  // beyond the tip the cone widens again.
  if (gamma > penumbra + kEarthRadiusKm) kind = SolarEclipseKind::NoEclipse;
  else if (gamma > std::fabs(umbra) + kEarthRadiusKm) kind = SolarEclipseKind::Partial;
  else if (umbra > 0.0) kind = SolarEclipseKind::Total;
  else kind = SolarEclipseKind::Annular;
  return SolarEclipseGeometry{gamma, umbra, penumbra, kind};
}

// Returns the Sun first and the Moon second, in km from the observer on the true equator and
// equinox of date. Keeping full vectors rather than directions lets the subtraction produce the
// parallax. The light time remains that of the geocentre.
std::expected<std::pair<Vec3, Vec3>, OracleError> topocentric_sun_moon_tet(const SpkFile& kernel, double jd_tdb,
                                                                           const Location& where,
                                                                           double delta_t_seconds) {
  const auto s = astrometric_geocentric_km(kernel, 10, jd_tdb);
  if (!s) return std::unexpected(s.error());
  const auto m = astrometric_geocentric_km(kernel, 301, jd_tdb);
  if (!m) return std::unexpected(m.error());
  const auto tt = tt_of(jd_tdb);
  if (!tt) return std::unexpected(tt.error());
  const UT1 ut1 = ut1_of(*tt, delta_t_seconds);
  const auto npb = npb_of(*tt);
  if (!npb) return std::unexpected(npb.error());
  const auto obs = topocentric::observer_position_tet_km(where, ut1, *tt);
  if (!obs) return std::unexpected(obs.error());
  // The rotation must come before the subtraction, since obs is given in axes of date and the
  // kernel vectors are not.
  const Vector3 ns = *npb * Vector3{(*s)[0], (*s)[1], (*s)[2]};
  const Vector3 nm = *npb * Vector3{(*m)[0], (*m)[1], (*m)[2]};
  return std::pair{sub({ns.x, ns.y, ns.z}, *obs), sub({nm.x, nm.y, nm.z}, *obs)};
}

// d is the separation of the centres, rs and rm the radii of Sun and Moon, all in the same angular
// unit. rs must be positive because it is a divisor.
LocalSolarEclipseGeometry local_discs(double d, double rs, double rm) {
  SolarEclipseKind kind;
  // Containment is tested before the partial case. Equal discs with d = 0 satisfy both containment
  // tests and count as annular, with an obscuration of 1 either way.
  if (d > rs + rm) kind = SolarEclipseKind::NoEclipse;
  else if (rs >= d + rm) kind = SolarEclipseKind::Annular;
  else if (rm >= d + rs) kind = SolarEclipseKind::Total;
  else kind = SolarEclipseKind::Partial;
  // Fraction of the Sun's diameter covered: radii of 0.25° at d = 0.25° give 0.25 / 0.5 = 0.5. It
  // is negative while the discs are apart and can exceed 1 in a total eclipse.
  const double magnitude = (rs + rm - d) / (2.0 * rs);
  double obscuration;
  // Discs that just touch are Partial above but have zero obscuration here. For d = 0 one of the
  // containment branches applies, so the lens formula never divides by a zero d.
  if (d >= rs + rm) {
    obscuration = 0.0;
  } else if (rs >= d + rm) {
    obscuration = (rm / rs) * (rm / rs);
  } else if (rm >= d + rs) {
    obscuration = 1.0;
  } else {
    // The lens where the two discs overlap.
    const double c1 = clamp_unit((d * d + rs * rs - rm * rm) / (2.0 * d * rs));
    const double c2 = clamp_unit((d * d + rm * rm - rs * rs) / (2.0 * d * rm));
    // The product can round slightly below zero near contact, hence the max. Check with d = rs =
    // rm = 1: c1 = c2 = 0.5, k = 3, lens = 2.0944 − 0.8660 = 1.228, and divided by π the
    // obscuration is 0.391.
    const double k = std::max(0.0, (rs + rm - d) * (d + rs - rm) * (d - rs + rm) * (d + rs + rm));
    const double lens = rs * rs * std::acos(c1) + rm * rm * std::acos(c2) - 0.5 * std::sqrt(k);
    obscuration = lens / (kPi * rs * rs);
  }
  return LocalSolarEclipseGeometry{d, rs, rm, magnitude, obscuration, kind};
}

// The disc radii come from the observer's own distances, so the Moon's parallax affects its size
// as well as its place. No horizon test is made here; next_local_solar_eclipse does that.
std::expected<LocalSolarEclipseGeometry, OracleError> local_solar_eclipse_at(const SpkFile& kernel, double jd_tdb,
                                                                             const Location& where,
                                                                             double delta_t_seconds) {
  const auto sm = topocentric_sun_moon_tet(kernel, jd_tdb, where, delta_t_seconds);
  if (!sm) return std::unexpected(sm.error());
  const auto& [s, m] = *sm;
  const double d = std::acos(clamp_unit(dot(s, m) / (norm(s) * norm(m))));
  return local_discs(d, std::asin(kSunRadiusKm / norm(s)), std::asin(kMoonRadiusKm / norm(m)));
}

// For each full moon, finds the instant of least separation from the shadow axis and classifies
// the geometry there. std::nullopt means that none of the `lunations` full moons had an eclipse,
// which includes lunations = 0; an error means that a computation failed.
std::expected<std::optional<LunarEclipse>, OracleError> next_lunar_eclipse(const SpkFile& kernel, double start_tdb,
                                                                           unsigned lunations) {
  double t = start_tdb;
  for (unsigned i = 0; i < lunations; ++i) {
    const auto ts = next_full_moon_tdb(kernel, t);
    if (!ts) return std::unexpected(ts.error());
    const auto best = minimise(*ts, [&](double x) -> std::expected<double, OracleError> {
      const auto g = lunar_eclipse_at(kernel, x);
      if (!g) return std::unexpected(g.error());
      return g->separation;
    });
    if (!best) return std::unexpected(best.error());
    const auto g = lunar_eclipse_at(kernel, *best);
    if (!g) return std::unexpected(g.error());
    if (g->kind != LunarEclipseKind::NoEclipse) return LunarEclipse{*best, *g};
    // Counted from the syzygy rather than from the greatest eclipse, so the 27-day margin holds
    // wherever the minimum fell.
    t = *ts + kNextSearchStepDays;
  }
  return std::nullopt;
}

// Same scheme as next_lunar_eclipse, but it minimises the distance of the shadow axis from the
// Earth's centre. The kind found therefore applies to the Earth as a whole, not to a given place.
std::expected<std::optional<SolarEclipse>, OracleError> next_solar_eclipse(const SpkFile& kernel, double start_tdb,
                                                                           unsigned lunations) {
  double t = start_tdb;
  for (unsigned i = 0; i < lunations; ++i) {
    const auto ts = next_new_moon_tdb(kernel, t);
    if (!ts) return std::unexpected(ts.error());
    const auto best = minimise(*ts, [&](double x) -> std::expected<double, OracleError> {
      const auto g = solar_eclipse_at(kernel, x);
      if (!g) return std::unexpected(g.error());
      return g->axis_distance_km;
    });
    if (!best) return std::unexpected(best.error());
    const auto g = solar_eclipse_at(kernel, *best);
    if (!g) return std::unexpected(g.error());
    if (g->kind != SolarEclipseKind::NoEclipse) return SolarEclipse{*best, *g};
    t = *ts + kNextSearchStepDays;
  }
  return std::nullopt;
}

// Here the separation of the two discs seen from the place is minimised, so the result is the
// local greatest eclipse. A new moon is passed over if the discs don't meet, or if the Sun is down
// at that one instant.
std::expected<std::optional<LocalSolarEclipse>, OracleError> next_local_solar_eclipse(
    const SpkFile& kernel, double start_tdb, const Location& where, double delta_t_seconds, unsigned lunations) {
  double t = start_tdb;
  for (unsigned i = 0; i < lunations; ++i) {
    const auto ts = next_new_moon_tdb(kernel, t);
    if (!ts) return std::unexpected(ts.error());
    const auto best = minimise(*ts, [&](double x) -> std::expected<double, OracleError> {
      const auto g = local_solar_eclipse_at(kernel, x, where, delta_t_seconds);
      if (!g) return std::unexpected(g.error());
      return g->separation;
    });
    if (!best) return std::unexpected(best.error());
    const auto g = local_solar_eclipse_at(kernel, *best, where, delta_t_seconds);
    if (!g) return std::unexpected(g.error());
    if (g->kind != SolarEclipseKind::NoEclipse) {
      // Counts only with the Sun's centre above the geometric horizon.
      const auto tt = tt_of(*best);
      if (!tt) return std::unexpected(tt.error());
      const UT1 ut1 = ut1_of(*tt, delta_t_seconds);
      // where holds radians, hence the conversion to degrees for the factory, which validates the
      // place. The checked copy serves just to turn GAST into local apparent sidereal time.
      const auto checked = Location::from_degrees(where.latitude * kDegreesPerRadian,
                                                  where.longitude * kDegreesPerRadian, where.height);
      if (!checked)
        return std::unexpected(OracleError::inner("Location: " + velmor_core::errors::debug(checked.error())));
      const auto gast = velmor_time::sidereal::gast::GAST::from_ut1_and_tt(ut1, *tt);
      if (!gast) return std::unexpected(OracleError::inner("GAST: " + velmor_time::debug(gast.error())));
      const auto sm = topocentric_sun_moon_tet(kernel, *best, where, delta_t_seconds);
      if (!sm) return std::unexpected(sm.error());
      // sm->first is the Sun. Its vector and the sidereal time both refer to the true equinox of
      // date, so they can be combined into an altitude.
      const double altitude =
          topocentric::alt_az_from_topocentric(sm->first, where.latitude, gast->to_last(*checked).radians()).first;
      if (altitude > 0.0) return LocalSolarEclipse{*best, *g};
    }
    t = *ts + kNextSearchStepDays;
  }
  return std::nullopt;
}

}  // namespace velmor_validation::eclipses
