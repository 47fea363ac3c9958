/*
 * Gives Earth-orientation values at any MJD covered by a list of records sorted by day. A day that
 * matches a record is decoded directly; otherwise get finds the two neighbours, checks the gap
 * between them and passes on to linear or five-point Lagrange interpolation. Both methods carry
 * UT1 relative to TAI and return to UTC at the end. The searches depend on the sorted order, which
 * create and extend set up and any other change to the records must keep.
 */
#include "velmor_coords/eop/interpolate.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "eop/time_link.hpp"
#include "platform_base/number_text.hpp"

namespace velmor_coords::eop::interpolate {

namespace {

bool by_mjd(const EopRecord& a, const EopRecord& b) { return a.mjd < b.mjd; }

std::unexpected<CoordError> unavailable(std::string message) {
  return std::unexpected(CoordError::data_unavailable(std::move(message)));
}

// UT1−TAI of a record: continuous across leap seconds, unlike UT1−UTC.
double ut1_minus_tai(const EopRecord& r) { return r.ut1_utc_seconds() - detail::tai_minus_utc(r.mjd); }

// A value missing at either end stays missing; it is not treated as zero.
std::optional<double> both(std::optional<double> a, std::optional<double> b, double f) {
  if (!a || !b) return std::nullopt;
  return *a + (*b - *a) * f;
}

// Needs lo.mjd < hi.mjd. A quarter of the way from 0.2 to 0.4 gives 0.2 + 0.2·0.25 = 0.25.
EopParameters linear(const EopRecord& lo, const EopRecord& hi, double x) {
  const double gap = hi.mjd - lo.mjd;
  const double f = (x - lo.mjd) / gap;
  auto lerp = [f](double a, double b) { return a + (b - a) * f; };
  EopParameters p;
  p.dx = both(lo.dx_mas(), hi.dx_mas(), f);
  p.dy = both(lo.dy_mas(), hi.dy_mas(), f);
  p.xrt = both(lo.xrt_arcsec_per_day(), hi.xrt_arcsec_per_day(), f);
  p.yrt = both(lo.yrt_arcsec_per_day(), hi.yrt_arcsec_per_day(), f);
  p.mjd = x;
  p.xp = lerp(lo.xp_arcsec(), hi.xp_arcsec());
  p.yp = lerp(lo.yp_arcsec(), hi.yp_arcsec());
  // Say UT1−UTC goes from −0.4 to +0.6 s over a leap second while TAI−UTC goes from 36 to 37. Both
  // ends are −36.4 against TAI, so midday before the leap gives −0.4, where blending UT1−UTC
  // directly would give 0.1.
  p.ut1_utc = lerp(ut1_minus_tai(lo), ut1_minus_tai(hi)) + detail::tai_minus_utc(x);
  p.lod = lerp(lo.lod_seconds(), hi.lod_seconds());
  p.s_prime = record::s_prime_for_mjd(x);
  // Flags cannot be blended, so the earlier record's are used.
  p.flags = lo.flags;
  return p;
}

// Reads five records from first on, so first + 5 must not exceed the size, and their days must
// differ because the weights divide by the differences.
EopParameters lagrange(const std::vector<EopRecord>& records, std::size_t first, double x) {
  const EopRecord* w = records.data() + first;
  double weight[5];
  // Each weight is 1 on its own day and 0 on the other four, so the curve passes through all five
  // records. With days 0 to 4 and x = 2.5, day 2 weighs 0.703 and day 3 weighs 0.469.
  for (int i = 0; i < 5; ++i) {
    double l = 1.0;
    for (int j = 0; j < 5; ++j) {
      if (j != i) l *= (x - w[j].mjd) / (w[i].mjd - w[j].mjd);
    }
    weight[i] = l;
  }
  auto sum = [&](auto value) {
    double s = 0.0;
    for (int i = 0; i < 5; ++i) s += value(w[i]) * weight[i];
    return s;
  };
  // One missing value among the five drops the result; the check must run before the sum
  // dereferences them.
  auto sum_optional = [&](auto value) -> std::optional<double> {
    for (int i = 0; i < 5; ++i) {
      if (!value(w[i])) return std::nullopt;
    }
    return sum([&](const EopRecord& r) { return *value(r); });
  };
  EopParameters p;
  p.dx = sum_optional([](const EopRecord& r) { return r.dx_mas(); });
  p.dy = sum_optional([](const EopRecord& r) { return r.dy_mas(); });
  p.xrt = sum_optional([](const EopRecord& r) { return r.xrt_arcsec_per_day(); });
  p.yrt = sum_optional([](const EopRecord& r) { return r.yrt_arcsec_per_day(); });
  p.mjd = x;
  p.xp = sum([](const EopRecord& r) { return r.xp_arcsec(); });
  p.yp = sum([](const EopRecord& r) { return r.yp_arcsec(); });
  p.ut1_utc = sum(ut1_minus_tai) + detail::tai_minus_utc(x);
  p.lod = sum([](const EopRecord& r) { return r.lod_seconds(); });
  p.s_prime = record::s_prime_for_mjd(x);
  p.flags = w[0].flags;
  return p;
}

}  // namespace

// The sort is stable, so records of the same day keep their input order and get finds the first of
// them.
EopInterpolator EopInterpolator::create(std::vector<EopRecord> records) {
  EopInterpolator e;
  e.records = std::move(records);
  std::stable_sort(e.records.begin(), e.records.end(), by_mjd);
  return e;
}

// Adds new days only: a record for a day already held is dropped, not taken as a revision.
void EopInterpolator::extend(std::vector<EopRecord> more) {
  records.insert(records.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  std::stable_sort(records.begin(), records.end(), by_mjd);
  // Stable sort keeps the existing record first among equal days; unique keeps the first.
  records.erase(std::unique(records.begin(), records.end(),
                            [](const EopRecord& a, const EopRecord& b) { return a.mjd == b.mjd; }),
                records.end());
}

std::optional<std::pair<double, double>> EopInterpolator::time_span() const {
  if (records.empty()) return std::nullopt;
  return std::pair{records.front().mjd, records.back().mjd};
}

std::expected<EopParameters, CoordError> EopInterpolator::get(double x) const {
  if (records.empty()) return unavailable("No EOP records available for interpolation");
  // NaN would fail both range tests below and slip through to the interpolation, so it is stopped
  // first.
  if (std::isnan(x)) {
    return std::unexpected(CoordError::invalid_coordinate(
        fmt::format("MJD must be finite: {}", platform_base::plain_decimal(x))));
  }
  // Finds the first record not before x; the Lagrange branch uses the same position again.
  const auto exact = std::lower_bound(records.begin(), records.end(), x,
                                      [](const EopRecord& r, double v) { return r.mjd < v; });
  // An exact day needs no neighbours, so it skips the gap and record-count checks and works even
  // with a single record.
  if (exact != records.end() && exact->mjd == x) return exact->decode(x);
  const double first = records.front().mjd;
  const double last = records.back().mjd;
  // Past these two tests x lies strictly between the first and last day, so there are at least two
  // records.
  if (x < first) return unavailable(fmt::format("MJD {:.1f} is before first available record (MJD {:.1f})", x, first));
  if (x > last) return unavailable(fmt::format("MJD {:.1f} is after last available record (MJD {:.1f})", x, last));

  std::size_t lo = 0;
  std::size_t hi = records.size() - 1;
  // Keeps records[lo].mjd ≤ x < records[hi].mjd and stops when the two are adjacent.
  while (hi - lo > 1) {
    const std::size_t mid = (lo + hi) / 2;
    if (x >= records[mid].mjd) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  const double gap = records[hi].mjd - records[lo].mjd;
  // A gap equal to the limit is still accepted.
  if (gap > max_gap_days) {
    return unavailable(
        fmt::format("Gap of {:.1f} days exceeds maximum interpolation gap of {:.1f} days", gap, max_gap_days));
  }
  // Linear needs just the two neighbours, so it returns before the five-record check.
  if (method == InterpolationMethod::Linear) return linear(records[lo], records[hi], x);

  const std::size_t n = records.size();
  if (n < 5) {
    return std::unexpected(
        CoordError::invalid_coordinate(fmt::format("Not enough records for {}-point Lagrange interpolation", 5)));
  }
  const std::size_t i = static_cast<std::size_t>(exact - records.begin());
  std::size_t k;
  if (i == 0) {
    k = 0;
  } else if (i == n) {
    k = n - 1;
  } else {
    // Picks the record nearest to x; a tie goes to the earlier one.
    k = std::fabs(records[i].mjd - x) < std::fabs(records[i - 1].mjd - x) ? i : i - 1;
  }
  // Centres five records on k and shifts the window inwards at the ends. With n = 10, k = 4 uses
  // records 2 to 6, while k = 9 gives end = 10 and uses 5 to 9.
  const std::size_t start = k >= 2 ? k - 2 : 0;
  const std::size_t end = std::min(start + 5, n);
  return lagrange(records, end - 5, x);
}

}  // namespace velmor_coords::eop::interpolate
