#pragma once
// velmor_ephemeris::ecliptic_cartesian — the fixed rotation between the
// ecliptic and equinox of J2000 as realised by VSOP2013 and the ICRS axes.
//
//   EclipticCartesian{x, y, z}         a vector on the VSOP2013 ecliptic-J2000 axes
//                                      (x to the dynamical equinox, z to the ecliptic pole)
//   v.to_icrs()                        the same vector on ICRS axes, R3(−φ)·R1(−ε)·v
//   EclipticCartesian::from_icrs(X)    the exact transpose
//   CartesianFrame<F>                  what a cartesian frame convertible to and from
//                                      ICRS axes offers; EclipticCartesian is one
//
// The angles are the VSOP2013 frame tie (Simon et al., A&A 557, A49, 2013):
// ε = 84381.41136″, the obliquity of the VSOP2013 ecliptic on the ICRS
// equator, and φ = −0.05188″, the angle about the ICRS pole. The sense of the
// φ rotation is the one of the authors' VSOP2013.f (X = cφ·x − sφ·u,
// Y = sφ·x + cφ·u with u = cε·y − sε·z), which reproduces their published
// ICRS control positions; the opposite sense puts the Earth-Moon barycentre
// 67 km (0.10″) off them. Units pass through unchanged. No state, no errors,
// no allocation.
//
// This lives beside the planetary theory, which turns every evaluation with
// it; the coordinates library takes it from here (it depends on this
// library, never the other way round).

#include <concepts>

#include "velmor_core/matrix/vector3.hpp"

namespace velmor_ephemeris::ecliptic_cartesian {

using velmor_core::matrix::vector3::Vector3;

// The VSOP2013 frame-tie angles, radians (84381.41136″ and −0.05188″). Not
// the IAU 2006 obliquity of J2000 (84381.406″) used for the Moon.
inline constexpr double kTieObliquity = 0.4090926265865962;
inline constexpr double kTieAngle = -2.5152133775962724e-7;

// A cartesian frame that can be turned onto ICRS axes and back.
template <class F>
concept CartesianFrame = requires(const F f, const Vector3 icrs) {
  { f.to_icrs() } -> std::same_as<Vector3>;
  { F::from_icrs(icrs) } -> std::same_as<F>;
};

struct EclipticCartesian {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  Vector3 to_icrs() const;
  static EclipticCartesian from_icrs(const Vector3& icrs);

  bool operator==(const EclipticCartesian&) const = default;
};

static_assert(CartesianFrame<EclipticCartesian>);

}  // namespace velmor_ephemeris::ecliptic_cartesian
