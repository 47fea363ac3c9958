/*
 * Builds the bias, precession and combined matrices from four angles that are polynomials in
 * Julian centuries from J2000.0. The npb functions add nutation to the last two angles and apply
 * the same four rotations. For rates, every matrix element travels through those rotations as a
 * value with its derivative. The order and signs of the rotations in fw_angles_to_matrix and
 * npb_matrix_with_rate_iau2006a must therefore agree.
 */
#include "velmor_core/precession/iau2006.hpp"

#include <array>

#include "detail/fundamental_args.hpp"
#include "velmor_core/jet.hpp"

namespace velmor_core::precession::iau2006 {

namespace {

using velmor_core::detail::kArcsecToRad;

// Holds radians when filled by fw_angles and radians per century when filled by fw_rates, in the
// same field order.
struct FwAngles {
  double gamb, phib, psib, epsa;
};

// The P03 Fukushima-Williams angles and the IAU 2006 mean obliquity
// (Hilton et al. 2006, Table 1; SOFA pfw06 and obl06), arcsecond quintics by
// Horner's rule from t⁵.
FwAngles fw_angles(double t) {
  return {
      (-0.052928 + (10.556378 + (0.4932044 + (-0.00031238 + (-0.000002788 + (0.0000000260) * t) * t) * t) * t) * t) *
          kArcsecToRad,
      (84381.412819 + (-46.811016 + (0.0511268 + (0.00053289 + (-0.000000440 + (-0.0000000176) * t) * t) * t) * t) * t) *
          kArcsecToRad,
      (-0.041775 + (5038.481484 + (1.5584175 + (-0.00018522 + (-0.000026452 + (-0.0000000148) * t) * t) * t) * t) * t) *
          kArcsecToRad,
      mean_obliquity_iau2006(t),
  };
}

// The rates of the four angles [rad per Julian century]: the quintics' derivatives.
FwAngles fw_rates(double t) {
  // Each coefficient of tⁿ is multiplied by n and the constant drops out: 0.4932044·t² in gamb
  // becomes 2·0.4932044·t here. A changed coefficient in fw_angles must be changed here too.
  return {
      (10.556378 + (2.0 * 0.4932044 + (3.0 * -0.00031238 + (4.0 * -0.000002788 + (5.0 * 0.0000000260) * t) * t) * t) * t) *
          kArcsecToRad,
      (-46.811016 + (2.0 * 0.0511268 + (3.0 * 0.00053289 + (4.0 * -0.000000440 + (5.0 * -0.0000000176) * t) * t) * t) * t) *
          kArcsecToRad,
      (5038.481484 + (2.0 * 1.5584175 + (3.0 * -0.00018522 + (4.0 * -0.000026452 + (5.0 * -0.0000000148) * t) * t) * t) * t) *
          kArcsecToRad,
      mean_obliquity_rate_iau2006(t),
  };
}

// M ← R(angle)·M on value-and-rate pairs, the same element updates as
// RotationMatrix3::rotate_x / rotate_z.
using JetMatrix = std::array<std::array<jet::Jet, 3>, 3>;

void jet_rotate_x(JetMatrix& m, jet::Jet angle) {
  const jet::Jet s = jet::sin(angle);
  const jet::Jet c = jet::cos(angle);
  for (std::size_t j = 0; j < 3; ++j) {
    // Both old elements are copied first, because the second update still needs row 1 as it was
    // before the first one overwrote it.
    const jet::Jet a1 = m[1][j];
    const jet::Jet a2 = m[2][j];
    m[1][j] = c * a1 + s * a2;
    m[2][j] = c * a2 - s * a1;
  }
}

void jet_rotate_z(JetMatrix& m, jet::Jet angle) {
  const jet::Jet s = jet::sin(angle);
  const jet::Jet c = jet::cos(angle);
  for (std::size_t j = 0; j < 3; ++j) {
    const jet::Jet a0 = m[0][j];
    const jet::Jet a1 = m[1][j];
    m[0][j] = c * a0 + s * a1;
    m[1][j] = c * a1 - s * a0;
  }
}

}  // namespace

// Each call multiplies from the left, so the gamb rotation acts first on a vector and the eps
// rotation last. Rotations about different axes do not commute, so the calls cannot be reordered.
RotationMatrix3 PrecessionIAU2006::fw_angles_to_matrix(double gamb, double phib, double psi, double eps) {
  RotationMatrix3 r = RotationMatrix3::identity();
  r.rotate_z(gamb);
  r.rotate_x(phib);
  r.rotate_z(-psi);
  r.rotate_x(-eps);
  return r;
}

std::expected<PrecessionMatrices, AstroError> PrecessionIAU2006::compute(double jd1, double jd2) {
  const double t = ((jd1 - 2451545.0) + jd2) / 36525.0;
  const FwAngles a = fw_angles(t);
  const RotationMatrix3 pb = fw_angles_to_matrix(a.gamb, a.phib, a.psib, a.epsa);
  // The frame bias is the same rotation at t = 0.
  const FwAngles b0 = fw_angles(0.0);
  // The angles do not vanish at t = 0: gamb is -0.052928″ and psib -0.041775″, and these constants
  // make up the bias.
  const RotationMatrix3 b = fw_angles_to_matrix(b0.gamb, b0.phib, b0.psib, b0.epsa);
  // From pb = p·b follows p = pb·bᵀ, as the transpose of a rotation is its inverse.
  const RotationMatrix3 p = pb.multiply(b.transpose());
  return PrecessionMatrices{b, p, pb};
}

RotationMatrix3 PrecessionIAU2006::npb_matrix_iau2006a(double t, double dpsi, double deps) {
  const FwAngles a = fw_angles(t);
  // Nutation enters as additions to psib and epsa, so one set of four rotations gives bias,
  // precession and nutation together.
  return fw_angles_to_matrix(a.gamb, a.phib, a.psib + dpsi, a.epsa + deps);
}

PrecessionIAU2006::MatrixWithRate PrecessionIAU2006::npb_matrix_with_rate_iau2006a(double t, double dpsi, double deps,
                                                                                  double dpsi_rate, double deps_rate) {
  const FwAngles a = fw_angles(t);
  const FwAngles r = fw_rates(t);
  JetMatrix m{};
  // Starts from the identity, whose elements are constant and so have rate 0.
  for (std::size_t i = 0; i < 3; ++i) m[i][i] = {1.0, 0.0};
  jet_rotate_z(m, {a.gamb, r.gamb});
  jet_rotate_x(m, {a.phib, r.phib});
  // The pair is negated as a whole, so the rate changes sign along with the angle.
  jet_rotate_z(m, -jet::Jet{a.psib + dpsi, r.psib + dpsi_rate});
  jet_rotate_x(m, -jet::Jet{a.epsa + deps, r.epsa + deps_rate});
  MatrixWithRate out;
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      out.matrix.elements[i][j] = m[i][j].v;
      out.rate.elements[i][j] = m[i][j].d;
    }
  }
  return out;
}

RotationMatrix3 PrecessionIAU2006::npb_matrix_rate_iau2006a(double t, double dpsi, double deps, double dpsi_rate,
                                                            double deps_rate) {
  // Computes the matrix as well and drops it; callers that need both save work by using
  // npb_matrix_with_rate_iau2006a.
  return npb_matrix_with_rate_iau2006a(t, dpsi, deps, dpsi_rate, deps_rate).rate;
}

// At t = 0 only the constant remains: 84381.406″, about 23.43928°.
double mean_obliquity_iau2006(double t) {
  return (84381.406 + (-46.836769 + (-0.0001831 + (0.00200340 + (-0.000000576 + (-0.0000000434) * t) * t) * t) * t) * t) *
         kArcsecToRad;
}

// Term-by-term derivative of mean_obliquity_iau2006, in radians per century; the two sets of
// coefficients must stay in step.
double mean_obliquity_rate_iau2006(double t) {
  return (-46.836769 + (2.0 * -0.0001831 + (3.0 * 0.00200340 + (4.0 * -0.000000576 + (5.0 * -0.0000000434) * t) * t) * t) * t) *
         kArcsecToRad;
}

}  // namespace velmor_core::precession::iau2006
