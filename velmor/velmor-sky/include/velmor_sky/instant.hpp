#pragma once
// velmor_sky::instant — the moment of every astrological computation.
//
//   Instant::from_civil_utc(y, mo, d, h, mi, s)         checked calendar fields, UTC
//   Instant::from_civil_local(y, mo, d, h, mi, s, off)  local clock, offset east [min]
//   Instant::from_utc_iso8601(text)                     "2000-01-01T12:00:00Z"
//   Instant::from_jd_tdb(jd)                            back from a TDB Julian date
//   Instant::now()                                      the system clock
//   tt() / tdb() / ut1()                                two-part dates in those scales
//   jd_tdb()                                            TDB as one double
//   delta_t_seconds()                                   TT − UT1 [s] at the UTC date
//   to_iso8601(), display(i)                            "2024-03-01T10:30:07.250"
//
// An Instant is a UTC two-part Julian date (jd1 the 0 h of the day, jd2 the
// fraction, for the civil constructors). Conversions keep both parts and add
// corrections to the part of smaller magnitude.
//
// Invariants:
//  1. From 1960-01-01 on (UTC JD ≥ 2436934.5) UTC is the civil scale of the
//     leap-second table: TT = UTC + (TAI − UTC) + 32.184 s, UT1 = TT − ΔT.
//  2. Before 1960 there is no TAI − UTC; the civil time of such a date is mean
//     solar time at Greenwich, so the instant is read as UT1 and
//     TT = UT1 + ΔT (ΔT of velmor_sky::delta_t). UT1 is then the pair itself.
//  3. From the end of the built-in Earth-orientation data on (MJD 61638,
//     2027-08-21, orientation_data_end_jd()) the leap seconds are unknown,
//     so the civil time is again read as UT1 and TT = UT1 + ΔT. The
//     leap-second chain's TT − UTC at that end (69.184 s) exceeds ΔT there
//     by a fraction of a second; that excess is added to UT1 and falls
//     linearly to zero over the following year, so TT and UT1 continue
//     without a step and TT − UT1 = ΔT throughout.
//  4. from_jd_tdb inverts tdb() across both boundaries.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "velmor_sky/error.hpp"
#include "velmor_time/julian.hpp"
#include "velmor_time/scales/tdb.hpp"
#include "velmor_time/scales/tt.hpp"
#include "velmor_time/scales/ut1.hpp"

namespace velmor_sky::instant {

// 1960-01-01 0 h UTC: where the leap-second table begins.
inline constexpr double kLeapTableStartJd = 2436934.5;

class Instant {
 public:
  constexpr Instant() noexcept = default;
  constexpr Instant(double jd1, double jd2) noexcept : jd1_(jd1), jd2_(jd2) {}

  // 1 ≤ month ≤ 12, 1 ≤ day ≤ 31, hour < 24, minute < 60, 0 ≤ second < 61;
  // the day is not compared with the month's length (30 Feb is 1 or 2 March).
  static std::expected<Instant, SkyError> from_civil_utc(std::int32_t year, std::uint8_t month, std::uint8_t day,
                                                         std::uint8_t hour, std::uint8_t minute, double second);
  // Local clock time; offset_minutes east of Greenwich is positive.
  static std::expected<Instant, SkyError> from_civil_local(std::int32_t year, std::uint8_t month, std::uint8_t day,
                                                           std::uint8_t hour, std::uint8_t minute, double second,
                                                           std::int32_t offset_minutes);
  // Blanks around the text and any trailing "Z" letters are ignored.
  static std::expected<Instant, SkyError> from_utc_iso8601(std::string_view text);
  static std::expected<Instant, SkyError> from_jd_tdb(double jd_tdb);
  static Instant now();

  constexpr double jd1() const noexcept { return jd1_; }
  constexpr double jd2() const noexcept { return jd2_; }
  constexpr double jd() const noexcept { return jd1_ + jd2_; }

  std::expected<velmor_time::scales::tt::TT, SkyError> tt() const;
  std::expected<velmor_time::scales::tdb::TDB, SkyError> tdb() const;
  std::expected<velmor_time::scales::ut1::UT1, SkyError> ut1() const;
  std::expected<double, SkyError> jd_tdb() const;
  double delta_t_seconds() const;
  std::string to_iso8601() const;

  // The end of the built-in Earth-orientation data, UTC Julian date.
  static double orientation_data_end_jd();

  bool operator==(const Instant&) const = default;

 private:
  bool before_leap_table() const noexcept { return jd1_ + jd2_ < kLeapTableStartJd; }
  bool after_orientation_data() const;

  double jd1_ = 0.0;
  double jd2_ = 0.0;
};

std::string display(const Instant& instant);

}  // namespace velmor_sky::instant
