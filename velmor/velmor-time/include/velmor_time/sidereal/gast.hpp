#pragma once
// velmor_time::sidereal::gast — Greenwich apparent sidereal time, CIO based.
//
//   GAST::from_ut1_and_tt(ut1, tt)   ERA − the equation of the origins of the
//                                    IAU 2006/2000A precession-nutation (SOFA
//                                    gst06a); InvalidEpoch beyond 20 centuries
//   GAST::j2000()                    UT1 = TT = J2000.0
//   GAST::from_hours / from_degrees / from_radians(x)   hours only
//   GAST(last)                       the same as last.to_gast()
//   to_last(location)                + the east longitude, hours only
//   angle(), hours(), radians()
//   display(g)                       "GAST 18.697...h"
//
// Accuracy: within 1e-15 rad of ERFA gst06a, 1800–2200.

#include <expected>
#include <string>

#include "velmor_core/location/core.hpp"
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
