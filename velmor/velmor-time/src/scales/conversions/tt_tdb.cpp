// TDB−TT by the series of Fairhead & Bretagnon (1990) with the observer terms
// and the adjustment to JPL planetary masses, in the form and summation order
// of the IAU SOFA routine dtdb; TT ↔ TDB for an observer.
//
// References: Fairhead, L. & Bretagnon, P., Astron. Astrophys. 229, 240–247
// (1990); IERS Conventions (2010), chapter 10; Moyer, T.D., Cel. Mech. 23, 33
// (1981) for the topocentric terms.

#include "velmor_time/scales/conversions/tt_tdb.hpp"

#include <cmath>
#include <optional>
#include <utility>

#include "platform_base/stop.hpp"
#include "scales/detail/calendar.hpp"
#include "scales/detail/tdb_series.hpp"
#include "velmor_core/constants.hpp"
#include "velmor_time/constants.hpp"

namespace velmor_time::scales {

namespace {

constexpr double kJ2000 = 2451545.0;            // JD of J2000.0 [days]
constexpr double kDaysPerMillennium = 365250.0;  // Julian millennium [days]
using velmor_core::constants::kTwoPi;
constexpr double kDegToRad = 1.745329251994329576923691e-2;

// Ranges of FAIRHD by the power of t that multiplies them: [first, last] rows
// (0-based), summed from last to first.
struct PowerGroup {
  int first;
  int last;
};
constexpr PowerGroup kGroups[5] = {{0, 473}, {474, 678}, {679, 763}, {764, 783}, {784, 786}};

double group_sum(const PowerGroup& g, double t) {
  const auto& table = constants::FAIRHD;
  double w = 0.0;
  for (int j = g.last; j >= g.first; --j) {
    const auto& row = table[static_cast<std::size_t>(j)];
    w += row[0] * std::sin(row[1] * t + row[2]);
  }
  return w;
}

}  // namespace

namespace detail {

namespace {

// The arguments both parts share: t in Julian millennia from J2000.0 (the
// order of the additions is the SOFA one) and the fundamental arguments
// [deg → rad] of Simon et al. (1994), w in units of 3600 millennia so that
// the rates read in arcseconds per millennium.
struct SeriesArguments {
  double t, elsun, emsun, d, elj, els;
};

SeriesArguments series_arguments(julian::JulianDate date) {
  const double t = ((date.jd1 - kJ2000) + date.jd2) / kDaysPerMillennium;
  const double w = t / 3600.0;
  return {t,
          std::fmod(280.46645683 + 1296027711.03429 * w, 360.0) * kDegToRad,   // L of the Sun
          std::fmod(357.52910918 + 1295965810.481 * w, 360.0) * kDegToRad,     // M of the Sun
          std::fmod(297.85019547 + 16029616012.090 * w, 360.0) * kDegToRad,    // D of the Moon
          std::fmod(34.35151874 + 109306899.89453 * w, 360.0) * kDegToRad,     // L of Jupiter
          std::fmod(50.07744430 + 44046398.47038 * w, 360.0) * kDegToRad};     // L of Saturn
}

// Topocentric terms [s] (Moyer 1981; Murray 1983).
double topocentric(const SeriesArguments& a, double ut, double elong, double u, double v) {
  // Local solar time [rad], east longitude positive.
  const double tsol = std::fmod(ut, 1.0) * kTwoPi + elong;
  return 0.00029e-10 * u * std::sin(tsol + a.elsun - a.els) + 0.00100e-10 * u * std::sin(tsol - 2.0 * a.emsun) +
         0.00133e-10 * u * std::sin(tsol - a.d) + 0.00133e-10 * u * std::sin(tsol + a.elsun - a.elj) -
         0.00229e-10 * u * std::sin(tsol + 2.0 * a.elsun + a.emsun) - 0.02200e-10 * v * std::cos(a.elsun + a.emsun) +
         0.05312e-10 * u * std::sin(tsol - a.emsun) - 0.13677e-10 * u * std::sin(tsol + 2.0 * a.elsun) -
         1.31840e-10 * v * std::cos(a.elsun) + 3.17679e-10 * u * std::sin(tsol);
}

// Fairhead & Bretagnon series [s], one sum per power of t, then Horner.
double series(double t) {
  const double w0 = group_sum(kGroups[0], t);
  const double w1 = group_sum(kGroups[1], t);
  const double w2 = group_sum(kGroups[2], t);
  const double w3 = group_sum(kGroups[3], t);
  const double w4 = group_sum(kGroups[4], t);
  return t * (t * (t * (t * w4 + w3) + w2) + w1) + w0;
}

// Adjustment from the IAU to the JPL planetary masses [s].
double jpl_masses(double t) {
  return 0.00065e-6 * std::sin(6069.776754 * t + 4.021194) + 0.00033e-6 * std::sin(213.299095 * t + 5.543132) +
         (-0.00196e-6 * std::sin(6208.294251 * t + 5.696701)) + (-0.00173e-6 * std::sin(74.781599 * t + 2.435900)) +
         0.03638e-6 * t * t;
}

// The geocentric part at t, kept for the last t asked for on this thread:
// every place of one instant converts the same TT to TDB, and each
// conversion back from TDB asks three times.
double geocentric_part(double t) {
  thread_local struct {
    double t = 0.0;
    bool valid = false;
    double value = 0.0;
  } last;
  if (!last.valid || last.t != t) {
    last.value = series(t) + jpl_masses(t);
    last.t = t;
    last.valid = true;
  }
  return last.value;
}

}  // namespace

double tdb_minus_tt_seconds(julian::JulianDate date, double ut, double elong, double u, double v) {
  const SeriesArguments a = series_arguments(date);
  return topocentric(a, ut, elong, u, v) + geocentric_part(a.t);
}

double tdb_minus_tt_geocentric_seconds(julian::JulianDate date) {
  const double t = ((date.jd1 - kJ2000) + date.jd2) / kDaysPerMillennium;
  return geocentric_part(t);
}

double tdb_minus_tt_topocentric_seconds(julian::JulianDate date, double ut, double elong, double u, double v) {
  return topocentric(series_arguments(date), ut, elong, u, v);
}

double time_of_day_for_series(julian::JulianDate date, double ut1_offset_seconds) {
  const double s = date.jd1 + date.jd2;
  const double f = s - std::trunc(s);
  const double x = (kSecondsPerDay * f + ut1_offset_seconds) / kSecondsPerDay;
  return x - std::floor(x);
}

}  // namespace detail

namespace conversions::tt_tdb {

std::expected<double, TimeError> compute_tdb_tt_offset(julian::JulianDate date, double ut, const Location& where) {
  const auto uv = where.to_geocentric_km();
  if (!uv) return std::unexpected(TimeError::from_astro_error(uv.error()));
  return detail::tdb_minus_tt_seconds(date, ut, where.longitude, uv->first, uv->second);
}

double tdb_minus_tt_geocentric_seconds(julian::JulianDate date) { return detail::tdb_minus_tt_geocentric_seconds(date); }

std::expected<double, TimeError> tdb_minus_tt_topocentric_seconds(julian::JulianDate date, const Location& where,
                                                                  double ut1_offset_seconds) {
  // The site's distances from the axis and the equator, kept per thread for
  // the last site: a search converts for one site at every step.
  thread_local struct {
    double latitude = 0.0, height = 0.0;
    std::optional<std::pair<double, double>> uv;
  } site;
  if (!site.uv || site.latitude != where.latitude || site.height != where.height) {
    const auto uv = where.to_geocentric_km();
    if (!uv) return std::unexpected(TimeError::from_astro_error(uv.error()));
    site.uv = *uv;
    site.latitude = where.latitude;
    site.height = where.height;
  }
  const auto& uv = site.uv;
  return detail::tdb_minus_tt_topocentric_seconds(date, detail::time_of_day_for_series(date, ut1_offset_seconds),
                                                  where.longitude, uv->first, uv->second);
}

Location greenwich_location() {
  // The Royal Observatory, Greenwich (Airy transit circle), WGS84.
  const auto g = Location::from_degrees(51.477928, 0.0, 46.0);
  if (!g) platform_base::stop("Greenwich coordinates should be valid");
  return *g;
}

}  // namespace conversions::tt_tdb

namespace {

using conversions::tt_tdb::compute_tdb_tt_offset;

// TDB−TT [s] at `date`, with the time of day the conversions derive from it.
std::expected<double, TimeError> offset_at(julian::JulianDate date, const conversions::tt_tdb::Location& where,
                                           double ut1_offset_seconds) {
  return compute_tdb_tt_offset(date, detail::time_of_day_for_series(date, ut1_offset_seconds), where);
}

}  // namespace

std::expected<tdb::TDB, TimeError> tt::TT::to_tdb_with_location_and_ut1_offset(
    const velmor_core::location::core::Location& where, double ut1_offset_seconds) const {
  const julian::JulianDate jd = julian_date();
  const auto dt = offset_at(jd, where, ut1_offset_seconds);
  if (!dt) return std::unexpected(dt.error());
  const double days = *dt / detail::kSecondsPerDay;
  if (std::fabs(jd.jd1) > std::fabs(jd.jd2)) return tdb::TDB(jd.jd1, jd.jd2 + days);
  return tdb::TDB(jd.jd1 + days, jd.jd2);
}

std::expected<tdb::TDB, TimeError> tt::TT::to_tdb_with_location(
    const velmor_core::location::core::Location& where) const {
  return to_tdb_with_location_and_ut1_offset(where, 0.0);
}

std::expected<tdb::TDB, TimeError> tt::TT::to_tdb_greenwich() const {
  return to_tdb_with_location_and_ut1_offset(conversions::tt_tdb::greenwich_location(), 0.0);
}

std::expected<tt::TT, TimeError> tdb::TDB::to_tt_with_location_and_ut1_offset(
    const velmor_core::location::core::Location& where, double ut1_offset_seconds) const {
  const julian::JulianDate jd = julian_date();
  const bool second_smaller = std::fabs(jd.jd1) > std::fabs(jd.jd2);
  // TT = TDB − Δ/86400 on the smaller part of the TDB date, the other copied.
  const auto tt_for = [&](double delta_seconds) {
    const double days = delta_seconds / detail::kSecondsPerDay;
    return second_smaller ? julian::JulianDate{jd.jd1, jd.jd2 - days} : julian::JulianDate{jd.jd1 - days, jd.jd2};
  };
  // Three fixed passes, no tolerance test: TDB−TT changes by at most about
  // 4e-10 s per second of epoch, so each pass shrinks the error of the
  // estimate by that factor (1.7 ms, then ~1e-12 s, then far below rounding).
  julian::JulianDate estimate = jd;
  for (int pass = 0; pass < 3; ++pass) {
    const auto delta = offset_at(estimate, where, ut1_offset_seconds);
    if (!delta) return std::unexpected(delta.error());
    estimate = tt_for(*delta);
  }
  return tt::TT(estimate);
}

std::expected<tt::TT, TimeError> tdb::TDB::to_tt_with_location(
    const velmor_core::location::core::Location& where) const {
  return to_tt_with_location_and_ut1_offset(where, 0.0);
}

std::expected<tt::TT, TimeError> tdb::TDB::to_tt_greenwich() const {
  return to_tt_with_location_and_ut1_offset(conversions::tt_tdb::greenwich_location(), 0.0);
}

std::expected<tt::TT, TimeError> tdb::TDB::to_tt() const {
  return std::unexpected(TimeError::conversion_error(
      "TDB→TT conversion requires observer location. Use to_tt_greenwich() for Greenwich or "
      "to_tt_with_location() for other locations."));
}

}  // namespace velmor_time::scales
