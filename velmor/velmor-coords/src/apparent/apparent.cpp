// The per-epoch apparent-place context: filled once, then deflection,
// aberration, precession-nutation and the ecliptic of date on jets.
#include "velmor_coords/apparent.hpp"

#include <algorithm>

#include "detail/light_formulas.hpp"
#include "velmor_core/nutation/iau2006a.hpp"
#include "velmor_core/precession/iau2006.hpp"

namespace velmor_coords::apparent {

namespace {

using velmor_core::constants::kDaysPerJulianCentury;
using velmor_core::constants::kSpeedOfLightAuPerDay;
using velmor_core::constants::kSunSchwarzschildRadiusAu;
using velmor_core::jet::Jet;
using velmor_core::jet::JetVector;
using velmor_core::precession::iau2006::PrecessionIAU2006;

// The Sun's radius [AU] (696,000 km, IAU 2015 B3 nominal value).
constexpr double kSunRadiusAu = 696000.0 / velmor_core::constants::kAuKm;
// The nutation series is used within this many Julian centuries of J2000.0.
constexpr double kNutationCenturies = 20.0;
// GM☉ [AU³/day²]: 1.32712440041e11 km³/s² × 86400² / (149597870.7 km)³.
constexpr double kSunGmAuDay = velmor_core::constants::kSunGm * 86400.0 * 86400.0 /
                               (velmor_core::constants::kAuKm * velmor_core::constants::kAuKm *
                                velmor_core::constants::kAuKm);

// Applies the product rule, (M·v)' = M'·v + M·v'. The first term carries the turning of the axes
// themselves, so a fixed direction still gets a rate. Both rates must be per the same unit of
// time.
JetVector rotate(const RotationMatrix3& m, const RotationMatrix3& rate, const JetVector& v) {
  const Vector3 value = m * velmor_core::jet::value(v);
  const Vector3 d = rate * velmor_core::jet::value(v) + m * velmor_core::jet::rate(v);
  return velmor_core::jet::jet(value, d);
}

}  // namespace

// The overloads form a chain: each works out one more input (nutation, matrix, matrix rate) and
// passes it on, and the last one fills the context. A caller that already holds one of these
// values can enter further down.
ApparentContext ApparentContext::create(const EpochGeometry& geometry) {
  const TT& tt = geometry.tt;
  // The epoch is taken from the large part first, so the small part jd2 keeps its digits. With jd1
  // = 2451545.0 and jd2 = 36525, t is 1.
  const double t = ((tt.jd1() - 2451545.0) + tt.jd2()) / kDaysPerJulianCentury;
  std::optional<NutationRates> nutation;
  // Exactly 20 centuries still counts as inside. Beyond it, or for a NaN epoch, nutation stays
  // empty and the later overloads carry on with default angles.
  if (std::fabs(t) <= kNutationCenturies) {
    nutation = velmor_core::nutation::iau2006a::NutationIAU2006A::compute_with_rates(tt.jd1(), tt.jd2());
  }
  return create(geometry, nutation);
}

ApparentContext ApparentContext::create(const EpochGeometry& geometry, const std::optional<NutationRates>& nutation) {
  const TT& tt = geometry.tt;
  const double t = ((tt.jd1() - 2451545.0) + tt.jd2()) / kDaysPerJulianCentury;
  const NutationRates n = nutation.value_or(NutationRates{});
  return create(geometry, nutation, PrecessionIAU2006::npb_matrix_iau2006a(t, n.dpsi, n.deps));
}

// The matrix rate is computed from this geometry and nutation, so npb must belong to the same two;
// otherwise value and rate describe different frames.
ApparentContext ApparentContext::create(const EpochGeometry& geometry, const std::optional<NutationRates>& nutation,
                                        const RotationMatrix3& npb) {
  const TT& tt = geometry.tt;
  const double t = ((tt.jd1() - 2451545.0) + tt.jd2()) / kDaysPerJulianCentury;
  const NutationRates n = nutation.value_or(NutationRates{});
  return create(geometry, nutation, npb,
                PrecessionIAU2006::npb_matrix_rate_iau2006a(t, n.dpsi, n.deps, n.dpsi_rate, n.deps_rate));
}

// Here per_century is the matrix rate per Julian century; the context stores it per day.
ApparentContext ApparentContext::create(const EpochGeometry& geometry, const std::optional<NutationRates>& nutation,
                                        const RotationMatrix3& npb, const RotationMatrix3& per_century) {
  ApparentContext c;
  c.geometry_ = geometry;
  // Kept apart from the angles, because nutation_ holds its defaults when no nutation was given
  // and could not tell the two cases apart.
  c.has_nutation_ = nutation.has_value();
  if (nutation) c.nutation_ = *nutation;
  const TT& tt = geometry.tt;
  const double t = ((tt.jd1() - 2451545.0) + tt.jd2()) / kDaysPerJulianCentury;
  const NutationRates& n = c.nutation_;
  c.npb_ = npb;
  // Divided by 36525 to match the AU/day velocities in the jets, since rotate adds the two kinds
  // of rate.
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) c.npb_rate_.elements[i][j] = per_century.elements[i][j] / kDaysPerJulianCentury;
  // True obliquity is the mean obliquity plus the nutation in obliquity, with its rate also
  // brought to radians per day.
  c.obliquity_ = {velmor_core::precession::iau2006::mean_obliquity_iau2006(t) + n.deps,
                  (velmor_core::precession::iau2006::mean_obliquity_rate_iau2006(t) + n.deps_rate) /
                      kDaysPerJulianCentury};

