#pragma once
// velmor_time::scales::tai — International Atomic Time.
//
//   TAI(jd1, jd2)                 two parts as given
//   tai_from_calendar(...)        calendar fields, fixed 86400-s day
//   TAI::from_str(text)           ISO-8601 text read as TAI
//   to_utc()                      across leap seconds (SOFA taiutc)
//   to_tt()                       + 32.184 s; always succeeds
//   to_tcg()                      via TT (IAU 2000 B1.9); always succeeds

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "velmor_time/errors.hpp"
#include "velmor_time/julian.hpp"
#include "velmor_time/scales/fwd.hpp"

namespace velmor_time::scales::tai {

class TAI {
 public:
  // Any two parts, kept as given (days).
  constexpr explicit TAI(double jd1, double jd2) noexcept : jd_{jd1, jd2} {}
  constexpr explicit TAI(julian::JulianDate jd) noexcept : jd_(jd) {}

  constexpr julian::JulianDate julian_date() const noexcept { return jd_; }
  constexpr double jd1() const noexcept { return jd_.jd1; }
  constexpr double jd2() const noexcept { return jd_.jd2; }
  bool operator==(const TAI&) const = default;

  static std::expected<TAI, TimeError> from_str(std::string_view text);

  std::expected<utc::UTC, TimeError> to_utc() const;
  std::expected<tt::TT, TimeError> to_tt() const;
  std::expected<tcg::TCG, TimeError> to_tcg() const;

 private:
  julian::JulianDate jd_;
};

// "TAI JD 2451545.000000000"
std::string display(const TAI& value);

// Calendar fields to the Julian date of 0 h plus the fraction of a fixed
// 86400-s day; nothing is checked (an hour of 25 gives a fraction above 1).
TAI tai_from_calendar(std::int32_t year, std::uint8_t month, std::uint8_t day, std::uint8_t hour,
                      std::uint8_t minute, double seconds);

}  // namespace velmor_time::scales::tai

#include "velmor_time/scales/tcg.hpp"
#include "velmor_time/scales/tt.hpp"
#include "velmor_time/scales/utc.hpp"
