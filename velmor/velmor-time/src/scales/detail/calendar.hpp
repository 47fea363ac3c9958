#pragma once
// Calendar arithmetic shared inside the library (not part of the interface).

#include <cstdint>

namespace velmor_time::scales::detail {

// Seconds in a day of the fixed-length scales.
inline constexpr double kSecondsPerDay = 86400.0;
// Julian date of MJD 0 [days].
inline constexpr double kMjdZero = 2400000.5;
// TT − TAI as a fraction of a day: 32.184 s / 86400 s, formed exactly as the
// SOFA routines form it (the quotient, not the rounded literal 0.0003725).
inline constexpr double kTtMinusTaiDays = 32.184 / 86400.0;

// Modified Julian Date of a proleptic Gregorian date by the Fliegel–Van
// Flandern day-number rule (the arithmetic of SOFA cal2jd, without its
// checks): any year, month and day give a number. Integer division truncates
// toward zero; 64-bit intermediates cannot overflow for 32-bit fields
// (|1461 · (y + 4800)| < 2^43).
constexpr std::int64_t modified_julian_day(std::int64_t year, std::int64_t month, std::int64_t day) {
  const std::int64_t my = (month - 14) / 12;
  const std::int64_t y = year + my;
  return (1461 * (y + 4800)) / 4 + (367 * (month - 2 - 12 * my)) / 12 - (3 * ((y + 4900) / 100)) / 4 + day - 2432076;
}

// jd1 of the calendar constructors: the Julian date of 0 h of the day.
constexpr double julian_day_at_midnight(std::int64_t year, std::int64_t month, std::int64_t day) {
  return kMjdZero + static_cast<double>(modified_julian_day(year, month, day));
}

}  // namespace velmor_time::scales::detail
