// The gallery's rails rasterised on the CPU: the active tab's bar, square
// outer and rounded inner corners, the progress bar, the mirror image at the
// right edge. The picture goes to build/screenshots/ for a look.

#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>

#include "platform_vector_raster/rasterizer.hpp"
#include "support.hpp"

namespace fendrix_widget_dock_rail {
namespace {

namespace vr = platform_vector_raster;

void save(const vr::Pixmap& p, const std::string& name) {
  std::filesystem::create_directories(FENDRIX_DOCK_RAIL_SHOT_DIR);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(p.width), int(p.height));
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (std::uint32_t y = 0; y < p.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
    for (std::uint32_t x = 0; x < p.width; ++x) {
      const auto v = p.at(x, y);
      row[x] = (std::uint32_t(v[3]) << 24) | (std::uint32_t(v[0]) << 16) | (std::uint32_t(v[1]) << 8) | v[2];
    }
  }
  cairo_surface_mark_dirty(s);
  const std::string path = std::string(FENDRIX_DOCK_RAIL_SHOT_DIR) + "/" + name + ".png";
  EXPECT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS) << path;
  cairo_surface_destroy(s);
}

using Rgb = std::array<int, 3>;

Rgb over(Color c, Color under) {
  const auto mix = [&](float a, float b) { return int(std::lround((a * c.a + b * (1 - c.a)) * 255.0f)); };
  return {mix(c.r, under.r), mix(c.g, under.g), mix(c.b, under.b)};
}

Rgb rgb8(Color c) { return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))}; }

bool near(Rgb a, Rgb b, int tol) {
  for (int k = 0; k < 3; ++k) {
    if (std::abs(a[k] - b[k]) > tol) return false;
  }
  return true;
}

TEST(DockRailScreen, GalleryRails) {
  fendrix_text::Typesetter ts;
  testing_support::Frame f;
  testing_support::paint_frame(f, ts, testing_support::gallery_rails());
  vr::Pixmap px = vr::Pixmap::create(std::uint32_t(testing_support::kFrameW), std::uint32_t(testing_support::kFrameH));
  ASSERT_TRUE(vr::Rasterizer{}.render(f.scene, px, Color{1, 1, 1, 1}));
  save(px, "dock-rail");
  const auto at = [&](int x, int y) {
    const auto v = px.at(std::uint32_t(x), std::uint32_t(y));
    return Rgb{v[0], v[1], v[2]};
  };
  const DockRailPalette pal = testing_support::gallery_palette();
  const Rgb accent = rgb8(pal.accent), bg = rgb8(pal.bg);
  // Tab 1 (y 42 to 84) on the left rail: the bar in columns 0 to 2, 40 high
  // and centred (y 43 to 83).
  for (int x = 0; x < 3; ++x) EXPECT_TRUE(near(at(x, 63), accent, 2)) << x;
  EXPECT_FALSE(near(at(3, 63), accent, 10));
  // The outer corner is square (the active fill reaches it), the inner one
  // rounded (the rail's background shows at the corner pixel).
  EXPECT_FALSE(near(at(0, 42), bg, 3)) << "top-left filled";
  EXPECT_TRUE(near(at(39, 42), bg, 3)) << "top-right rounded";
  // Tab 4 (y 168 to 210): its bar (y 169 to 209) is the accent in its lower
  // half, the accent at alpha 0.16 over the rail above.
  EXPECT_TRUE(near(at(1, 200), accent, 2));
  EXPECT_TRUE(near(at(1, 175), over(pal.accent.multiply_alpha(0.16f), pal.bg), 3));
  // The right rail (x 360 to 400) is the mirror image.
  for (int x = 397; x < 400; ++x) EXPECT_TRUE(near(at(x, 63), accent, 2)) << x;
  EXPECT_FALSE(near(at(399, 42), bg, 3));
  EXPECT_TRUE(near(at(360, 42), bg, 3));
  EXPECT_TRUE(near(at(398, 200), accent, 2));
}

}  // namespace
}  // namespace fendrix_widget_dock_rail
