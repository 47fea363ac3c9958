#pragma once
// velmor_time::sidereal::gast — Greenwich apparent sidereal time, CIO based.
//
//   GAST::from_ut1_and_tt(ut1, tt)   ERA − the equation of the origins of the
//                                    IAU 2006/2000A precession-nutation (SOFA
//                                    gst06a); InvalidEpoch beyond 20 centuries
//   GAST::from_ut1_tt_and_npb(ut1, tt, N)
//                                    the same from the instant's bias-precession-
//                                    nutation matrix, the CIO locator from its
//                                    series (SOFA gst06); InvalidEpoch as above
//   GAST::from_ut1_npb_and_locator(ut1, N, s)
//                                    ERA − EO(N, s) with the CIO locator given;
//                                    cannot fail
//   GAST::j2000()                    UT1 = TT = J2000.0
//   GAST::from_hours / from_degrees / from_radians(x)   hours only
//   GAST(last)                       the same as last.to_gast()
//   to_last(location)                + the east longitude, hours only
//   angle(), hours(), radians()
//   display(g)                       "GAST 18.697...h"
//
// The two forms from N let a caller that already holds the instant's
// nutation (a fitted table, an apparent-place context) skip the nutation
// series, which is nearly all of from_ut1_and_tt's cost.
//
// Cost and accuracy (one core, 1800–2200; bench/sidereal_bench.cpp):
// from_ut1_and_tt within 1e-15 rad of ERFA gst06a, about 30 µs at a new date
// (the nutation series; the same date again on one thread about 1.4 µs);
// from_ut1_tt_and_npb within 1e-15 rad of ERFA gst06 on the same matrix,
// about 1.3 µs (the CIO locator's 66 terms); from_ut1_npb_and_locator within
// 1e-15 rad of gst06 with SOFA s06's s, about 0.05 µs.

#include <expected>
#include <string>

#include "velmor_core/location/core.hpp"
#include "velmor_core/matrix/rotation_matrix.hpp"
#include "velmor_time/errors.hpp"
#include "velmor_time/scales/tt.hpp"
#include "velmor_time/scales/ut1.hpp"
#include "velmor_time/sidereal/angle.hpp"
#include "velmor_time/sidereal/fwd.hpp"

namespace velmor_time::sidereal::gast {

class GAST {
 public:
  static GAST from_hours(double hours);
  static GAST from_degrees(double degrees);
  static GAST from_radians(double radians);
  explicit GAST(const last::LAST& local);

  static std::expected<GAST, TimeError> from_ut1_and_tt(const scales::ut1::UT1& ut1, const scales::tt::TT& tt);
  static std::expected<GAST, TimeError> from_ut1_tt_and_npb(const scales::ut1::UT1& ut1, const scales::tt::TT& tt,
                                                             const velmor_core::matrix::rotation_matrix::RotationMatrix3& npb);
  static GAST from_ut1_npb_and_locator(const scales::ut1::UT1& ut1,
                                       const velmor_core::matrix::rotation_matrix::RotationMatrix3& npb, double s);
  static GAST j2000();

  last::LAST to_last(const velmor_core::location::core::Location& where) const;

  const angle::SiderealAngle& angle() const { return angle_; }
  double hours() const { return angle_.hours(); }
  double radians() const { return angle_.radians(); }

  bool operator==(const GAST&) const = default;

 private:
  explicit GAST(angle::SiderealAngle a) : angle_(a) {}
  angle::SiderealAngle angle_;
};

std::string display(const GAST& value);

}  // namespace velmor_time::sidereal::gast

#include "velmor_time/sidereal/last.hpp"
