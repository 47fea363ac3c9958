#pragma once
// velmor_coords::apparent — apparent geocentric places of date, with their
// rates, from one context filled once per instant and applied to any body or
// star (in the manner of SOFA's astrometry context, eraASTROM).
//
//   EpochGeometry{tt, observer, sun}     barycentric states at the instant [AU, AU/day]
//   ApparentContext::create(geometry)    nutation with its rates (IAU 2006/2000A series),
//                                        NPB matrix and its rate, obliquity of date
//   ApparentContext::create(geometry, nutation)   the same with the nutation supplied
//   ApparentContext::create(geometry, nutation, npb)   and the NPB matrix formed from it
//   ApparentContext::create(geometry, nutation, npb, npb_rate)   and its rate too
//   sun_barycentric(tt)                  the Sun about the barycentre (SOFA epv00's series)
//   emission(observer, sun, body_at)     light time: the body when its light left it
//   context.body(emission)               deflection, aberration, NPB, ecliptic of date
//   context.star(direction)              the same for a source at infinity
//
// The chain (IERS Conventions 2010, ch. 5 and 7; the SOFA routines ld, ldsun,
// ab, pnm06a, obl06):
//  1. light time: τ = |B(t − τ) − E(t)| / c by fixed-point iteration, B the
//     body's barycentric position, E the observer's (at most 8 refinements,
//     to 1e-15 day);
//  2. light deflection by the Sun at finite distance (SOFA ld): the body's
//     direction from the Sun q, the observer's e and distance em, the
//     limiter 1e-6 / max(1, em²) of SOFA ldsun. A body between the observer
//     and the Sun (the Moon) is bent by micro-arcseconds; a body behind the
//     Sun whose light passes within 0.2–0.3 of the Sun's radius of its centre
//     (0.18 for Mars, 0.25 for Jupiter; it is hidden by the disc there) is
//     bent by the limiter's value, the bending at that distance. The Sun
//     itself (a body within the Sun's radius of its centre) is not bent. A
//     star takes q = p (SOFA ldsun);
//  3. stellar aberration (SOFA ab) with the observer's barycentric velocity
//     and the Sun's potential at the observer;
//  4. the IAU 2006/2000A bias-precession-nutation matrix to the true equator
//     and equinox of date (SOFA pnm06a);
//  5. the rotation by the true obliquity εA + Δε to the ecliptic of date.
// Beyond 20 Julian centuries from J2000.0, where the nutation series is not
// used, steps 4 and 5 take no nutation: the IAU 2006 precession alone to the
// mean equator and equinox of date, and the mean obliquity.
//
// Rates: every step is carried on value-and-rate jets (velmor_core::jet), so
// the rate is the exact derivative of the apparent place for the states'
// velocities: light time's own rate (the factor 1 − dτ/dt), the change of
// aberration with the observer's acceleration (−GM☉ e/em³, the Sun's pull
// alone), of the deflection with the geometry, and the rotation of the
// equator, equinox and ecliptic of date (the rates of the precession angles,
// of the nutation and of the obliquity).
//
// Invariants:
//  1. A context never changes after create; it serves any number of bodies
//     at its instant, from any thread.
//  2. The same geometry and nutation give the same places to the last bit,
//     whichever ephemeris filled them.

#include <cmath>
#include <expected>
#include <optional>

#include "velmor_core/constants.hpp"
#include "velmor_core/jet.hpp"
#include "velmor_core/matrix/rotation_matrix.hpp"
#include "velmor_core/matrix/vector3.hpp"
#include "velmor_core/nutation/types.hpp"
#include "velmor_time/scales/tt.hpp"

