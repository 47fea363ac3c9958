#pragma once
// velmor_time::scales::tt — Terrestrial Time.
//
//   TT(jd1, jd2)                  two parts as given
//   tt_from_calendar(...)         calendar fields, fixed 86400-s day
//   TT::from_str(text)            ISO-8601 text read as TT
//   to_tai()                      − 32.184 s; always succeeds
//   to_tdb_greenwich()            TDB for the Greenwich observer (Fairhead &
//   to_tdb_with_location(loc)     Bretagnon 1990, SOFA dtdb), optionally with
//   to_tdb_with_location_and_ut1_offset(loc, s)   a UT1 offset in seconds

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "velmor_core/location/core.hpp"
#include "velmor_time/errors.hpp"
#include "velmor_time/julian.hpp"
#include "velmor_time/scales/fwd.hpp"

namespace velmor_time::scales::tt {

class TT {
 public:
  // Any two parts, kept as given (days).
  constexpr explicit TT(double jd1, double jd2) noexcept : jd_{jd1, jd2} {}
  constexpr explicit TT(julian::JulianDate jd) noexcept : jd_(jd) {}

  constexpr julian::JulianDate julian_date() const noexcept { return jd_; }
  constexpr double jd1() const noexcept { return jd_.jd1; }
  constexpr double jd2() const noexcept { return jd_.jd2; }
  bool operator==(const TT&) const = default;

  static std::expected<TT, TimeError> from_str(std::string_view text);

  std::expected<tai::TAI, TimeError> to_tai() const;
  std::expected<tdb::TDB, TimeError> to_tdb_greenwich() const;
  std::expected<tdb::TDB, TimeError> to_tdb_with_location(const velmor_core::location::core::Location& where) const;
  std::expected<tdb::TDB, TimeError> to_tdb_with_location_and_ut1_offset(
      const velmor_core::location::core::Location& where, double ut1_offset_seconds) const;

 private:
  julian::JulianDate jd_;
};

// "TT JD 2451545.000000000"
std::string display(const TT& value);

// Calendar fields to the Julian date of 0 h plus the fraction of a fixed
// 86400-s day; nothing is checked (an hour of 25 gives a fraction above 1).
TT tt_from_calendar(std::int32_t year, std::uint8_t month, std::uint8_t day, std::uint8_t hour,
                    std::uint8_t minute, double seconds);

}  // namespace velmor_time::scales::tt

#include "velmor_time/scales/tai.hpp"
#include "velmor_time/scales/tdb.hpp"
