// The reference screen painted whole and rasterised on the CPU; the raster
// is written once as PNG into a directory of the test's own and removed.

#include "support/pantalla.hpp"

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "fendrix_compositor/render/rango.hpp"
#include "platform_vector_raster/rasterizer.hpp"

namespace fendrix_compositor::render {
namespace {

namespace vs = platform_vector_scene;
namespace vr = platform_vector_raster;

// Premultiplied RGBA into Cairo's native-endian ARGB32, then PNG.
bool write_screen_png(const vr::Pixmap& p, const std::filesystem::path& path) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(p.width), int(p.height));
  // Cairo requires a flush before its pixels are touched directly and mark_dirty after. Without
  // the second call it may go on using what it knew of the surface before the writes.
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  // Rows lie stride bytes apart, and Cairo may pad a row beyond width × 4, so each row's address
  // is worked out from the stride.
  const int stride = cairo_image_surface_get_stride(s);
  for (std::uint32_t y = 0; y < p.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
    for (std::uint32_t x = 0; x < p.width; ++x) {
      const auto v = p.at(x, y);
      // Alpha goes into the top byte, then red, green and blue: the bytes (1, 2, 3, 255) become
      // 0xFF010203. Both sides are premultiplied, so no channel is scaled.
      row[x] = (std::uint32_t(v[3]) << 24) | (std::uint32_t(v[0]) << 16) | (std::uint32_t(v[1]) << 8) | v[2];
    }
  }
  cairo_surface_mark_dirty(s);
  // The result is held in a variable so that the surface is destroyed whether or not the write
  // succeeds.
  const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

// Mounts the reference screen, paints its whole node range and rasterises it over white, all in
// the constructor. The tests then read the finished pixmap. `hovered` is an index into the node
// list, not a layout node.
struct Painted {
  fendrix_text::Typesetter ts;
  prueba::Pantalla p;
  vr::Pixmap pixmap = vr::Pixmap::create(prueba::kPantallaW, prueba::kPantallaH);

  explicit Painted(std::optional<std::size_t> hovered = std::nullopt) {
    prueba::montar_pantalla(p, ts);
    vs::Scene scene;
    rango::paint_range(scene, p.m, p.layout, ts, hovered, std::nullopt, 0, p.m.nodes.size(),
                       platform_geometry::Affine::identity());
    vr::Rasterizer r;
    // An ASSERT returns from its function and cannot stand in a constructor, so a failed render is
    // recorded and construction goes on.
    EXPECT_TRUE(r.render(scene, pixmap, vs::Color{1, 1, 1, 1}));
  }
  // Alpha is left out of the comparison. The expected channels are doubles on the 0 to 255 scale,
  // so that a blend can be given with its half.
  void expect_rgb(std::uint32_t x, std::uint32_t y, std::array<double, 3> rgb, double tol, const char* what) const {
    const auto v = pixmap.at(x, y);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(v[c], rgb[c], tol) << what << " channel " << c;
  }
};

TEST(ReferenceScreen, PaintsEveryPart) {
  const Painted s;
  const auto texts = std::count_if(s.p.m.nodes.begin(), s.p.m.nodes.end(), [](const auto& n) { return bool(n.text); });
  EXPECT_GE(texts, 300);
  // Written into a directory of this run's own, removed afterwards.
  std::string dir = (std::filesystem::temp_directory_path() / "pantalla-referencia-XXXXXX").string();
  // mkdtemp replaces the trailing X characters in place. `dir` names the real directory only after
  // this call.
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  const auto png = std::filesystem::path(dir) / "pantalla-referencia.png";
  EXPECT_TRUE(write_screen_png(s.pixmap, png)) << png;
  EXPECT_GT(std::filesystem::file_size(png), 0u);
  std::filesystem::remove_all(dir);
  s.expect_rgb(1190, 300, {236, 238, 242}, 0, "the window's background");
  s.expect_rgb(3, 855, {30, 32, 40}, 0, "the side panel");
  s.expect_rgb(692, 596, {250, 250, 252}, 1, "an opaque card");
  // The card at 0.75 over the window's background (250 over 236 in red …).
  s.expect_rgb(692, 714, {246.5, 247, 249.5}, 1.5, "a card in an alpha layer");
  // The image's dark cell, 60/64 scale: (430, 550) samples texel (21.9, 21.9).
  s.expect_rgb(430, 550, {70, 185, 160}, 2, "the card's image");
}

TEST(ReferenceScreen, HoveredRowShowsItsHoverColour) {
  std::optional<std::size_t> row;
  {
    // The row is looked up in an unhovered screen, and its index is used for a second one, which
    // works because both are mounted in the same node order. The inner block releases the first
    // screen before the second is painted.
    const Painted plain;
    for (std::size_t i = 0; i < plain.p.m.nodes.size() && !row; ++i) {
      if (plain.p.m.nodes[i].on_click == 3) row = i;
    }
    ASSERT_TRUE(row);
    const auto r = *plain.p.layout.get(plain.p.m.nodes[*row].layout_node);
    // The sample is taken at half the row's height. Without hover the row shows the same colour as
    // the side panel.
    plain.expect_rgb(230, std::uint32_t(r.y + r.h * 0.5f), {30, 32, 40}, 0, "not hovered");
  }
  const Painted hovered(row);
  const auto r = *hovered.p.layout.get(hovered.p.m.nodes[*row].layout_node);
  hovered.expect_rgb(230, std::uint32_t(r.y + r.h * 0.5f), {60, 64, 90}, 0, "hovered");
}

}  // namespace
}  // namespace fendrix_compositor::render
