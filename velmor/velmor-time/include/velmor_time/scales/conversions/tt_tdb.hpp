#pragma once
// velmor_time::scales::conversions::tt_tdb — TDB−TT (Fairhead & Bretagnon 1990).
//
//   ToTDB / ToTTFromTDB                the observer-bound conversions TT and TDB offer
//   compute_tdb_tt_offset(jd, ut, loc) TDB−TT [s]: the 787-term series with the
//                                      topocentric terms and the JPL-mass
//                                      adjustment, as IAU SOFA dtdb
//   greenwich_location()               latitude 51.477928°, longitude 0°, 46 m
//                                      (not Location::greenwich, which is 0, 0, 0)
//   tdb_minus_tt_geocentric_seconds    the offset without the observer's terms
//   tdb_minus_tt_topocentric_seconds   those terms alone
//
// Accuracy: a few nanoseconds against the numerical time ephemeris of
// Fairhead & Bretagnon over 1600–2200 (SOFA dtdb notes); the observer terms
// are at the microsecond level. No allocation; nothing is cached.

#include <concepts>
#include <expected>

#include "velmor_core/location/core.hpp"
#include "velmor_time/errors.hpp"
#include "velmor_time/julian.hpp"
#include "velmor_time/scales/tdb.hpp"
#include "velmor_time/scales/tt.hpp"

namespace velmor_time::scales::conversions::tt_tdb {

using velmor_core::location::core::Location;

template <class T>
concept ToTDB = requires(const T& v, const Location& where, double offset) {
  { v.to_tdb_greenwich() } -> std::same_as<std::expected<tdb::TDB, TimeError>>;
  { v.to_tdb_with_location(where) } -> std::same_as<std::expected<tdb::TDB, TimeError>>;
  { v.to_tdb_with_location_and_ut1_offset(where, offset) } -> std::same_as<std::expected<tdb::TDB, TimeError>>;
};
template <class T>
concept ToTTFromTDB = requires(const T& v, const Location& where, double offset) {
  { v.to_tt_greenwich() } -> std::same_as<std::expected<tt::TT, TimeError>>;
  { v.to_tt_with_location(where) } -> std::same_as<std::expected<tt::TT, TimeError>>;
  { v.to_tt_with_location_and_ut1_offset(where, offset) } -> std::same_as<std::expected<tt::TT, TimeError>>;
};

// TDB−TT [s] at the epoch `date` (two-part JD, TT or TDB: the difference is
// immaterial), for `ut` the observer's UT1 as a fraction of the day (only the
// fractional part counts) and `where` the observer. Fails only when the
// location cannot be turned into geocentric (u, v): CalculationError.
std::expected<double, TimeError> compute_tdb_tt_offset(julian::JulianDate date, double ut, const Location& where);

// The observer of to_tdb_greenwich / to_tt_greenwich.
Location greenwich_location();

// The offset of TT::to_tdb_with_location_and_ut1_offset in its two parts,
// for callers that take the series from elsewhere (a fitted table): the
// series with the JPL-mass adjustment [s], and the observer's terms [s] at
// the time of day those conversions derive from the date (the same failure
// as above). The offset is their sum, to rounding.
double tdb_minus_tt_geocentric_seconds(julian::JulianDate date);
std::expected<double, TimeError> tdb_minus_tt_topocentric_seconds(julian::JulianDate date, const Location& where,
                                                                  double ut1_offset_seconds);

}  // namespace velmor_time::scales::conversions::tt_tdb
