#pragma once
// Shared-element transitions: a keyed node whose rectangle differs from
// the one its hero key had last frame is drawn first over the old rectangle
// and glides to the new one.
//
//   back_transform(new, old)   the transform that, about the new
//                              rectangle's centre, maps it onto the old one
//   Tween                      one running transition
//   HeroRegistry::reconcile    per frame, after the animation registry's
//                              reconcile and prepare_underlays, so its
//                              transform overrides theirs
//
// The transition transform is B + (I − B)·e, coefficient by coefficient,
// with B = back_transform and e the eased progress; at its end the node's
// transform becomes none, also over a transform of its own.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fendrix_compositor/anim.hpp"
#include "fendrix_compositor/render/montaje.hpp"
#include "fendrix_layout/layout_tree.hpp"
#include "platform_geometry/affine.hpp"

namespace fendrix_compositor::hero {

using anim::Instant;

// sx = old.w / max(new.w, 1e-6), sy likewise (f64); the centres in f32;
// coefficients (sx, 0, 0, sy, old centre − new centre).
platform_geometry::Affine back_transform(const fendrix_layout::Rect& a, const fendrix_layout::Rect& b);

struct Tween {
  fendrix_layout::Rect from;
  Easing easing = nullptr;
  Instant start;
  Duration duration{};

  // min(elapsed / max(duration, 1e-6), 1) in f32 seconds.
  float q(Instant now) const;
};

class HeroRegistry {
 public:
  HeroRegistry() = default;
  static HeroRegistry create() { return {}; }

  // True when some node got a transition transform in this call.
  template <class M>
  bool reconcile(std::vector<render::montaje::MountedNode<M>>& nodes, const fendrix_layout::ComputedLayout& layout,
                 Instant now);

  anim::KeyMap<fendrix_layout::Rect> rects;
  anim::KeyMap<Tween> tweens;

 private:
  // What this frame does to the node of a key: nothing (no transition),
  // a transition transform, or the end of a transition (transform none).
  struct Step {
    enum Kind : std::uint8_t { Untouched, Running, Ended } kind = Untouched;
    platform_geometry::Affine xf;
  };
  Step step(const HeroSpec& anim_spec, const fendrix_layout::Rect& r, Instant now);
  void prune(std::vector<std::uint64_t> seen);
};

template <class M>
bool HeroRegistry::reconcile(std::vector<render::montaje::MountedNode<M>>& nodes,
                             const fendrix_layout::ComputedLayout& layout, Instant now) {
  std::vector<std::uint64_t> seen;
  bool running = false;
  for (render::montaje::MountedNode<M>& n : nodes) {
    const auto& anim_spec = n.rare().hero;
    if (!anim_spec) continue;
    const auto r = layout.get(n.layout_node);
    if (!r) continue;
    seen.push_back(anim_spec->key);
    const Step s = step(*anim_spec, *r, now);
    if (s.kind == Step::Running) {
      n.rare_mut().transform = s.xf;
      running = true;
    } else if (s.kind == Step::Ended) {
      n.rare_mut().transform = std::nullopt;
    }
  }
  if (seen.size() != rects.size()) prune(std::move(seen));
  return running;
}

}  // namespace fendrix_compositor::hero
