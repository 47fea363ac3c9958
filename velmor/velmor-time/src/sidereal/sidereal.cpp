// Earth rotation angle, GMST (IAU 2006), GAST (IAU 2006/2000A, CIO based) and
// the local sidereal times.
//
// References: Capitaine, Guinot & McCarthy (2000), A&A 355, 398 (ERA);
// Capitaine, Wallace & Chapront (2005), A&A 432, 355 (GMST polynomial);
// Wallace & Capitaine (2006), A&A 459, 981 (equation of the origins);
// IERS Conventions (2010), chapter 5. The SOFA routines era00, gmst06, gst06a
// and obl06 follow the same expressions.

#include <cmath>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "platform_base/number_text.hpp"
#include "platform_base/stop.hpp"
#include "velmor_core/angle/validate.hpp"
#include "velmor_core/cio.hpp"
#include "velmor_core/constants.hpp"
#include "velmor_core/precession/iau2006.hpp"
#include "velmor_time/sidereal/angle.hpp"
#include "velmor_time/sidereal/gast.hpp"
#include "velmor_time/sidereal/gmst.hpp"
#include "velmor_time/sidereal/last.hpp"
#include "velmor_time/sidereal/lmst.hpp"
#include "velmor_time/transforms/nutation.hpp"
#include "velmor_time/transforms/rotation.hpp"

