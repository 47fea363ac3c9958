#pragma once
// velmor_time::scales::conversions::utc_tai — UTC and TAI across leap seconds.
//
//   CalendarDate                 (year, month, day, fraction of day)
//   julian_to_calendar(j1, j2)   Gregorian date of a two-part JD (SOFA jd2cal,
//                                compensated summation); refuses a sum outside
//                                [-68569.5, 1e9]
//   utc_to_tai(u1, u2)           SOFA utctai; the larger part is kept
//   tai_to_utc(t1, t2)           SOFA taiutc (three fixed passes); the larger
//                                part is kept
// Every failure is julian_to_calendar's ConversionError, unchanged.

#include <cstdint>
#include <expected>

#include "velmor_time/errors.hpp"
#include "velmor_time/julian.hpp"

namespace velmor_time::scales::conversions::utc_tai {

struct CalendarDate {
  std::int32_t year = 0;
  std::int32_t month = 0;
  std::int32_t day = 0;
  double fraction = 0.0;  // of the day, in [0, 1)

  bool operator==(const CalendarDate&) const = default;
};

// "Julian Date 1000000000.5 out of valid range [-68569.5, 1000000000]" for a
// sum outside the range (a sum that is not a number, or a part beyond 2^62 in
// magnitude, is refused with the same text).
std::expected<CalendarDate, TimeError> julian_to_calendar(double jd1, double jd2);

// UTC parts [days] to TAI parts [days].
std::expected<julian::JulianDate, TimeError> utc_to_tai(double utc1, double utc2);
// TAI parts [days] to UTC parts [days].
std::expected<julian::JulianDate, TimeError> tai_to_utc(double tai1, double tai2);

}  // namespace velmor_time::scales::conversions::utc_tai
