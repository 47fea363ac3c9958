/*
 * Computes the rotations between the celestial and terrestrial frames and the Earth rotation angle
 * joining them. gcrs_to_cirs chains nutation, the combined precession matrix and the CIO solution,
 * each fed by the step before; earth_rotation_angle gets ΔT from the EOP values and passes it
 * through shifted_ut1.
 */
#include "frames/celestial_chain.hpp"

#include "velmor_coords/frames/tirs.hpp"
#include "velmor_core/cio.hpp"
#include "velmor_core/constants.hpp"
#include "velmor_core/precession/iau2006.hpp"
#include "velmor_time/transforms/nutation.hpp"
#include "velmor_time/transforms/rotation.hpp"

namespace velmor_coords::frames::chain {

std::expected<RotationMatrix3, CoordError> gcrs_to_cirs(const TT& epoch) {
  const auto nutation = velmor_time::transforms::nutation::iau2006a::calculate(epoch);
  if (!nutation) {
    return std::unexpected(
        CoordError::core_calculation("Nutation calculation failed: " + velmor_time::display(nutation.error())));
  }
  // Subtracting J2000.0 from jd1 first keeps the small part's digits; the result is in Julian
  // centuries.
  const double t = ((epoch.jd1() - 2451545.0) + epoch.jd2()) / 36525.0;
  const RotationMatrix3 npb =
      velmor_core::precession::iau2006::PrecessionIAU2006::npb_matrix_iau2006a(t, nutation->dpsi, nutation->deps);
  const auto cio = velmor_core::cio::CioSolution::calculate(npb, t);
  if (!cio) {
    return std::unexpected(
        CoordError::core_calculation("CIO calculation failed: " + velmor_core::errors::display(cio.error())));
  }
  return velmor_core::cio::gcrs_to_cirs_matrix(cio->cip.x, cio->cip.y, cio->s);
}

velmor_time::scales::ut1::UT1 shifted_ut1(const TT& epoch, double seconds) {
  const double days = seconds / 86400.0;
  // Subtracting from the smaller part loses fewer digits: (2451545.0, 0.25) less 69 s becomes
  // (2451545.0, 0.2492014).
  if (std::fabs(epoch.jd1()) > std::fabs(epoch.jd2())) {
    return velmor_time::scales::ut1::UT1(epoch.jd1(), epoch.jd2() - days);
  }
  return velmor_time::scales::ut1::UT1(epoch.jd1() - days, epoch.jd2());
}

std::expected<double, CoordError> earth_rotation_angle(const TT& epoch, const EopParameters& eop) {
  const auto delta_t = tirs::TIRSPosition::compute_delta_t(epoch, eop);
  if (!delta_t) return std::unexpected(delta_t.error());
  const auto era = velmor_time::transforms::rotation::earth_rotation_angle(shifted_ut1(epoch, *delta_t));
  if (!era) return std::unexpected(CoordError::from_time(era.error()));
  return *era;
}

RotationMatrix3 polar_motion(const EopParameters& eop) {
  using velmor_core::constants::kArcsecToRad;
  RotationMatrix3 w = RotationMatrix3::identity();
  // Each call multiplies on the left, so s_prime acts first; the order matters because rotations
  // do not commute.
  w.rotate_z(eop.s_prime);
  w.rotate_y(-(eop.xp * kArcsecToRad));
  w.rotate_x(-(eop.yp * kArcsecToRad));
  return w;
}

}  // namespace velmor_coords::frames::chain
