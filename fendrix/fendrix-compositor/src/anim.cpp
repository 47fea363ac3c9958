/*
 * Animates node states, sizes and exit pictures by key, taking the time as now. A step method
 * compares the new target with the stored entry, restarts from the value currently shown if the
 * target moved, and returns what to show. Exits pass through two maps: live holds the latest
 * picture recorded for a key, and version_changed or finish_reconcile moves it to ghosts, from
 * where replay_ghosts draws it while it fades or is held. finish_reconcile belongs after the
 * frame's other calls, because it drops the keys not reported as seen.
 */
#include "fendrix_compositor/anim.hpp"

#include <random>

namespace fendrix_compositor::anim {

namespace geo = platform_geometry;
namespace vs = platform_vector_scene;

Duration elapsed_since(Instant start, Instant now) {
  if (now < start) return Duration::zero();
  return std::chrono::duration_cast<Duration>(now - start);
}

bool is_done(Instant start, Duration duration, Instant now) { return elapsed_since(start, now) >= duration; }

// Whole seconds and the remainder are converted separately: 1.5 s gives 1 + 500,000,000 / 1e9. The
// divisor holds only while Duration counts nanoseconds.
float seconds_f32(Duration d) {
  if (d < Duration::zero()) return 0.0f;
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(d);
  const auto ns = d - s;
  return float(s.count()) + float(ns.count()) / 1e9f;
}

float progress(Instant start, Duration duration, Easing easing, Instant now) {
  // Returning here avoids a division by zero and skips the easing, so an animation without length
  // is at its end at once.
  if (duration <= Duration::zero()) return 1.0f;
  const float t = std::min(seconds_f32(elapsed_since(start, now)) / seconds_f32(duration), 1.0f);
  return easing ? easing(t) : t;
}

// Starts fast and slows down: t = 0.5 leaves u = 0.5 and gives 1 - 0.125 = 0.875.
float ease_out_cubic(float t) {
  const float c = std::clamp(t, 0.0f, 1.0f);
  const float u = 1.0f - c;
  return 1.0f - u * u * u;
}

float identity_easing(float t) { return t; }

namespace {
std::uint64_t draw_key_seed() {
  static thread_local std::mt19937_64 gen{std::random_device{}()};
  return gen();
}
}  // namespace

KeyHash::KeyHash() : seed(draw_key_seed()) {}

geo::Affine lerp(const geo::Affine& a, const geo::Affine& b, float p) {
  const double t = p;
  return {a.a + (b.a - a.a) * t, a.b + (b.b - a.b) * t, a.c + (b.c - a.c) * t,
          a.d + (b.d - a.d) * t, a.e + (b.e - a.e) * t, a.f + (b.f - a.f) * t};
}

namespace {
float anim_lerp1(float a, float b, float p) { return a + (b - a) * p; }
}  // namespace

AnimState AnimEntry::value(Instant now) const {
  const float p = progress(start, duration, easing, now);
  AnimState s;
  const geo::Affine id = geo::Affine::identity();
  // A side without a transform counts as identity and, below, a side without alpha counts as
  // opaque; when both sides lack the value, so does the result.
  if (from.transform || to.transform) s.transform = lerp(from.transform.value_or(id), to.transform.value_or(id), p);
  if (from.alpha) {
    s.alpha = anim_lerp1(*from.alpha, to.alpha.value_or(1.0f), p);
  } else if (to.alpha) {
    s.alpha = anim_lerp1(1.0f, *to.alpha, p);
  }
  s.corner_radius = from.corner_radius + (to.corner_radius - from.corner_radius) * double(p);
  // Colours blend only when both ends have one; otherwise the target's background, or its absence,
  // applies from the first frame.
  if (from.background && to.background) {
    const Color& a = *from.background;
    const Color& b = *to.background;
    s.background = Color{anim_lerp1(a.r, b.r, p), anim_lerp1(a.g, b.g, p), anim_lerp1(a.b, b.b, p), anim_lerp1(a.a, b.a, p)};
  } else {
    s.background = to.background;
  }
  return s;
}

std::optional<geo::Affine> Ghost::xf(Instant now) const {
  if (!transform) return std::nullopt;
  const geo::Affine m = lerp(geo::Affine::identity(), *transform, progress(start, duration, easing, now));
  const double cx = centre_x, cy = centre_y;
  // Moves the centre to the origin, applies m and moves back, so scaling leaves the centre in
  // place.
  return geo::Affine::translate(cx, cy) * m * geo::Affine::translate(-cx, -cy);
}

float Ghost::alpha(Instant now) const {
  if (hold_ghost) return done(now) ? 0.0f : 1.0f;
  return 1.0f - progress(start, duration, easing, now);
}

void AnimRegistry::start_ghost(std::uint64_t key, LiveExit&& pic, std::optional<geo::Affine> to, bool under,
                               bool hold, Instant now) {
  // One ghost per key: a new exit replaces one still running.
  ghosts.insert_or_assign(key, Ghost{to, std::move(pic.scene), now, pic.duration, pic.easing, pic.centre_x,
                                     pic.centre_y, under, hold});
}

bool AnimRegistry::version_changed(const AnimSpec& anim_spec, std::uint64_t v, Instant now) {
  const auto [it, inserted] = versions.try_emplace(anim_spec.key, v);
  // The first version seen for a key is only recorded, as there is no earlier one to differ from.
  if (inserted || it->second == v) return false;
  it->second = v;
  if (const auto pic = live.find(anim_spec.key); pic != live.end()) {
    // The picture is moved out before erase destroys its map node. Target, layering and hold come
    // from the current spec, duration and easing from the picture.
    LiveExit taken = std::move(pic->second);
    live.erase(pic);
    start_ghost(anim_spec.key, std::move(taken), anim_spec.exit_to, anim_spec.ghost_under, anim_spec.hold_ghost, now);
  }
  return true;
}

// Takes cur as the target and overwrites it with the state to show; returns true while the
// animation runs.
bool AnimRegistry::step_entry(const AnimSpec& anim_spec, AnimState& cur, bool reset, Instant now) {
  auto [it, created] = entries.try_emplace(anim_spec.key);
  AnimEntry& e = it->second;
  if (created) {
    if (anim_spec.enter) {
      // Entering starts at alpha 0 and, if given, at enter_from. Without enter the entry has zero
      // duration and shows cur at once.
      e = AnimEntry{{anim_spec.enter_from ? anim_spec.enter_from : cur.transform, 0.0f, cur.corner_radius, cur.background},
                    cur, now, anim_spec.duration, anim_spec.easing};
    } else {
      e = AnimEntry{cur, cur, now, Duration::zero(), identity_easing};
    }
  }
  if (reset) {
    e = AnimEntry{{anim_spec.enter_from ? anim_spec.enter_from : cur.transform,
                   anim_spec.fade_on_version ? std::optional<float>(0.0f) : cur.alpha, cur.corner_radius, cur.background},
                  cur, now, anim_spec.duration, anim_spec.easing};
  } else if (!(e.to == cur)) {
    // Starting from the value shown now avoids a jump: a linear fade from 0 to 1 that is
    // retargeted halfway goes on from 0.5.
    e = AnimEntry{e.value(now), cur, now, anim_spec.duration, anim_spec.easing};
  }
  const bool done = e.done(now);
  // A finished entry yields the exact target, since an easing need not return exactly 1 at the
  // end.
  cur = done ? e.to : e.value(now);
  return !done;
}

namespace {
bool anim_listed(const std::vector<std::uint64_t>& sorted, std::uint64_t k) {
  return std::binary_search(sorted.begin(), sorted.end(), k);
}
template <class Map>
void anim_keep_only(Map& map, const std::vector<std::uint64_t>& sorted) {
  std::erase_if(map, [&](const auto& kv) { return !anim_listed(sorted, kv.first); });
}
}  // namespace

void AnimRegistry::finish_reconcile(const std::vector<std::uint64_t>& seen_in, const std::vector<std::uint64_t>& keep_in,
                                    const std::vector<std::uint64_t>& exit_keys, Instant now) {
  std::vector<std::uint64_t> seen = seen_in;
  std::sort(seen.begin(), seen.end());
  // Matching counts skip the sweep, a shortcut that relies on seen_in listing each stepped key
  // once.
  if (entries.size() != seen_in.size()) anim_keep_only(entries, seen);
  if (versions.size() != seen_in.size()) anim_keep_only(versions, seen);
  std::vector<std::uint64_t> keep = keep_in;
  std::sort(keep.begin(), keep.end());
  for (auto it = live.begin(); it != live.end();) {
    if (anim_listed(keep, it->first)) {
      ++it;
      continue;
    }
    const std::uint64_t k = it->first;
    LiveExit pic = std::move(it->second);
    it = live.erase(it);
    // A picture whose key is not kept becomes a ghost with the settings stored when it was
    // recorded, as no spec is passed in here.
    const auto to = pic.exit_to;
    const bool under = pic.ghost_under, hold = pic.hold_ghost;
    start_ghost(k, std::move(pic), to, under, hold, now);
  }
  // Runs after the loop above, so a ghost just created for one of these keys is dropped as well.
  for (const std::uint64_t k : exit_keys) ghosts.erase(k);
  std::erase_if(ghosts, [&](const auto& kv) { return kv.second.done(now); });
}

bool AnimRegistry::toca_refrescar(std::uint64_t key, Instant now) const {
  const auto it = live.find(key);
  if (it == live.end()) return true;
  const Duration e = elapsed_since(it->second.recorded_at, now);
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(e);
  // True from 120 ms on. Whole seconds are tested separately because the second comparison sees
  // only the part below one second: 2.05 s leaves just 50 ms.
  return s.count() > 0 || (e - s).count() > 119'999'999;
}

void AnimRegistry::store_live_exit_en(std::uint64_t key, vs::Scene scene, float cx, float cy, const AnimSpec& anim_spec,
                                      Instant now) {
  live.insert_or_assign(key, LiveExit{anim_spec.exit_to, std::move(scene), now, anim_spec.duration, anim_spec.easing, cx, cy,
                                      anim_spec.ghost_under, anim_spec.hold_ghost});
}

void AnimRegistry::store_live_exit(std::uint64_t key, vs::Scene scene, float cx, float cy, const AnimSpec& anim_spec) {
  store_live_exit_en(key, std::move(scene), cx, cy, anim_spec, std::chrono::steady_clock::now());
}

vs::Scene AnimRegistry::underlay_of(const Ghost& g, float a, Instant now) {
  vs::Scene s;
  s.push_layer(vs::BlendMode{}, std::min(a, 1.0f), geo::Affine::identity(),
               geo::Rect{-1'000'000.0, -1'000'000.0, 1'000'000.0, 1'000'000.0});
  s.append(g.scene, g.xf(now));
  s.pop_layer();
  return s;
}

bool AnimRegistry::replay_ghosts(vs::Scene& scene, Instant now, float w, float h) const {
  for (const auto& [key, g] : ghosts) {
    if (std::find(underlay_keys.begin(), underlay_keys.end(), key) != underlay_keys.end()) continue;
    float a = 1.0f;
    if (g.hold_ghost) {
      if (g.done(now)) continue;
    } else {
      a = 1.0f - progress(g.start, g.duration, g.easing, now);  // 0 for a zero duration
      if (!(a > 0.0f)) continue;
    }
    scene.push_layer(vs::BlendMode{}, std::clamp(a, 0.0f, 1.0f), geo::Affine::identity(),
                     geo::Rect{0.0, 0.0, double(w), double(h)});
    scene.append(g.scene, g.xf(now));
    scene.pop_layer();
  }
  // True while ghosts remain in the map, even if all of them were skipped above.
  return !ghosts.empty();
}

void AnimRegistry::clear_exits() {
  ghosts.clear();
  live.clear();
}

std::pair<float, float> SizeAnimEntry::value(Instant now) const {
  const float p = progress(start, duration, easing, now);
  return {from_w + (to_w - from_w) * p, from_h + (to_h - from_h) * p};
}

bool SizeAnimRegistry::is_animating(std::uint64_t key, Instant now) const {
  const auto it = entries.find(key);
  return it != entries.end() && !it->second.done(now);
}

std::tuple<float, float, bool> SizeAnimRegistry::step(const SizeAnimSpec& anim_spec, float w, float h, Instant now) {
  auto [it, created] = entries.try_emplace(anim_spec.key);
  SizeAnimEntry& e = it->second;
  if (created) e = SizeAnimEntry{w, h, w, h, anim_spec.easing, now, Duration::zero()};
  // A change in either side restarts both from the size shown now: with linear easing, halfway
  // from 100 to 200, a new target of 50 starts at 150.
  if (!(e.to_w == w) || !(e.to_h == h)) {
    const auto [vw, vh] = e.value(now);
    e = SizeAnimEntry{vw, vh, w, h, anim_spec.easing, now, anim_spec.duration};
  }
  if (e.done(now)) return {e.to_w, e.to_h, false};
  const auto [vw, vh] = e.value(now);
  return {vw, vh, true};
}

void SizeAnimRegistry::prune(std::vector<std::uint64_t> seen) {
  if (entries.size() == seen.size()) return;
  std::sort(seen.begin(), seen.end());
  anim_keep_only(entries, seen);
}

}  // namespace fendrix_compositor::anim
