#pragma once
// velmor_time::scales::gps — GPS time.
//
//   GPS(jd1, jd2)                 two parts as given; GPS takes part in no
//   gps_from_calendar(...)        conversion
//   GPS::from_str(text)           ISO-8601 text read as GPS

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "velmor_time/errors.hpp"
#include "velmor_time/julian.hpp"
#include "velmor_time/scales/fwd.hpp"

namespace velmor_time::scales::gps {

class GPS {
 public:
  // Any two parts, kept as given (days).
  constexpr explicit GPS(double jd1, double jd2) noexcept : jd_{jd1, jd2} {}
  constexpr explicit GPS(julian::JulianDate jd) noexcept : jd_(jd) {}

  constexpr julian::JulianDate julian_date() const noexcept { return jd_; }
  constexpr double jd1() const noexcept { return jd_.jd1; }
  constexpr double jd2() const noexcept { return jd_.jd2; }
  bool operator==(const GPS&) const = default;

  static std::expected<GPS, TimeError> from_str(std::string_view text);

 private:
  julian::JulianDate jd_;
};

// "GPS JD 2451545.000000000"
std::string display(const GPS& value);

// Calendar fields to the Julian date of 0 h plus the fraction of a fixed
// 86400-s day; nothing is checked (an hour of 25 gives a fraction above 1).
GPS gps_from_calendar(std::int32_t year, std::uint8_t month, std::uint8_t day, std::uint8_t hour,
                      std::uint8_t minute, double seconds);

}  // namespace velmor_time::scales::gps
