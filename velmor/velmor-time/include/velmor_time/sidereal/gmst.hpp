#pragma once
// velmor_time::sidereal::gmst — Greenwich mean sidereal time (IAU 2006).
//
//   GMST::from_ut1_and_tt(ut1, tt)   ERA + the IAU 2006 polynomial in TT
//                                    (Capitaine et al. 2005; SOFA gmst06);
//                                    CalculationError beyond 1e12 days
//   GMST::j2000()                    UT1 = TT = J2000.0: 18.697374826966 h
//   GMST::from_hours / from_degrees / from_radians(x)   hours only
//   GMST(lmst)                       the same as lmst.to_gmst()
//   to_lmst(location)                + the east longitude, hours only
//   angle(), hours(), radians()
//   display(g)                       "GMST 18.697375h"
//
// Accuracy: within 1e-15 rad of ERFA gmst06 (measured: identical), 1800–2200.

#include <expected>
#include <string>

#include "velmor_core/location/core.hpp"
#include "velmor_time/errors.hpp"
#include "velmor_time/scales/tt.hpp"
#include "velmor_time/scales/ut1.hpp"
#include "velmor_time/sidereal/angle.hpp"
#include "velmor_time/sidereal/fwd.hpp"

namespace velmor_time::sidereal::gmst {

class GMST {
 public:
  static GMST from_hours(double hours);
  static GMST from_degrees(double degrees);
  static GMST from_radians(double radians);
  explicit GMST(const lmst::LMST& local);

  // UT1 for the Earth rotation angle, TT for the precession polynomial.
  static std::expected<GMST, TimeError> from_ut1_and_tt(const scales::ut1::UT1& ut1, const scales::tt::TT& tt);
  static GMST j2000();

  lmst::LMST to_lmst(const velmor_core::location::core::Location& where) const;

  const angle::SiderealAngle& angle() const { return angle_; }
  double hours() const { return angle_.hours(); }
  double radians() const { return angle_.radians(); }

  bool operator==(const GMST&) const = default;

 private:
  explicit GMST(angle::SiderealAngle a) : angle_(a) {}
  angle::SiderealAngle angle_;
};

std::string display(const GMST& value);

}  // namespace velmor_time::sidereal::gmst

#include "velmor_time/sidereal/lmst.hpp"
