#pragma once
// velmor_time::scales::tdb — Barycentric Dynamical Time.
//
//   TDB(jd1, jd2)                 two parts as given; TDB has no calendar or
//                                 text constructor
//   to_tt()                       always ConversionError: TT needs an observer
//   to_tt_greenwich()             TT for the Greenwich observer (three passes
//   to_tt_with_location(loc)      of the TDB−TT series), optionally with a
//   to_tt_with_location_and_ut1_offset(loc, s)   UT1 offset in seconds

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "velmor_core/location/core.hpp"
#include "velmor_time/errors.hpp"
#include "velmor_time/julian.hpp"
#include "velmor_time/scales/fwd.hpp"

namespace velmor_time::scales::tdb {

class TDB {
 public:
  // Any two parts, kept as given (days).
  constexpr explicit TDB(double jd1, double jd2) noexcept : jd_{jd1, jd2} {}
  constexpr explicit TDB(julian::JulianDate jd) noexcept : jd_(jd) {}

  constexpr julian::JulianDate julian_date() const noexcept { return jd_; }
  constexpr double jd1() const noexcept { return jd_.jd1; }
  constexpr double jd2() const noexcept { return jd_.jd2; }
  bool operator==(const TDB&) const = default;

  std::expected<tt::TT, TimeError> to_tt() const;
  std::expected<tt::TT, TimeError> to_tt_greenwich() const;
  std::expected<tt::TT, TimeError> to_tt_with_location(const velmor_core::location::core::Location& where) const;
  std::expected<tt::TT, TimeError> to_tt_with_location_and_ut1_offset(
      const velmor_core::location::core::Location& where, double ut1_offset_seconds) const;

 private:
  julian::JulianDate jd_;
};

// "TDB JD 2451545.000000000"
std::string display(const TDB& value);

}  // namespace velmor_time::scales::tdb

#include "velmor_time/scales/tt.hpp"
