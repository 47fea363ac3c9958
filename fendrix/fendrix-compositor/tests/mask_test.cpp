// Mask layers: the placement geometry, and pixels through the CPU
// rasteriser with values worked out by hand.

#include <gtest/gtest.h>

#include "fendrix_compositor/render/pintado.hpp"
#include "platform_vector_raster/rasterizer.hpp"
#include "render/detail/mask_geometry.hpp"

namespace fendrix_compositor::render {
namespace {

namespace vs = platform_vector_scene;
namespace geo = platform_geometry;
namespace vr = platform_vector_raster;

// Checks how mask layers are sized, placed and repeated, and then which parts of masked content
// survive once rasterised. The geometry test calls the helpers directly with sizes chosen for
// exact results. The pixel test paints red content and its masks inside one scene layer, renders
// it over white and samples one point in each half of the node. A two-pixel mask stretched over
// the node therefore controls each half separately.
TEST(MaskGeometry, TilesPositionsAndInsets) {
  MaskPlacement contain;
  contain.size_w = {5, 0};
  // The 100 × 50 image fits 200 × 200 at the smaller of the ratios 200 / 100 and 200 / 50, so it
  // doubles to 200 × 100.
  const detail::MaskTile t = detail::mask_tile(100, 50, 200, 200, contain);
  EXPECT_EQ(t.w, 200);
  EXPECT_EQ(t.h, 100);
  MaskPlacement cover;
  cover.size_w = {4, 0};
  // Covering uses the larger ratio, 4, so the width becomes 400.
  EXPECT_EQ(detail::mask_tile(100, 50, 200, 200, cover).w, 400);
  MaskPlacement px_only;
  px_only.size_w = {1, 30};
  EXPECT_EQ(detail::mask_tile(100, 50, 200, 200, px_only).h, 15) << "auto height keeps the aspect ratio";
  MaskPlacement pct_h;
  pct_h.size_h = {2, 50};
  // Half of the 200 px box makes the tile 100 high, and the 2 to 1 shape then makes it 200 wide.
  EXPECT_EQ(detail::mask_tile(100, 50, 200, 200, pct_h).w, 200);

  EXPECT_EQ(detail::mask_position({2, 50}, 100, 40), 30) << "50 % of the room beside the tile";
  EXPECT_EQ(detail::mask_position({1, 7}, 100, 40), 7);
  EXPECT_EQ(detail::mask_position({0, 7}, 100, 40), 0);
  // The repeat also runs backwards from 30, so the first tile starts at −10 and covers the gap
  // before it; the last starts at 70 and reaches past 100.
  EXPECT_EQ(detail::mask_offsets(true, 30, 40, 100), (std::vector<double>{-10, 30, 70}));
  EXPECT_EQ(detail::mask_offsets(false, 30, 40, 100), (std::vector<double>{30}));
  // Filling this length would take about 10^12 tiles, so the count stops at the cap.
  EXPECT_EQ(detail::mask_offsets(true, 0, 1e-3, 1e9).size(), detail::kMaxMaskTiles);

  // The left inset moves the edge to 110, well past the right edge at 50 − 100 = −50. The far
  // corner is then held at the near one, which avoids a rectangle of negative size.
  const geo::Rect collapsed = detail::inset_rect({10, 20, 50, 60}, {100, 100, 100, 100});
  EXPECT_EQ(collapsed, (geo::Rect{110, 120, 110, 120})) << "zero size at (x0 + l, y0 + t)";
}

// Masks of 2×1 pixels: `left` and `right` as straight RGBA.
vs::ImageBrush mask2(std::array<std::uint8_t, 4> left, std::array<std::uint8_t, 4> right) {
  std::vector<std::uint8_t> px(left.begin(), left.end());
  px.insert(px.end(), right.begin(), right.end());
  return vs::ImageBrush{vs::ImageData{vs::Blob::from_vector(px), vs::ImageFormat::Rgba8, vs::ImageAlphaType::Alpha, 2, 1},
                        vs::Extend::Pad, vs::Extend::Pad, vs::ImageQuality::Low, 1.0f};
}

// Black is opaque and so differs from none only in alpha, which is what separates the alpha mode
// from the luminance mode below.
constexpr std::array<std::uint8_t, 4> kWhite = {255, 255, 255, 255}, kBlack = {0, 0, 0, 255}, kNone = {0, 0, 0, 0};
const geo::Rect kNode{0, 0, 64, 64};

// Red content over a white base, masked; returns whether the left and the
// right half show the content.
std::pair<bool, bool> shown(const vs::ImageBrush& mask, std::vector<pintado::ExtraMask> extra = {},
                            std::optional<MaskPlacement> placement = std::nullopt) {
  vs::Scene s;
  // The layer isolates the red content, so the masks act on it and not on the white base.
  s.push_layer({}, 1.0f, geo::Affine::identity(), kNode);
  s.fill(vs::Fill::NonZero, geo::Affine::identity(), vs::Color{1, 0, 0, 1}, std::nullopt, kNode);
  // The masks go on after the content and before the layer is popped, since they apply to what the
  // open layer holds.
  pintado::paint_mask_close(s, mask, extra, kNode, geo::Affine::identity(), placement);
  s.pop_layer();
  vr::Rasterizer r;
  vr::Pixmap p = vr::Pixmap::create(64, 64);
  EXPECT_TRUE(r.render(s, p, vs::Color{1, 1, 1, 1}));
  auto red = [&](std::uint32_t x) {
    const auto v = p.at(x, 32);
    // A sample must be pure red or have full green as white does; a half-masked blend fails the
    // check below.
    if (v[0] == 255 && v[1] == 0 && v[2] == 0) return true;
    EXPECT_EQ(v[1], 255) << "neither content nor base at x " << x;
    return false;
  };
  // Columns 16 and 48 are the middles of the two halves, away from the seam at 32.
  return {red(16), red(48)};
}

TEST(MaskPixels, CombinationsAndModes) {
  using P = std::pair<bool, bool>;
  EXPECT_EQ(shown(mask2(kWhite, kBlack)), P(true, false)) << "stretched luminance mask";
  EXPECT_EQ(shown(mask2(kWhite, kNone), {{mask2(kNone, kWhite), MaskCompose::Intersect}}), P(false, false))
      << "non-overlapping intersection hides everything";
  EXPECT_EQ(shown(mask2(kWhite, kNone), {{mask2(kNone, kWhite), MaskCompose::Add}}), P(true, true)) << "union";
  // Source-out: the extra mask where the masks before it are not.
  EXPECT_EQ(shown(mask2(kWhite, kNone), {{mask2(kWhite, kWhite), MaskCompose::Subtract}}), P(false, true));
  // The left half is in both masks and drops out; the right half is only in the first and stays.
  EXPECT_EQ(shown(mask2(kWhite, kWhite), {{mask2(kWhite, kNone), MaskCompose::Exclude}}), P(false, true))
      << "xor keeps where only one mask is";
  MaskPlacement alpha;
  alpha.size_w = {3, 0};
  alpha.size_w = {2, 100};
  alpha.size_h = {2, 100};
  alpha.alpha_mask = true;
  EXPECT_EQ(shown(mask2(kBlack, kNone), {}, alpha), P(true, false)) << "alpha decides, not luminance";
  alpha.alpha_mask = false;
  EXPECT_EQ(shown(mask2(kBlack, kNone), {}, alpha), P(false, false)) << "black hides by luminance";
  MaskPlacement tiny;
  tiny.size_w = {1, 0.4f};
  tiny.size_h = {1, 0.4f};
  EXPECT_EQ(shown(mask2(kWhite, kWhite), {}, tiny), P(false, false)) << "a 0.4 px tile draws nothing";
  MaskPlacement inset;
  // Insets of 100 on every side exceed the 64 px node, so no mask area is left to let content
  // through.
  inset.layer_inset = std::array<float, 4>{100, 100, 100, 100};
  EXPECT_EQ(shown(mask2(kWhite, kWhite), {}, inset), P(false, false)) << "a collapsed layer hides the content";
}

}  // namespace
}  // namespace fendrix_compositor::render
