/*
 * Keeps the running press ripples and draws each as a growing, fading disc. The caller passes
 * progress p to paint_splash, which gets the geometry from disc_of and clips it to the node.
 */
#include "fendrix_compositor/ripple.hpp"

#include <cmath>

#include "fendrix_compositor/render/geometria.hpp"

namespace fendrix_compositor::ripple {

namespace geo = platform_geometry;
namespace vs = platform_vector_scene;

float Splash::raw(Instant now) const {
  // Without this a zero duration would divide by zero; it counts as finished.
  if (duration <= Duration::zero()) return 1.0f;
  return std::min(anim::seconds_f32(anim::elapsed_since(start, now)) / anim::seconds_f32(duration), 1.0f);
}

void RippleRegistry::trigger(std::uint64_t key, float x, float y, Color color, Duration duration, Instant start) {
  // Earlier splashes with the same key stay, so quick presses overlap.
  splashes.push_back(Splash{start, duration, anim::ease_out_cubic, key, color, x, y});
}

Disc disc_of(const Splash& s, const fendrix_layout::Rect& r, float p) {
  Disc d{r.x + s.x, r.y + s.y};
  for (const float kx : {r.x, r.x + r.w}) {
    // The reach is the distance to the farthest corner, so the full disc covers the node: a press
    // at the corner of 100 by 40 gives about 107.7.
    for (const float ky : {r.y, r.y + r.h}) d.reach = std::max(d.reach, std::hypot(kx - d.cx, ky - d.cy));
  }
  d.radius = (s.easing ? s.easing(p) : p) * d.reach;
  d.alpha = (1.0f - p) * s.color.a;
  return d;
}

void paint_splash(vs::Scene& scene, const Splash& s, const fendrix_layout::Rect& r, double corner_radius,
                  const std::optional<std::array<double, 4>>& corner_radii, float p) {
  const Disc d = disc_of(s, r, p);
  // At p = 1 the alpha is 0, so a finished splash draws nothing.
  if (!(d.radius > 0.0f) || !(d.alpha > 0.0f)) return;
  const geo::RoundedRect outline = render::geometria::node_rrect(
      geo::Rect{double(r.x), double(r.y), double(r.x) + r.w, double(r.y) + r.h}, corner_radius, corner_radii, 0.0);
  scene.push_layer(vs::BlendMode{}, 1.0f, geo::Affine::identity(), outline);
  Color c = s.color;
  c.a = d.alpha;
  scene.fill(vs::Fill::NonZero, geo::Affine::identity(), c, std::nullopt, geo::Circle{{double(d.cx), double(d.cy)}, double(d.radius)});
  scene.pop_layer();
}

}  // namespace fendrix_compositor::ripple
