/*
 * Steps a calendar date forward by one day and looks up TAI−UTC in seconds for a date and day
 * fraction. The UTC conversions combine the two: offsets at 0h, noon and the next midnight
 * separate steady drift from a leap-second jump. An offset of 0.0 also stands for a bad fraction
 * or a date before the table.
 */
#include "velmor_time/scales/common.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "scales/detail/calendar.hpp"
#include "scales/detail/tai_utc_table.hpp"

namespace velmor_time::scales::common {

namespace {

bool is_gregorian_leap_year(std::int32_t year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

}  // namespace

std::expected<CalendarDay, TimeError> next_calendar_day(std::int32_t year, std::int32_t month, std::int32_t day) {
  static constexpr std::int32_t kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return std::unexpected(TimeError::conversion_error("Invalid month: " + std::to_string(month)));
  const std::int32_t length = (month == 2 && is_gregorian_leap_year(year)) ? 29 : kMonthLength[month - 1];
  // A day past the month's end is not refused: 2023 February 30 gives March 1.
  if (day < length) return CalendarDay{year, month, day + 1};
  if (month == 12) return CalendarDay{year + 1, 1, 1};
  return CalendarDay{year, month + 1, 1};
}

double get_tai_utc_offset(std::int32_t year, std::int32_t month, std::int32_t day, double fraction) {
  using detail::kTaiUtcTable;
  // Written so that NaN fails the test too.
  if (!(fraction >= 0.0 && fraction <= 1.0)) return 0.0;
  if (year < 1960) return 0.0;
  // 64-bit keys: 12 · year + month cannot overflow for any 32-bit fields.
  const std::int64_t key = 12 * static_cast<std::int64_t>(year) + month;
  // Finds the first row that starts after this month; the row before it is in force. Rows must
  // therefore be sorted by year and month.
  const auto after = std::upper_bound(kTaiUtcTable.begin(), kTaiUtcTable.end(), key,
                                      [](std::int64_t k, const detail::TaiUtcRow& row) {
                                        return k < 12 * static_cast<std::int64_t>(row.year) + row.month;
                                      });
  if (after == kTaiUtcTable.begin()) return 0.0;
  const auto index = static_cast<std::size_t>(after - kTaiUtcTable.begin()) - 1;
  const detail::TaiUtcRow& row = kTaiUtcTable[index];
  double offset = row.offset;
  if (index < detail::kDriftRows) {
    // In these leading rows the offset grows linearly with the date, so the fraction matters here
    // and nowhere later.
    const auto mjd = static_cast<double>(detail::modified_julian_day(year, month, day));
    offset += (mjd + fraction - row.drift_mjd) * row.drift_rate;
  }
  return offset;
}

}  // namespace velmor_time::scales::common
