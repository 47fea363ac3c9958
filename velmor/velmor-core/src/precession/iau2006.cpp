#include "velmor_core/precession/iau2006.hpp"

#include "detail/fundamental_args.hpp"

namespace velmor_core::precession::iau2006 {

namespace {

using velmor_core::detail::kArcsecToRad;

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
      (84381.406 + (-46.836769 + (-0.0001831 + (0.00200340 + (-0.000000576 + (-0.0000000434) * t) * t) * t) * t) * t) *
          kArcsecToRad,
  };
}

}  // namespace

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
  const RotationMatrix3 b = fw_angles_to_matrix(b0.gamb, b0.phib, b0.psib, b0.epsa);
  const RotationMatrix3 p = pb.multiply(b.transpose());
  return PrecessionMatrices{b, p, pb};
}

RotationMatrix3 PrecessionIAU2006::npb_matrix_iau2006a(double t, double dpsi, double deps) {
  const FwAngles a = fw_angles(t);
  return fw_angles_to_matrix(a.gamb, a.phib, a.psib + dpsi, a.epsa + deps);
}

}  // namespace velmor_core::precession::iau2006
