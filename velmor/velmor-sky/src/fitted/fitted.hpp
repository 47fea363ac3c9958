#pragma once
// The Chebyshev tables fitted at build time to VSOP2013, ELP/MPP02, SOFA
// epv00's Sun and the IAU 2006/2000A nutation with TDB − TT (internal):
// values and their rates from one segment's sums, over 1800-01-01 –
// 2300-01-01; outside it, or if the built-in tables are not whole, nothing,
// and the caller evaluates the series. Measured against the series at 2,000
// random instants (tests/fitted_test.cpp): directions from the Earth within
// 2.2e-5″, their rates within 3.3e-8 °/day, the Moon within 0.11 mm, the
// nutation within 7 µas, TDB − TT within 1e-14 s, the Sun about the
// barycentre within 0.3 m; the rates are the segments' own derivatives.
// 26 MB in all: the Moon 8.8 MB, the time table 4.4 MB.

#include <optional>

#include "fitted/layout.hpp"
#include "velmor_ephemeris/state_vector.hpp"

namespace velmor_sky::fitted {

// The table's value and rate per day at the Julian date jd1 + jd2 (TDB for
// the bodies, TT for the Sun and the time table), in the units of layout.hpp.
std::optional<velmor_ephemeris::StateVector> state(Table table, double jd1, double jd2);

}  // namespace velmor_sky::fitted
