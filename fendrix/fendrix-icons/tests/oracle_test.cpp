// Every icon against an independent renderer: the same figures written as
// SVG and rasterised by rsvg-convert, compared pixel by pixel with our scene
// rasterised on the CPU. Also writes the contact sheet for people to look at.

#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "fendrix_icons/paint.hpp"
#include "platform_vector_raster/rasterizer.hpp"

namespace fi = fendrix_icons;
namespace vs = platform_vector_scene;
namespace vr = platform_vector_raster;

namespace {

const std::filesystem::path kDir = FENDRIX_ICONS_SHEET_DIR;
// Twelve columns by ten rows give 120 cells, one for each icon. More icons would need more rows,
// or the last ones would fall below the picture in both renderers.
constexpr int kCols = 12, kRows = 10;

struct Image {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // straight or premultiplied as written
};

std::optional<Image> read_png(const std::filesystem::path& p) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  // Reading the header sets the size and also the format, to that of the file. The wanted format
  // must therefore be set after this call, and before the buffer size is worked out from it.
  if (!png_image_begin_read_from_file(&img, p.c_str())) return std::nullopt;
  img.format = PNG_FORMAT_RGBA;
  Image out{img.width, img.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(img))};
  // A row stride of 0 means tightly packed rows, which the pixel loops below rely on when they
  // step through the buffer.
  if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) return std::nullopt;
  return out;
}

bool write_png(const std::filesystem::path& p, const Image& im) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = im.width;
  img.height = im.height;
  img.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&img, p.c_str(), 0, im.rgba.data(), 0, nullptr) != 0;
}

// A file in the build directory unique to this process.
std::filesystem::path scratch(const std::string& stem, const char* ext) {
  // The process number keeps test processes that run at the same time from overwriting each
  // other's pictures.
  return kDir / fmt::format("{}-{}.{}", stem, ::getpid(), ext);
}

std::optional<Image> rsvg(const std::string& svg, const std::string& stem) {
  const auto in = scratch(stem, "svg"), out = scratch(stem, "png");
  // The stream is a temporary that ends with this statement, which flushes and closes the file
  // before the converter opens it.
  std::ofstream(in) << svg;
  const int rc = std::system(fmt::format("rsvg-convert -o '{}' '{}'", out.string(), in.string()).c_str());
  auto img = rc == 0 ? read_png(out) : std::nullopt;
  // Both files go whether or not the conversion worked. Removing a file that was never written is
  // not an error.
  std::filesystem::remove(in);
  std::filesystem::remove(out);
  return img;
}

fi::Icon icon(int i) { return fi::Icon(static_cast<fi::Icon::Value>(i)); }

// One icon as SVG, its 24 × 24 grid placed at (x, y) with a side of `size`.
std::string svg_icon(fi::Icon ic, double x, double y, double size, float width, const char* colour) {
  return fmt::format(
      R"(<svg x="{}" y="{}" width="{}" height="{}" viewBox="0 0 24 24" overflow="visible"><path d="{}" fill="none" )"
      R"(stroke="{}" stroke-width="{}" stroke-linecap="round" stroke-linejoin="round" stroke-miterlimit="4"/></svg>)"
      "\n",
      x, y, size, size, ic.path().to_svg(), colour, width);
}

// All icons, cell by cell, the same in both renderers.
struct Grid {
  double size, cell_w, cell_h, pad;
  // Cells fill row by row: icon 13 is in column 1 of row 1.
  double x(int i) const { return pad + (i % kCols) * cell_w; }
  double y(int i) const { return pad + (i / kCols) * cell_h; }
  // For size 24 in the first test the cell is 30 and the padding 3, so the picture is 2 × 3 + 12 ×
  // 30 = 366 pixels wide and 306 high.
  std::uint32_t width() const { return static_cast<std::uint32_t>(2 * pad + kCols * cell_w); }
  std::uint32_t height() const { return static_cast<std::uint32_t>(2 * pad + kRows * cell_h); }
};

// A null background draws no rectangle, so the picture stays transparent around the strokes and
// its alpha channel holds the ink alone. The closing tag is left to the caller, who adds the icons
// first.
std::string svg_open(const Grid& g, const char* background) {
  return fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{1}" viewBox="0 0 {0} {1}">)"
                     "\n{2}",
                     g.width(), g.height(),
                     background ? fmt::format(R"(<rect width="100%" height="100%" fill="{}"/>)", background) : "");
}

// Paints the grid with the code under test at the same positions that the SVG uses, then
// rasterises the scene over the base colour.
Image ours(const Grid& g, float width, vs::Color colour, vs::Color base) {
  vs::Scene scene;
  for (int i = 0; i < static_cast<int>(fi::Icon::kCount); ++i)
    fi::paint_icon(scene, {static_cast<float>(g.x(i)), static_cast<float>(g.y(i)), static_cast<float>(g.size),
                           static_cast<float>(g.size)},
                   icon(i), colour, width);
  auto pm = vr::Pixmap::create(g.width(), g.height());
  vr::Rasterizer raster;
  // An ASSERT would not compile here, since it returns without a value and this function has to
  // return an image.
  EXPECT_TRUE(raster.render(scene, pm, base).has_value());
  return {pm.width, pm.height, std::move(pm.pixels)};
}

}  // namespace

