#pragma once
// Small f32 vector arithmetic of the sphere painters (internal). Each
// operation is written out in the order the painters' formulas give it, so
// the rounding is the same wherever a formula is used.

#include <cmath>

#include "velmor_render/draw.hpp"
#include "velmor_render/sphere3d.hpp"

namespace velmor_render::sphere3d::detail {

inline Vec3 add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 scale(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
inline Vec3 divide(Vec3 a, float k) { return {a.x / k, a.y / k, a.z / k}; }
inline Vec3 negate(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float length(Vec3 a) { return std::sqrt(dot(a, a)); }
// a / |a|, or a unchanged when shorter than 1e-9 (no direction to keep).
inline Vec3 normalized(Vec3 a) {
  const float l = length(a);
  return l < 1e-9f ? a : scale(a, 1.0f / l);
}

// (cos δ cos α, cos δ sin α, sin δ) of angles in radians.
inline Vec3 unit_vector(float alpha, float delta) {
  return {std::cos(delta) * std::cos(alpha), std::cos(delta) * std::sin(alpha), std::sin(delta)};
}

// The colour's red, green and blue with another alpha.
inline draw::Rgba with_alpha(draw::Rgba c, float a) { return {c.r, c.g, c.b, a}; }

// Degrees to radians as the sphere painters write it (π/180 rounded to f32).
inline constexpr float kDegToRad = 0.017453292f;

}  // namespace velmor_render::sphere3d::detail
