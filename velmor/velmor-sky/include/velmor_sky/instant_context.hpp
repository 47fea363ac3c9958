#pragma once
// velmor_sky::instant_context — what every computation at one instant shares:
// its TT and UT1, the IAU 2006/2000A nutation, the bias-precession-nutation
// matrix, the true obliquity, the CIO locator and the apparent sidereal time,
// each formed once.
//
//   InstantContext::at_instant(at)     the context, or the instant's time-scale error
//   EphemerisSession::instant_context  the same, kept per thread with the
//                                      instant's apparent places (session.hpp)
//
// Within the fitted tables' span (TT 1800–2300, fitted.hpp) the nutation and
// s + XY/2 of the CIO locator come from the time table and no series is
// summed; outside it the nutation series is summed once (with its rates) and
// the CIO locator's series once; beyond 20 Julian centuries from J2000.0 there
// is no nutation: the matrix is the IAU 2006 precession alone, the obliquity
// the mean one, and there is no sidereal time (GAST::from_ut1_and_tt refuses
// such an epoch; callers ask it for the error text).
//
// Cost and accuracy (one core): about 0.6 µs within the span (one
// time-table read, the matrix, UT1 and the equation of the origins), about
// 45 µs outside it (the series). Against the series at 2,000 random instants
// of the span (tests/instant_context_test.cpp): the sidereal time within
// 0.001 µas of GAST::from_ut1_and_tt (ERFA gst06a's method; tested to 10
// µas), the true obliquity within 0.0005 µas, the CIO locator within 1e-5
// µas of SOFA s06's series on the same matrix.
#include <expected>
#include <optional>

#include "velmor_core/matrix/rotation_matrix.hpp"
#include "velmor_core/nutation/types.hpp"
#include "velmor_sky/error.hpp"
#include "velmor_sky/instant.hpp"
#include "velmor_time/scales/tt.hpp"
#include "velmor_time/scales/ut1.hpp"
#include "velmor_time/sidereal/gast.hpp"

namespace velmor_sky::instant_context {

using velmor_core::matrix::rotation_matrix::RotationMatrix3;
using velmor_core::nutation::types::NutationRates;

struct InstantContext {
  instant::Instant at;
  velmor_time::scales::tt::TT tt{0.0, 0.0};
  velmor_time::scales::ut1::UT1 ut1{0.0, 0.0};
  bool has_nutation = false;  // false beyond 20 Julian centuries of TT from J2000.0
  bool from_tables = false;   // the nutation and the CIO locator read from the time table
  NutationRates nutation{};   // Δψ, Δε [rad], rates per Julian century; zeros without nutation
  RotationMatrix3 npb{};      // GCRS → true equator and equinox of date
  RotationMatrix3 npb_rate{};  // its rate per Julian century (of the angles and the nutation's rates)
  double true_obliquity = 0.0;  // εA + Δε [rad] (the mean obliquity without nutation)
  double cio_locator = 0.0;     // s [rad]; 0 without nutation
  double tdb_minus_tt = 0.0;    // geocentric TDB − TT [s] from the time table; 0 unless from_tables
  std::optional<velmor_time::sidereal::gast::GAST> gast;  // with exact radians; none without nutation

  static std::expected<InstantContext, SkyError> at_instant(const instant::Instant& at);
};

}  // namespace velmor_sky::instant_context
