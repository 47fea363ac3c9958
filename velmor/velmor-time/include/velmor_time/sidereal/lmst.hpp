#pragma once
// velmor_time::sidereal::lmst — local mean sidereal time of an observer.
//
//   LMST::from_ut1_tt_and_location(ut1, tt, loc)   GMST + east longitude (exact radians)
//   LMST::j2000(loc)                               at UT1 = TT = J2000.0
//   LMST::from_hours / from_degrees / from_radians(x, loc)   hours only
//   to_gmst()                                      − the longitude, hours only
//   angle(), hours(), radians(), location()
//   display(l)                                     "LMST 6.000000h at (0.0000°, 90.0000°)"

#include <expected>
#include <string>

#include "velmor_core/location/core.hpp"
#include "velmor_time/errors.hpp"
#include "velmor_time/scales/tt.hpp"
#include "velmor_time/scales/ut1.hpp"
#include "velmor_time/sidereal/angle.hpp"
#include "velmor_time/sidereal/fwd.hpp"

namespace velmor_time::sidereal::lmst {

using velmor_core::location::core::Location;

class LMST {
 public:
  static LMST from_hours(double hours, const Location& where);
  static LMST from_degrees(double degrees, const Location& where);
  static LMST from_radians(double radians, const Location& where);

  static std::expected<LMST, TimeError> from_ut1_tt_and_location(const scales::ut1::UT1& ut1,
                                                                 const scales::tt::TT& tt, const Location& where);
  static LMST j2000(const Location& where);

  gmst::GMST to_gmst() const;

  const angle::SiderealAngle& angle() const { return angle_; }
  double hours() const { return angle_.hours(); }
  double radians() const { return angle_.radians(); }
  const Location& location() const { return location_; }

  bool operator==(const LMST&) const = default;

  // The angle and a copy of the place, as given (no arithmetic).
  LMST(angle::SiderealAngle a, const Location& where) : angle_(a), location_(where) {}

 private:
  angle::SiderealAngle angle_;
  Location location_;
};

std::string display(const LMST& value);

}  // namespace velmor_time::sidereal::lmst

#include "velmor_time/sidereal/gmst.hpp"
