#pragma once
// Implicit animations of keyed nodes across frames. The application rebuilds
// its tree every frame; a node whose AnimSpec key was seen before is
// compared with what that key looked like last frame.
//
//   Instant, elapsed_since, is_done, progress   the time conventions
//   ease_out_cubic                              1 − (1 − t)³, t clamped to [0, 1]
//   AnimState, AnimEntry                        animated properties and one
//                                               property animation
//   LiveExit, Ghost                             a recorded picture of a node
//                                               that may leave; one replayed
//   AnimRegistry                                per window: property, enter,
//                                               exit and cross-fade animations
//   SizeAnimEntry, SizeAnimRegistry,
//   reconcile_size_anim                         fixed sizes animated before mounting
//
// Time: instants are passed in (only store_live_exit reads the clock);
// elapsed is zero when now is before the start; an animation is done when
// elapsed ≥ duration; its eased progress is 1 for a zero duration (the
// easing is not called), else easing(min(elapsed / duration, 1)) with both
// as f32 seconds. An absent easing reads as the identity.
//
// Frame order: reconcile_size_anim on the fresh tree; mount and lay out;
// reconcile; prepare_underlays; painting; store_live_exit_en for each of
// live_exit_nodes; replay_ghosts.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "fendrix_compositor/records.hpp"
#include "fendrix_compositor/render/montaje.hpp"
#include "fendrix_compositor/view.hpp"
#include "platform_geometry/affine.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_compositor::anim {

using Instant = std::chrono::steady_clock::time_point;

// now − start, or zero when now is earlier.
Duration elapsed_since(Instant start, Instant now);
bool is_done(Instant start, Duration duration, Instant now);
// s + ns / 1e9 in f32; a negative duration counts as zero.
float seconds_f32(Duration d);
float progress(Instant start, Duration duration, Easing easing, Instant now);

float ease_out_cubic(float t);
float identity_easing(float t);

// A hash of keys with a seed drawn for each map.
struct KeyHash {
  KeyHash();
  std::uint64_t seed;
  std::size_t operator()(std::uint64_t k) const noexcept {
    const std::uint64_t h = (k ^ seed) * 0x9e3779b97f4a7c15ull;
    return static_cast<std::size_t>(h ^ (h >> 32));
  }
};
template <class T>
using KeyMap = std::unordered_map<std::uint64_t, T, KeyHash>;

// The coefficients of `a` moved towards `b` by p.
platform_geometry::Affine lerp(const platform_geometry::Affine& a, const platform_geometry::Affine& b, float p);

struct AnimState {
  std::optional<platform_geometry::Affine> transform;
  std::optional<float> alpha;
  double corner_radius = 0.0;
  std::optional<Color> background;
  // Exact: presence and every value; a NaN always differs.
  friend bool operator==(const AnimState&, const AnimState&) = default;
};

template <class M>
AnimState state_of(const render::montaje::MountedNode<M>& n) {
  return {n.rare().transform, n.alpha, n.corner_radius, n.background};
}
template <class M>
void write_state(render::montaje::MountedNode<M>& n, const AnimState& s) {
  if (s.transform || n.rare_block) n.rare_mut().transform = s.transform;
  n.alpha = s.alpha;
  n.corner_radius = s.corner_radius;
  n.background = s.background;
}

struct AnimEntry {
  AnimState from, to;
  Instant start;
  Duration duration{};
  Easing easing = nullptr;

  // Transforms to or from the identity, alpha to or from 1, the radius
  // always, the background only between two colours (else `to`'s).
  AnimState value(Instant now) const;
  bool done(Instant now) const { return is_done(start, duration, now); }
};

struct LiveExit {
  std::optional<platform_geometry::Affine> exit_to;
  platform_vector_scene::Scene scene;
  Instant recorded_at;
  Duration duration{};
  Easing easing = nullptr;
  float centre_x = 0.0f, centre_y = 0.0f;
  bool ghost_under = false;
  bool hold_ghost = false;
};

