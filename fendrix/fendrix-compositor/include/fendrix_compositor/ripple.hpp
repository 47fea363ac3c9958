#pragma once
// Touch ripples: a press on a node with a RippleSpec starts a splash, a
// disc growing from the press point to the node's farthest corner while it
// fades, clipped to the node's rounded outline.
//
//   Splash                  one running ripple; raw() its linear progress
//   RippleRegistry::trigger at a primary press (ease_out_cubic growth)
//   RippleRegistry::paint   per frame, after the content and the ghosts
//
// Radius: easing(p) · R, R the distance from the press point to the
// farthest corner; alpha: (1 − p) · the colour's alpha. A splash whose node
// is not mounted is skipped for the frame but runs on until it is done.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fendrix_compositor/anim.hpp"
#include "fendrix_compositor/render/montaje.hpp"
#include "fendrix_layout/layout_tree.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_compositor::ripple {

using anim::Instant;

struct Splash {
  Instant start;
  Duration duration{};
  Easing easing = anim::ease_out_cubic;
  std::uint64_t key = 0;
  Color color;
  float x = 0.0f, y = 0.0f;  // the press point from the rectangle's top-left corner

  // 1 for a zero duration, else min(elapsed / duration, 1) in f32 seconds.
  float raw(Instant now) const;
  bool done(Instant now) const { return anim::is_done(start, duration, now); }
};

// The disc of a splash over its node's rectangle at linear progress p:
// centre, radius easing(p) · reach, alpha (1 − p) · the colour's alpha.
struct Disc {
  float cx = 0.0f, cy = 0.0f, reach = 0.0f, radius = 0.0f, alpha = 0.0f;
};
Disc disc_of(const Splash& s, const fendrix_layout::Rect& r, float p);

// Draws one splash over the node rectangle with its corner radii at progress
// p, unless its radius or alpha is not above 0.
void paint_splash(platform_vector_scene::Scene& scene, const Splash& s, const fendrix_layout::Rect& r,
                  double corner_radius, const std::optional<std::array<double, 4>>& corner_radii, float p);

class RippleRegistry {
 public:
  void trigger(std::uint64_t key, float x, float y, Color color, Duration duration, Instant start);
  // Drops finished splashes and paints the rest; true when some remain.
  template <class M>
  bool paint(platform_vector_scene::Scene& scene, const std::vector<render::montaje::MountedNode<M>>& nodes,
             const fendrix_layout::ComputedLayout& layout, Instant now);

  std::vector<Splash> splashes;
};

template <class M>
bool RippleRegistry::paint(platform_vector_scene::Scene& scene,
                           const std::vector<render::montaje::MountedNode<M>>& nodes,
                           const fendrix_layout::ComputedLayout& layout, Instant now) {
  if (splashes.empty()) return false;
  std::erase_if(splashes, [&](const Splash& s) { return s.done(now); });
  if (splashes.empty()) return false;
  for (const Splash& s : splashes) {
    const auto node = std::find_if(nodes.begin(), nodes.end(), [&](const render::montaje::MountedNode<M>& n) {
      return n.rare().ripple && n.rare().ripple->key == s.key;
    });
    if (node == nodes.end()) continue;
    const auto r = layout.get(node->layout_node);
    if (!r || !(r->w > 0.0f) || !(r->h > 0.0f)) continue;
    paint_splash(scene, s, *r, node->corner_radius, node->rare().corner_radii, s.raw(now));
  }
  return true;
}

}  // namespace fendrix_compositor::ripple