  // The observer about the Sun, its distance, and its acceleration by the Sun.
  const Vector3 e = geometry.observer.position - geometry.sun.position;
  const Vector3 e_rate = geometry.observer.velocity - geometry.sun.velocity;
  const JetVector ej = velmor_core::jet::jet(e, e_rate);
  // The distance is a divisor here and below, so the observer must not be at the Sun's centre.
  c.sun_distance_ = velmor_core::jet::norm(ej);
  c.sun_to_observer_ = ej / c.sun_distance_;
  const double em = c.sun_distance_.v;
  // Only the Sun's pull, −GM·e/r³, enters: about 2.96e-4 AU/day² at 1 AU. It becomes the rate of
  // the velocity jet and so gives aberration its rate.
  const Vector3 acceleration = e * (-kSunGmAuDay / (em * em * em));
  c.velocity_over_c_ = velmor_core::jet::jet(geometry.observer.velocity * (1.0 / kSpeedOfLightAuPerDay),
                                             acceleration * (1.0 / kSpeedOfLightAuPerDay));
  // This is √(1 − v²/c²), the reciprocal of the usual Lorentz factor, in the form that aberrated
  // takes as bm1.
  c.lorentz_ = velmor_core::jet::sqrt(1.0 - dot(c.velocity_over_c_, c.velocity_over_c_));
  // Caps the bending for directions close to the Sun: 1e-6 out to 1 AU, then falling with the
  // square of the distance, to 4e-8 at 5 AU.
  c.deflection_limit_ = 1e-6 / std::max(1.0, em * em);
  return c;
}

// Works on the unit direction and multiplies the distance back in at the end, so the place keeps
// the geocentric length and its rate.
Place ApparentContext::body(const Emission& emission) const {
  const JetVector p = velmor_core::jet::jet(emission.geocentric.position, emission.geocentric.velocity);
  const Jet r = velmor_core::jet::norm(p);
  // A zero vector has no direction to divide out, so it is only rotated, along with its velocity.
  if (r.v == 0.0) return finish(p);
  const JetVector u = p / r;
  const JetVector h = velmor_core::jet::jet(emission.heliocentric.position, emission.heliocentric.velocity);
  const Jet hr = velmor_core::jet::norm(h);
  // The Sun itself (within its radius of its centre: its light-time point
  // lies kilometres from where the Sun is now) is not deflected by itself.
  const JetVector bent = hr.v < kSunRadiusAu ? u
                                     : detail::deflected(u, h / hr, sun_to_observer_, sun_distance_,
                                                         Jet{deflection_limit_, 0.0});
  // Deflection comes before aberration: the light bends on its way, and only then meets the moving
  // observer.
  const JetVector seen = detail::aberrated(bent, velocity_over_c_, lorentz_, kSunSchwarzschildRadiusAu / sun_distance_);
  return finish(r * seen);
}

// The direction must be a unit vector. Its own rate is zero, so the rates in the result come from
// the observer's motion and the turning axes alone.
Place ApparentContext::star(const Vector3& direction) const {
  const JetVector u = velmor_core::jet::jet(direction, {});
  const JetVector bent =
      detail::deflected(u, u, sun_to_observer_, sun_distance_, Jet{deflection_limit_, 0.0});
  return finish(detail::aberrated(bent, velocity_over_c_, lorentz_, kSunSchwarzschildRadiusAu / sun_distance_));
}

// Shared last step: rotates to the true equator and equinox of date, then tilts by the obliquity
// to the ecliptic.
Place ApparentContext::finish(const JetVector& apparent) const {
  const JetVector tet = rotate(npb_, npb_rate_, apparent);
  // The rotation by +ε about x: (x, y cos ε + z sin ε, z cos ε − y sin ε).
  const Jet ce = velmor_core::jet::cos(obliquity_);
  // Sine and cosine are taken on the jet, so the obliquity's rate reaches the ecliptic rates.
  const Jet se = velmor_core::jet::sin(obliquity_);
  const JetVector ecl{tet.x, ce * tet.y + se * tet.z, ce * tet.z - se * tet.y};
  return Place{{velmor_core::jet::value(tet), velmor_core::jet::rate(tet)},
               {velmor_core::jet::value(ecl), velmor_core::jet::rate(ecl)}};
}

}  // namespace velmor_coords::apparent
