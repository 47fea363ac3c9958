// The wheel of a chart computed by the engine (the engine tests' Lima
// chart), text commands removed, painted by us and rasterised on the CPU,
// against librsvg's rendering of the same list's SVG. Both PNGs stay under
// pictures/ in the build tree for a person to look at.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <cairo.h>
#include <gtest/gtest.h>

#include "platform_vector_raster/rasterizer.hpp"
#include "velmor_canvas_fendrix/canvas.hpp"
#include "records.hpp"
#include "velmor_engine/engine.hpp"
#include "velmor_render/wheel.hpp"

namespace {

namespace vs = platform_vector_scene;
using velmor_render::draw::DrawCommand;

// Cairo's ARGB32 is premultiplied in native-endian words; these are opaque.
void save_png(const platform_vector_raster::Pixmap& p, const std::string& path) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(p.width), int(p.height));
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (std::uint32_t y = 0; y < p.height; ++y) {
    for (std::uint32_t x = 0; x < p.width; ++x) {
      const auto px = p.at(x, y);
      const std::uint32_t word = std::uint32_t(px[3]) << 24 | std::uint32_t(px[0]) << 16 | std::uint32_t(px[1]) << 8 | px[2];
      std::memcpy(data + y * stride + x * 4, &word, 4);
    }
  }
  cairo_surface_mark_dirty(s);
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
}

// RGB bytes of a PNG through Cairo; empty when it cannot be read.
std::vector<std::uint8_t> load_rgb(const std::string& path, int& w, int& h) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  std::vector<std::uint8_t> out;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(s);
    w = cairo_image_surface_get_width(s);
    h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        std::uint32_t word;
        std::memcpy(&word, data + y * stride + x * 4, 4);
        out.insert(out.end(), {std::uint8_t(word >> 16), std::uint8_t(word >> 8), std::uint8_t(word)});
      }
    }
  }
  cairo_surface_destroy(s);
  return out;
}

TEST(WheelAgainstLibrsvg, MostPixelsAgree) {
  const auto model = velmor_engine::compute(velmor_engine::testing::lima_chart());
  ASSERT_TRUE(model.has_value());
  std::vector<DrawCommand> list;
  for (DrawCommand& c : velmor_render::draw::compose_wheel(*model, velmor_render::draw::CompositionOpts{})) {
    if (!std::holds_alternative<DrawCommand::Text>(c.value)) list.push_back(std::move(c));
  }
  ASSERT_GT(list.size(), 100u);

  namespace fs = std::filesystem;
  const fs::path dir = VELMOR_CANVAS_PNG_DIR;
  fs::create_directories(dir);
  const std::string ours = (dir / "wheel_painted.png").string();
  const std::string svg = (dir / "wheel.svg").string();
  const std::string theirs = (dir / "wheel_librsvg.png").string();

  vs::Scene scene;
  static fendrix_text::Typesetter ts = fendrix_text::Typesetter::create();
  velmor_canvas_fendrix::paint_commands(scene, ts, list);
  platform_vector_raster::Rasterizer r;
  auto p = platform_vector_raster::Pixmap::create(600, 600);
  ASSERT_TRUE(r.render(scene, p, vs::Color{1, 1, 1, 1}));
  save_png(p, ours);
  std::ofstream(svg, std::ios::binary) << velmor_render::draw::draw_commands_to_svg(list, 600);
  fs::remove(theirs);
  ASSERT_EQ(std::system(("rsvg-convert -b white -o '" + theirs + "' '" + svg + "'").c_str()), 0);

  int w = 0, h = 0;
  const auto ref = load_rgb(theirs, w, h);
  ASSERT_EQ(w, 600);
  ASSERT_EQ(h, 600);
  int ow = 0, oh = 0;
  const auto mine = load_rgb(ours, ow, oh);
  ASSERT_EQ(mine.size(), ref.size());
  std::size_t close = 0, inked = 0;
  for (std::size_t i = 0; i < ref.size(); i += 3) {
    int worst = 0;
    for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(int(mine[i + k]) - int(ref[i + k])));
    close += worst <= 8;
    inked += ref[i] < 250 || ref[i + 1] < 250 || ref[i + 2] < 250;
  }
  const double share = double(close) / double(ref.size() / 3);
  std::printf("pixels within 8 of librsvg: %.4f (%zu of %zu inked)\n", share, inked, ref.size() / 3);
  EXPECT_GT(inked, 600u * 600u / 10) << "the wheel is drawn";
  // Measured 0.9980 within 8 a channel: the two differ at antialiased edges
  // and stroke ends only.
  EXPECT_GE(share, 0.997);
}

}  // namespace
