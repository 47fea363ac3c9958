#pragma once
// velmor_render::math — wheel geometry shared by the chart painters.
// Angles are ecliptic longitudes in degrees, f32.
//
//   normalize_degrees(a)          floating remainder by 360, plus 360 when negative
//   separation(a, b)              normalised difference folded to [0, 180]
//   find_clusters(angles, gap)    groups of indices of angles closer than gap,
//                                 read across 0° when the circle closes
//   spread_angles(angles, sep, max_shift)
//                                 crowded angles pushed apart, none farther than
//                                 max_shift from its input; with the residual
//   format_coord_compact(lon)     "15°30'Ar": degrees in the sign, whole
//                                 arc-minutes, two-letter sign code
//   Radii                         the sixteen ring radii of a wheel
//   Radii::body_ring(source)      radius of a layer's body glyphs
//   Radii::aspect_endpoints(src)  radii of the two ends of its aspect lines

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmor_render::math {

float normalize_degrees(float angle);
float separation(float a, float b);

// Indices into the input, each cluster in increasing angle. An angle joins
// the current cluster when it lies strictly less than `threshold` after the
// previous one; when the gap across 0° is below the threshold too, the last
// cluster is moved in front of the first (two clusters or more). NaN angles
// sort as equal to everything and keep their order.
std::vector<std::vector<std::size_t>> find_clusters(std::span<const float> angles, float threshold);

struct SpreadResult {
  std::vector<float> angles;  // same length and order as the input
  float residual = 0.0f;      // largest (separation − gap) ÷ separation of the last pass
};

// Iterative relaxation, at most 80 passes: each pass pushes every crowded
// neighbour pair (the wrap pair included) apart by half the shortfall each,
// moves every angle by 0.6 × its push and keeps it within ± max_shift of its
// normalised input; it stops once the shortfall ratio is below 0.001.
// Fewer than two angles: a copy, residual 0. count × separation ≥ 360: a copy
// (not normalised), residual 1. The wheel passes separation 10 and shift 12.
// A negative or NaN max_shift is a broken precondition and stops the process.
SpreadResult spread_angles(std::span<const float> angles, float min_separation, float max_shift);

// Reduced to [0, 360), rounded half away from zero to whole arc-minutes
// (NaN counts as 0), wrapped at 21,600: 359.999° gives "0°00'Ar".
std::string format_coord_compact(float longitude);

// Ring radii of a wheel of outer radius R, in drawing units.
struct Radii {
  float outer = 0.0f;        // R
  float ring_90 = 0.0f;      // 0.90 R
  float ring_88 = 0.0f;      // 0.88 R
  float topocentric = 0.0f;  // 0.82 R
  float ring_76a = 0.0f;     // 0.76 R
  float ring_76b = 0.0f;     // 0.76 R
  float aspect = 0.0f;       // 0.64 R
  float natal = 0.0f;        // 0.70 R
  float pd_direct = 0.0f;    // 0.665 R
  float pd_converse = 0.0f;  // 0.635 R
  float ring_49 = 0.0f;      // 0.49 R
  float transit = 0.0f;      // 0.43 R
  float midpoints = 0.0f;    // 0.39 R
  float progression = 0.0f;  // 0.33 R
  float solar_arc = 0.0f;    // 0.27 R
  float composite = 0.0f;    // 0.21 R

  static Radii from_outer(float outer_radius);
  // R = (0.5 × size − 0.05 × size) × max(scale, 0.1); a NaN scale counts as 0.1.
  static Radii for_wheel(float size, float scale);

  // "solar_arc", "composite", "midpoints", "pd_direct", "pd_converse",
  // "progression", "topocentric" have rings of their own; every other key,
  // "natal" and the bi-wheel overlays included, uses `natal`.
  float body_ring(std::string_view source) const;
  // Natal aspect lines run on the aspect circle at both ends; a cross aspect
  // runs from the natal ring to the overlay's ring.
  std::pair<float, float> aspect_endpoints(std::string_view source) const;

  bool operator==(const Radii&) const = default;
};

}  // namespace velmor_render::math
