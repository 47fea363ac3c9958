/*
 * Computes the bias, precession and combined matrices for a TT instant with the IAU 2000 or IAU
 * 2006 core model, tagging the result with the model used and replacing a core error by a fixed
 * text.
 */
#include "velmor_time/transforms/precession.hpp"

#include "transforms/detail/core_failure.hpp"
#include "velmor_core/precession/iau2000.hpp"
#include "velmor_core/precession/iau2006.hpp"

namespace velmor_time::transforms::precession {

namespace {

using velmor_core::precession::types::PrecessionMatrices;

// Tags are 1 for IAU 2000 and 2 for IAU 2006; 0 is not used here.
auto with_model(std::uint8_t model) {
  return [model](const PrecessionMatrices& m) {
    return PrecessionResult{m.bias, m.precession, m.bias_precession, model};
  };
}

}  // namespace

std::expected<PrecessionResult, TimeError> iau2000::calculate(const TT& tt) {
  // This model takes Julian centuries from J2000.0, not date parts: (2469807.5, 0.0) gives 0.5.
  const double t = ((tt.jd1() + tt.jd2()) - 2451545.0) / 36525.0;
  return detail::with_core_failure(velmor_core::precession::iau2000::PrecessionIAU2000::compute(t),
                                   "IAU 2000 precession calculation failed", with_model(1));
}

std::expected<PrecessionResult, TimeError> iau2006::calculate(const TT& tt) {
  return detail::with_core_failure(velmor_core::precession::iau2006::PrecessionIAU2006::compute(tt.jd1(), tt.jd2()),
                                   "IAU 2006 precession calculation failed", with_model(2));
}

}  // namespace velmor_time::transforms::precession
