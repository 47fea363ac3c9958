#pragma once
// velmor_time::scales::utc — Coordinated Universal Time.
//
//   UTC(jd1, jd2)                 two parts as given
//   utc_from_calendar(y,m,d,h,mi,s)  jd1 = 0 h of the day, jd2 = fraction of
//                                 the true UTC day (86401 s on a leap day),
//                                 or ConversionError for a month outside 1–12
//   UTC::now()                    the system clock (leap seconds not counted)
//   to_tai()                      across leap seconds (SOFA utctai)
//   to_ut1_with_dut1(dut1)        UT1 for a UT1−UTC in seconds (SOFA utcut1)
//   to_iso8601()                  "2000-01-01T12:00:00.000", or "JD…" outside
//                                 the calendar range

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "velmor_time/errors.hpp"
#include "velmor_time/julian.hpp"
#include "velmor_time/scales/fwd.hpp"

namespace velmor_time::scales::utc {

class UTC {
 public:
  // Any two parts, kept as given (days).
  constexpr explicit UTC(double jd1, double jd2) noexcept : jd_{jd1, jd2} {}
  constexpr explicit UTC(julian::JulianDate jd) noexcept : jd_(jd) {}

  constexpr julian::JulianDate julian_date() const noexcept { return jd_; }
  constexpr double jd1() const noexcept { return jd_.jd1; }
  constexpr double jd2() const noexcept { return jd_.jd2; }
  bool operator==(const UTC&) const = default;

  // The system wall clock; a clock set before 1970 counts as 1970-01-01 0 h.
  static UTC now();

  std::expected<tai::TAI, TimeError> to_tai() const;
  std::expected<ut1::UT1, TimeError> to_ut1_with_dut1(double dut1_seconds) const;
  // The clock time of the instant, seconds with three decimals, no zone.
  std::string to_iso8601() const;

 private:
  julian::JulianDate jd_;
};

// "UTC JD 2451545.000000000"
std::string display(const UTC& value);

// Calendar fields (proleptic Gregorian, year 0 = 1 BC) to UTC. jd2 is the
// elapsed time over the length of that UTC day, so 23:59:60.5 on a day that
// ends in a leap second maps below 1. Hour, minute and seconds are not
// checked; a month outside 1–12 is the only refusal.
std::expected<UTC, TimeError> utc_from_calendar(std::int32_t year, std::uint8_t month, std::uint8_t day,
                                                std::uint8_t hour, std::uint8_t minute, double seconds);

}  // namespace velmor_time::scales::utc

#include "velmor_time/scales/tai.hpp"
#include "velmor_time/scales/ut1.hpp"
