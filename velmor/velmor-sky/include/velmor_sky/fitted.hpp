#pragma once
// velmor_sky::fitted — the analytic theories through Chebyshev tables fitted
// to them when the program is built: VSOP2013 (the planets and the
// Earth-Moon barycentre), ELP/MPP02 (the Moon, LLR fit), SOFA epv00's Sun
// about the barycentre, and the IAU 2006/2000A nutation with TDB − TT, over
// 1800-01-01 – 2300-01-01.
//
//   state(table, jd1, jd2)              one table's value and rate per day, or none
//                                       outside the span (or if the tables are not whole)
//   time_state(jd1, jd2)                the time table whole: Δψ, Δε, TDB − TT and
//                                       s + XY/2 of the CIO locator, or none
//   geocentric_sun_au(jd1, jd2)         as velmor_ephemeris::sun::Vsop2013Sun::geocentric_position
//   geocentric_moon_km(jd1, jd2)        as ElpMpp02Moon{false}.geocentric_position_icrs
//   geocentric_planet_au(table, jd1, jd2)   as Vsop2013<planet>::geocentric_position
//
// The geocentric positions come from the tables within their span and from
// the series outside it; the series stay callable on their own. Measured
// against the series at 2,000 random instants (tests/fitted_test.cpp):
// directions from the Earth within 2.2e-5″, their rates within 3.3e-8 °/day,
// the Moon within 0.11 mm, the nutation within 0.002 µas and its rates
// within 0.02 µas/day (so a chart's longitudes and speeds keep the series'
// nutation to 1e-6″), TDB − TT within 1e-14 s, s + XY/2 within 1e-4 µas, the
// Sun about the barycentre within 0.3 m; the rates are the segments' own
// derivatives. 31 MB in all: the Moon 8.8 MB, the time table (16-day
// segments of 24 coefficients on four axes) 8.8 MB. A read is index
// arithmetic (no search) over one segment's contiguous coefficients: about
// 90 ns with the segment in cache, 130 ns cold. Pure functions
// over static read-only data; any thread.

#include <cstdint>
#include <optional>

#include "velmor_core/matrix/vector3.hpp"
#include "velmor_ephemeris/state_vector.hpp"

namespace velmor_sky::fitted {

using velmor_core::matrix::vector3::Vector3;

// Each table's units and time scale: AU and AU/day about the Sun on ICRS
// axes for the planets and the barycentre, km about the Earth for the Moon
// (both TDB); AU about the barycentre for the Sun, and (Δψ, Δε [rad], TDB −
// TT [s]) for Time (both TT; time_state adds its fourth axis).
enum class Table : std::uint8_t { Mercury, Venus, Emb, Mars, Jupiter, Saturn, Uranus, Neptune, Pluto, Moon, Sun, Time };

// TDB (or TT) Julian dates of 1800-01-01 and 2300-01-01, 0h.
inline constexpr double kFirstJd = 2378496.5;
inline constexpr double kLastJd = 2561118.5;

// The table's value and rate per day at the Julian date jd1 + jd2.
std::optional<velmor_ephemeris::StateVector> state(Table table, double jd1, double jd2);

// The table's value, rate and second derivative per day at jd1 + jd2, or
// none: a light time of a second or two (the Moon's) carries the state by
// its Taylor series instead of reading the table again (the third-order
// term leaves nanometres). One read's cost and a third more.
struct Motion {
  Vector3 position;
  Vector3 velocity;      // per day
  Vector3 acceleration;  // per day²
};
std::optional<Motion> motion(Table table, double jd1, double jd2);

// One table's reads at dates close together, as a light time's iterations
// make them: the segment of the last read is kept, so a date within it
// costs no lookup; the values are state()'s (to the last bit, but within
// rounding of a segment's end, where either neighbour's fit holds).
class Reader {
 public:
  explicit Reader(Table table) : table_(table) {}
  std::optional<velmor_ephemeris::StateVector> state(double jd1, double jd2);

 private:
  Table table_;
  const double* coefficients_ = nullptr;  // the kept segment's, or none yet
  std::uint32_t n_ = 0;
  double start_ = 0.0;  // the segment's first Julian date, a whole number of days
  double half_ = 0.0;   // half its length [days]
};

// The time table at the TT Julian date jd1 + jd2: the IAU 2006/2000A
// nutation, the geocentric TDB − TT, and s + XY/2, from which the CIO
// locator is s = that − X·Y/2 with the CIP X, Y of the instant (as SOFA s06
// forms it); the nutation's rates per day.
struct TimeState {
  double dpsi;               // rad
  double deps;               // rad
  double tdb_minus_tt;       // s
  double cio_s_plus_xy_half; // rad
  double dpsi_rate;          // rad/day
  double deps_rate;          // rad/day
};
std::optional<TimeState> time_state(double jd1, double jd2);

// Geometric positions at the TDB Julian date jd1 + jd2, ICRS axes: the Sun
// and the planets [AU] from the Earth's centre (the barycentre less the
// Moon's share), the Moon [km]. table: Mercury … Pluto, but Emb.
Vector3 geocentric_sun_au(double jd1, double jd2);
Vector3 geocentric_moon_km(double jd1, double jd2);
Vector3 geocentric_planet_au(Table table, double jd1, double jd2);

}  // namespace velmor_sky::fitted
