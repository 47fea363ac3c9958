// TAI ↔ TT (fixed 32.184 s) and TT ↔ TCG (IAU 2000 Resolution B1.9), the
// arithmetic of SOFA taitt, tttai, tttcg and tcgtt. Each changes only the part
// of smaller magnitude.

#include <cmath>

#include "scales/detail/calendar.hpp"
#include "velmor_time/scales/tai.hpp"
#include "velmor_time/scales/tcg.hpp"
#include "velmor_time/scales/tt.hpp"

namespace velmor_time::scales {

namespace {

// L_G: 1 − d(TT)/d(TCG), IAU 2000 Resolution B1.9 (exact by definition).
constexpr double kLg = 6.969290134e-10;
// The TT-to-TCG rate L_G / (1 − L_G) = 6.9692901388571e-10.
constexpr double kLgTtToTcg = kLg / (1.0 - kLg);
// 1977 January 1.0 TAI as a TT Modified Julian Date: 43144 + 32.184 s.
constexpr double kTcgEpochMjd = 43144.0 + detail::kTtMinusTaiDays;

julian::JulianDate add_to_smaller(julian::JulianDate jd, double days) {
  if (std::fabs(jd.jd1) > std::fabs(jd.jd2)) return {jd.jd1, jd.jd2 + days};
  return {jd.jd1 + days, jd.jd2};
}

}  // namespace

std::expected<tt::TT, TimeError> tai::TAI::to_tt() const {
  return tt::TT(add_to_smaller(julian_date(), detail::kTtMinusTaiDays));
}

std::expected<tai::TAI, TimeError> tt::TT::to_tai() const {
  return tai::TAI(add_to_smaller(julian_date(), -detail::kTtMinusTaiDays));
}

std::expected<tcg::TCG, TimeError> tai::TAI::to_tcg() const {
  const julian::JulianDate t = add_to_smaller(julian_date(), detail::kTtMinusTaiDays);
  if (std::fabs(t.jd1) > std::fabs(t.jd2)) {
    return tcg::TCG(t.jd1, t.jd2 + ((t.jd1 - detail::kMjdZero) + (t.jd2 - kTcgEpochMjd)) * kLgTtToTcg);
  }
  return tcg::TCG(t.jd1 + ((t.jd2 - detail::kMjdZero) + (t.jd1 - kTcgEpochMjd)) * kLgTtToTcg, t.jd2);
}

std::expected<tai::TAI, TimeError> tcg::TCG::to_tai() const {
  const double g1 = jd1();
  const double g2 = jd2();
  const tt::TT t = std::fabs(g1) > std::fabs(g2)
                       ? tt::TT(g1, g2 - ((g1 - detail::kMjdZero) + (g2 - kTcgEpochMjd)) * kLg)
                       : tt::TT(g1 - ((g2 - detail::kMjdZero) + (g1 - kTcgEpochMjd)) * kLg, g2);
  return t.to_tai();
}

}  // namespace velmor_time::scales
