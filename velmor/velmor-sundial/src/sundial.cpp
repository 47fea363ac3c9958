// Gnomon shadow, solar hour angle and dial hour lines.
#include <cmath>

#include "shadow.hpp"
#include "velmor_sundial/dial.hpp"
#include "velmor_sundial/sundial.hpp"

namespace velmor_sundial {

namespace {
// Turns the Sun's sky position into a shadow direction, a shadow length and an hour angle, and
// separately lays out a dial's hour lines from its kind and latitude alone. The two paths share
// only this degree-to-radian factor.
constexpr double kRadPerDeg = M_PI / 180.0;
}  // namespace

namespace detail {

std::pair<std::optional<double>, std::optional<double>> shadow_of(const velmor_skywatch::SkyPosition& sun) {
  // The negated test also sends a NaN altitude here. Both values are empty together or set
  // together.
  if (!(sun.alt_deg > 1.0)) return {std::nullopt, std::nullopt};
  // The shadow points away from the Sun, wrapped below 360: azimuth 200 gives 380, then 20.
  return {std::fmod(sun.az_deg + 180.0, 360.0), 1.0 / std::tan(sun.alt_deg * kRadPerDeg)};
}

}  // namespace detail

SundialReading sundial_reading(const UTC& t, const Location& where) {
  SundialReading r;
  r.sun = velmor_skywatch::sky_position(velmor_skywatch::Body::Sun, t, where);
  const auto [az, length] = detail::shadow_of(r.sun);
  r.shadow_azimuth_deg = az;
  r.shadow_length = length;
  const double lst = velmor_skywatch::local_sidereal_deg(t.jd1() + t.jd2(), where.longitude);
  r.hour_angle_deg = velmor_skywatch::hour_angle_deg(lst, r.sun.ra_deg);
  return r;
}

namespace dial {

double hour_line_angle_deg(DialKind kind, double latitude_deg, double hour_angle_deg) {
  const double phi = latitude_deg * kRadPerDeg;
  const double h = hour_angle_deg * kRadPerDeg;
  switch (kind) {
    // atan2 avoids the infinite tangent at 6 h and 18 h: at 40° and H = 90° the cosine is almost
    // 0, yet the line is 90°.
    case DialKind::Horizontal: return std::atan2(std::sin(phi) * std::sin(h), std::cos(h)) / kRadPerDeg;
    case DialKind::Vertical: return std::atan2(std::cos(phi) * std::sin(h), std::cos(h)) / kRadPerDeg;
    default: return hour_angle_deg;  // equatorial, and any value outside the three
  }
}

DialLayout dial_layout(DialKind kind, double latitude_deg) {
  DialLayout d;
  d.kind = kind;
  d.latitude_deg = latitude_deg;
  switch (kind) {
    case DialKind::Horizontal: d.style_angle_deg = std::abs(latitude_deg); break;
    // The sign of the latitude is dropped, so 50 and −50 both give 40.
    case DialKind::Vertical: d.style_angle_deg = 90.0 - std::abs(latitude_deg); break;
    default: d.style_angle_deg = 90.0; break;
  }
  d.hour_lines.reserve(13);
  for (int hour = 6; hour <= 18; ++hour) {
    // 15° per hour from noon: 6 h gives −90, 18 h gives 90.
    const double ha = 15.0 * (hour - 12);
    d.hour_lines.push_back({ha, static_cast<double>(hour), hour_line_angle_deg(kind, latitude_deg, ha)});
  }
  return d;
}

}  // namespace dial

}  // namespace velmor_sundial
