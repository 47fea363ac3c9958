// Property, enter, exit, cross-fade and size animations of keyed nodes, on
// synthetic instants from one base time point.

#include "fendrix_compositor/anim.hpp"

#include <gtest/gtest.h>

#include "cuadro_fijo.hpp"
#include "platform_vector_raster/rasterizer.hpp"

namespace fendrix_compositor::anim {
namespace {

using cuadro_fijo::V;
using platform_geometry::Affine;
using platform_geometry::Point;
using Nodes = std::vector<render::montaje::MountedNode<int>>;
namespace vs = platform_vector_scene;
namespace vr = platform_vector_raster;

const Instant kT0 = Instant{} + std::chrono::hours(1);
// Converts fractional seconds to the clock's own duration, so the tests never read a real clock.
Instant at_s(double s) { return kT0 + std::chrono::duration_cast<Duration>(std::chrono::duration<double>(s)); }
const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kWhite{1, 1, 1, 1};

// Linear easing over one second makes the progress equal to the seconds elapsed, so expected
// values can be read off directly.
AnimSpec spec_1s(std::uint64_t key = 7) {
  AnimSpec s;
  s.key = key;
  s.duration = std::chrono::seconds(1);
  s.easing = identity_easing;
  return s;
}

// One frame: `v` (given its AnimSpec) mounted alone, or nothing.
struct Frame {
  Nodes nodes;
  bool running = false;
};
// Runs the two registry steps of a frame in order: reconcile changes the mounted nodes, then
// prepare_underlays works on those same nodes. Passing nullopt for the view plays a frame in which
// the node is gone.
Frame frame(AnimRegistry& reg, std::optional<V> v, const AnimSpec& anim_spec, Instant now) {
  Frame f;
  if (v) {
    v->raro().anim = anim_spec;
    fendrix_layout::LayoutTree tree;
    f.nodes = render::montaje::mount(tree, std::move(*v)).nodes;
  }
  f.running = reg.reconcile(f.nodes, now);
  reg.prepare_underlays(f.nodes, now);
  return f;
}
V colored(Color c) {
  V v;
  v.background = c;
  return v;
}
vs::Scene white_square(double x0, double y0, double x1, double y1) {
  vs::Scene s;
  s.fill(vs::Fill::NonZero, Affine::identity(), kWhite, std::nullopt, platform_geometry::Rect{x0, y0, x1, y1});
  return s;
}
vr::Pixmap rasterise(const vs::Scene& s, std::uint32_t size) {
  vr::Rasterizer r;
  vr::Pixmap p = vr::Pixmap::create(size, size);
  // The backdrop is opaque black, so for white shapes the red channel directly shows the alpha
  // they were drawn with.
  EXPECT_TRUE(r.render(s, p, vs::Color{0, 0, 0, 1}));
  return p;
}
TEST(Anim, EaseOutCubic) {
  // The curve is 1 - (1 - t)^3, so 0.5 gives 1 - 0.125 = 0.875. Inputs outside 0 to 1 are clamped.
  const std::vector<std::pair<float, float>> rows = {{0, 0}, {0.5f, 0.875f}, {1, 1}, {-1, 0}, {2, 1}};
  for (const auto& [t, want] : rows) EXPECT_FLOAT_EQ(ease_out_cubic(t), want) << t;
}

TEST(Anim, BackgroundFadeContinuesFromWhereItIs) {
  AnimRegistry reg;
  const AnimSpec s = spec_1s();
  EXPECT_EQ(frame(reg, colored(kRed), s, at_s(0)).nodes[0].background, kRed) << "first seen: settled";
  // The new colour starts the fade at 0 s; half a second later the mix is even.
  frame(reg, colored(kBlue), s, at_s(0));
  const Frame half = frame(reg, colored(kBlue), s, at_s(0.5));
  EXPECT_EQ(half.nodes[0].background, (Color{0.5f, 0, 0.5f, 1}));
  EXPECT_TRUE(half.running);
  // Turning back midway starts a new full second from the mixed colour. At 1.0 s red is halfway
  // from 0.5 to 1, which is 0.75, and the fade ends at 1.5 s, not at 1.0 s.
  frame(reg, colored(kRed), s, at_s(0.5));
  EXPECT_EQ(frame(reg, colored(kRed), s, at_s(1.0)).nodes[0].background, (Color{0.75f, 0, 0.25f, 1}));
  const Frame end = frame(reg, colored(kRed), s, at_s(1.5));
  EXPECT_EQ(end.nodes[0].background, kRed);
  EXPECT_FALSE(end.running);
}

TEST(Anim, EnterFromATransformAtOpacityZero) {
  AnimRegistry reg;
  AnimSpec s = spec_1s();
  s.enter = true;
  s.enter_from = Affine::translate(0, 20);
  const Frame first = frame(reg, V{}, s, at_s(0));
  EXPECT_EQ(first.nodes[0].rare().transform, Affine::translate(0, 20));
  EXPECT_EQ(first.nodes[0].alpha, 0.0f);
  const Frame half = frame(reg, V{}, s, at_s(0.5));
  EXPECT_EQ(half.nodes[0].rare().transform, Affine::translate(0, 10));
  EXPECT_EQ(half.nodes[0].alpha, 0.5f);
  const Frame end = frame(reg, V{}, s, at_s(1));
  // Once settled, the node has its own values back, here none at all, rather than an identity
  // transform and an alpha of 1.
  EXPECT_EQ(end.nodes[0].rare().transform, std::nullopt);
  EXPECT_EQ(end.nodes[0].alpha, std::nullopt);
}

TEST(Anim, MissingValuesAnimateFromOneOrJump) {
  AnimRegistry reg;
  const AnimSpec s = spec_1s();
  frame(reg, V{}, s, at_s(0));
  frame(reg, V{}.with_alpha(0.5f), s, at_s(0));
  // A missing alpha counts as 1, so halfway to 0.5 is 0.75. A missing background has no such start
  // value, hence the jump below.
  EXPECT_EQ(frame(reg, V{}.with_alpha(0.5f), s, at_s(0.5)).nodes[0].alpha, 0.75f);

  AnimRegistry bg;
  frame(bg, V{}, s, at_s(0));
  EXPECT_EQ(frame(bg, colored(kBlue), s, at_s(0)).nodes[0].background, kBlue);
}

TEST(Anim, ExitGhostFadesAboutItsCentreAndVanishesWhenTheNodeReturns) {
  AnimRegistry reg;
  AnimSpec s = spec_1s();
  s.exit = true;
  s.exit_to = Affine::scale(0.5);
  frame(reg, V{}, s, at_s(0));
  // The node is due because it may exit and has no stored picture yet.
  ASSERT_EQ(reg.live_exit_nodes(frame(reg, V{}, s, at_s(0)).nodes, at_s(0)).size(), 1u);
  // The picture must be stored while the node is still mounted, as the ghost is made from it
  // later. The numbers 50 and 20 are the centre of the 100 by 40 square.
  reg.store_live_exit_en(s.key, white_square(0, 0, 100, 40), 50, 20, s, at_s(0));

  EXPECT_TRUE(frame(reg, std::nullopt, s, at_s(0)).running);
  ASSERT_TRUE(reg.ghosts.contains(s.key));
  EXPECT_EQ(reg.ghosts.at(s.key).alpha(at_s(0)), 1.0f);
  vs::Scene over;
  EXPECT_TRUE(reg.replay_ghosts(over, at_s(0), 200, 200));
  EXPECT_EQ(rasterise(over, 200).at(10, 10)[0], 255) << "drawn at alpha 1";

  frame(reg, std::nullopt, s, at_s(0.5));
  const Ghost& g = reg.ghosts.at(s.key);
  EXPECT_EQ(g.alpha(at_s(0.5)), 0.5f);
  const Affine xf = *g.xf(at_s(0.5));
  // Halfway from scale 1 to 0.5 is 0.75. The centre stays put, and the corner at 0, 0 moves to 50
  // - 37.5 = 12.5 and 20 - 15 = 5.
  const Point c = xf * Point{50, 20}, o = xf * Point{0, 0};
  EXPECT_EQ(c.x, 50);
  EXPECT_EQ(c.y, 20);
  EXPECT_EQ(o.x, 12.5) << "scaled 0.75 about the centre";
  EXPECT_EQ(o.y, 5);

  // The node is back before the second is over, which drops the ghost at once.
  frame(reg, V{}, s, at_s(0.6));
  EXPECT_FALSE(reg.ghosts.contains(s.key));
}

TEST(Anim, VersionCrossFadeBeneathTheNode) {
  AnimRegistry reg;
  AnimSpec s = spec_1s();
  s.version = 1;
  s.ghost_under = true;
  s.fade_on_version = true;
  frame(reg, V{}, s, at_s(0));
  reg.store_live_exit_en(s.key, white_square(0, 0, 50, 50), 25, 25, s, at_s(0));
  // The node stays mounted; the changed version alone turns the stored picture into a ghost and
  // restarts the node's fade.
  s.version = 2;
  EXPECT_EQ(frame(reg, V{}, s, at_s(0)).nodes[0].alpha, 0.0f) << "fades in again from 0";
  const Frame half = frame(reg, V{}, s, at_s(0.5));
  EXPECT_EQ(half.nodes[0].alpha, 0.5f);
  ASSERT_TRUE(half.nodes[0].underlay);
  EXPECT_EQ(reg.underlay_keys, std::vector<std::uint64_t>{s.key});
  // White at alpha 0.5 over black is about 127.5, so one step either way is accepted.
  const auto shade = rasterise(*half.nodes[0].underlay, 64).at(10, 10)[0];
  EXPECT_NEAR(shade, 128, 1) << "the underlay's layer has the ghost's alpha";
  vs::Scene over;
  // The call still returns true although this ghost adds no pixels here, so the pixel check below
  // is what proves it was skipped.
  EXPECT_TRUE(reg.replay_ghosts(over, at_s(0.5), 64, 64));
  EXPECT_EQ(rasterise(over, 64).at(10, 10)[0], 0) << "the underlay ghost is not replayed over the frame";
}

TEST(Anim, HeldGhostAndZeroDuration) {
  AnimRegistry reg;
  AnimSpec s = spec_1s();
  s.exit = true;
  s.hold_ghost = true;
  frame(reg, V{}, s, at_s(0));
  reg.store_live_exit_en(s.key, white_square(0, 0, 10, 10), 5, 5, s, at_s(0));
  frame(reg, std::nullopt, s, at_s(0));
  // A held ghost does not fade: it stays at full alpha to the end of its duration and then drops
  // straight to 0. The next reconcile at that instant removes it.
  EXPECT_EQ(reg.ghosts.at(s.key).alpha(at_s(0.99)), 1.0f);
  EXPECT_EQ(reg.ghosts.at(s.key).alpha(at_s(1)), 0.0f);
  EXPECT_FALSE(frame(reg, std::nullopt, s, at_s(1)).running);
  EXPECT_TRUE(reg.ghosts.empty());

  AnimRegistry zero;
  AnimSpec z = spec_1s();
  z.duration = Duration::zero();
  z.exit = true;
  frame(zero, colored(kRed), z, at_s(0));
  // With no duration the new colour applies in the same frame and nothing is left running.
  const Frame changed = frame(zero, colored(kBlue), z, at_s(0));
  EXPECT_EQ(changed.nodes[0].background, kBlue);
  EXPECT_FALSE(changed.running);
  zero.store_live_exit_en(z.key, white_square(0, 0, 10, 10), 5, 5, z, at_s(0));
  // Even with a picture stored, a zero-length exit leaves no ghost to replay.
  EXPECT_FALSE(frame(zero, std::nullopt, z, at_s(0)).running);
  vs::Scene over;
  EXPECT_FALSE(zero.replay_ghosts(over, at_s(0), 10, 10));
}

TEST(Anim, PicturesAreDueEvery120ms) {
  AnimRegistry reg;
  EXPECT_TRUE(reg.toca_refrescar(1, kT0)) << "no picture";
  reg.store_live_exit_en(1, vs::Scene{}, 0, 0, spec_1s(1), kT0);
  EXPECT_TRUE(reg.toca_refrescar(2, kT0));
  // One nanosecond short of 120 ms is too early; exactly 120 ms is due.
  EXPECT_FALSE(reg.toca_refrescar(1, kT0 + std::chrono::nanoseconds(119'999'999)));
  EXPECT_TRUE(reg.toca_refrescar(1, kT0 + std::chrono::nanoseconds(120'000'000)));

  // Nodes that may leave or cross-fade, only when due.
  AnimSpec exits = spec_1s(1), versioned = spec_1s(3), plain = spec_1s(4);
  // Key 1 qualifies by its exit and key 3 by its version. Key 4 on the root has neither and must
  // not be listed at any time.
  exits.exit = true;
  versioned.version = 5;
  fendrix_layout::LayoutTree tree;
  V root;
  root.raro().anim = plain;
  std::vector<V> kids(2);
  kids[0].raro().anim = exits;
  kids[1].raro().anim = versioned;
  const Nodes nodes = render::montaje::mount(tree, std::move(root).with_children(std::move(kids))).nodes;
  using Row = std::tuple<std::size_t, std::size_t, std::uint64_t>;
  // Each row holds the node's index, the end of its subtree and its key. Key 1 had its picture
  // stored at this very instant, so just key 3 is due; 200 ms later both are.
  EXPECT_EQ(reg.live_exit_nodes(nodes, kT0), (std::vector<Row>{{2, 3, 3}}));
  EXPECT_EQ(reg.live_exit_nodes(nodes, at_s(0.2)), (std::vector<Row>{{1, 2, 1}, {2, 3, 3}}));
}

TEST(SizeAnim, FixedPixelSizesOnly) {
  SizeAnimRegistry reg;
  auto sized = [](float w, std::uint64_t key, bool percent = false) {
    // The height stays at 50 throughout, so the width is the one thing that can animate.
    V v = cuadro_fijo::at(0, 0, w, 50);
    if (percent) v.style.size.width = fendrix_layout::Dimension::percent(0.5f);
    v.raro().size_anim = SizeAnimSpec{key, identity_easing, std::chrono::seconds(1)};
    return v;
  };
  auto width_at = [&](V v, Instant now, bool* running = nullptr) {
    // Works on the view before it is mounted, since the animated width has to be in the style when
    // layout runs.
    const bool r = reconcile_size_anim(v, reg, now);
    if (running) *running = r;
    return v.style.size.width;
  };
  using D = fendrix_layout::Dimension;
  EXPECT_EQ(width_at(sized(100, 1), at_s(0)), D::length(100));
  bool running = false;
  // The change is noticed in this frame, but no time has passed, so the width is still 100. Half a
  // second later it is 150.
  EXPECT_EQ(width_at(sized(200, 1), at_s(0), &running), D::length(100));
  EXPECT_TRUE(running);
  EXPECT_EQ(width_at(sized(200, 1), at_s(0.5)), D::length(150));
  EXPECT_TRUE(reg.is_animating(1, at_s(0.5)));
  EXPECT_EQ(width_at(sized(200, 1), at_s(1), &running), D::length(200));
  EXPECT_FALSE(running);
  EXPECT_FALSE(reg.is_animating(1, at_s(1)));

  // A percentage is passed through untouched, as it has no pixel value to animate from. The same
  // call also drops key 1, whose node is not in this view.
  EXPECT_EQ(width_at(sized(0, 2, true), at_s(1)), D::percent(0.5f));
  EXPECT_FALSE(reg.entries.contains(2)) << "a percentage width gets no entry";
  EXPECT_FALSE(reg.entries.contains(1)) << "key 1 was not seen: pruned";
}

// A white ghost at alpha 0.5 over black, clipped to the viewport.
TEST(Anim, GhostPixels) {
  AnimRegistry reg;
  AnimSpec s = spec_1s();
  s.exit = true;
  frame(reg, V{}, s, at_s(0));
  // The square reaches 50 past every side of the 100 by 100 viewport, so a missing clip would
  // show.
  reg.store_live_exit_en(s.key, white_square(-50, -50, 150, 150), 50, 50, s, at_s(0));
  frame(reg, std::nullopt, s, at_s(0));
  vs::Scene over;
  reg.replay_ghosts(over, at_s(0.5), 100, 100);
  // The pixmap is larger than the viewport on purpose, to leave pixels outside it that can be
  // checked.
  const vr::Pixmap p = rasterise(over, 120);
  EXPECT_NEAR(p.at(50, 50)[0], 128, 1);
  EXPECT_EQ(p.at(110, 50)[0], 0) << "outside the viewport";
  EXPECT_EQ(p.at(50, 110)[0], 0) << "outside the viewport";
}

}  // namespace
}  // namespace fendrix_compositor::anim
