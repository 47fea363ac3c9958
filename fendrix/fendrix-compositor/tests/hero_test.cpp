// Hero transitions between rectangles and touch ripples.

#include <gtest/gtest.h>

#include "cuadro_fijo.hpp"
#include "fendrix_compositor/hero.hpp"
#include "fendrix_compositor/render/rango.hpp"
#include "fendrix_compositor/render/transformacion.hpp"
#include "fendrix_compositor/ripple.hpp"
#include "fendrix_text/typesetter.hpp"
#include "platform_vector_raster/rasterizer.hpp"

namespace fendrix_compositor {
namespace {

using anim::Instant;
using cuadro_fijo::at;
using cuadro_fijo::Frame;
using cuadro_fijo::kids;
using cuadro_fijo::V;
using fendrix_layout::Rect;
using platform_geometry::Affine;
using platform_geometry::Point;
namespace vs = platform_vector_scene;
namespace vr = platform_vector_raster;

// Checks two registries that carry animation state from frame to frame while the trees are
// rebuilt. The hero registry compares a keyed node's rectangle with the one recorded in the
// previous frame and writes a transform into the mounted node, so reconciling has to come after
// layout and before painting. The ripple registry holds pressed splashes, drops finished ones and
// draws the rest over the nodes carrying their keys. Time is passed in explicitly as offsets from
// one fixed instant, which makes progress exact and independent of the clock.
const Instant kBase = Instant{} + std::chrono::hours(2);
Instant when(double s) { return kBase + std::chrono::duration_cast<Duration>(std::chrono::duration<double>(s)); }

TEST(Hero, BackTransform) {
  const Rect now{100, 0, 50, 50}, before{0, 0, 50, 50};
  const Affine b = hero::back_transform(now, before);
  // Maps the current rectangle back onto the earlier one: 0 - 100 = -100 in x, with no scaling
  // because the sizes agree.
  EXPECT_EQ(b, (Affine{1, 0, 0, 1, -100, 0}));
  const auto about = render::pintado::resolve_node_transform(b, std::nullopt, std::nullopt, {100, 0, 50, 50});
  EXPECT_EQ((*about * Point{100, 0}), (Point{0, 0}));
  EXPECT_EQ((*about * Point{150, 50}), (Point{50, 50}));
  // The scale is old width over new width, 100 / 200.
  EXPECT_EQ(hero::back_transform({0, 0, 200, 50}, {0, 0, 100, 50}).a, 0.5);
  // A current size of zero would put a zero in that division; the coefficients must stay finite so
  // the node can still be painted.
  const Affine empty = hero::back_transform({10, 10, 0, 0}, {0, 0, 100, 50});
  for (const double c : empty.coeffs()) EXPECT_TRUE(std::isfinite(c));
}

// One frame of a 50 × 50 hero node (key 1) at x, with an optional own transform.
struct HeroFrame {
  Frame f;
  bool running;
  // Index 1 is the hero node, as the root takes 0. The value read is what reconcile left there,
  // not necessarily what the view declared.
  std::optional<Affine> xf() const { return f.m.nodes[1].rare().transform; }
};
HeroFrame hero_at(hero::HeroRegistry& reg, float x, Instant now, std::optional<Affine> own = std::nullopt) {
  V node = at(x, 0, 50, 50);
  // Linear easing over one second makes the progress equal to the elapsed seconds.
  node.raro().hero = HeroSpec{1, anim::identity_easing, std::chrono::seconds(1)};
  node.raro().transform = own;
  HeroFrame h{Frame(kids(at(0, 0, 400, 400), std::move(node))), false};
  // The view tree is new for each call; continuity between frames comes from reg alone, so calls
  // must follow the order of time.
  h.running = reg.reconcile(h.f.m.nodes, h.f.layout, now);
  return h;
}

TEST(Hero, GlidesFromTheOldRectangle) {
  hero::HeroRegistry reg;
  const HeroFrame first = hero_at(reg, 0, when(0));
  EXPECT_FALSE(first.running);
  EXPECT_EQ(first.xf(), std::nullopt) << "the first frame starts nothing";
  const HeroFrame moved = hero_at(reg, 100, when(0));
  EXPECT_TRUE(moved.running);
  EXPECT_EQ(moved.xf(), Affine::translate(-100, 0)) << "drawn at the old place";
  // Halfway, the node should appear at x 50 while its layout says 100, hence a shift of -50.
  EXPECT_EQ(hero_at(reg, 100, when(0.5)).xf(), Affine::translate(-50, 0));
  // At the full second the tween ends and is removed. The node's own scale is cleared too, so the
  // closing frame shows the plain layout rectangle.
  const HeroFrame end = hero_at(reg, 100, when(1), Affine::scale(2));
  EXPECT_FALSE(end.running);
  EXPECT_EQ(end.xf(), std::nullopt) << "also over the node's own transform";
  EXPECT_TRUE(reg.tweens.empty());
}

TEST(Hero, ReversalStartsFromTheLastRectangleAndUnseenKeysArePruned) {
  hero::HeroRegistry reg;
  hero_at(reg, 0, when(0));
  hero_at(reg, 100, when(0));
  hero_at(reg, 100, when(0.5));
  // The node was visible at x 50 when it turned back, but the new glide starts from the recorded
  // layout rectangle at 100, so the shift is 100 - 0.
  EXPECT_EQ(hero_at(reg, 0, when(0.5)).xf(), Affine::translate(100, 0)) << "from x 100, the previous frame's";

  // This tree has no hero node, and a single frame without the key is enough to forget both its
  // rectangle and its running tween.
  Frame gone(kids(at(0, 0, 400, 400), at(0, 0, 10, 10)));
  EXPECT_FALSE(reg.reconcile(gone.m.nodes, gone.layout, when(0.6)));
  EXPECT_TRUE(reg.rects.empty());
  EXPECT_TRUE(reg.tweens.empty());
}

// In the frame of the move the hero transform puts the node at its old
// place: painting applies it about the node's centre.
TEST(Hero, PaintedAtTheOldPlace) {
  hero::HeroRegistry reg;
  auto red_at = [](float x) {
    V node = at(x, 0, 50, 50);
    node.background = vs::Color{1, 0, 0, 1};
    node.raro().hero = HeroSpec{1, anim::identity_easing, std::chrono::seconds(1)};
    return Frame(kids(at(0, 0, 400, 400), std::move(node)));
  };
  Frame before = red_at(0);
  // Only records the first rectangle; this frame is not painted. The second reconcile then finds a
  // move from 0 to 100 at progress 0.
  reg.reconcile(before.m.nodes, before.layout, when(0));
  Frame moved = red_at(100);
  ASSERT_TRUE(reg.reconcile(moved.m.nodes, moved.layout, when(0)));
  static fendrix_text::Typesetter ts;
  vs::Scene scene;
  render::rango::paint_range(scene, moved.m, moved.layout, ts, std::nullopt, std::nullopt, 0, moved.m.nodes.size(),
                             Affine::identity());
  vr::Rasterizer r;
  // Wide enough for the old place, x 0 to 49, and the layout place, x 100 to 149.
  vr::Pixmap p = vr::Pixmap::create(160, 50);
  ASSERT_TRUE(r.render(scene, p, vs::Color{1, 1, 1, 1}));
  // Channel 1 is green: 0 where the red node covers the pixel and 255 on the white base.
  for (const std::uint32_t x : {0u, 49u}) EXPECT_EQ(p.at(x, 25)[1], 0) << "covered at x " << x;
  for (const std::uint32_t x : {100u, 149u}) EXPECT_EQ(p.at(x, 25)[1], 255) << "untouched at x " << x;
}

ripple::Splash splash(float x, float y, Duration d = std::chrono::seconds(1)) {
  return ripple::Splash{kBase, d, anim::ease_out_cubic, 1, vs::Color{1, 0, 0, 0.8f}, x, y};
}

TEST(Ripple, ProgressAndDisc) {
  // A zero duration counts as complete at once instead of dividing by zero. Progress is also
  // capped at 1, as the reading at three seconds shows.
  EXPECT_EQ(splash(0, 0, Duration::zero()).raw(kBase), 1.0f);
  EXPECT_EQ(splash(0, 0).raw(when(0.5)), 0.5f);
  EXPECT_EQ(splash(0, 0).raw(when(3)), 1.0f);
  EXPECT_TRUE(splash(0, 0).done(when(1)));
  EXPECT_FALSE(splash(0, 0).done(when(0.999)));

  const Rect r{200, 100, 100, 100};
  // The reach is the distance from the press to the farthest corner, so the disc can cover the
  // whole node: 50·√2 from the centre and 100·√2 from a corner.
  EXPECT_NEAR(ripple::disc_of(splash(50, 50), r, 0).reach, 70.71068, 1e-3);
  EXPECT_NEAR(ripple::disc_of(splash(0, 0), r, 0).reach, 141.42136, 1e-3);
  const ripple::Disc half = ripple::disc_of(splash(50, 50), r, 0.5f);
  // The radius follows the eased progress, 1 - (1 - 0.5)³ = 0.875, but the fade follows the raw
  // one: 0.8 · (1 - 0.5) = 0.4.
  EXPECT_FLOAT_EQ(half.radius, 0.875f * half.reach);
  EXPECT_FLOAT_EQ(half.alpha, 0.4f);
  // The press is relative to the node and the disc is in layout coordinates, so 200 + 50 = 250 and
  // 100 + 50 = 150.
  EXPECT_EQ(half.cx, 250);
  EXPECT_EQ(half.cy, 150);
}

V rippled(std::uint64_t key) {
  V v = at(0, 0, 100, 100);
  v.corner_radius = 20;
  v.raro().ripple = RippleSpec{vs::Color{1, 0, 0, 1}, key, std::chrono::seconds(1)};
  return v;
}

TEST(Ripple, Lifetime) {
  ripple::RippleRegistry reg;
  reg.trigger(1, 50, 50, vs::Color{1, 0, 0, 1}, Duration::zero(), kBase);
  vs::Scene scene;
  Frame with(kids(at(0, 0, 400, 400), rippled(1), rippled(2)));
  EXPECT_FALSE(reg.paint(scene, with.m.nodes, with.layout, kBase)) << "removed before it is drawn";
  EXPECT_TRUE(scene.encoding().is_empty());

  // Key 3 has no node in either tree, and key 2 lasts only 200 milliseconds. The three therefore
  // separate expiry from having nothing to draw on.
  reg.trigger(3, 1, 1, vs::Color{1, 0, 0, 1}, std::chrono::seconds(1), kBase);
  reg.trigger(2, 2, 2, vs::Color{1, 0, 0, 1}, std::chrono::milliseconds(200), kBase);
  reg.trigger(1, 3, 3, vs::Color{1, 0, 0, 1}, std::chrono::seconds(1), kBase);
  EXPECT_TRUE(reg.paint(scene, with.m.nodes, with.layout, when(0.1)));
  EXPECT_FALSE(scene.encoding().is_empty()) << "keys 1 and 2 are mounted";

  vs::Scene missing;
  Frame without(kids(at(0, 0, 400, 400), rippled(9)));
  // Returns true although nothing is drawn, because splashes are still running. At 0.5 s key 2 has
  // expired, while 3 and 1 are kept even without a node.
  EXPECT_TRUE(reg.paint(missing, without.m.nodes, without.layout, when(0.5)));
  EXPECT_TRUE(missing.encoding().is_empty()) << "no node for any key in this frame";
  ASSERT_EQ(reg.splashes.size(), 2u);
  EXPECT_EQ(reg.splashes[0].key, 3u) << "trigger order kept";
  EXPECT_EQ(reg.splashes[1].key, 1u);
}

// A red splash pressed at the centre of a rounded 100 × 100 node over white,
// at 0.8 of its duration: radius 70.1, alpha 0.2.
TEST(Ripple, Pixels) {
  ripple::RippleRegistry reg;
  reg.trigger(5, 50, 50, vs::Color{1, 0, 0, 1}, std::chrono::seconds(1), kBase);
  Frame f(kids(at(0, 0, 400, 400), rippled(5)));
  vs::Scene scene;
  ASSERT_TRUE(reg.paint(scene, f.m.nodes, f.layout, when(0.8)));
  vr::Rasterizer r;
  vr::Pixmap p = vr::Pixmap::create(100, 100);
  ASSERT_TRUE(r.render(scene, p, vs::Color{1, 1, 1, 1}));
  // Well inside both the disc and the rounded outline. Red at alpha 0.2 over white leaves green
  // and blue at 255 · 0.8 = 204.
  const auto in = p.at(10, 10);
  EXPECT_EQ(in[0], 255);
  EXPECT_NEAR(in[1], 204, 1);
  EXPECT_NEAR(in[2], 204, 1);
  // About 68.6 from the press and so within the radius, but about 26 from the centre of the corner
  // arc, whose radius is 20. The pixel stays white only if the splash is clipped to the node's
  // rounded shape.
  const auto corner = p.at(1, 1);
  EXPECT_EQ((std::array<int, 3>{corner[0], corner[1], corner[2]}), (std::array<int, 3>{255, 255, 255}))
      << "inside the disc, outside the rounded corner";
}

}  // namespace
}  // namespace fendrix_compositor
