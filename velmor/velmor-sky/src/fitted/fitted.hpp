#pragma once
// The Chebyshev tables fitted to VSOP2013 and ELP/MPP02 at build time
// (internal): positions and their rates from one segment's sums, over
// 1800-01-01 – 2300-01-01 TDB; outside it, or if the built-in tables are not
// whole, nothing, and the caller evaluates the series. Measured against the
// series at 2,000 random instants (tests/fitted_test.cpp): directions from
// the Earth within 2.2e-5″, their rates within 3.3e-8 °/day, the Moon within
// 0.11 mm; the rates are the segments' own derivatives. 21 MB in all, the
// Moon's 8.8 MB of it.

#include <optional>

#include "fitted/layout.hpp"
#include "velmor_ephemeris/state_vector.hpp"

namespace velmor_sky::fitted {

// The body at the TDB Julian date jd1 + jd2 [AU, AU/day about the Sun; km,
// km/day about the Earth for the Moon], ICRS axes.
std::optional<velmor_ephemeris::StateVector> state(Table table, double jd1, double jd2);

}  // namespace velmor_sky::fitted
