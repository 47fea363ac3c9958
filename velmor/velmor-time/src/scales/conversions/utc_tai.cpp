// Julian date to calendar (SOFA jd2cal) and UTC ↔ TAI (SOFA utctai, taiutc).

#include "velmor_time/scales/conversions/utc_tai.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform_base/number_text.hpp"
#include "scales/detail/calendar.hpp"
#include "velmor_time/scales/common.hpp"
#include "velmor_time/scales/tai.hpp"
#include "velmor_time/scales/utc.hpp"

namespace velmor_time::scales::conversions::utc_tai {

namespace {

// Valid range of julian_to_calendar [JD]: −68569.5 is 4900 March 1 BC
// (day number 0 of the Gregorian algorithm), 1e9 a generous upper bound.
constexpr double kMinJd = -68569.5;
constexpr double kMaxJd = 1e9;
// Parts beyond 2^62 in magnitude cannot be rounded into a 64-bit day count.
constexpr double kMaxPart = 4611686018427387904.0;
constexpr double kEpsilon = 2.220446049250313e-16;  // DBL_EPSILON, 2^-52

// Nearest whole number, halves away from zero, as SOFA's dnint forms it
// (below 0.5 in magnitude gives 0).
double round_half_away(double a) {
  if (std::fabs(a) < 0.5) return 0.0;
  return a < 0.0 ? std::ceil(a - 0.5) : std::floor(a + 0.5);
}

}  // namespace

std::expected<CalendarDate, TimeError> julian_to_calendar(double jd1, double jd2) {
  const double dj = jd1 + jd2;
  // The negated form also refuses NaN, which the bare range test lets through.
  if (!(dj >= kMinJd && dj <= kMaxJd) || !(std::fabs(jd1) < kMaxPart) || !(std::fabs(jd2) < kMaxPart)) {
    return std::unexpected(TimeError::conversion_error("Julian Date " + platform_base::plain_decimal(dj) +
                                                       " out of valid range [" + platform_base::plain_decimal(kMinJd) +
                                                       ", " + platform_base::plain_decimal(kMaxJd) + "]"));
  }

  // Whole days and remainders in [−0.5, 0.5].
  const double d1 = round_half_away(jd1);
  const double d2 = round_half_away(jd2);
  std::int64_t jd = static_cast<std::int64_t>(d1) + static_cast<std::int64_t>(d2);
  const double remainders[2] = {jd1 - d1, jd2 - d2};

  // F = 0.5 + f1 + f2 by compensated (Kahan–Babuška, Klein 2006) summation,
  // s the running sum and c its correction.
  double s = 0.5;
  double c = 0.0;
  for (const double x : remainders) {
    const double t = s + x;
    c += std::fabs(s) >= std::fabs(x) ? (s - t) + x : (x - t) + s;
    s = t;
    if (s >= 1.0) {
      ++jd;
      s -= 1.0;
    }
  }
  double f = s + c;
  c = f - s;

  if (f < 0.0) {
    f = s + 1.0;
    c += (1.0 - f) + s;
    s = f;
    f = s + c;
    c = f - s;
    --jd;
  }

  // A fraction that rounds to a whole day belongs to the next date, fraction 0.
  if ((f - 1.0) >= -kEpsilon / 4.0) {
    const double t = s - 1.0;
    c += (s - t) - 1.0;
    s = t;
    f = s + c;
    if (-kEpsilon / 2.0 < f) {
      ++jd;
      f = std::max(f, 0.0);
    }
  }

  // Gregorian calendar date of day number jd (Fliegel–Van Flandern; with
  // jd ≤ 1e9 + 1 every product stays below 2^43).
  std::int64_t l = jd + 68569;
  const std::int64_t n = (4 * l) / 146097;
  l -= (146097 * n + 3) / 4;
  const std::int64_t i = (4000 * (l + 1)) / 1461001;
  l -= (1461 * i) / 4 - 31;
  const std::int64_t k = (80 * l) / 2447;
  const auto day = static_cast<std::int32_t>(l - (2447 * k) / 80);
  l = k / 11;
  const auto month = static_cast<std::int32_t>(k + 2 - 12 * l);
  const auto year = static_cast<std::int32_t>(100 * (n - 49) + i + l);
  return CalendarDate{year, month, day, f};
}

std::expected<julian::JulianDate, TimeError> utc_to_tai(double utc1, double utc2) {
  using common::get_tai_utc_offset;
  const bool big1 = std::fabs(utc1) >= std::fabs(utc2);
  const double a = big1 ? utc1 : utc2;
  const double b = big1 ? utc2 : utc1;

  const auto date = julian_to_calendar(a, b);
  if (!date) return std::unexpected(date.error());
  const double dat0 = get_tai_utc_offset(date->year, date->month, date->day, 0.0);
  const double dat12 = get_tai_utc_offset(date->year, date->month, date->day, 0.5);
  // The month comes from julian_to_calendar, so the next day always exists.
  const auto next = common::next_calendar_day(date->year, date->month, date->day);
  const double dat24 = get_tai_utc_offset(next->year, next->month, next->day, 0.0);

  // dlod: the drift over the day (pre-1972 rows); dleap: a jump at its end.
  const double dlod = 2.0 * (dat12 - dat0);
  const double dleap = dat24 - (dat0 + dlod);
  double f = date->fraction;
  f *= (detail::kSecondsPerDay + dleap) / detail::kSecondsPerDay;  // leap-day stretch out
  f *= (detail::kSecondsPerDay + dlod) / detail::kSecondsPerDay;   // UTC to SI seconds

  const double mjd = static_cast<double>(detail::modified_julian_day(date->year, date->month, date->day));
  const double other = (dat0 / detail::kSecondsPerDay + f) + ((detail::kMjdZero - a) + mjd);
  if (big1) return julian::JulianDate{utc1, other};
  return julian::JulianDate{other, utc2};
}

std::expected<julian::JulianDate, TimeError> tai_to_utc(double tai1, double tai2) {
  const bool big1 = std::fabs(tai1) >= std::fabs(tai2);
  const double a1 = big1 ? tai1 : tai2;
  const double a2 = big1 ? tai2 : tai1;
  // Three fixed passes of g ← g + (a − utc_to_tai(g)); no convergence test.
  double g1 = a1;
  double g2 = a2;
  for (int pass = 0; pass < 3; ++pass) {
    const auto h = utc_to_tai(g1, g2);
    if (!h) return std::unexpected(h.error());
    g2 = (a2 - h->jd2) + (g2 + (a1 - h->jd1));
  }
  if (big1) return julian::JulianDate{g1, g2};
  return julian::JulianDate{g2, g1};
}

}  // namespace velmor_time::scales::conversions::utc_tai

namespace velmor_time::scales {

std::expected<tai::TAI, TimeError> utc::UTC::to_tai() const {
  const auto t = conversions::utc_tai::utc_to_tai(jd1(), jd2());
  if (!t) return std::unexpected(t.error());
  return tai::TAI(*t);
}

std::expected<utc::UTC, TimeError> tai::TAI::to_utc() const {
  const auto u = conversions::utc_tai::tai_to_utc(jd1(), jd2());
  if (!u) return std::unexpected(u.error());
  return utc::UTC(*u);
}

}  // namespace velmor_time::scales
