/*
 * Small helpers for the overlays: radians to degrees in float, reduction of an angle to one turn,
 * and the packing of glyphs into a ring layer with its source, radius, ring number and kind.
 */
#pragma once
// Shared by the point overlays (internal).

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "velmor_render/render_model.hpp"

namespace velmor_engine::bridge::overlays::detail {

inline float degrees_f32(double radians) { return static_cast<float>(radians * (180.0 / std::numbers::pi)); }

// Floating remainder by `turn`, plus `turn` when negative.
template <class T>
T wrap(T x, T turn) {
  // fmod keeps the sign of x: -30 by 360 stays -30, and the next line lifts it to 330.
  T r = std::fmod(x, turn);
  if (r < T(0)) r += turn;
  return r;
}

inline velmor_render::Layer ring_layer(std::string source, std::vector<velmor_render::Glyph> glyphs, float radius,
                                       std::uint32_t ring, velmor_render::LayerKind kind) {
  velmor_render::Layer layer;
  layer.geometry.value = velmor_render::Geometry::Ring{};
  layer.source = std::move(source);
  layer.glyphs = std::move(glyphs);
  layer.radius = radius;
  layer.ring = ring;
  layer.kind = kind;
  return layer;
}

}  // namespace velmor_engine::bridge::overlays::detail
