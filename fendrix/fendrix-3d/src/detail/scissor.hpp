#pragma once
// The scissor of a rectangle that may reach beyond its target, per axis:
// the start clamped to 0 and the extent cut at the target's edge, both as
// unsigned 32-bit pixels. Shared by the post-effects resolve and the scene
// pass.

#include <cmath>
#include <cstdint>

namespace fendrix_3d::detail {

// Truncation to u32 that saturates: negative values and NaN give 0, 2³² or
// more 4294967295 (a plain cast of such a float is undefined).
inline std::uint32_t saturating_u32(float v) {
  if (!(v > 0)) return 0;
  if (v >= 4294967296.0f) return 4294967295u;
  return static_cast<std::uint32_t>(v);
}

struct ScissorSpan {
  std::uint32_t start = 0, extent = 0;
  friend bool operator==(const ScissorSpan&, const ScissorSpan&) = default;
};

// fmax/fmin take the other operand when one is NaN, as the rule asks.
inline ScissorSpan scissor_span(float pos, float length, std::uint32_t target) {
  const float start = std::fmax(pos, 0.0f);
  float extent = std::fmin(length, static_cast<float>(target) - start);
  if (std::isnan(extent)) extent = length;
  extent = std::fmax(extent, 0.0f);
  return {saturating_u32(start), saturating_u32(extent)};
}

}  // namespace fendrix_3d::detail