namespace velmor_coords::apparent {

using velmor_core::matrix::rotation_matrix::RotationMatrix3;
using velmor_core::matrix::vector3::Vector3;
using velmor_core::nutation::types::NutationRates;
using velmor_time::scales::tt::TT;

// A position and velocity on BCRS (ICRS-aligned) axes [AU, AU/day].
struct State {
  Vector3 position;
  Vector3 velocity;
  bool operator==(const State&) const = default;
};

// What a context is filled from: the instant, the observer (the geocentre)
// and the Sun, both relative to the solar-system barycentre at that instant.
struct EpochGeometry {
  TT tt;
  State observer;
  State sun;
};

// The Sun relative to the solar-system barycentre [AU, AU/day, BCRS axes]:
// the barycentre-to-Sun series of SOFA epv00 (Bretagnon & Francou's fit to
// DE405), t the TT date in Julian years standing in for TDB. About 1e-7 AU
// and 1e-9 AU/day (a few mm/s) from DE405 over 1900–2100; outside it the
// giant planets' terms drift slowly (no range is refused). For analytic
// ephemerides, which are heliocentric.
State sun_barycentric(const TT& tt);

// The body as the light now arriving left it, at t − τ.
struct Emission {
  double light_time = 0.0;  // τ [day]
  State geocentric;         // B(t − τ) − E(t), and its rate d/dt
  State heliocentric;       // B(t − τ) − S(t), and its rate
  State body;               // B(t − τ) and its velocity as the ephemeris gave them
};

// An apparent place and its rate: the apparent direction times the
// geometric distance |B(t − τ) − E(t)| (1 for a star) [AU, AU/day].
struct Place {
  State true_equator;  // true equator and equinox of date
  State ecliptic;      // ecliptic of date
};

class ApparentContext {
 public:
  // Nutation and its rates from the IAU 2006/2000A series; none beyond 20
  // Julian centuries of TT from J2000.0.
  static ApparentContext create(const EpochGeometry& geometry);
  // The same with the nutation supplied (Δψ, Δε and their rates per Julian
  // century), or none.
  static ApparentContext create(const EpochGeometry& geometry, const std::optional<NutationRates>& nutation);
  // The same with the matrix the caller formed from that nutation
  // (PrecessionIAU2006::npb_matrix_iau2006a at the geometry's TT, zeros for
  // none), so that one instant's matrix is formed once.
  static ApparentContext create(const EpochGeometry& geometry, const std::optional<NutationRates>& nutation,
                                const RotationMatrix3& npb);
  // The same with the matrix's rate per Julian century as well
  // (PrecessionIAU2006::npb_matrix_with_rate_iau2006a forms both at once).
  static ApparentContext create(const EpochGeometry& geometry, const std::optional<NutationRates>& nutation,
                                const RotationMatrix3& npb, const RotationMatrix3& npb_rate_per_century);

  const EpochGeometry& geometry() const { return geometry_; }
  bool has_nutation() const { return has_nutation_; }
  const NutationRates& nutation() const { return nutation_; }  // zeros without nutation
  const RotationMatrix3& npb() const { return npb_; }          // BCRS → true equator of date
  double obliquity() const { return obliquity_.v; }           // true (or mean) obliquity [rad]

  Place body(const Emission& emission) const;
  // A source at infinity in the unit direction u on BCRS axes.
  Place star(const Vector3& direction) const;

 private:
  ApparentContext() = default;

  Place finish(const velmor_core::jet::JetVector& apparent) const;

  EpochGeometry geometry_{TT(velmor_core::constants::kJ2000, 0.0), {}, {}};
  bool has_nutation_ = false;
  NutationRates nutation_{};
  RotationMatrix3 npb_{};
  RotationMatrix3 npb_rate_{};  // per day
  velmor_core::jet::Jet obliquity_{};           // rate per day
  velmor_core::jet::JetVector sun_to_observer_{};  // unit vector e
  velmor_core::jet::Jet sun_distance_{};         // em [AU]
  velmor_core::jet::JetVector velocity_over_c_{};  // v = V/c, rate A/c
  velmor_core::jet::Jet lorentz_{};              // √(1 − |v|²)
  double deflection_limit_ = 0.0;
};

// Light time at an instant, for the observer and the Sun there: body_at(offset) gives the body's
// barycentric State at the instant plus `offset` days (0, then −τ; the caller
// keeps its own two-part date), or an error that is passed on.
// τ₀ = |B(t) − E(t)|/c; then up to 8 times B(t − τ), τ′ = |B(t − τ) − E(t)|/c,
// ending when |τ′ − τ| < 1e-15 day; the last B evaluated is the emission (its
// τ the one it was taken at). Rates: dτ/dt = u·(V_B − V_E) / (c + u·V_B), u
// the unit direction to B.
template <class BodyAt>
auto emission(const State& observer, const State& sun, BodyAt&& body_at)
    -> std::expected<Emission, typename decltype(body_at(0.0))::error_type> {
  using velmor_core::constants::kSpeedOfLightAuPerDay;
  const EpochGeometry g{TT(0.0, 0.0), observer, sun};
  auto b = body_at(0.0);
  if (!b) return std::unexpected(b.error());
  double tau = norm(b->position - g.observer.position) / kSpeedOfLightAuPerDay;
  double used = 0.0;
  for (int i = 0; i < 8; ++i) {
    used = tau;
    b = body_at(-tau);
    if (!b) return std::unexpected(b.error());
    const double next = norm(b->position - g.observer.position) / kSpeedOfLightAuPerDay;
    if (std::fabs(next - tau) < 1e-15) break;
    tau = next;
  }
  const Vector3 p = b->position - g.observer.position;
  const double r = norm(p);
  double factor = 1.0;
  if (r != 0.0) {
    const Vector3 u = p / r;
    factor = 1.0 - dot(u, b->velocity - g.observer.velocity) / (kSpeedOfLightAuPerDay + dot(u, b->velocity));
  }
  const Vector3 v = b->velocity * factor;
  return Emission{used, {p, v - g.observer.velocity}, {b->position - g.sun.position, v - g.sun.velocity}, *b};
}

}  // namespace velmor_coords::apparent
