/*
 * Turns a table and a two-part Julian date into positions and rates by summing the Chebyshev
 * series of one segment of the embedded blob. A lookup finds the segment and the date's scaled
 * place in it, the sums are formed there, and derivatives are scaled back from that place to days.
 * Lookups give nothing outside the span or without a usable blob. The geocentric functions then
 * evaluate the analytic series instead, so they return a vector either way, or stop the program if
 * a series reports an error.
 */
#include "velmor_sky/fitted.hpp"

#include <cmath>
#include <cstddef>

#include "fitted/chebyshev.hpp"
#include "fitted/layout.hpp"
#include "platform_base/stop.hpp"
#include "velmor_core/constants.hpp"
#include "velmor_ephemeris/moon.hpp"
#include "velmor_ephemeris/planets.hpp"
#include "velmor_ephemeris/sun.hpp"

// The two symbols bracket the embedded bytes, so their difference is the blob's size.
extern "C" const unsigned char velmor_sky_fitted_tables[];
extern "C" const unsigned char velmor_sky_fitted_tables_end[];

namespace velmor_sky::fitted {

namespace {

// The size is checked on the first call and the answer kept. A null result makes segment_at, and
// so each lookup built on it, return nothing.
const double* blob() {
  static const double* const data = [] {
    const auto bytes = static_cast<std::size_t>(velmor_sky_fitted_tables_end - velmor_sky_fitted_tables);
    // The .incbin is 16-byte aligned; a blob of another layout is not read.
    return bytes == kOffsets.back() * sizeof(double) ? reinterpret_cast<const double*>(velmor_sky_fitted_tables)
                                                     : nullptr;
  }();
  return data;
}

}  // namespace

namespace {

// The segment of a table holding the date and the date's place in it.
struct Segment {
  const double* coefficients;
  std::size_t n;
  double s;      // in [−1, 1]
  double half;   // half the segment's length [days]
  double start;  // its first Julian date
};

// The enumerator's value indexes both kLayouts and kOffsets, so Table and kLayouts must keep the
// same order.
std::optional<Segment> segment_at(Table table, double jd1, double jd2) {
  const double* data = blob();
  if (data == nullptr) return std::nullopt;
  const auto index = static_cast<std::size_t>(table);
  const Layout& l = kLayouts[index];
  const double days = (jd1 - kFirstJd) + jd2;
  // Written as a negated conjunction so that a NaN date is refused too, before it reaches the
  // integer cast.
  if (!(days >= 0.0 && days < static_cast<double>(kSpanDays))) return std::nullopt;
  // Index arithmetic, no search: segments are of one length from kFirstJd.
  std::size_t segment = static_cast<std::size_t>(days / l.segment_days);
  // Keeps the index inside the table should the division round up to the segment count.
  if (segment >= segments(l)) segment = segments(l) - 1;
  // The start of the segment is a whole number of days from kFirstJd, so
  // jd1 − start is exact and the offset within it keeps jd2's precision.
  const double start = kFirstJd + static_cast<double>(segment * l.segment_days);
  const double half = 0.5 * l.segment_days;
  // For the Moon's 12-day segments, 30 days after kFirstJd falls in segment 2, which starts at day
  // 24; half is 6, so s = 6 / 6 − 1 = 0, the middle.
  return Segment{data + kOffsets[index] + segment * segment_doubles(l), l.coefficients, ((jd1 - start) + jd2) / half - 1.0,
                 half, start};
}

// The sums differentiate by s, and s advances by 1 / half per day, hence the division for rates
// per day.
velmor_ephemeris::StateVector state_from(const double* coefficients, std::size_t n, double s, double half) {
  const AxisSums sums = chebyshev_sums<3>(coefficients, n, s);
  return velmor_ephemeris::StateVector{{sums.value[0], sums.value[1], sums.value[2]},
                                       {sums.derivative[0] / half, sums.derivative[1] / half,
                                        sums.derivative[2] / half}};
}

}  // namespace

std::optional<Motion> motion(Table table, double jd1, double jd2) {
  const auto g = segment_at(table, jd1, jd2);
  if (!g) return std::nullopt;
  const AxisSums2 sums = chebyshev_sums2(g->coefficients, g->n, g->s);
  const double per_day = 1.0 / g->half;
  // The second derivative takes the factor twice: with 64-day segments half is 32, so it is
  // divided by 1024.
  const double per_day2 = per_day * per_day;
  return Motion{{sums.value[0], sums.value[1], sums.value[2]},
                {sums.derivative[0] * per_day, sums.derivative[1] * per_day, sums.derivative[2] * per_day},
                {sums.second[0] * per_day2, sums.second[1] * per_day2, sums.second[2] * per_day2}};
}

// Successive dates in one segment reuse the remembered coefficients and skip the index arithmetic.
// The first call, or a date outside that segment, goes through segment_at.
std::optional<velmor_ephemeris::StateVector> Reader::state(double jd1, double jd2) {
  if (coefficients_ != nullptr) {
    // The same place in the segment as segment_at forms it.
    const double s = ((jd1 - start_) + jd2) / half_ - 1.0;
    // The last segment can run past the span: the Moon's 15219 segments cover 182628 days against
    // 182622. Without this test the remembered segment would answer dates that segment_at refuses.
    const bool in_span = (jd1 - kFirstJd) + jd2 < static_cast<double>(kSpanDays);
    if (s >= -1.0 && s < 1.0 && in_span) return state_from(coefficients_, n_, s, half_);
  }
  const auto g = segment_at(table_, jd1, jd2);
  if (!g) return std::nullopt;
  // Stored only after a successful lookup, so a date outside the span leaves the remembered
  // segment as it was.
  coefficients_ = g->coefficients;
  n_ = static_cast<std::uint32_t>(g->n);
  start_ = g->start;
  half_ = g->half;
  return state_from(g->coefficients, g->n, g->s, g->half);
}

std::optional<velmor_ephemeris::StateVector> state(Table table, double jd1, double jd2) {
  const auto g = segment_at(table, jd1, jd2);
  if (!g) return std::nullopt;
  return state_from(g->coefficients, g->n, g->s, g->half);
}

std::optional<TimeState> time_state(double jd1, double jd2) {
  const auto g = segment_at(Table::Time, jd1, jd2);
  if (!g) return std::nullopt;
  // The time table has four axes, so the template argument must match its layout. Only the first
  // two, the nutation angles, have their rates passed on, per day.
  const AxisSums sums = chebyshev_sums<4>(g->coefficients, g->n, g->s);
  return TimeState{sums.value[0], sums.value[1], sums.value[2], sums.value[3], sums.derivative[0] / g->half,
                   sums.derivative[1] / g->half};
}

namespace {

// The series never fail; the result type is the ephemerides' common one.
Vector3 or_stop(const std::expected<Vector3, velmor_core::errors::AstroError>& v) {
  if (!v) platform_base::stop("analytic series: " + velmor_core::errors::debug(v.error()));
  return *v;
}

// The heliocentric Earth from the barycentre's and the Moon's tables.
std::optional<Vector3> earth_au(double jd1, double jd2) {
  const auto emb = state(Table::Emb, jd1, jd2);
  const auto moon = state(Table::Moon, jd1, jd2);
  if (!emb || !moon) return std::nullopt;
  // The barycentre lies on the line from the Earth to the Moon, at the Moon's share of the mass,
  // so that part of the Moon's vector is taken off. Dividing by kAuKm brings its kilometres to AU.
  return emb->position - moon->position * (velmor_ephemeris::planets::kMoonMassShare / velmor_core::constants::kAuKm);
}

}  // namespace

Vector3 geocentric_sun_au(double jd1, double jd2) {
  // The Earth's vector from the Sun, reversed, is the Sun's from the Earth; Table::Sun is not used
  // because it is about the barycentre.
  if (const auto e = earth_au(jd1, jd2)) return -*e;
  return or_stop(velmor_ephemeris::sun::Vsop2013Sun::geocentric_position(jd1, jd2));
}

Vector3 geocentric_moon_km(double jd1, double jd2) {
  if (const auto m = state(Table::Moon, jd1, jd2)) return m->position;
  return or_stop(velmor_ephemeris::moon::ElpMpp02Moon{false}.geocentric_position_icrs(jd1, jd2));
}

Vector3 geocentric_planet_au(Table table, double jd1, double jd2) {
  const auto e = earth_au(jd1, jd2);
  const auto p = state(table, jd1, jd2);
  // Both vectors are heliocentric and of the same instant, so the difference contains no light
  // time. The comparison relies on the planets coming before the Moon, Sun and time tables in the
  // enumeration; those and Emb reach the default below and stop, even for dates within the span.
  if (e && p && table <= Table::Pluto && table != Table::Emb) return p->position - *e;
  namespace pl = velmor_ephemeris::planets;
  switch (table) {
    case Table::Mercury: return or_stop(pl::Vsop2013Mercury::geocentric_position(jd1, jd2));
    case Table::Venus: return or_stop(pl::Vsop2013Venus::geocentric_position(jd1, jd2));
    case Table::Mars: return or_stop(pl::Vsop2013Mars::geocentric_position(jd1, jd2));
    case Table::Jupiter: return or_stop(pl::Vsop2013Jupiter::geocentric_position(jd1, jd2));
    case Table::Saturn: return or_stop(pl::Vsop2013Saturn::geocentric_position(jd1, jd2));
    case Table::Uranus: return or_stop(pl::Vsop2013Uranus::geocentric_position(jd1, jd2));
    case Table::Neptune: return or_stop(pl::Vsop2013Neptune::geocentric_position(jd1, jd2));
    case Table::Pluto: return or_stop(pl::Vsop2013Pluto::geocentric_position(jd1, jd2));
    default: platform_base::stop("geocentric_planet_au: not a planet's table");
  }
}

}  // namespace velmor_sky::fitted