struct Ghost {
  std::optional<platform_geometry::Affine> transform;
  platform_vector_scene::Scene scene;
  Instant start;
  Duration duration{};
  Easing easing = nullptr;
  float centre_x = 0.0f, centre_y = 0.0f;
  bool ghost_under = false;
  bool hold_ghost = false;

  // The identity moved towards `transform`, about the recorded centre.
  std::optional<platform_geometry::Affine> xf(Instant now) const;
  // Held: 1 until done, then 0; else 1 − eased progress.
  float alpha(Instant now) const;
  bool done(Instant now) const { return is_done(start, duration, now); }
};

class AnimRegistry {
 public:
  AnimRegistry() = default;
  static AnimRegistry create() { return {}; }

  // Steps every keyed node's animations and writes the animated properties
  // back into it; turns vanished pictures into ghosts. True while some entry
  // animates or some ghost exists.
  template <class M>
  bool reconcile(std::vector<render::montaje::MountedNode<M>>& nodes, Instant now);
  // Gives each node whose cross-fade ghost goes beneath it that ghost as its
  // underlay.
  template <class M>
  void prepare_underlays(std::vector<render::montaje::MountedNode<M>>& nodes, Instant now);
  // (index, subtree_end, key) of the nodes that may leave or cross-fade and
  // whose picture is due.
  template <class M>
  std::vector<std::tuple<std::size_t, std::size_t, std::uint64_t>> live_exit_nodes(
      const std::vector<render::montaje::MountedNode<M>>& nodes, Instant now) const;
  // No picture for the key, or one recorded at least 120 ms ago.
  bool toca_refrescar(std::uint64_t key, Instant now) const;
  void store_live_exit_en(std::uint64_t key, platform_vector_scene::Scene scene, float cx, float cy,
                          const AnimSpec& anim_spec, Instant now);
  void store_live_exit(std::uint64_t key, platform_vector_scene::Scene scene, float cx, float cy,
                       const AnimSpec& anim_spec);
  // Paints the ghosts not used as underlays, clipped to (0, 0)–(w, h).
  bool replay_ghosts(platform_vector_scene::Scene& scene, Instant now, float w, float h) const;
  void clear_exits();

  std::vector<std::uint64_t> underlay_keys;
  KeyMap<AnimEntry> entries;
  KeyMap<LiveExit> live;
  KeyMap<Ghost> ghosts;
  KeyMap<std::uint64_t> versions;

 private:
  // A ghost under `key` from a recorded picture, replacing an older one.
  void start_ghost(std::uint64_t key, LiveExit&& pic, std::optional<platform_geometry::Affine> to, bool under,
                   bool hold, Instant now);
  // Steps 2.2 to 2.8 for one node's key; returns whether it still runs.
  bool step_entry(const AnimSpec& anim_spec, AnimState& cur, bool reset, Instant now);
  void finish_reconcile(const std::vector<std::uint64_t>& seen, const std::vector<std::uint64_t>& keep_live,
                        const std::vector<std::uint64_t>& exit_keys, Instant now);
  // Cross-fade check of a versioned key: true when the version changed.
  bool version_changed(const AnimSpec& anim_spec, std::uint64_t v, Instant now);
  // The underlay scene of a ghost at alpha a.
  static platform_vector_scene::Scene underlay_of(const Ghost& g, float a, Instant now);
};

template <class M>
bool AnimRegistry::reconcile(std::vector<render::montaje::MountedNode<M>>& nodes, Instant now) {
  std::vector<std::uint64_t> seen, keep_live, exit_keys;
  bool any_running = false;
  for (render::montaje::MountedNode<M>& n : nodes) {
    if (!n.rare().anim) continue;
    const AnimSpec anim_spec = *n.rare().anim;
    const std::uint64_t k = anim_spec.key;
    seen.push_back(k);
    bool reset = false;
    if (anim_spec.exit) {
      keep_live.push_back(k);
      exit_keys.push_back(k);
    } else if (anim_spec.version) {
      keep_live.push_back(k);
      reset = version_changed(anim_spec, *anim_spec.version, now);
    }
    AnimState cur = state_of(n);
    any_running = step_entry(anim_spec, cur, reset, now) || any_running;
    write_state(n, cur);
  }
  finish_reconcile(seen, keep_live, exit_keys, now);
  return any_running || !ghosts.empty();
}

