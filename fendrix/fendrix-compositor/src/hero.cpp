/*
 * Makes a node glide from its previous layout rectangle to its new one. HeroRegistry::step takes
 * the current rectangle, starts a tween when it differs from the stored one, and returns a
 * transform that first places the new box over the old and then relaxes to identity. prune forgets
 * the keys not seen.
 */
#include "fendrix_compositor/hero.hpp"

namespace fendrix_compositor::hero {

namespace geo = platform_geometry;

geo::Affine back_transform(const fendrix_layout::Rect& a, const fendrix_layout::Rect& b) {
  const double sx = double(b.w) / std::max(double(a.w), 1e-6);
  const double sy = double(b.h) / std::max(double(a.h), 1e-6);
  const float cax = a.x + a.w * 0.5f, cay = a.y + a.h * 0.5f;
  const float cbx = b.x + b.w * 0.5f, cby = b.y + b.h * 0.5f;
  // Meant to be applied around a's centre. With a at x 0 and 100 wide, b at x 200 and 50 wide, the
  // scale is 0.5 and the shift 225 - 50 = 175.
  return {sx, 0.0, 0.0, sy, double(cbx - cax), double(cby - cay)};
}

float Tween::q(Instant now) const {
  const float e = anim::seconds_f32(anim::elapsed_since(start, now));
  return std::min(e / std::max(anim::seconds_f32(duration), 1e-6f), 1.0f);
}

HeroRegistry::Step HeroRegistry::step(const HeroSpec& anim_spec, const fendrix_layout::Rect& r, Instant now) {
  const std::uint64_t k = anim_spec.key;
  if (const auto p = rects.find(k); p != rects.end() && !(p->second == r)) {
    tweens.insert_or_assign(k, Tween{p->second, anim_spec.easing, now, anim_spec.duration});
  }
  rects.insert_or_assign(k, r);
  const auto t = tweens.find(k);
  if (t == tweens.end()) return {};
  const float q = t->second.q(now);
  // Ended is returned once per tween, as the tween is erased with it.
  if (q >= 1.0f) {
    tweens.erase(t);
    return {Step::Ended, {}};
  }
  const float e = t->second.easing ? t->second.easing(q) : q;
  return {Step::Running, anim::lerp(back_transform(r, t->second.from), geo::Affine::identity(), e)};
}

void HeroRegistry::prune(std::vector<std::uint64_t> seen) {
  std::sort(seen.begin(), seen.end());
  const auto unseen = [&](const auto& kv) { return !std::binary_search(seen.begin(), seen.end(), kv.first); };
  std::erase_if(rects, unseen);
  std::erase_if(tweens, unseen);
}

}  // namespace fendrix_compositor::hero
