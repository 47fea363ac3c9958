#include "velmor_sky/instant.hpp"

#include <cmath>

#include <fmt/format.h>

#include "velmor_coords/eop/bundled.hpp"
#include "velmor_core/constants.hpp"
#include "velmor_sky/delta_t.hpp"
#include "velmor_time/scales/tai.hpp"
#include "velmor_time/scales/utc.hpp"

namespace velmor_sky::instant {

namespace {

using velmor_time::scales::tai::TAI;
using velmor_time::scales::tdb::TDB;
using velmor_time::scales::tt::TT;
using velmor_time::scales::ut1::UT1;
using velmor_time::scales::utc::UTC;

// TT − TAI = 32.184 s, in days.
constexpr double kTtMinusTaiDays = 0.00037249999999999995;
constexpr double kSecondsPerDay = 86400.0;
// 2017-01-01 0 h UTC, the last leap second of the built-in table: the
// Earth-orientation data always reach beyond it, so earlier instants need not
// look at their end.
constexpr double kLastLeapSecondJd = 2457754.5;
// The span over which the leap-second chain's TT − UT1 at the end of the
// Earth-orientation data is handed over to the ΔT model [days].
constexpr double kHandOverDays = 365.25;

// A correction goes to the part of smaller magnitude, so the large part keeps
// its exact value. Ties go to the first part (as the time steps of the session
// define them).
struct Pair {
  double jd1;
  double jd2;
};

Pair add_to_smaller(Pair p, double days) {
  if (std::fabs(p.jd2) < std::fabs(p.jd1)) {
    p.jd2 += days;
  } else {
    p.jd1 += days;
  }
  return p;
}

// The subtraction of ΔT from TT names the other tie rule: the second part
// unless the first is not larger.
Pair subtract_from_smaller(Pair p, double days) {
  if (std::fabs(p.jd1) > std::fabs(p.jd2)) {
    p.jd2 -= days;
  } else {
    p.jd1 -= days;
  }
  return p;
}

// Where the built-in Earth-orientation data end, and what TT − UTC − ΔT the
// leap-second chain leaves there [s]: the offset the hand-over starts from.
struct EopEnd {
  double jd;
  double offset_seconds;
};

const EopEnd& eop_end() {
  static const EopEnd end = [] {
    const double jd = velmor_core::constants::kMjdZero + velmor_coords::eop::bundled::bundled_time_span().second;
    // jd is a whole day at 0 h: one part suffices for the chain.
    const auto tai = UTC(jd, 0.0).to_tai();
    const double tt_minus_utc = tai ? ((tai->jd1() - jd) + tai->jd2()) * kSecondsPerDay + 32.184 : 69.184;
    return EopEnd{jd, tt_minus_utc - velmor_sky::delta_t::delta_t_seconds(jd)};
  }();
  return end;
}

// UT1 − civil time [s] after the end of the Earth-orientation data: the
// leap-second chain's offset at the end, falling linearly to zero over the
// hand-over, so that TT and UT1 both continue without a step.
double hand_over_seconds(double jd) {
  const EopEnd& end = eop_end();
  const double w = 1.0 - (jd - end.jd) / kHandOverDays;
  return w > 0.0 ? end.offset_seconds * w : 0.0;
}

std::string civil_fields_text(std::int32_t year, std::uint8_t month, std::uint8_t day, std::uint8_t hour,
                              std::uint8_t minute, double second) {
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:09.6f}", year, month, day, hour, minute, second);
}

bool civil_fields_valid(std::uint8_t month, std::uint8_t day, std::uint8_t hour, std::uint8_t minute,
                        double second) {
  // A 61st second is admitted for the leap seconds; NaN fails both tests.
  return month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour < 24 && minute < 60 && second >= 0.0 &&
         second < 61.0;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

bool Instant::after_orientation_data() const {
  const double jd = jd1_ + jd2_;
  return jd > kLastLeapSecondJd && jd >= eop_end().jd;
}

double Instant::orientation_data_end_jd() { return eop_end().jd; }

std::expected<Instant, SkyError> Instant::from_civil_utc(std::int32_t year, std::uint8_t month, std::uint8_t day,
                                                         std::uint8_t hour, std::uint8_t minute, double second) {
  if (!civil_fields_valid(month, day, hour, minute, second)) {
    return std::unexpected(SkyError::invalid_civil_time(civil_fields_text(year, month, day, hour, minute, second)));
  }
  auto utc = velmor_time::scales::utc::utc_from_calendar(year, month, day, hour, minute, second);
  if (!utc) return std::unexpected(SkyError::from_time(std::move(utc.error())));
  return Instant(utc->jd1(), utc->jd2());
}

std::expected<Instant, SkyError> Instant::from_civil_local(std::int32_t year, std::uint8_t month, std::uint8_t day,
                                                           std::uint8_t hour, std::uint8_t minute, double second,
                                                           std::int32_t offset_minutes) {
  auto local = from_civil_utc(year, month, day, hour, minute, second);
  if (!local) return local;
  // Local time minus the offset is UTC.
  const double shift = static_cast<double>(offset_minutes) * -60.0 / kSecondsPerDay;
  return Instant(local->jd1_, local->jd2_ + shift);
}

std::expected<Instant, SkyError> Instant::from_utc_iso8601(std::string_view text) {
  std::string_view body = text;
  while (!body.empty() && is_blank(body.front())) body.remove_prefix(1);
  while (!body.empty() && is_blank(body.back())) body.remove_suffix(1);
  while (!body.empty() && body.back() == 'Z') body.remove_suffix(1);
  // The time library's reader gives the 0 h date and the day fraction with no
  // scale conversion: exactly the UTC pair wanted here.
  auto read = TT::from_str(body);
  if (!read) {
    return std::unexpected(
        SkyError::invalid_iso8601(fmt::format("{}: {}", text, velmor_time::display(read.error()))));
  }
  return Instant(read->jd1(), read->jd2());
}

std::expected<Instant, SkyError> Instant::from_jd_tdb(double jd_tdb) {
  auto tt = TDB(jd_tdb, 0.0).to_tt_greenwich();
  if (!tt) return std::unexpected(SkyError::from_time(std::move(tt.error())));
  const Pair tai_pair = {tt->jd1(), tt->jd2()};
  const Pair tai = add_to_smaller(tai_pair, -kTtMinusTaiDays);
  auto utc = TAI(tai.jd1, tai.jd2).to_utc();
  if (!utc) return std::unexpected(SkyError::from_time(std::move(utc.error())));
  const Instant modern(utc->jd1(), utc->jd2());
  if (modern.after_orientation_data()) {
    // The civil time c with TT = c + (hand-over + ΔT)(c), by fixed point.
    Pair civil = {modern.jd1_, modern.jd2_};
    for (int pass = 0; pass < 3; ++pass) {
      const double jd = civil.jd1 + civil.jd2;
      const double shift = (hand_over_seconds(jd) + velmor_sky::delta_t::delta_t_seconds(jd)) / kSecondsPerDay;
      civil = subtract_from_smaller({tt->jd1(), tt->jd2()}, shift);
    }
    return Instant(civil.jd1, civil.jd2);
  }
  if (!modern.before_leap_table()) return modern;
  // Before the leap-second table the instant is UT1 = TT − ΔT, ΔT taken at the
  // instant itself: three fixed-point passes (ΔT changes by well under a
  // second per day, so the second pass already settles to rounding).
  Pair ut1 = {tt->jd1(), tt->jd2()};
  for (int pass = 0; pass < 3; ++pass) {
    const double dt = velmor_sky::delta_t::delta_t_seconds(ut1.jd1 + ut1.jd2);
    ut1 = subtract_from_smaller({tt->jd1(), tt->jd2()}, dt / kSecondsPerDay);
  }
  return Instant(ut1.jd1, ut1.jd2);
}

Instant Instant::now() {
  const UTC clock = UTC::now();
  return Instant(clock.jd1(), clock.jd2());
}

std::expected<TT, SkyError> Instant::tt() const {
  if (before_leap_table()) {
    const Pair tt = add_to_smaller({jd1_, jd2_}, delta_t_seconds() / kSecondsPerDay);
    return TT(tt.jd1, tt.jd2);
  }
  if (after_orientation_data()) {
    const Pair tt = add_to_smaller({jd1_, jd2_}, (hand_over_seconds(jd()) + delta_t_seconds()) / kSecondsPerDay);
    return TT(tt.jd1, tt.jd2);
  }
  auto tai = UTC(jd1_, jd2_).to_tai();
  if (!tai) return std::unexpected(SkyError::from_time(std::move(tai.error())));
  const Pair tt = add_to_smaller({tai->jd1(), tai->jd2()}, kTtMinusTaiDays);
  return TT(tt.jd1, tt.jd2);
}

std::expected<TDB, SkyError> Instant::tdb() const {
  auto tt_value = tt();
  if (!tt_value) return std::unexpected(std::move(tt_value.error()));
  auto tdb_value = tt_value->to_tdb_greenwich();
  if (!tdb_value) return std::unexpected(SkyError::from_time(std::move(tdb_value.error())));
  return *tdb_value;
}

std::expected<UT1, SkyError> Instant::ut1() const {
  if (before_leap_table()) return UT1(jd1_, jd2_);
  if (after_orientation_data()) {
    const Pair ut1 = add_to_smaller({jd1_, jd2_}, hand_over_seconds(jd()) / kSecondsPerDay);
    return UT1(ut1.jd1, ut1.jd2);
  }
  auto tt_value = tt();
  if (!tt_value) return std::unexpected(std::move(tt_value.error()));
  const Pair ut1 = subtract_from_smaller({tt_value->jd1(), tt_value->jd2()}, delta_t_seconds() / kSecondsPerDay);
  return UT1(ut1.jd1, ut1.jd2);
}

std::expected<double, SkyError> Instant::jd_tdb() const {
  auto tdb_value = tdb();
  if (!tdb_value) return std::unexpected(std::move(tdb_value.error()));
  return tdb_value->jd1() + tdb_value->jd2();
}

double Instant::delta_t_seconds() const { return velmor_sky::delta_t::delta_t_seconds(jd1_ + jd2_); }

std::string Instant::to_iso8601() const { return UTC(jd1_, jd2_).to_iso8601(); }

std::string display(const Instant& instant) { return instant.to_iso8601(); }

}  // namespace velmor_sky::instant
