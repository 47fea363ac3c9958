#pragma once
// velmor_sundial::dial — hour lines of the three classic dials with a polar
// style (gnomonics: the line of hour angle H on a dial at latitude φ).
//
//   DialKind                         Horizontal 0, Vertical 1 (facing the equator),
//                                    Equatorial 2; any other value acts as Equatorial
//   dial_layout(kind, lat)           the 13 lines from 6 h to 18 h and the style angle
//   hour_line_angle_deg(kind, lat, H)   one line's angle from the noon line
//
//   horizontal  atan2(sin φ · sin H, cos H)   style angle |φ|
//   vertical    atan2(cos φ · sin H, cos H)   style angle 90° − |φ|
//   equatorial  H                             style angle 90°
// All angles degrees. Pure functions.

#include <cstdint>
#include <vector>

namespace velmor_sundial::dial {

enum class DialKind : std::uint8_t { Horizontal = 0, Vertical = 1, Equatorial = 2 };

struct HourLine {
  double hour_angle_deg = 0.0;  // −90 … 90 in steps of 15
  double hour = 0.0;            // clock hour 6 … 18
  double line_angle_deg = 0.0;  // from the noon line
  bool operator==(const HourLine&) const = default;
};

struct DialLayout {
  std::vector<HourLine> hour_lines;  // 13, from 6 h to 18 h
  double latitude_deg = 0.0;         // as given
  double style_angle_deg = 0.0;      // between the style and the dial face
  DialKind kind = DialKind::Horizontal;
  bool operator==(const DialLayout&) const = default;
};

DialLayout dial_layout(DialKind kind, double latitude_deg);
double hour_line_angle_deg(DialKind kind, double latitude_deg, double hour_angle_deg);

}  // namespace velmor_sundial::dial
