// Text forms and calendar constructors of the eight scale values.

#include <chrono>
#include <cstdint>
#include <string>

#include "scales/detail/calendar.hpp"
#include "scales/detail/clock.hpp"
#include "velmor_time/scales/common.hpp"
#include "velmor_time/scales/gps.hpp"
#include "velmor_time/scales/tai.hpp"
#include "velmor_time/scales/tcb.hpp"
#include "velmor_time/scales/tcg.hpp"
#include "velmor_time/scales/tdb.hpp"
#include "velmor_time/scales/tt.hpp"
#include "velmor_time/scales/ut1.hpp"
#include "velmor_time/scales/utc.hpp"

namespace velmor_time::scales {

namespace {

std::string labelled(const char* scale, const julian::JulianDate& jd) {
  return std::string(scale) + " " + julian::display(jd);
}

// jd1 and jd2 of a calendar reading on a fixed 86400-s day.
julian::JulianDate fixed_day_parts(std::int32_t year, std::uint8_t month, std::uint8_t day, std::uint8_t hour,
                                   std::uint8_t minute, double seconds) {
  // The uint8_t fields promote to int, so even out-of-range values cannot overflow here. Nothing
  // checks them: hour 24 simply gives a fraction of 1 or more. For 18:30:15.5, whole is 66600 and
  // the second part becomes 66615.5 / 86400 = 0.771013.
  const int whole = 60 * (60 * hour + minute);  // [s], exact in int
  return {detail::julian_day_at_midnight(year, month, day), (whole + seconds) / detail::kSecondsPerDay};
}

}  // namespace

namespace utc {
std::string display(const UTC& value) { return labelled("UTC", value.julian_date()); }

// Builds the two-part date with the time of day as a fraction of the actual UTC day, which may
// last longer than 86400 s. The only error returned is the one from next_calendar_day; hour,
// minute and seconds are used as given.
std::expected<UTC, TimeError> utc_from_calendar(std::int32_t year, std::uint8_t month, std::uint8_t day,
                                                std::uint8_t hour, std::uint8_t minute, double seconds) {
  using common::get_tai_utc_offset;
  // Length of this UTC day as SOFA dtf2d forms it: the drift of the 1960s
  // rows cancels between the three readings, leaving only a jump at midnight.
  const double dat0 = get_tai_utc_offset(year, month, day, 0.0);
  const double dat12 = get_tai_utc_offset(year, month, day, 0.5);
  const auto next = common::next_calendar_day(year, month, day);
  if (!next) return std::unexpected(next.error());
  const double dat24 = get_tai_utc_offset(next->year, next->month, next->day, 0.0);
  // On 2016-12-31 the readings are 36, 36 and 37 s, so the day lasts 86401 s. 23:59:60 then gives
  // 86400 / 86401 = 0.999988, still inside the same day; dividing by 86400 would give 1.0, the
  // next midnight.
  const double day_length = detail::kSecondsPerDay + (dat24 - (2.0 * dat12 - dat0));
  const int whole = 60 * (60 * hour + minute);
  return UTC(detail::julian_day_at_midnight(year, month, day), (whole + seconds) / day_length);
}

UTC UTC::now() {
  return detail::utc_from_unix_time(std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::system_clock::now().time_since_epoch()));
}
}  // namespace utc

namespace detail {
utc::UTC utc_from_unix_time(std::chrono::nanoseconds since_epoch) {
  // With negative readings set to zero, the quotients and remainders below are non-negative and
  // the day fraction starts at 0.
  if (since_epoch.count() < 0) since_epoch = std::chrono::nanoseconds::zero();
  const std::int64_t ns = since_epoch.count();
  // Split in integers before going to double: a present-day count near 1.7e18 ns is beyond 2^53,
  // so converting it whole would lose up to 128 ns. For 1700000000 s the parts are 19675 days and
  // 80000 s, giving 2460262.5 and 0.925926.
  const std::int64_t s = ns / 1'000'000'000;
  const std::int64_t n = ns % 1'000'000'000;
  // JD 2440587.5 is 1970-01-01 0 h.
  return utc::UTC(static_cast<double>(s / 86400) + 2440587.5,
                  (static_cast<double>(s % 86400) + static_cast<double>(n) / 1e9) / kSecondsPerDay);
}
}  // namespace detail

namespace tai {
std::string display(const TAI& value) { return labelled("TAI", value.julian_date()); }
// Reads the fields as a TAI clock and cannot fail. The day-number rule takes any day, so 30
// February lands on 1 or 2 March.
TAI tai_from_calendar(std::int32_t year, std::uint8_t month, std::uint8_t day, std::uint8_t hour,
                      std::uint8_t minute, double seconds) {
  return TAI(fixed_day_parts(year, month, day, hour, minute, seconds));
}
}  // namespace tai

namespace tt {
std::string display(const TT& value) { return labelled("TT", value.julian_date()); }
TT tt_from_calendar(std::int32_t year, std::uint8_t month, std::uint8_t day, std::uint8_t hour,
                    std::uint8_t minute, double seconds) {
  return TT(fixed_day_parts(year, month, day, hour, minute, seconds));
}
}  // namespace tt

namespace gps {
std::string display(const GPS& value) { return labelled("GPS", value.julian_date()); }
// The fields are a GPS clock reading; the constant 19 s between GPS time and TAI is not applied
// here.
GPS gps_from_calendar(std::int32_t year, std::uint8_t month, std::uint8_t day, std::uint8_t hour,
                      std::uint8_t minute, double seconds) {
  return GPS(fixed_day_parts(year, month, day, hour, minute, seconds));
}
}  // namespace gps

namespace tdb {
std::string display(const TDB& value) { return labelled("TDB", value.julian_date()); }
}  // namespace tdb
namespace tcg {
std::string display(const TCG& value) { return labelled("TCG", value.julian_date()); }
}  // namespace tcg
namespace tcb {
std::string display(const TCB& value) { return labelled("TCB", value.julian_date()); }
}  // namespace tcb
namespace ut1 {
std::string display(const UT1& value) { return labelled("UT1", value.julian_date()); }
}  // namespace ut1

}  // namespace velmor_time::scales
