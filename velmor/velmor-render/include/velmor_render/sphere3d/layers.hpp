#pragma once
// velmor_render::sphere3d::layers — circles of the sphere's drawing layers.
//
//   great_circle_perp(v, n)             n points of the great circle perpendicular to v
//   great_circle_perp(n, range, U, V)   point i of range: cos t U + sin t V, t = 2π i/n
//
// For the short form, v̂ = v/|v| (v as given when |v| < 1e-9); the helper axis is
// z unless |v̂z| ≥ 0.9, then x; U = v̂ × axis normalised (as is when shorter than
// 1e-9), V = v̂ × U. A zero v gives n points at the origin.

#include <cstdint>
#include <vector>

#include "velmor_render/sphere3d.hpp"

namespace velmor_render::sphere3d::layers {

std::vector<Vec3> great_circle_perp(Vec3 v, std::uint32_t n);
std::vector<Vec3> great_circle_perp(std::uint32_t n, IndexRange range, Vec3 u, Vec3 w);

}  // namespace velmor_render::sphere3d::layers
