/*
 * Adjusts the IAU 2000A nutation by small relative factors, one constant and one growing linearly
 * with time, for the angles alone or with their rates. An error from the base model is passed on
 * unchanged.
 */
#include "velmor_core/nutation/iau2006a.hpp"

#include "velmor_core/nutation/iau2000a.hpp"

namespace velmor_core::nutation::iau2006a {

std::expected<NutationAngles, AstroError> NutationIAU2006A::compute(double jd1, double jd2) {
  const double t = ((jd1 - 2451545.0) + jd2) / 36525.0;
  // Secular J2 decrease (−2.7774e-6/cy) and the P03 obliquity scale (0.4697e-6).
  const double fj2 = -2.7774e-6 * t;
  auto base = iau2000a::NutationIAU2000A::compute(jd1, jd2);
  if (!base) return std::unexpected(base.error());
  const double dp = base->dpsi;
  const double de = base->deps;
  // Only longitude takes the constant factor. At t = 1 it is scaled by 1 - 2.3077e-6, obliquity by
  // 1 - 2.7774e-6.
  return NutationAngles{dp + dp * (0.4697e-6 + fj2), de + de * fj2};
}

NutationRates NutationIAU2006A::compute_with_rates(double jd1, double jd2) {
  const double t = ((jd1 - 2451545.0) + jd2) / 36525.0;
  const double fj2 = -2.7774e-6 * t;
  const NutationRates b = iau2000a::NutationIAU2000A::compute_with_rates(jd1, jd2);
  // The factors vary with time, so each rate gains -2.7774e-6 times the unscaled angle.
  return NutationRates{b.dpsi + b.dpsi * (0.4697e-6 + fj2), b.deps + b.deps * fj2,
                       b.dpsi_rate * (1.0 + 0.4697e-6 + fj2) - 2.7774e-6 * b.dpsi,
                       b.deps_rate * (1.0 + fj2) - 2.7774e-6 * b.deps};
}

}  // namespace velmor_core::nutation::iau2006a
