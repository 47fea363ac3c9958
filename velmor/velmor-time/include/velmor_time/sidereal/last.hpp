#pragma once
// velmor_time::sidereal::last — local apparent sidereal time of an observer.
//
//   LAST::from_ut1_tt_and_location(ut1, tt, loc)   GAST + east longitude (exact radians)
//   LAST::from_lmst_and_equation_of_equinoxes(ut1, tt, loc)   the same result
//   LAST::j2000(loc)                               at UT1 = TT = J2000.0
//   LAST::from_hours / from_degrees / from_radians(x, loc)   hours only
//   to_gast()                                      − the longitude, hours only
//   to_lmst(tt) / to_gmst(tt)                      − the classical equation of the
//                                                  equinoxes Δψ cos εA, hours only
//   angle(), hours(), radians(), location()
//   display(l)                                     "LAST 6.000000h at (0.0000°, 90.0000°)"

#include <expected>
#include <string>

#include "velmor_core/location/core.hpp"
#include "velmor_time/errors.hpp"
#include "velmor_time/scales/tt.hpp"
#include "velmor_time/scales/ut1.hpp"
#include "velmor_time/sidereal/angle.hpp"
#include "velmor_time/sidereal/fwd.hpp"

namespace velmor_time::sidereal::last {

using velmor_core::location::core::Location;

class LAST {
 public:
  static LAST from_hours(double hours, const Location& where);
  static LAST from_degrees(double degrees, const Location& where);
  static LAST from_radians(double radians, const Location& where);

  static std::expected<LAST, TimeError> from_ut1_tt_and_location(const scales::ut1::UT1& ut1,
                                                                 const scales::tt::TT& tt, const Location& where);
  static std::expected<LAST, TimeError> from_lmst_and_equation_of_equinoxes(const scales::ut1::UT1& ut1,
                                                                            const scales::tt::TT& tt,
                                                                            const Location& where);
  static LAST j2000(const Location& where);

  gast::GAST to_gast() const;
  // The nutation of the TT decides the equation of the equinoxes; its
  // TimeError is returned unchanged.
  std::expected<lmst::LMST, TimeError> to_lmst(const scales::tt::TT& tt) const;
  std::expected<gmst::GMST, TimeError> to_gmst(const scales::tt::TT& tt) const;

  const angle::SiderealAngle& angle() const { return angle_; }
  double hours() const { return angle_.hours(); }
  double radians() const { return angle_.radians(); }
  const Location& location() const { return location_; }

  bool operator==(const LAST&) const = default;

  // The angle and a copy of the place, as given (no arithmetic).
  LAST(angle::SiderealAngle a, const Location& where) : angle_(a), location_(where) {}

 private:
  angle::SiderealAngle angle_;
  Location location_;
};

std::string display(const LAST& value);

}  // namespace velmor_time::sidereal::last

#include "velmor_time/sidereal/gast.hpp"
#include "velmor_time/sidereal/lmst.hpp"
