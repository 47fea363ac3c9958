/*
 * Derives the ring radii of a wheel from one outer radius and picks radii for a given source.
 * for_wheel turns a canvas size into that outer radius and hands it to from_outer, so all rings
 * scale together. body_ring and aspect_endpoints then read the stored radii by exact string match,
 * with defaults for unlisted sources.
 */
#include <cmath>

#include "velmor_render/math.hpp"

namespace velmor_render::math {

Radii Radii::from_outer(float r) {
  return Radii{.outer = r,
               .ring_90 = 0.90f * r,
               .ring_88 = 0.88f * r,
               .topocentric = 0.82f * r,
               .ring_76a = 0.76f * r,
               .ring_76b = 0.76f * r,
               .aspect = 0.64f * r,
               .natal = 0.70f * r,
               .pd_direct = 0.665f * r,
               .pd_converse = 0.635f * r,
               .ring_49 = 0.49f * r,
               .transit = 0.43f * r,
               .midpoints = 0.39f * r,
               .progression = 0.33f * r,
               .solar_arc = 0.27f * r,
               .composite = 0.21f * r};
}

Radii Radii::for_wheel(float size, float scale) {
  // The radius is 0.45 of the size: 1000 at scale 1 gives 450. Scales below 0.1, and NaN, count as
  // 0.1.
  return from_outer((0.5f * size - 0.05f * size) * std::fmax(scale, 0.1f));
}

float Radii::body_ring(std::string_view source) const {
  if (source == "solar_arc") return solar_arc;
  if (source == "composite") return composite;
  if (source == "midpoints") return midpoints;
  if (source == "pd_direct") return pd_direct;
  if (source == "pd_converse") return pd_converse;
  if (source == "progression") return progression;
  if (source == "topocentric") return topocentric;
  return natal;
}

std::pair<float, float> Radii::aspect_endpoints(std::string_view source) const {
  if (source == "solar_arc") return {natal, solar_arc};
  if (source == "composite") return {natal, composite};
  if (source == "progression") return {natal, progression};
  if (source == "transit" || source == "synastry" || source == "planetary_return") {
    return {natal, transit};
  }
  return {aspect, aspect};
}

}  // namespace velmor_render::math