template <class M>
void AnimRegistry::prepare_underlays(std::vector<render::montaje::MountedNode<M>>& nodes, Instant now) {
  underlay_keys.clear();
  if (ghosts.empty()) return;
  for (render::montaje::MountedNode<M>& n : nodes) {
    const auto& anim_spec = n.rare().anim;
    if (!anim_spec || !anim_spec->version) continue;
    const auto g = ghosts.find(anim_spec->key);
    if (g == ghosts.end() || !g->second.ghost_under) continue;
    const float a = g->second.alpha(now);
    if (!(a > 0.0f)) continue;
    n.underlay = underlay_of(g->second, a, now);
    underlay_keys.push_back(anim_spec->key);
  }
}

template <class M>
std::vector<std::tuple<std::size_t, std::size_t, std::uint64_t>> AnimRegistry::live_exit_nodes(
    const std::vector<render::montaje::MountedNode<M>>& nodes, Instant now) const {
  std::vector<std::tuple<std::size_t, std::size_t, std::uint64_t>> out;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const auto& anim_spec = nodes[i].rare().anim;
    if (anim_spec && (anim_spec->exit || anim_spec->version) && toca_refrescar(anim_spec->key, now)) {
      out.emplace_back(i, nodes[i].subtree_end, anim_spec->key);
    }
  }
  return out;
}

struct SizeAnimEntry {
  float from_w = 0.0f, from_h = 0.0f, to_w = 0.0f, to_h = 0.0f;
  Easing easing = nullptr;
  Instant start;
  Duration duration{};

  std::pair<float, float> value(Instant now) const;
  bool done(Instant now) const { return is_done(start, duration, now); }
};

class SizeAnimRegistry {
 public:
  SizeAnimRegistry() = default;
  static SizeAnimRegistry create() { return {}; }
  void clear() { entries.clear(); }
  bool is_animating(std::uint64_t key, Instant now) const;

  // One view's step: (w, h) is its fixed target; returns the size to lay
  // out and whether it still runs.
  std::tuple<float, float, bool> step(const SizeAnimSpec& anim_spec, float w, float h, Instant now);
  // Drops the entries of keys not in `seen` (when the counts differ).
  void prune(std::vector<std::uint64_t> seen);

  KeyMap<SizeAnimEntry> entries;
};

namespace detail {
template <class M>
bool size_walk(View<M>& v, SizeAnimRegistry& reg, std::vector<std::uint64_t>& seen, Instant now) {
  bool running = false;
  auto& size = v.style.size;
  using K = fendrix_layout::Dimension::Kind;
  if (v.rare && v.rare->size_anim && size.width.kind == K::Length && size.height.kind == K::Length) {
    seen.push_back(v.rare->size_anim->key);
    const auto [w, h, runs] = reg.step(*v.rare->size_anim, size.width.value, size.height.value, now);
    size.width = fendrix_layout::Dimension::length(w);
    size.height = fendrix_layout::Dimension::length(h);
    running = runs;
  }
  for (View<M>& c : v.children) running = size_walk(c, reg, seen, now) || running;
  return running;
}
}  // namespace detail

// Animates the fixed pixel width and height of every keyed view towards its
// new value, before mounting; views with any other size are left alone.
// True while some view runs.
template <class M>
bool reconcile_size_anim(View<M>& root, SizeAnimRegistry& reg, Instant now) {
  std::vector<std::uint64_t> seen;
  const bool running = detail::size_walk(root, reg, seen, now);
  reg.prune(std::move(seen));
  return running;
}

}  // namespace fendrix_compositor::anim
