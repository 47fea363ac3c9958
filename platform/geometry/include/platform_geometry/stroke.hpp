#pragma once
// The style of a stroke: a record only; rasterisers do the stroking.
//
//   Stroke{width, join, miter_limit, start_cap, end_cap, dash_pattern, dash_offset}
//   Join: Bevel, Miter, Round      Cap: Butt, Square, Round

#include <cstdint>
#include <vector>

namespace platform_geometry {

enum class Join : std::uint8_t { Bevel, Miter, Round };
enum class Cap : std::uint8_t { Butt, Square, Round };

struct Stroke {
  double width = 1.0;
  Join join = Join::Round;
  double miter_limit = 4.0;
  Cap start_cap = Cap::Round;
  Cap end_cap = Cap::Round;
  std::vector<double> dash_pattern;  // empty: a solid line
  double dash_offset = 0.0;

  static Stroke of_width(double w) {
    Stroke s;
    s.width = w;
    return s;
  }
  Stroke& with_caps(Cap c) {
    start_cap = end_cap = c;
    return *this;
  }
  friend bool operator==(const Stroke&, const Stroke&) = default;
};

}  // namespace platform_geometry
