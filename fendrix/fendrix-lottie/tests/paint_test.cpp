// Painting on the decoded scene: the fit, the frame of a time, degenerate
// calls, cross-fades and the view node.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fendrix_lottie/lottie.hpp"
#include "fendrix_text/typesetter.hpp"
#include "platform_vector_scene/decoder.hpp"
#include "support.hpp"

namespace fendrix_lottie {
namespace {

using platform_vector_scene::CommandKind;
using testing_support::square_doc;

// Decodes the scene's encoding back into a command list, so the tests can check structure and
// values without rasterising.
std::vector<platform_vector_scene::Command> commands(const platform_vector_scene::Scene& s) {
  return platform_vector_scene::decode(s.encoding());
}

TEST(LottiePaint, FitsAndCentresUnderOneLayer) {
  const LottieAsset a = *LottieAsset::from_str(square_doc(100, 50, 0, 30, 30, 1, 0, 0));
  platform_vector_scene::Scene scene;
  a.paint(scene, {0, 0, 200, 200}, 0);
  const auto cmds = commands(scene);
  ASSERT_GE(cmds.size(), 3u);
  EXPECT_EQ(cmds.front().kind, CommandKind::PushLayer);
  EXPECT_EQ(cmds.back().kind, CommandKind::PopLayer);
  // The scale is the smaller of 200 / 100 and 200 / 50, so 2. The drawing is then 200 × 100, and
  // the 100 units left over in height are halved into the vertical offset of 50.
  const platform_geometry::Affine& xf = cmds.front().transform;
  EXPECT_DOUBLE_EQ(xf.a, 2.0);
  EXPECT_DOUBLE_EQ(xf.d, 2.0);
  EXPECT_DOUBLE_EQ(xf.b, 0.0);
  EXPECT_DOUBLE_EQ(xf.c, 0.0);
  EXPECT_DOUBLE_EQ(xf.e, 0.0);
  EXPECT_DOUBLE_EQ(xf.f, 50.0);
  EXPECT_FLOAT_EQ(cmds.front().alpha, 1.0f);
  int pushes = 0, pops = 0;
  for (const auto& c : cmds) {
    // Both kinds of push are closed by the same PopLayer command, so they are counted together.
    pushes += c.kind == CommandKind::PushLayer || c.kind == CommandKind::PushLuminanceMask;
    pops += c.kind == CommandKind::PopLayer;
    if (c.kind == CommandKind::Fill) {
      EXPECT_EQ(c.transform, xf);
    }
  }
  EXPECT_EQ(pushes, pops);
}

TEST(LottiePaint, FrameOfATime) {
  const LottieAsset sixty = *LottieAsset::from_str(square_doc(10, 10, 0, 60, 30, 1, 0, 0));
  // 60 frames at 30 per second last 2 s. Thus 2.5 s wraps to 0.5 s, which is frame 15, and exactly
  // 2 s is already frame 0 again. A negative time gives the first frame; it does not wrap back to
  // frame 30.
  struct Row {
    double seconds, frame;
  } rows[] = {{2.5, 15.0}, {2.0, 0.0}, {-1.0, 0.0}, {0.5, 15.0}};
  for (const Row& r : rows) EXPECT_DOUBLE_EQ(sixty.frame_at_time(r.seconds), r.frame) << r.seconds;
  // First and last frame are both 12, so the duration is zero and there is nothing to wrap by.
  // Every time must give frame 12, and painting must still draw.
  const LottieAsset still = *LottieAsset::from_str(square_doc(10, 10, 12, 12, 30, 1, 0, 0));
  for (double t : {0.0, 1.0, 7.3}) EXPECT_DOUBLE_EQ(still.frame_at_time(t), 12.0);
  platform_vector_scene::Scene scene;
  still.paint_at_time(scene, {0, 0, 10, 10}, 3.0);
  EXPECT_FALSE(commands(scene).empty());
}

TEST(LottiePaint, DegenerateCallsDrawNothingAndOpacityCapsAtOne) {
  const LottieAsset a = *LottieAsset::from_str(square_doc(100, 50, 0, 30, 30, 1, 0, 0));
  // The alpha column is compared only for rows that draw. The others must leave no command at all,
  // not even an empty layer. NaN has its own row because every ordered comparison with it is
  // false, so a plain `opacity <= 0` check would let it through.
  struct Row {
    const char* what;
    fendrix_compositor::PaintRect rect;
    double opacity;
    bool draws;
    float alpha;
  } rows[] = {
      {"opacity 1.7", {0, 0, 100, 100}, 1.7, true, 1.0f},
      {"opacity 0.4", {0, 0, 100, 100}, 0.4, true, 0.4f},
      {"opacity 0", {0, 0, 100, 100}, 0.0, false, 0},
      {"opacity NaN", {0, 0, 100, 100}, std::nan(""), false, 0},
      {"rectangle width 0", {0, 0, 0, 100}, 1.0, false, 0},
      {"rectangle height -1", {0, 0, 100, -1}, 1.0, false, 0},
  };
  for (const Row& r : rows) {
    platform_vector_scene::Scene scene;
    a.paint_alpha(scene, r.rect, 0, r.opacity);
    const auto cmds = commands(scene);
    EXPECT_EQ(!cmds.empty(), r.draws) << r.what;
    if (r.draws) {
      EXPECT_FLOAT_EQ(cmds.front().alpha, r.alpha) << r.what;
    }
  }
  const auto flat = LottieAsset::from_str(square_doc(0, 50, 0, 30, 30, 1, 0, 0));
  // Reading may refuse a zero width or accept it; only an accepted asset has to prove that it
  // paints nothing.
  if (flat) {
    platform_vector_scene::Scene scene;
    flat->paint(scene, {0, 0, 100, 100}, 0);
    EXPECT_TRUE(commands(scene).empty()) << "composition width 0";
  }
}

// The colour of the first fill after each outer layer, with that layer's
// opacity, in paint order.
std::vector<std::pair<float, float>> layers_by_red(const platform_vector_scene::Scene& s) {
  std::vector<std::pair<float, float>> out;
  int depth = 0;
  float alpha = 0;
  bool seen = false;
  for (const auto& c : commands(s)) {
    if (c.kind == CommandKind::PushLayer) {
      // Only a push at depth 0 starts a new entry. Layers nested inside leave the recorded opacity
      // and the `seen` flag alone.
      if (depth++ == 0) {
        alpha = c.alpha;
        seen = false;
      }
    } else if (c.kind == CommandKind::PopLayer) {
      --depth;
    } else if (c.kind == CommandKind::Fill && !seen) {
      // std::get throws for a brush that is not a flat colour, so this helper suits only scenes
      // whose first fills are solid.
      out.push_back({std::get<platform_vector_scene::Color>(*c.brush).r, alpha});
      seen = true;
    }
  }
  return out;
}

TEST(LottiePaint, RenderFrames) {
  // Red sits at index 0 and blue at index 1, so the red channel alone tells which asset was drawn:
  // 1 or 0.
  const std::vector<LottieAsset> assets = {
      *LottieAsset::from_str(square_doc(10, 10, 0, 30, 30, 1, 0, 0)),
      *LottieAsset::from_str(square_doc(10, 10, 0, 30, 30, 0, 0, 1)),
  };
  const fendrix_compositor::PaintRect rect{0, 0, 50, 50};
  {
    platform_vector_scene::Scene s;
    // The blend of 0.25 goes to the new asset, index 1, and the old one, index 0, keeps 1 - 0.25 =
    // 0.75. These values are exact in binary, which is why the pairs can be compared with plain
    // equality.
    paint_render_frame(s, rect, {RenderFrameKind::Transition, 0.5, 1, 0.25f, 0.2, 0}, assets);
    const auto got = layers_by_red(s);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (std::pair{1.0f, 0.75f})) << "the old asset first";
    EXPECT_EQ(got[1], (std::pair{0.0f, 0.25f}));
  }
  {
    platform_vector_scene::Scene s;
    paint_render_frame(s, rect, {RenderFrameKind::Single, 0, 0, 0, 0.0, 1}, assets);
    EXPECT_EQ(layers_by_red(s), (std::vector{std::pair{0.0f, 1.0f}}));
  }
  // With two assets, the indices 3 and 7 name none. Such frames must draw nothing, including a
  // transition with both sides missing.
  for (RenderFrame f : {RenderFrame{RenderFrameKind::Single, 0, 0, 0, 0.0, 3},
                        RenderFrame{RenderFrameKind::Transition, 0, 7, 0.5f, 0.0, 3}}) {
    platform_vector_scene::Scene s;
    paint_render_frame(s, rect, f, assets);
    EXPECT_TRUE(commands(s).empty());
  }
}

TEST(LottiePaint, ViewAtTimeIsAFullSizeAbsolutePainter) {
  const LottieAsset a = *LottieAsset::from_str(square_doc(100, 50, 0, 60, 30, 1, 0, 0));
  const auto v = a.view_at_time<int>(2.5);
  EXPECT_EQ(v.style.position, fendrix_layout::Position::Absolute);
  EXPECT_EQ(v.style.size.width, fendrix_layout::Dimension::percent(1.0f));
  EXPECT_EQ(v.style.size.height, fendrix_layout::Dimension::percent(1.0f));
  EXPECT_FALSE(v.semantics);
  ASSERT_TRUE(v.painter);
  // The view's painter and a direct call get the same rectangle and time, so they must encode the
  // same path data; transforms are compared by count only. The typesetter is there because the
  // painter's signature asks for one.
  platform_vector_scene::Scene from_view, direct;
  fendrix_text::Typesetter typesetter;
  (*v.painter)(from_view, typesetter, {10, 20, 200, 200});
  a.paint_at_time(direct, {10, 20, 200, 200}, 2.5);
  EXPECT_EQ(from_view.encoding().path_data, direct.encoding().path_data);
  EXPECT_EQ(from_view.encoding().transforms.size(), direct.encoding().transforms.size());
}

}  // namespace
}  // namespace fendrix_lottie
