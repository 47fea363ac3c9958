// Pixel probes with values worked out by hand, the filter passes, the
// blurred rectangle against the normal distribution, images and errors.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "platform_geometry/bez_path.hpp"
#include "platform_vector_raster/filters.hpp"
#include "platform_vector_raster/rasterizer.hpp"
#include "raster_support.hpp"
#include "reference_scene.hpp"

namespace platform_vector_raster {
namespace {

namespace vs = platform_vector_scene;
namespace geo = platform_geometry;

const vs::Color kWhite{1, 1, 1, 1};
const vs::Color kBlack{0, 0, 0, 1};
const geo::Affine kId = geo::Affine::identity();
const geo::Rect kFull{0, 0, 64, 64};

Pixmap render(const vs::Scene& s, vs::Color base = kWhite, std::uint32_t size = 64) {
  Rasterizer r;
  Pixmap p = Pixmap::create(size, size);
  EXPECT_TRUE(r.render(s, p, base));
  return p;
}

std::array<int, 4> px(const Pixmap& p, std::uint32_t x, std::uint32_t y) {
  const auto v = p.at(x, y);
  return {v[0], v[1], v[2], v[3]};
}

void expect_near(std::array<int, 4> got, std::array<int, 4> want, int tol, const char* what) {
  for (int c = 0; c < 4; ++c) {
    EXPECT_LE(std::abs(got[c] - want[c]), tol)
        << what << " channel " << c << ": got " << got[c] << ", want " << want[c];
  }
}

geo::BezPath star() {
  // A five-pointed star drawn in one stroke: its centre winds twice.
  geo::BezPath p;
  for (int i = 0; i < 5; ++i) {
    const double a = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
    const geo::Point q{32 + 28 * std::cos(a), 32 + 28 * std::sin(a)};
    if (i == 0) {
      p.move_to(q);
    } else {
      p.line_to(q);
    }
  }
  p.close_path();
  return p;
}

TEST(Rasterizer, PixelProbes) {
  // Black layer at alpha 0.5 over white: 255 × 0.5 = 127.5, Cairo rounds to 128.
  {
    vs::Scene s;
    s.push_layer({}, 0.5f, kId, kFull);
    s.fill(vs::Fill::NonZero, kId, kBlack, std::nullopt, kFull);
    s.pop_layer();
    expect_near(px(render(s), 32, 32), {128, 128, 128, 255}, 1, "half-alpha layer");
  }
  // The star: its centre is covered twice, so even-odd leaves it open.
  for (vs::Fill rule : {vs::Fill::EvenOdd, vs::Fill::NonZero}) {
    vs::Scene s;
    s.fill(rule, kId, kBlack, std::nullopt, star());
    const auto centre = px(render(s), 32, 32);
    if (rule == vs::Fill::EvenOdd) {
      expect_near(centre, {255, 255, 255, 255}, 1, "even-odd star centre");
    } else {
      expect_near(centre, {0, 0, 0, 255}, 1, "non-zero star centre");
    }
  }
  // A luminance mask of a white left half and a black right half over red
  // content: the right half shows the white base.
  {
    vs::Scene s;
    s.push_layer({}, 1.0f, kId, kFull);
    s.fill(vs::Fill::NonZero, kId, vs::Color{1, 0, 0, 1}, std::nullopt, kFull);
    s.push_luminance_mask_layer(1.0f, kId, kFull);
    s.fill(vs::Fill::NonZero, kId, kWhite, std::nullopt, geo::Rect{0, 0, 32, 64});
    s.fill(vs::Fill::NonZero, kId, kBlack, std::nullopt, geo::Rect{32, 0, 64, 64});
    s.pop_layer();
    s.pop_layer();
    const Pixmap p = render(s);
    expect_near(px(p, 10, 32), {255, 0, 0, 255}, 1, "white half of the mask");
    expect_near(px(p, 50, 32), {255, 255, 255, 255}, 1, "black half of the mask");
  }
  // A grey-128 mask lets 128/255 = 50.2 % through: black content over a
  // white base gives 255 × (1 − 0.502) = 127.
  {
    vs::Scene s;
    s.push_layer({}, 1.0f, kId, kFull);
    s.fill(vs::Fill::NonZero, kId, kBlack, std::nullopt, kFull);
    s.push_luminance_mask_layer(1.0f, kId, kFull);
    s.fill(vs::Fill::NonZero, kId, vs::Color::rgba8(128, 128, 128), std::nullopt, kFull);
    s.pop_layer();
    s.pop_layer();
    expect_near(px(render(s), 20, 20), {127, 127, 127, 255}, 1, "grey-128 mask");
  }
  // A destination-in layer clipped to nothing composes a transparent layer
  // with the whole backdrop: the content it sits in is cleared everywhere.
  {
    vs::Scene s;
    s.push_layer({}, 1.0f, kId, kFull);
    s.fill(vs::Fill::NonZero, kId, kBlack, std::nullopt, kFull);
    s.push_layer({vs::Mix::Normal, vs::Compose::DestIn}, 1.0f, kId, geo::Rect{20, 20, 20, 20});
    s.fill(vs::Fill::NonZero, kId, kWhite, std::nullopt, kFull);
    s.pop_layer();
    s.pop_layer();
    expect_near(px(render(s), 40, 40), {255, 255, 255, 255}, 0, "empty destination-in clip");
  }
  // A 2×2 checker scaled ×16 with nearest sampling: pixels either side of
  // the tile boundary are pure black and pure white.
  {
    const std::vector<std::uint8_t> checker = {0, 0, 0, 255, 255, 255, 255, 255,
                                               255, 255, 255, 255, 0, 0, 0, 255};
    vs::ImageData img{vs::Blob::from_vector(checker), vs::ImageFormat::Rgba8, vs::ImageAlphaType::Alpha, 2, 2};
    vs::Scene s;
    s.draw_image(vs::ImageBrush{img, vs::Extend::Pad, vs::Extend::Pad, vs::ImageQuality::Low, 1.0f},
                 geo::Affine::scale(16));
    const Pixmap p = render(s);
    expect_near(px(p, 15, 8), {0, 0, 0, 255}, 0, "last pixel of the black tile");
    expect_near(px(p, 16, 8), {255, 255, 255, 255}, 0, "first pixel of the white tile");
    expect_near(px(p, 16, 15), {255, 255, 255, 255}, 0, "white tile, bottom edge");
    expect_near(px(p, 16, 16), {0, 0, 0, 255}, 0, "black tile below it");
  }
}

TEST(Filters, ColorMatrixLuminanceAndIdentity) {
  // Rows (0.2126, 0.7152, 0.0722, 0, 0) on pure red: 0.2126 × 255 = 54.2.
  const std::array<float, 20> grey = {0.2126f, 0.7152f, 0.0722f, 0, 0, 0.2126f, 0.7152f, 0.0722f, 0, 0,
                                      0.2126f, 0.7152f, 0.0722f, 0, 0, 0, 0, 0, 1, 0};
  Pixmap p = Pixmap::create(4, 4);
  for (std::uint32_t i = 0; i < 16; ++i) {
    p.pixels[i * 4] = 255;
    p.pixels[i * 4 + 3] = 255;
  }
  color_matrix_region(p, Region{0, 0, 2, 4}, grey);
  expect_near(px(p, 1, 1), {54, 54, 54, 255}, 0, "greyed red");
  expect_near(px(p, 2, 1), {255, 0, 0, 255}, 0, "outside the region");

  const std::array<float, 20> identity = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
  Pixmap q = Pixmap::create(16, 16);
  for (std::size_t i = 0; i < q.pixels.size(); i += 4) {
    const std::uint8_t a = std::uint8_t(i * 7 % 256);
    q.pixels[i + 3] = a;
    q.pixels[i] = std::uint8_t(a * (i % 5) / 4);  // premultiplied: never above alpha
    q.pixels[i + 1] = std::uint8_t(a / 3);
    q.pixels[i + 2] = a;
  }
  const Pixmap before = q;
  color_matrix_region(q, Region{-5, -5, 100, 100}, identity);
  EXPECT_EQ(q.pixels, before.pixels);
}

TEST(Filters, BlurOfADotIsTheNormalisedSampledGaussian) {
  const float sigma = 2.0f;
  Pixmap p = Pixmap::create(31, 31);
  for (int c = 0; c < 4; ++c) p.at(15, 15)[c] = 255;
  blur_region(p, Region{0, 0, 31, 31}, sigma);
  const int r = 6;  // ceil(3σ)
  double sum = 0;
  for (int i = -r; i <= r; ++i) sum += std::exp(-i * i / (2.0 * sigma * sigma));
  for (int dy = -8; dy <= 8; ++dy) {
    for (int dx = -8; dx <= 8; ++dx) {
      const double g = std::abs(dx) > r || std::abs(dy) > r
                           ? 0.0
                           : std::exp(-(dx * dx + dy * dy) / (2.0 * sigma * sigma)) / (sum * sum);
      EXPECT_NEAR(p.at(std::uint32_t(15 + dx), std::uint32_t(15 + dy))[3], 255.0 * g, 0.5)
          << "at " << dx << ", " << dy;
    }
  }
  // Nothing happens for σ ≤ 0 or an empty region.
  const Pixmap blurred = p;
  blur_region(p, Region{0, 0, 31, 31}, 0.0f);
  blur_region(p, Region{0, 0, 31, 31}, -1.0f);
  blur_region(p, Region{40, 40, 10, 10}, 3.0f);
  blur_region(p, Region{5, 5, 0, 10}, 3.0f);
  EXPECT_EQ(p.pixels, blurred.pixels);
}

// Φ(d/σ) across an edge of a blurred 40×40 black square over white, with d
// the signed distance of the pixel centre from the edge (positive inside).
TEST(Rasterizer, BlurredRectangleFollowsTheNormalDistribution) {
  const double sigma = 4.0;
  vs::Scene s;
  s.draw_blurred_rounded_rect(kId, geo::Rect{12, 12, 52, 52}, kBlack, 0.0, sigma);
  const Pixmap p = render(s);
  double worst = 0;
  for (int x = 0; x < 32; ++x) {
    const double d = (x + 0.5) - 12.0;
    const double want = 0.5 * std::erfc(-d / (sigma * std::numbers::sqrt2));
    const double coverage = 1.0 - p.at(std::uint32_t(x), 32)[0] / 255.0;
    worst = std::max(worst, std::fabs(coverage - want));
    EXPECT_NEAR(coverage, want, 0.01) << "x " << x << ", d " << d;
  }
  std::printf("blurred edge: largest difference from Φ(d/σ) %.4f\n", worst);
}

TEST(Rasterizer, ChangedPixelsShowOnlyAfterMarkingTheImage) {
  const std::uint64_t id = 0x5eed;
  auto scene_with = [&](std::uint8_t red) {
    std::vector<std::uint8_t> one = {red, 0, 0, 255};
    vs::ImageData img{vs::Blob::from_vector(one, id), vs::ImageFormat::Rgba8, vs::ImageAlphaType::Alpha, 1, 1};
    vs::Scene s;
    s.draw_image(vs::ImageBrush{img, vs::Extend::Pad, vs::Extend::Pad, vs::ImageQuality::Low, 1.0f},
                 geo::Affine::scale(64));
    return s;
  };
  Rasterizer r;
  Pixmap p = Pixmap::create(64, 64);
  ASSERT_TRUE(r.render(scene_with(200), p, kWhite));
  EXPECT_EQ(p.at(10, 10)[0], 200);
  ASSERT_TRUE(r.render(scene_with(40), p, kWhite));
  EXPECT_EQ(p.at(10, 10)[0], 200) << "the cached copy stays until marked";
  r.mark_image_dirty(id);
  ASSERT_TRUE(r.render(scene_with(40), p, kWhite));
  EXPECT_EQ(p.at(10, 10)[0], 40);
}

TEST(Rasterizer, RefusedPixmapsLeaveTheRasterizerUsable) {
  Rasterizer r;
  vs::Scene s;
  s.fill(vs::Fill::NonZero, kId, kBlack, std::nullopt, kFull);
  Pixmap empty;
  const auto bad = r.render(s, empty, kWhite);
  ASSERT_FALSE(bad);
  EXPECT_EQ(display(bad.error()), "vector-raster: a pixmap of 0×0 pixels has nothing to draw into");
  Pixmap huge{40000, 1, {}};
  EXPECT_FALSE(r.render(s, huge, kWhite));
  Pixmap torn{8, 8, std::vector<std::uint8_t>(10)};
  EXPECT_FALSE(r.render(s, torn, kWhite));
  Pixmap ok = Pixmap::create(8, 8);
  ASSERT_TRUE(r.render(s, ok, kWhite));
  EXPECT_EQ(px(ok, 3, 3), (std::array<int, 4>{0, 0, 0, 255}));
}

// The benchmark's reference frame, written once as a picture to look at.
TEST(Rasterizer, ReferenceFrameRendersAndIsWritten) {
  const vs::FontData font{reference::font_blob("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 0};
  ASSERT_GT(font.data.size(), 0u) << "fonts-dejavu-core is not installed";
  const vs::Scene scene = reference::build(font);
  Rasterizer r;
  Pixmap p = Pixmap::create(1200, 860);
  ASSERT_TRUE(r.render(scene, p, vs::Color{1, 1, 1, 1}));
  // Something of every part: a sector's gradient, the panel, glyph ink.
  EXPECT_NE(px(p, 480 + 340, 430), (std::array<int, 4>{255, 255, 255, 255}));
  EXPECT_NE(px(p, 1100, 20 + 30), (std::array<int, 4>{255, 255, 255, 255}));
  testing::TempDir tmp;
  const auto out = tmp.path() / "reference_frame.png";
  ASSERT_TRUE(testing::write_png(p, out));
  if (const char* keep = std::getenv("VECTOR_RASTER_KEEP_PNG")) {
    std::filesystem::copy_file(out, keep, std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace
}  // namespace platform_vector_raster
