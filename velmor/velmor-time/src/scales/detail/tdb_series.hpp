#pragma once
// The TDB−TT series itself, apart from the Location step, so that tests can
// feed it the (u, v) of the SOFA test case directly.

#include "velmor_time/julian.hpp"

namespace velmor_time::scales::detail {

// TDB−TT [s] (Fairhead & Bretagnon 1990 with the SOFA dtdb topocentric terms
// and JPL-mass adjustment). date: two-part JD (TT or TDB); ut: UT1 as a
// fraction of the day (its fractional part is used); elong: east longitude
// [rad]; u, v: distance from the Earth's spin axis and north of the
// equatorial plane [km].
double tdb_minus_tt_seconds(julian::JulianDate date, double ut, double elong, double u, double v);

// Its two parts: the series with the JPL-mass adjustment (no observer), and
// the observer's terms; tdb_minus_tt_seconds is their sum.
double tdb_minus_tt_geocentric_seconds(julian::JulianDate date);
double tdb_minus_tt_topocentric_seconds(julian::JulianDate date, double ut, double elong, double u, double v);

// The time of day passed as `ut` for an epoch (p1, p2) and a UT1 offset Δ [s]:
// the fractional part of p1 + p2 (counted from noon, the Julian-date
// boundary), shifted by Δ and brought into [0, 1).
double time_of_day_for_series(julian::JulianDate date, double ut1_offset_seconds);

}  // namespace velmor_time::scales::detail
