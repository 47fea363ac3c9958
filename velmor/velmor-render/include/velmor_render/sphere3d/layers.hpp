#pragma once
// velmor_render::sphere3d::layers — circles of the sphere's drawing layers.
//
//   great_circle_perp(v, n)             n points of the great circle perpendicular to v
//   great_circle_perp(n, range, U, V)   point i of range: cos t U + sin t V, t = 2π i/n
//   add_loop(list, cam, points, c, w)   a closed polyline, one Line per edge at its mean depth
//   add_point_marker(list, cam, dir, c, size, text, emphasised)
//                                       a dot (with a halo when emphasised) and its caption
//   Constellation, CONSTELLATIONS       the 89 stick figures: name, polylines of (RA, dec) [deg]
//   add_constellations(list, cam, size, ε, palette)
//                                       every figure's lines and star dots, and its name
//
// For the short form, v̂ = v/|v| (v as given when |v| < 1e-9); the helper axis is
// z unless |v̂z| ≥ 0.9, then x; U = v̂ × axis normalised (as is when shorter than
// 1e-9), V = v̂ × U. A zero v gives n points at the origin.

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "velmor_render/draw.hpp"
#include "velmor_render/palette.hpp"
#include "velmor_render/sphere3d.hpp"

namespace velmor_render::sphere3d::layers {

std::vector<Vec3> great_circle_perp(Vec3 v, std::uint32_t n);
std::vector<Vec3> great_circle_perp(std::uint32_t n, IndexRange range, Vec3 u, Vec3 w);

// Edge j joins point j − 1 to point j (point n is point 0): key the mean of
// the two depths, the colour's alpha × depth_alpha(key), no dash. No points
// draw nothing; one point draws one edge of length zero.
void add_loop(DepthList& list, const Camera& camera, std::span<const Vec3> points, draw::Rgba colour,
              float width);

// With d the depth of dir and a = colour alpha × depth_alpha(d): a Circle at
// key d + 0.001, radius 0.013 size (0.008 size when not emphasised), stroke
// 1.4 at alpha a, fill at 0.4 a; when emphasised a halo of radius
// 1.95 × 0.013 size, stroke 1.0 at 0.55 a; the text centred at 1.13 dir,
// key (its depth) + 0.002, font 0.019 size, alpha faded by that depth.
void add_point_marker(DepthList& list, const Camera& camera, Vec3 dir, draw::Rgba colour, float size,
                      std::string_view text, bool emphasised);

// One stick figure. Right ascension lies in (−180°, 180°]; a closed figure
// repeats its first point at its end. J2000 equatorial frame.
using RaDec = std::pair<float, float>;  // (right ascension, declination) [deg]
struct Constellation {
  std::string_view name;  // Latin name, UTF-8; Serpens as "Serpens Caput" and "Serpens Cauda"
  std::span<const std::span<const RaDec>> polylines;
};

// Built in from data/constellations/lines.tsv (d3-celestial, BSD-3-Clause):
// 89 entries in alphabetical order, 150 polylines, 893 points.
extern const std::span<const Constellation> CONSTELLATIONS;

// For each entry in table order and each polyline: Lines between consecutive
// points (key the mean depth, fallback at 0.42 × depth_alpha, width 0.7),
// then a dot per point (key d − 0.01, radius 0.0017 size); then the name at
// the normalised mean of all the entry's points (a star listed twice counts
// twice), key (its depth) + 0.001, font 0.0135 size. ε [rad].
void add_constellations(DepthList& list, const Camera& camera, float size, float obliquity_rad,
                        const palette::Palette& palette);

}  // namespace velmor_render::sphere3d::layers
