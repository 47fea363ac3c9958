#include "velmor_core/cio/locator.hpp"

#include <cmath>
#include <span>

#include <fmt/format.h>

#include "cio/detail/s06_series.hpp"
#include "detail/fundamental_args.hpp"

namespace velmor_core::cio::locator {

namespace {

namespace fa = velmor_core::detail;
using velmor_core::cio::detail::CioTerm;
using velmor_core::errors::MathErrorKind;

constexpr double kMaxCenturies = 20.0;

// Polynomial part of s + XY/2 in arcseconds, t⁰ … t⁵ (IERS Conventions 2010, eq. 5.16).
constexpr double kPoly[6] = {94.00e-6, 3808.65e-6, -122.68e-6, -72574.11e-6, 27.98e-6, 15.62e-6};

// Starts from the polynomial coefficient w and adds the terms last to first
// (the order of SOFA s06, which fixes the last bits).
double with_terms(double w, std::span<const CioTerm> terms, const double (&args)[8]) {
  for (std::size_t i = terms.size(); i-- > 0;) {
    double a = 0.0;
    for (std::size_t j = 0; j < 8; ++j) a += static_cast<double>(terms[i].n[j]) * args[j];
    w += terms[i].s * std::sin(a) + terms[i].c * std::cos(a);
  }
  return w;
}

}  // namespace

std::expected<double, AstroError> CioLocator::calculate(double x, double y) const {
  if (std::fabs(t) > kMaxCenturies) {
    return std::unexpected(
        AstroError::math_error("CIO locator calculation", MathErrorKind::InvalidInput,
                               fmt::format("Time too far from J2000.0 for CIO locator: {:.1f} centuries", t)));
  }
  // IERS 2003 arguments throughout (l′ and D differ slightly from the
  // MHB2000 values that the nutation uses).
  const double args[8] = {fa::fa_l(t),  fa::fa_lp(t), fa::fa_f(t), fa::fa_d(t),
                          fa::fa_om(t), fa::fa_ve(t), fa::fa_e(t), fa::fa_pa(t)};
  const double w0 = with_terms(kPoly[0], detail::kCioTerms0, args);
  const double w1 = with_terms(kPoly[1], detail::kCioTerms1, args);
  const double w2 = with_terms(kPoly[2], detail::kCioTerms2, args);
  const double w3 = with_terms(kPoly[3], detail::kCioTerms3, args);
  const double w4 = with_terms(kPoly[4], detail::kCioTerms4, args);
  const double w5 = kPoly[5];
  return (w0 + (w1 + (w2 + (w3 + (w4 + w5 * t) * t) * t) * t) * t) * fa::kArcsecToRad - x * y / 2.0;
}

}  // namespace velmor_core::cio::locator
