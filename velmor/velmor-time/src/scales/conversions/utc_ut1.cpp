// UTC ↔ UT1 for a given UT1−UTC (DUT1): SOFA utcut1 and ut1utc, and a route
// from UT1 to UTC through TAI.

#include "velmor_time/scales/conversions/utc_ut1.hpp"

#include <algorithm>
#include <cmath>

#include "scales/detail/calendar.hpp"
#include "velmor_time/scales/common.hpp"
#include "velmor_time/scales/conversions/utc_tai.hpp"
#include "velmor_time/scales/tai.hpp"

namespace velmor_time::scales {

using common::get_tai_utc_offset;
using conversions::utc_tai::julian_to_calendar;

namespace conversions::utc_ut1 {

std::expected<double, TimeError> adjust_dut1_for_leap_second(double ut1_big, double ut1_small, double dut1_seconds) {
  // Look for a jump of TAI−UTC between neighbouring days from the day before
  // to three days after: UT1 and UTC differ by under a second, so a leap
  // that affects this instant shows up in that window.
  double dut1 = dut1_seconds;
  double previous = 0.0;
  for (int i = -1; i <= 3; ++i) {
    const auto date = julian_to_calendar(ut1_big, ut1_small + static_cast<double>(i));
    if (!date) return std::unexpected(date.error());
    const double dats = get_tai_utc_offset(date->year, date->month, date->day, 0.0);
    if (i == -1) previous = dats;
    const double ddats = dats - previous;
    if (std::fabs(ddats) >= 0.5) {
      // A DUT1 given on the far side of the leap is brought to its value before it.
      if (ddats * dut1 >= 0.0) dut1 -= ddats;
      // UT1 at the start of the UTC day that ends in the leap second.
      const double us1 = detail::kMjdZero;
      const double us2 =
          (static_cast<double>(detail::modified_julian_day(date->year, date->month, date->day)) - 1.0) +
          dut1 / detail::kSecondsPerDay;
      const double du = (ut1_small - us2) + (ut1_big - us1);
      if (du > 0.0) {
        // Ramp DUT1 across the stretched day so UTC runs smoothly into the next.
        const double fd = du * detail::kSecondsPerDay / (detail::kSecondsPerDay + ddats);
        dut1 += ddats * std::min(fd, 1.0);
      }
      break;
    }
    previous = dats;
  }
  return dut1;
}

}  // namespace conversions::utc_ut1

std::expected<ut1::UT1, TimeError> utc::UTC::to_ut1_with_dut1(double dut1_seconds) const {
  const auto tai = conversions::utc_tai::utc_to_tai(jd1(), jd2());
  if (!tai) return std::unexpected(tai.error());
  const auto date = julian_to_calendar(jd1(), jd2());
  if (!date) return std::unexpected(date.error());
  // TAI−UTC at the instant itself (SOFA utcut1 reads it at 0 h; the two
  // differ only on the drifting rows before 1972).
  const double dat = get_tai_utc_offset(date->year, date->month, date->day, date->fraction);
  const double d = (dut1_seconds - dat) / detail::kSecondsPerDay;
  if (std::fabs(tai->jd1) > std::fabs(tai->jd2)) return ut1::UT1(tai->jd1, tai->jd2 + d);
  return ut1::UT1(tai->jd1 + d, tai->jd2);
}

std::expected<utc::UTC, TimeError> ut1::UT1::to_utc_with_dut1(double dut1_seconds) const {
  const bool big1 = std::fabs(jd1()) >= std::fabs(jd2());
  const double a = big1 ? jd1() : jd2();
  const double b = big1 ? jd2() : jd1();
  const auto dut1 = conversions::utc_ut1::adjust_dut1_for_leap_second(a, b, dut1_seconds);
  if (!dut1) return std::unexpected(dut1.error());
  const double small = b - *dut1 / detail::kSecondsPerDay;
  if (big1) return utc::UTC(a, small);
  return utc::UTC(small, a);
}

std::expected<utc::UTC, TimeError> ut1::UT1::to_utc_via_tai_with_dut1(double dut1_seconds) const {
  const auto date = julian_to_calendar(jd1(), jd2());
  if (!date) return std::unexpected(date.error());
  // TAI−UTC of the UT1 date: near a leap second this differs from
  // to_utc_with_dut1, which ramps DUT1 instead.
  const double dat = get_tai_utc_offset(date->year, date->month, date->day, date->fraction);
  const double d = (dut1_seconds - dat) / detail::kSecondsPerDay;
  const double t1 = std::fabs(jd1()) > std::fabs(jd2()) ? jd1() : jd1() - d;
  const double t2 = std::fabs(jd1()) > std::fabs(jd2()) ? jd2() - d : jd2();
  return tai::TAI(t1, t2).to_utc();
}

}  // namespace velmor_time::scales