TEST(IconsAgainstRsvg, AlphaAgreesPerPixel) {
  for (const float width : {1.6f, 1.9f}) {
    for (const double size : {18.0, 24.0, 48.0}) {
      // The cell is 6 pixels larger than the icon, so strokes that reach past the edge of one icon
      // do not touch the next.
      const Grid g{size, size + 6, size + 6, 3};
      std::string svg = svg_open(g, nullptr);
      for (int i = 0; i < static_cast<int>(fi::Icon::kCount); ++i) svg += svg_icon(icon(i), g.x(i), g.y(i), size, width, "#000");
      svg += "</svg>\n";
      const auto theirs = rsvg(svg, fmt::format("icons-oracle-{}-{}", width, size));
      // Also guards the reads through theirs below, which holds nothing when the converter is
      // absent or fails.
      ASSERT_TRUE(theirs) << "rsvg-convert failed";
      const Image mine = ours(g, width, vs::Color{0, 0, 0, 1}, vs::Color{0, 0, 0, 0});
      ASSERT_EQ(theirs->width, mine.width);
      ASSERT_EQ(theirs->height, mine.height);
      int worst = 0;
      std::size_t off = 0, inked = 0;
      // Starts at byte 3 and steps by 4 to visit only alpha. Alpha is the same whether the colours
      // are premultiplied or straight, so the two images can be compared without conversion.
      for (std::size_t p = 3; p < mine.rgba.size(); p += 4) {
        const int d = std::abs(int(mine.rgba[p]) - int(theirs->rgba[p]));
        worst = std::max(worst, d);
        // A comparison adds 0 or 1, so this counts the pixels that differ by more than one step
        // out of 255.
        off += d > 1;
        inked += theirs->rgba[p] > 0;
      }
      RecordProperty(fmt::format("max_alpha_diff_w{}_s{}", width, size), worst);
      std::printf("width %.1f, %2.0f px: max alpha difference %d, %zu of %zu inked pixels off by more than 1\n",
                  width, size, worst, off, inked);
      // Two blank pictures would agree perfectly, so the test also demands a fair amount of ink.
      EXPECT_GT(inked, 1000u);
      EXPECT_LE(worst, 1) << width << " " << size;  // measured 0 with Cairo 1.16 and librsvg 2.54
    }
  }
}

// The contact sheet: rsvg-convert's sheet with the names on the left, ours
// on the right, in the build directory.
TEST(IconsAgainstRsvg, ContactSheet) {
  // Each half of the sheet is 2 × 8 + 12 × 96 = 1168 pixels wide and 2 × 8 + 10 × 80 = 816 high.
  const Grid g{48, 96, 80, 8};
  std::string svg = svg_open(g, "#ffffff");
  for (int i = 0; i < static_cast<int>(fi::Icon::kCount); ++i) {
    // A 48-pixel icon in a 96-pixel cell needs (96 − 48) / 2 = 24 pixels on the left to be
    // centred. The name is centred on the same axis, 48 from the cell's edge, with its baseline 16
    // pixels below the icon.
    svg += svg_icon(icon(i), g.x(i) + 24, g.y(i), 48, 1.6f, "#1a2030");
    svg += fmt::format(R"(<text x="{}" y="{}" font-family="sans-serif" font-size="11" text-anchor="middle" fill="#333">{}</text>)"
                       "\n",
                       g.x(i) + 48, g.y(i) + 64, icon(i).name());
  }
  svg += "</svg>\n";
  std::ofstream(kDir / "icon-sheet.svg") << svg;
  const auto theirs = rsvg(svg, "icon-sheet-rsvg");
  ASSERT_TRUE(theirs);

  const Grid shifted{48, 96, 80, 8};
  vs::Scene scene;
  for (int i = 0; i < static_cast<int>(fi::Icon::kCount); ++i)
    fi::paint_icon(scene, {static_cast<float>(shifted.x(i) + 24), static_cast<float>(shifted.y(i)), 48, 48}, icon(i),
                   vs::Color::rgba8(0x1a, 0x20, 0x30), 1.6f);
  auto pm = vr::Pixmap::create(g.width(), g.height());
  // The opaque white base matches the white rectangle in the SVG. With full alpha everywhere,
  // premultiplied and straight colours are equal, so the pixels can be copied unchanged.
  ASSERT_TRUE(vr::Rasterizer().render(scene, pm, vs::Color{1, 1, 1, 1}).has_value());

  Image both{2 * g.width(), g.height(), std::vector<std::uint8_t>(std::size_t{2} * g.width() * g.height() * 4)};
  for (std::uint32_t y = 0; y < g.height(); ++y) {
    std::copy_n(&theirs->rgba[std::size_t{y} * g.width() * 4], g.width() * 4, &both.rgba[std::size_t{y} * both.width * 4]);
    // The right half starts g.width() pixels into each row of the joined picture, whose rows are
    // twice as long as those of either source.
    std::copy_n(&pm.pixels[std::size_t{y} * g.width() * 4], g.width() * 4,
                &both.rgba[(std::size_t{y} * both.width + g.width()) * 4]);
  }
  EXPECT_TRUE(write_png(kDir / "icon-sheet.png", both));
}
