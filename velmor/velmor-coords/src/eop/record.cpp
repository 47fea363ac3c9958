/*
 * Packs a dated set of Earth-orientation values into scaled integers and turns them back into
 * doubles on request. EopRecord::create checks the ranges and packs the required values;
 * with_pole_rates and with_cip_offsets then consume a record and return one with an optional pair
 * added. decode unpacks a record into EopParameters for a given instant, and compute_era works
 * from those decoded values. Range failures come back as InvalidCoordinate errors before anything
 * is packed.
 */
#include "velmor_coords/eop/record.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "eop/time_link.hpp"
#include "platform_base/number_text.hpp"
#include "velmor_core/constants.hpp"

namespace velmor_coords::eop::record {

namespace {

using platform_base::plain_decimal;

// Scales, rounds and saturates at the limits of Int, with NaN mapped to 0. With scale 1e7,
// 0.1234567 becomes 1234567. Callers here check ranges first, so the largest magnitude they reach
// is 6.0 * 1e7 = 60000000, well inside 32 bits.
template <class Int>
Int encode(double value, double scale) {
  if (std::isnan(value)) return 0;
  // std::round rounds halves away from zero.
  const double scaled = std::round(value * scale);
  // The limits are tested before the cast because converting an out-of-range double to an integer
  // is undefined behaviour.
  if (scaled <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
  if (scaled >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
  return static_cast<Int>(scaled);
}

constexpr double kScale = 1e7;
// Offsets are in mas, so a step of 1e-4 mas equals 1e-7 arcsec, the same angular step kScale
// gives.
constexpr double kOffsetScale = 1e4;

std::unexpected<CoordError> invalid(std::string message) {
  return std::unexpected(CoordError::invalid_coordinate(std::move(message)));
}

// |value| ≤ limit, written so that NaN fails too (fabs(NaN) > limit is false).
bool within(double value, double limit) { return std::fabs(value) <= limit; }

}  // namespace

// Linear drift of −47 microarcseconds per Julian century from J2000.0, returned in radians. At MJD
// 88069.5, t is 1 and the result is −4.7e-5 arcsec times kArcsecToRad.
double s_prime_for_mjd(double mjd) {
  const double t = ((2400000.5 + mjd) - 2451545.0) / 36525.0;
  return t * (-4.7e-5) * velmor_core::constants::kArcsecToRad;
}

std::expected<EopRecord, CoordError> EopRecord::create(double mjd, double xp, double yp, double ut1_utc, double lod) {
  if (!within(xp, 6.0)) return invalid(fmt::format("X polar motion out of range: {} arcsec", plain_decimal(xp)));
  if (!within(yp, 6.0)) return invalid(fmt::format("Y polar motion out of range: {} arcsec", plain_decimal(yp)));
  if (!within(ut1_utc, 1.0)) return invalid(fmt::format("UT1-UTC out of range: {} sec", plain_decimal(ut1_utc)));
  if (!within(lod, 0.01)) return invalid(fmt::format("LOD out of range: {} sec", plain_decimal(lod)));
  // A record that cannot be ordered would break every later search.
  if (!std::isfinite(mjd)) return invalid(fmt::format("MJD must be finite: {}", plain_decimal(mjd)));
  EopRecord r;
  r.mjd = mjd;
  r.xp = encode<std::int32_t>(xp, kScale);
  r.yp = encode<std::int32_t>(yp, kScale);
  r.ut1_utc = encode<std::int32_t>(ut1_utc, kScale);
  r.lod = encode<std::int32_t>(lod, kScale);
  // Slots 2 and 3 start at 0; with_cip_offsets and with_pole_rates set them to 1 once their values
  // are stored.
  r.flags = {1, 1, 0, 0, 1, 3};
  return r;
}

// Both checks run before the move, so a refusal leaves the source record untouched.
std::expected<EopRecord, CoordError> EopRecord::with_pole_rates(double xrt, double yrt) && {
  if (!within(xrt, 1.0)) return invalid(fmt::format("Pole rate xrt out of range: {} arcsec/day", plain_decimal(xrt)));
  if (!within(yrt, 1.0)) return invalid(fmt::format("Pole rate yrt out of range: {} arcsec/day", plain_decimal(yrt)));
  EopRecord r = std::move(*this);
  r.xrt = encode<std::int32_t>(xrt, kScale);
  r.yrt = encode<std::int32_t>(yrt, kScale);
  r.flags[3] = 1;
  return r;
}

std::expected<EopRecord, CoordError> EopRecord::with_cip_offsets(double dx_mas, double dy_mas) && {
  if (!within(dx_mas, 1000.0)) return invalid(fmt::format("CIP dX out of range: {} mas", plain_decimal(dx_mas)));
  if (!within(dy_mas, 1000.0)) return invalid(fmt::format("CIP dY out of range: {} mas", plain_decimal(dy_mas)));
  EopRecord r = std::move(*this);
  r.dx = encode<std::int32_t>(dx_mas, kOffsetScale);
  r.dy = encode<std::int32_t>(dy_mas, kOffsetScale);
  r.flags[2] = 1;
  return r;
}

double EopRecord::xp_arcsec() const { return xp / kScale; }
double EopRecord::yp_arcsec() const { return yp / kScale; }
double EopRecord::ut1_utc_seconds() const { return ut1_utc / kScale; }
double EopRecord::lod_seconds() const { return lod / kScale; }
std::optional<double> EopRecord::dx_mas() const {
  return dx ? std::optional<double>(*dx / kOffsetScale) : std::nullopt;
}
std::optional<double> EopRecord::dy_mas() const {
  return dy ? std::optional<double>(*dy / kOffsetScale) : std::nullopt;
}
std::optional<double> EopRecord::xrt_arcsec_per_day() const {
  return xrt ? std::optional<double>(*xrt / kScale) : std::nullopt;
}
std::optional<double> EopRecord::yrt_arcsec_per_day() const {
  return yrt ? std::optional<double>(*yrt / kScale) : std::nullopt;
}

// Stamps the result with at instead of the record's own mjd and computes s_prime for it; the other
// values are unpacked as stored, with no interpolation.
EopParameters EopRecord::decode(double at) const {
  EopParameters p;
  p.dx = dx_mas();
  p.dy = dy_mas();
  p.xrt = xrt_arcsec_per_day();
  p.yrt = yrt_arcsec_per_day();
  p.mjd = at;
  p.xp = xp_arcsec();
  p.yp = yp_arcsec();
  p.ut1_utc = ut1_utc_seconds();
  p.lod = lod_seconds();
  p.s_prime = s_prime_for_mjd(at);
  p.flags = flags;
  return p;
}

// Adds UT1-UTC in days to the Julian date, then splits it into whole and fractional parts. For mjd
// 60000.0 and ut1_utc 0 the parts are 2460000 and 0.5.
std::expected<double, CoordError> EopParameters::compute_era() const {
  const double g = ut1_utc / 86400.0 + (mjd + 2400000.5);
  const double whole = std::floor(g);
  return detail::earth_rotation_angle(whole, g - whole);
}

std::string display(const EopParameters& p) {
  return fmt::format("EOP(MJD={:.1f}, xp={:.6f}\", yp={:.6f}\", UT1-UTC={:.7f}s)", p.mjd, p.xp, p.yp, p.ut1_utc);
}

}  // namespace velmor_coords::eop::record
