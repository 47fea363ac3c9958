#include "velmor_core/precession/iau2000.hpp"

#include <cmath>

#include "detail/fundamental_args.hpp"

namespace velmor_core::precession::iau2000 {

namespace {

using velmor_core::detail::kArcsecToRad;
using velmor_core::matrix::rotation_matrix::RotationMatrix3;

// J2000.0 obliquity of the IAU 1976 model, 84381.448″.
constexpr double kEps0 = 84381.448 * kArcsecToRad;

// IAU 2000 frame bias (IERS Conventions 2003, Chapter 5; SOFA bi00): the
// bias in longitude and obliquity and the ICRS right-ascension offset of the
// J2000.0 equinox.
constexpr double kDpsiBias = -0.041775 * kArcsecToRad;
constexpr double kDepsBias = -0.0068192 * kArcsecToRad;
constexpr double kDra0 = -0.0146 * kArcsecToRad;

// IAU 2000 corrections to the Lieske precession rates (SOFA pr00).
constexpr double kPrecorLongitude = -0.29965 * kArcsecToRad;
constexpr double kPrecorObliquity = -0.02524 * kArcsecToRad;

}  // namespace

std::expected<PrecessionMatrices, AstroError> PrecessionIAU2000::compute(double t) {
  // Lieske et al. (1977) angles, with the IAU 2000 rate corrections added.
  const double psia77 = (5038.7784 + (-1.07259 + (-0.001147) * t) * t) * t * kArcsecToRad;
  const double oma77 = kEps0 + ((0.05127 + (-0.007726) * t) * t) * t * kArcsecToRad;
  const double chia = (10.5526 + (-2.38064 + (-0.001125) * t) * t) * t * kArcsecToRad;
  const double psia = psia77 + kPrecorLongitude * t;
  const double oma = oma77 + kPrecorObliquity * t;

  RotationMatrix3 b = RotationMatrix3::identity();
  b.rotate_z(kDra0);
  b.rotate_y(kDpsiBias * std::sin(kEps0));
  b.rotate_x(-kDepsBias);

  RotationMatrix3 p = RotationMatrix3::identity();
  p.rotate_x(kEps0);
  p.rotate_z(-psia);
  p.rotate_x(-oma);
  p.rotate_z(chia);

  const RotationMatrix3 pb = p.multiply(b);
  return PrecessionMatrices{b, p, pb};
}

}  // namespace velmor_core::precession::iau2000
