#pragma once
// velmor_time::scales::common — calendar steps and TAI−UTC shared by the scales.
//
//   CalendarDay                          (year, month, day), proleptic Gregorian
//   next_calendar_day(y, m, d)           the following day, or ConversionError
//                                        "Invalid month: 13" for a month outside 1–12
//   get_tai_utc_offset(y, m, d, frac)    TAI−UTC in seconds (IAU SOFA dat); 0
//                                        before 1960 or for a fraction outside
//                                        [0, 1]; never fails

#include <cstdint>
#include <expected>

#include "velmor_time/errors.hpp"

namespace velmor_time::scales::common {

struct CalendarDay {
  std::int32_t year = 0;  // astronomical numbering: year 0 is 1 BC
  std::int32_t month = 0;
  std::int32_t day = 0;

  bool operator==(const CalendarDay&) const = default;
};

// The day is not checked: 31 April rolls over to 1 May, day 0 steps to day 1.
std::expected<CalendarDay, TimeError> next_calendar_day(std::int32_t year, std::int32_t month, std::int32_t day);

// TAI−UTC [s] at the given fraction of the UTC day, from the built-in 42-row
// table (1960 January to 2017 January; the 1960–1968 rows drift linearly).
// The month and day are not validated; a month of 13 counts as January of the
// next year. Dates after the last row keep 37 s.
double get_tai_utc_offset(std::int32_t year, std::int32_t month, std::int32_t day, double fraction);

}  // namespace velmor_time::scales::common
