/*
 * Computes nutation angles for a TT instant with one of three core models. Each calculate hands
 * both Julian Date parts to its model; with_core_failure then returns a fixed error text or passes
 * the angles to the with_model callback, which tags them. Only the 2006A route checks the epoch
 * range first.
 */
#include "velmor_time/transforms/nutation.hpp"

#include <cmath>

#include <fmt/format.h>

#include "transforms/detail/core_failure.hpp"
#include "velmor_core/nutation/iau2000a.hpp"
#include "velmor_core/nutation/iau2000b.hpp"
#include "velmor_core/nutation/iau2006a.hpp"

namespace velmor_time::transforms::nutation {

namespace {

using velmor_core::nutation::types::NutationAngles;

// The IAU 2006/2000A series are fitted to a few millennia around J2000.0.
constexpr double kMaxCenturies = 20.0;

// The callback captures the tag by value, so it outlives this call. Tags: 0 for 2000A, 1 for
// 2000B, 2 for 2006A.
auto with_model(std::uint8_t model) {
  return [model](const NutationAngles& a) { return NutationResult{a.dpsi, a.deps, model}; };
}

}  // namespace

std::expected<NutationResult, TimeError> iau2000a::calculate(const TT& tt) {
  return detail::with_core_failure(velmor_core::nutation::iau2000a::NutationIAU2000A::compute(tt.jd1(), tt.jd2()),
                                   "IAU 2000A nutation calculation failed", with_model(0));
}

std::expected<NutationResult, TimeError> iau2000b::calculate(const TT& tt) {
  return detail::with_core_failure(velmor_core::nutation::iau2000b::NutationIAU2000B::compute(tt.jd1(), tt.jd2()),
                                   "IAU 2000B nutation calculation failed", with_model(1));
}

std::expected<NutationResult, TimeError> iau2006a::calculate(const TT& tt) {
  // Called for its range check alone: the model receives the two date parts, not t.
  const auto t = utils::tt_to_centuries(tt);
  if (!t) return std::unexpected(t.error());
  return detail::with_core_failure(velmor_core::nutation::iau2006a::NutationIAU2006A::compute(tt.jd1(), tt.jd2()),
                                   "IAU 2006A nutation calculation failed", with_model(2));
}

std::expected<double, TimeError> utils::tt_to_centuries(const TT& tt) {
  // Taking the epoch off jd1 first keeps the low digits of a small jd2; (2488070.0, 0.0) gives
  // 1.0.
  const double t = ((tt.jd1() - 2451545.0) + tt.jd2()) / 36525.0;
  // Exactly 20 centuries either side still passes.
  if (std::fabs(t) > kMaxCenturies) {
    return std::unexpected(
        TimeError::invalid_epoch(fmt::format("Epoch too far from J2000.0 for nutation model: {:.1f} centuries", t)));
  }
  return t;
}

}  // namespace velmor_time::transforms::nutation