namespace velmor_time {

namespace {

using velmor_core::angle::validate::normalize_two_pi;
using velmor_core::location::core::Location;

constexpr double kJ2000 = 2451545.0;              // JD of J2000.0
constexpr double kDaysPerCentury = 36525.0;       // Julian century [days]
using velmor_core::constants::kPi;
using velmor_core::constants::kTwoPi;
using velmor_core::constants::kArcsecToRad;  // π / 648000
using velmor_core::constants::kRadToDeg;
// ERA at J2000.0 [turns] and its rate in excess of one turn per UT1 day
// [turns/day] (IAU 2000 Resolution B1.8).
constexpr double kEraAtJ2000 = 0.7790572732640;
// Only the excess over one turn is kept, about 0.9856° a day; the full daily turn comes from the
// day fractions in era_radians.
constexpr double kEraRate = 0.00273781191135448;
// GMST is refused beyond this many days of UT1 from J2000.0.
constexpr double kMaxDaysFromJ2000 = 1e12;
// The nutation model is refused beyond this many centuries of TT.
constexpr double kMaxCenturies = 20.0;

// fmod keeps the sign of its argument, so a negative remainder needs one more day: -1.5 gives
// 22.5, and 25 gives 1.
double reduce_hours(double h) {
  h = std::fmod(h, 24.0);
  return h < 0.0 ? h + 24.0 : h;
}

double radians_to_hours(double rad) { return 12.0 * rad / kPi; }

// The two UT1 parts ordered by value (not by magnitude): (smaller, larger).
std::pair<double, double> by_value(const scales::ut1::UT1& ut1) {
  return ut1.jd1() < ut1.jd2() ? std::pair{ut1.jd1(), ut1.jd2()} : std::pair{ut1.jd2(), ut1.jd1()};
}

// Taking J2000.0 off the larger part first keeps the digits of the smaller one. For parts
// 2451545.0 and 0.25, both t and the summed fractions are 0.25. At J2000.0 itself both are zero,
// leaving 0.779057 turn, or 280.4606°.
double era_radians(const scales::ut1::UT1& ut1) {
  const auto [d1, d2] = by_value(ut1);
  const double t = d1 + (d2 - kJ2000);  // UT1 days from J2000.0
  // The fractional days of each part, so that the whole turns never enter.
  const double f = std::fmod(d1, 1.0) + std::fmod(d2, 1.0);
  // The fractions may add up to a whole turn, as for 2451544.5 + 0.5, or be negative for a
  // negative part; normalising absorbs both.
  return normalize_two_pi(kTwoPi * (f + kEraAtJ2000 + kEraRate * t));
}

// t = ((jd1 − 2451545) + jd2) / 36525: Julian centuries of TT from J2000.0.
double tt_centuries(const scales::tt::TT& tt) { return ((tt.jd1() - kJ2000) + tt.jd2()) / kDaysPerCentury; }

// Adds the precession polynomial, driven by TT, to the rotation angle, driven by UT1. Only UT1 is
// range-checked here.
std::expected<double, TimeError> gmst_radians(const scales::ut1::UT1& ut1, const scales::tt::TT& tt) {
  const auto [d1, d2] = by_value(ut1);
  const double d = (d2 - kJ2000) + d1;
  // A NaN fails no comparison with the limit, so finiteness has to be tested separately.
  if (!std::isfinite(d) || std::fabs(d) > kMaxDaysFromJ2000) {
    return std::unexpected(TimeError::calculation_error("Time value out of valid range: " +
                                                        platform_base::plain_decimal(d) + " days from J2000"));
  }
  const double t = tt_centuries(tt);
  // IAU 2006 GMST − ERA [arcsec], Horner from t⁵ (Capitaine et al. 2005, eq. 42).
  const double poly =
      0.014506 + (4612.156534 + (1.3915817 + (-0.00000044 + (-0.000029956 + (-0.0000000368) * t) * t) * t) * t) * t;
  // The polynomial is in arcseconds and grows by about 4612″, or 1.28°, per century; at J2000.0 it
  // is just 0.014506″.
  return normalize_two_pi(era_radians(ut1) + poly * kArcsecToRad);
}

TimeError epoch_too_far(double t) {
  return TimeError::invalid_epoch(fmt::format("Epoch too far from J2000.0 for nutation model: {:.1f} centuries", t));
}

// GAST = ERA − EO: the equation of the origins carries precession-nutation
// in right ascension (Wallace & Capitaine 2006). The epoch is checked by the caller.
std::expected<double, TimeError> gast_from_npb(const scales::ut1::UT1& ut1, double t,
                                               const velmor_core::matrix::rotation_matrix::RotationMatrix3& npb) {
  // The CIO solution needs the matrix and t to belong to the same TT epoch; that match is not
  // checked here.
  const auto cio = velmor_core::cio::CioSolution::calculate(npb, t);
  if (!cio) return std::unexpected(TimeError::calculation_error("CIO calculation failed: " + display(cio.error())));
  return normalize_two_pi(era_radians(ut1) - cio->eo);
}

std::expected<double, TimeError> gast_radians(const scales::ut1::UT1& ut1, const scales::tt::TT& tt) {
  const double t = tt_centuries(tt);
  // Tested before the nutation series is evaluated. Twenty centuries either way covers roughly the
  // years 0 to 4000.
  if (std::fabs(t) > kMaxCenturies) return std::unexpected(epoch_too_far(t));
  const auto nutation = transforms::nutation::iau2006a::calculate(tt);
  if (!nutation) return std::unexpected(nutation.error());
  // The matrix is built from the same t that goes to the CIO step, so both describe one epoch.
  return gast_from_npb(
      ut1, t, velmor_core::precession::iau2006::PrecessionIAU2006::npb_matrix_iau2006a(t, nutation->dpsi, nutation->deps));
}

// The equation of the equinoxes in its classical form Δψ cos εA [h], with the
// IAU 2006 mean obliquity εA (SOFA obl06). Only LAST::to_lmst / to_gmst use it.
std::expected<double, TimeError> equation_of_equinoxes_hours(const scales::tt::TT& tt) {
  const auto nutation = transforms::nutation::iau2006a::calculate(tt);
  if (!nutation) return std::unexpected(nutation.error());
  const double t = tt_centuries(tt);
  const double eps_a = velmor_core::precession::iau2006::mean_obliquity_iau2006(t);
  // The largest nutation term in longitude, about 17.2″, times cos 23.44° is 15.8″, or roughly
  // 1.05 s of time. This form leaves out the small complementary terms, so LAST converted to GMST
  // through it can differ by milliarcseconds from GMST computed directly.
  return radians_to_hours(nutation->dpsi * std::cos(eps_a));
}

std::string place_text(const Location& where) {
  return fmt::format("({:.4f}°, {:.4f}°)", where.latitude * kRadToDeg, where.longitude * kRadToDeg);
}

// A local time from Greenwich radians computed from UT1 and TT: exact radians kept.
sidereal::angle::SiderealAngle local_exact(double greenwich_radians, const Location& where) {
  // East longitude adds to the Greenwich angle: 6.0 rad plus 1.0 rad gives 7.0, stored as 0.7168.
  // The wrap is needed here because the SiderealAngle constructor reduces only the hours and keeps
  // the radians as passed.
  return sidereal::angle::SiderealAngle::from_radians_exact(normalize_two_pi(greenwich_radians + where.longitude));
}

// Greenwich to local by the hours path: no exact radians.
sidereal::angle::SiderealAngle to_local_hours(const sidereal::angle::SiderealAngle& g, const Location& where) {
  return sidereal::angle::SiderealAngle::from_hours(radians_to_hours(normalize_two_pi(g.radians() + where.longitude)));
}

sidereal::angle::SiderealAngle to_greenwich_hours(const sidereal::angle::SiderealAngle& l, const Location& where) {
  // The difference may be negative; from_hours wraps it, so local 1 h at 5 h east gives -4 h,
  // stored as 20 h.
  return sidereal::angle::SiderealAngle::from_hours(l.hours() - radians_to_hours(where.longitude));
}

}  // namespace

namespace transforms::rotation {
// Returns radians and has no error path of its own, whatever the date.
std::expected<double, TimeError> earth_rotation_angle(const scales::ut1::UT1& ut1) { return era_radians(ut1); }
}  // namespace transforms::rotation

namespace sidereal::angle {

// Holds the angle as hours reduced to one day and, optionally, as the radians it was computed
// from. The radians are stored without reduction, so callers must pass a normalised angle or the
// two forms will differ by whole turns.
SiderealAngle::SiderealAngle(double hours, std::optional<double> exact_radians)
    : hours_(reduce_hours(hours)), exact_radians_(exact_radians) {}

SiderealAngle SiderealAngle::from_hours(double hours) { return SiderealAngle(hours, std::nullopt); }
// Fifteen degrees make one hour: 370° is 24.6667 h, stored as 0.6667 h.
SiderealAngle SiderealAngle::from_degrees(double degrees) { return SiderealAngle(degrees / 15.0, std::nullopt); }
// The input radians are not kept: -π/2 becomes 18 h, and radians() then returns 3π/2 worked out
// from the hours.
SiderealAngle SiderealAngle::from_radians(double radians) {
  return SiderealAngle(radians_to_hours(radians), std::nullopt);
}
// Keeps the radians beside the hours, so radians() returns the computed value without the rounding
// of a trip through hours.
SiderealAngle SiderealAngle::from_radians_exact(double radians) {
  return SiderealAngle(radians_to_hours(radians), radians);
}

double SiderealAngle::radians() const { return exact_radians_ ? *exact_radians_ : hours_ * kPi / 12.0; }

std::string display(const SiderealAngle& angle) { return fmt::format("{:.6f}h", angle.hours()); }

}  // namespace sidereal::angle

namespace sidereal::gmst {

GMST GMST::from_hours(double hours) { return GMST(angle::SiderealAngle::from_hours(hours)); }
GMST GMST::from_degrees(double degrees) { return GMST(angle::SiderealAngle::from_degrees(degrees)); }
GMST GMST::from_radians(double radians) { return GMST(angle::SiderealAngle::from_radians(radians)); }
// Takes off the longitude stored in the LMST itself, so no place has to be given; the result
// carries no exact radians.
GMST::GMST(const lmst::LMST& local) : angle_(to_greenwich_hours(local.angle(), local.location())) {}

std::expected<GMST, TimeError> GMST::from_ut1_and_tt(const scales::ut1::UT1& ut1, const scales::tt::TT& tt) {
  const auto rad = gmst_radians(ut1, tt);
  if (!rad) return std::unexpected(rad.error());
  return GMST(angle::SiderealAngle::from_radians_exact(*rad));
}

// Uses JD 2451545.0 for both UT1 and TT, ignoring the real difference of about a minute between
// them. This gives about 18.6974 h. The inputs are fixed, so a failure would be a programming
// error and stops the program instead of being returned.
GMST GMST::j2000() {
  const auto g = from_ut1_and_tt(scales::ut1::UT1(kJ2000, 0.0), scales::tt::TT(kJ2000, 0.0));
  if (!g) platform_base::stop("GMST at J2000.0 must be computable: " + debug(g.error()));
  return *g;
}

// Goes through hours, so the last digits may differ from LMST::from_ut1_tt_and_location, which
// keeps exact radians.
lmst::LMST GMST::to_lmst(const Location& where) const { return lmst::LMST(to_local_hours(angle_, where), where); }

std::string display(const GMST& value) { return "GMST " + display(value.angle()); }

}  // namespace sidereal::gmst

namespace sidereal::gast {

GAST GAST::from_hours(double hours) { return GAST(angle::SiderealAngle::from_hours(hours)); }
GAST GAST::from_degrees(double degrees) { return GAST(angle::SiderealAngle::from_degrees(degrees)); }
GAST GAST::from_radians(double radians) { return GAST(angle::SiderealAngle::from_radians(radians)); }
GAST::GAST(const last::LAST& local) : angle_(to_greenwich_hours(local.angle(), local.location())) {}

std::expected<GAST, TimeError> GAST::from_ut1_and_tt(const scales::ut1::UT1& ut1, const scales::tt::TT& tt) {
  const auto rad = gast_radians(ut1, tt);
  if (!rad) return std::unexpected(rad.error());
  return GAST(angle::SiderealAngle::from_radians_exact(*rad));
}

// For callers that already have the bias-precession-nutation matrix, sparing a second nutation
// evaluation. The matrix must be for this tt, which serves here only for the range check and the
// CIO step.
std::expected<GAST, TimeError> GAST::from_ut1_tt_and_npb(const scales::ut1::UT1& ut1, const scales::tt::TT& tt,
                                                          const velmor_core::matrix::rotation_matrix::RotationMatrix3& npb) {
  const double t = tt_centuries(tt);
  if (std::fabs(t) > kMaxCenturies) return std::unexpected(epoch_too_far(t));
  const auto rad = gast_from_npb(ut1, t, npb);
  if (!rad) return std::unexpected(rad.error());
  return GAST(angle::SiderealAngle::from_radians_exact(*rad));
}

// With the CIO locator s supplied as well, no TT is needed, so there is neither an epoch check nor
// an error path; npb and s must belong to the same epoch.
GAST GAST::from_ut1_npb_and_locator(const scales::ut1::UT1& ut1,
                                    const velmor_core::matrix::rotation_matrix::RotationMatrix3& npb, double s) {
  const double eo = velmor_core::cio::origins::EquationOfOrigins::from_npb_and_locator(npb, s).radians;
  return GAST(angle::SiderealAngle::from_radians_exact(normalize_two_pi(era_radians(ut1) - eo)));
}

GAST GAST::j2000() {
  const auto g = from_ut1_and_tt(scales::ut1::UT1(kJ2000, 0.0), scales::tt::TT(kJ2000, 0.0));
  if (!g) platform_base::stop("GAST at J2000.0 must be computable: " + debug(g.error()));
  return *g;
}

last::LAST GAST::to_last(const Location& where) const { return last::LAST(to_local_hours(angle_, where), where); }

std::string display(const GAST& value) { return "GAST " + display(value.angle()); }

}  // namespace sidereal::gast

namespace sidereal::lmst {

// The hours are already local. The place is only stored, for a later to_gmst and for the text
// form, and does not shift the value.
LMST LMST::from_hours(double hours, const Location& where) { return LMST(angle::SiderealAngle::from_hours(hours), where); }
LMST LMST::from_degrees(double degrees, const Location& where) {
  return LMST(angle::SiderealAngle::from_degrees(degrees), where);
}
LMST LMST::from_radians(double radians, const Location& where) {
  return LMST(angle::SiderealAngle::from_radians(radians), where);
}

std::expected<LMST, TimeError> LMST::from_ut1_tt_and_location(const scales::ut1::UT1& ut1, const scales::tt::TT& tt,
                                                               const Location& where) {
  const auto g = gmst_radians(ut1, tt);
  if (!g) return std::unexpected(g.error());
  // Longitude is added to the Greenwich radians before any conversion to hours, so the local value
  // also keeps its exact radians.
  return LMST(local_exact(*g, where), where);
}

LMST LMST::j2000(const Location& where) { return LMST(local_exact(gmst::GMST::j2000().radians(), where), where); }

gmst::GMST LMST::to_gmst() const { return gmst::GMST(*this); }

std::string display(const LMST& value) { return "LMST " + display(value.angle()) + " at " + place_text(value.location()); }

}  // namespace sidereal::lmst

namespace sidereal::last {

LAST LAST::from_hours(double hours, const Location& where) { return LAST(angle::SiderealAngle::from_hours(hours), where); }
LAST LAST::from_degrees(double degrees, const Location& where) {
  return LAST(angle::SiderealAngle::from_degrees(degrees), where);
}
LAST LAST::from_radians(double radians, const Location& where) {
  return LAST(angle::SiderealAngle::from_radians(radians), where);
}

std::expected<LAST, TimeError> LAST::from_ut1_tt_and_location(const scales::ut1::UT1& ut1, const scales::tt::TT& tt,
                                                               const Location& where) {
  const auto g = gast_radians(ut1, tt);
  if (!g) return std::unexpected(g.error());
  return LAST(local_exact(*g, where), where);
}

// Gives the same result as from_ut1_tt_and_location: LAST comes from the rotation angle, the
// equation of the origins and the longitude, without forming LMST on the way.
std::expected<LAST, TimeError> LAST::from_lmst_and_equation_of_equinoxes(const scales::ut1::UT1& ut1,
                                                                         const scales::tt::TT& tt,
                                                                         const Location& where) {
  return from_ut1_tt_and_location(ut1, tt, where);
}

LAST LAST::j2000(const Location& where) { return LAST(local_exact(gast::GAST::j2000().radians(), where), where); }

gast::GAST LAST::to_gast() const { return gast::GAST(*this); }

// Removes the equation of the equinoxes on the same meridian. The epoch is not stored in a LAST,
// so tt must be the instant this value was computed for.
std::expected<lmst::LMST, TimeError> LAST::to_lmst(const scales::tt::TT& tt) const {
  const auto ee = equation_of_equinoxes_hours(tt);
  if (!ee) return std::unexpected(ee.error());
  return lmst::LMST(angle::SiderealAngle::from_hours(angle_.hours() - *ee), location_);
}

std::expected<gmst::GMST, TimeError> LAST::to_gmst(const scales::tt::TT& tt) const {
  const auto ee = equation_of_equinoxes_hours(tt);
  if (!ee) return std::unexpected(ee.error());
  const double h = reduce_hours(angle_.hours() - *ee);
  // Apparent to mean first, then local to Greenwich. LAST 1 h with an equation of 0.0003 h at 75°
  // east, or 5 h, gives 0.9997 - 5 = -4.0003, which from_hours wraps to 19.9997 h.
  return gmst::GMST::from_hours(h - radians_to_hours(location_.longitude));
}

std::string display(const LAST& value) { return "LAST " + display(value.angle()) + " at " + place_text(value.location()); }

}  // namespace sidereal::last

}  // namespace velmor_time
