#pragma once
// velmor_time::scales::ut1 — UT1, the Earth-rotation time.
//
//   UT1(jd1, jd2)                 two parts as given; no calendar constructor
//   UT1::from_str(text)           ISO-8601 text read as UT1
//   to_utc_with_dut1(dut1)        SOFA ut1utc: DUT1 ramped across a leap day
//   to_utc_via_tai_with_dut1(dut1)  TAI−UTC of the UT1 date, then TAI to UTC

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "velmor_time/errors.hpp"
#include "velmor_time/julian.hpp"
#include "velmor_time/scales/fwd.hpp"

namespace velmor_time::scales::ut1 {

class UT1 {
 public:
  // Any two parts, kept as given (days).
  constexpr explicit UT1(double jd1, double jd2) noexcept : jd_{jd1, jd2} {}
  constexpr explicit UT1(julian::JulianDate jd) noexcept : jd_(jd) {}

  constexpr julian::JulianDate julian_date() const noexcept { return jd_; }
  constexpr double jd1() const noexcept { return jd_.jd1; }
  constexpr double jd2() const noexcept { return jd_.jd2; }
  bool operator==(const UT1&) const = default;

  static std::expected<UT1, TimeError> from_str(std::string_view text);

  std::expected<utc::UTC, TimeError> to_utc_with_dut1(double dut1_seconds) const;
  std::expected<utc::UTC, TimeError> to_utc_via_tai_with_dut1(double dut1_seconds) const;

 private:
  julian::JulianDate jd_;
};

// "UT1 JD 2451545.000000000"
std::string display(const UT1& value);

}  // namespace velmor_time::scales::ut1

#include "velmor_time/scales/utc.hpp"
