/*
 * Goes through the pairs of natal placements, keeps those with the Sun or Moon on at least one
 * side, and appends their midpoints to the model as one ring. Keys and labels join the two
 * placements in chart order.
 */
#include <fmt/format.h>

#include <cmath>

#include "bridge/placement_keys.hpp"
#include "point_common.hpp"
#include "velmor_engine/bridge/point_overlays.hpp"

namespace velmor_engine::bridge::overlays {

void build_midpoints_overlay(const velmor_astrology::chart::NatalChart& natal, velmor_render::RenderModel& model) {
  using velmor_sky::body::Body;
  const auto& ps = natal.placements;
  const auto luminary = [](Body b) { return b == Body::Sun || b == Body::Moon; };
  std::vector<velmor_render::Glyph> glyphs;
  for (std::size_t i = 0; i < ps.size(); ++i) {
    // Starting at i + 1 takes a pair once and never sets a placement against itself.
    for (std::size_t j = i + 1; j < ps.size(); ++j) {
      if (!luminary(ps[i].body) && !luminary(ps[j].body)) continue;
      const float a = detail::degrees_f32(ps[i].longitude);
      const float b = detail::degrees_f32(ps[j].longitude);
      // The midpoint of the shorter arc: across 0° the plain mean is the far one.
      float m = (a + b) * 0.5f;
      // For 350° and 20° the mean is 185° and the gap 330°, so m becomes 365° and the wrap below
      // brings it to 5°.
      if (std::fabs(a - b) > 180.0f) m += 180.0f;
      velmor_render::Glyph g;
      g.key = fmt::format("{}/{}", detail::placement_key(natal, i), detail::placement_key(natal, j));
      g.label = fmt::format("{}/{}", detail::placement_name(natal, i), detail::placement_name(natal, j));
      g.longitude = detail::wrap(m, 360.0f);
      glyphs.push_back(std::move(g));
    }
  }
  model.layers.push_back(
      detail::ring_layer("midpoints", std::move(glyphs), 0.62f, 14, velmor_render::LayerKind::Midpoints));
}

}  // namespace velmor_engine::bridge::overlays
