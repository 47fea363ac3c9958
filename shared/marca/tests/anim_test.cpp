// The artwork against the figures its description quotes: wheel colours,
// accent lists, and the mark's geometry probed pixel by pixel on a zeroed
// 2560 × 1440 buffer at t = 0, where the pulse sits at the centre (line
// intensity 0.52), the arrowheads flash at 0.67 and the breathing is 0.9.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "anim/detail.hpp"
#include "marca/anim.hpp"

namespace marca::anim {
namespace {

struct WheelCase {
  float ux, uy;
  float r, g, b;
};

TEST(AnimWheel, ColoursAtTheQuotedPoints) {
  // Quoted to one decimal, so within 0.1.
  const WheelCase cases[] = {
      {0.0f, -1.0f, 234.2f, 173.6f, 135.9f}, {1.0f, 0.0f, 222.7f, 135.9f, 234.2f},
      {0.0f, 1.0f, 135.9f, 196.5f, 234.2f},  {-1.0f, 0.0f, 147.4f, 234.2f, 135.9f},
      {0.0f, -2.5f, 215.4f, 100.0f, 28.3f},  {0.0f, -3.0f, 215.4f, 100.0f, 28.3f},
      {0.0f, -40.0f, 215.4f, 100.0f, 28.3f},
  };
  for (const WheelCase& c : cases) {
    const Rgbf got = color_conico(c.ux, c.uy);
    EXPECT_NEAR(got.r, c.r, 0.1f) << c.ux << ", " << c.uy;
    EXPECT_NEAR(got.g, c.g, 0.1f) << c.ux << ", " << c.uy;
    EXPECT_NEAR(got.b, c.b, 0.1f) << c.ux << ", " << c.uy;
  }
  // Turning the wheel by 90° brings the right-hand colour to the top.
  const Rgbf top = color_conico_girado(0.0f, -1.0f, -90.0f);
  const Rgbf right = color_conico(1.0f, 0.0f);
  EXPECT_NEAR(top.r, right.r, 0.01f);
  EXPECT_NEAR(top.g, right.g, 0.01f);
  EXPECT_NEAR(top.b, right.b, 0.01f);
}

std::string hexes(const std::vector<Rgb8>& cs) {
  std::string out;
  for (const Rgb8& c : cs) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c[0], c[1], c[2]);
    out += (out.empty() ? "" : " ") + std::string(buf);
  }
  return out;
}

TEST(AnimWheel, AccentListsAsQuoted) {
  struct Case {
    float hue;
    std::size_t steps;
    float arc;
    const char* colours;
  };
  const Case cases[] = {
      {0.0f, 5, 60.0f, "#d6c015 #d69015 #d65f15 #d62f15 #d6152c"},
      {0.0f, 0, 60.0f, "#d6c015 #d6152c"},
      {0.0f, 1, 60.0f, "#d6c015 #d6152c"},
      {200.0f, 3, 120.0f, "#a015d6 #154cd6 #15d6a0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hexes(acento_gradiente_arco(c.hue, c.steps, c.arc)), c.colours) << c.hue << " " << c.steps;
  }
  EXPECT_EQ(hexes(acento_gradiente(0.0f, 5)), cases[0].colours);
}

// A zeroed frame-sized buffer with the mark at t = 0.
struct Mark {
  static constexpr std::uint32_t W = 2560, H = 1440;
  std::vector<std::uint8_t> px = std::vector<std::uint8_t>(std::size_t{W} * H * 4, 0);
  Mark() { dibujar_brondel(px, W, H, 0.0f, 1.0f, 1.0f, 0.0f); }
  const std::uint8_t* at(int x, int y) const { return &px[(std::size_t(y) * W + std::size_t(x)) * 4]; }
  int blue(int x, int y) const { return at(x, y)[0]; }
  bool outline(int x, int y) const { return at(x, y)[0] == 192 && at(x, y)[1] == 122 && at(x, y)[2] == 96; }
};

const Mark& mark() {
  static const Mark m;
  return m;
}

TEST(AnimMark, LineAndArrowheadIntensities) {
  const Mark& m = mark();
  // Beside the centre on the horizontal line (rows 719–721), off the
  // vertical line's columns 1279–1281, inside the hole: 0.52 of the line
  // colour, less the pulse's fall-off over 3 px of 1024 (below 0.001).
  for (int y : {719, 720, 721}) {
    const std::uint8_t* p = m.at(1283, y);
    EXPECT_NEAR(p[0] / 220.0, 0.52, 0.006) << y;
    EXPECT_NEAR(p[1] / 140.0, 0.52, 0.008) << y;
    EXPECT_NEAR(p[2] / 110.0, 0.52, 0.01) << y;
    EXPECT_EQ(p[3], 0) << "alpha is left as it was";
  }
  EXPECT_EQ(m.blue(1283, 718), 0);
  EXPECT_EQ(m.blue(1283, 722), 0);
  // Inside the right arrowhead, off the line: 0.67 (147, 93, 73 truncated).
  const std::uint8_t* a = m.at(2310, 710);
  EXPECT_EQ(a[0], 147);
  EXPECT_EQ(a[1], 93);
  EXPECT_EQ(a[2], 73);
}

TEST(AnimMark, LineEndsArrowheadSizeAndTips) {
  const Mark& m = mark();
  // The lines end 1024 and 576 px from the centre (1280, 720). An
  // arrowhead's base lies on the last line pixel; by the edge rule it covers
  // that pixel on its left and top edges only. So to the right and down the
  // last line pixel also takes the arrowhead and saturates (0.52 + 0.67),
  // to the left and up it keeps the line's 0.52 (114) alone; one pixel
  // further only the arrowhead's 0.67 (147) remains.
  struct End {
    int last_x, last_y, last_blue, beyond_x, beyond_y;
  };
  const End ends[] = {
      {2304, 720, 255, 2305, 720},   // right
      {256, 720, 114, 255, 720},     // left
      {1280, 1296, 255, 1280, 1297},  // down
      {1280, 144, 114, 1280, 143},   // up
  };
  for (const End& e : ends) {
    EXPECT_EQ(m.blue(e.last_x, e.last_y), e.last_blue) << e.last_x << ", " << e.last_y;
    EXPECT_EQ(m.blue(e.beyond_x, e.beyond_y), 147) << e.beyond_x << ", " << e.beyond_y;
  }
  // Size 20.16 = 0.035 · 576: the right arrowhead's base spans rows
  // 699.84–740.16 at x = 2304, its tip lies 1.7 · 20.16 = 34.27 px beyond.
  EXPECT_GT(m.blue(2304, 700), 0);
  EXPECT_GT(m.blue(2304, 740), 0);
  EXPECT_EQ(m.blue(2304, 699), 0);
  EXPECT_EQ(m.blue(2304, 741), 0);
  EXPECT_GT(m.blue(2338, 720), 0);
  EXPECT_EQ(m.blue(2339, 720), 0);
  // The upper arrowhead: tip at 144 − 34.27.
  EXPECT_GT(m.blue(1280, 110), 0);
  EXPECT_EQ(m.blue(1280, 109), 0);
}

TEST(AnimMark, CrossSpanHoleAndOutline) {
  const Mark& m = mark();
  // The arm tips at ±2.5 · 63.36 = ±158.4 px: outline pixels at 1122 and
  // 1438 (317 px across), halo just outside.
  EXPECT_TRUE(m.outline(1122, 700));
  EXPECT_TRUE(m.outline(1438, 700));
  EXPECT_FALSE(m.outline(1121, 700));
  EXPECT_FALSE(m.outline(1439, 700));
  EXPECT_LT(m.blue(1121, 700), 60);
  EXPECT_TRUE(m.outline(1260, 562));  // top tip at 720 − 158.4
  EXPECT_FALSE(m.outline(1260, 561));
  // The hole: radius 0.726 · 63.36 = 46 px, its rim (edge width 2.6 px)
  // outline-coloured, the inside untouched off the lines.
  int rim = 0, hole = 0, wheel = 0;
  for (int y = 720 - 52; y <= 720 + 52; ++y) {
    for (int x = 1280 - 52; x <= 1280 + 52; ++x) {
      if (std::abs(x - 1280) <= 1 || std::abs(y - 720) <= 1) continue;
      const double d = std::hypot(x - 1280.0, y - 720.0);
      if (d < 43.3) {
        EXPECT_EQ(m.blue(x, y), 0) << x << ", " << y;
        ++hole;
      } else if (d > 43.5 && d < 45.9) {
        EXPECT_TRUE(m.outline(x, y)) << x << ", " << y;
        ++rim;
      } else if (d > 46.1 && d < 50.0) {
        EXPECT_FALSE(m.outline(x, y)) << x << ", " << y;
        EXPECT_GT(m.blue(x, y), 150) << "the wheel is nearly white at the hole";
        ++wheel;
      }
    }
  }
  EXPECT_GT(hole, 5000);
  EXPECT_GT(rim, 400);
  EXPECT_GT(wheel, 800);
}

TEST(AnimMark, TinyBuffersStayInsideAndGetArrowheadsOfSizeEight) {
  // Guard bytes after the buffer's end must survive; under ASan the vector's
  // exact allocation also traps any stray write.
  for (auto [w, h] : {std::pair<std::uint32_t, std::uint32_t>{1, 1}, {3, 2}, {2, 3}, {1, 9}}) {
    const std::size_t n = std::size_t{w} * h * 4;
    std::vector<std::uint8_t> store(n + 64, 0xA5);
    std::fill(store.begin(), store.begin() + std::ptrdiff_t(n), 0);
    for (float t : {0.0f, 5.5f, -3.0f}) {
      dibujar_brondel(std::span(store.data(), n), w, h, t, 1.0f, 1.0f, 10.0f);
      draw_arrow(std::span(store.data(), n), w, h, 0.5f, 0.5f, 1.0f, 0.0f, 8.0f, 1.0f);
      draw_arrow(std::span(store.data(), n), w, h, -50.0f, 90.0f, 0.0f, -1.0f, 8.0f, 1.0f);
    }
    for (std::size_t i = n; i < store.size(); ++i) ASSERT_EQ(store[i], 0xA5) << w << "x" << h;
    std::vector<std::uint8_t> exact(n, 0);
    dibujar_brondel(exact, w, h, 0.0f, 0.05f, 0.05f, 0.0f);
  }
  // On 200 × 200 the computed size 0.035 · 80 = 2.8 is raised to 8: the
  // right arrowhead at x = 180 ends in a tip at 180 + 13.6.
  std::vector<std::uint8_t> px(200 * 200 * 4, 0);
  dibujar_brondel(px, 200, 200, 0.0f, 1.0f, 1.0f, 0.0f);
  EXPECT_GT(px[(100 * 200 + 193) * 4], 0);
  EXPECT_EQ(px[(100 * 200 + 194) * 4], 0);
}

TEST(AnimImages, TileLogoCornersEdgeAndCrossColumns) {
  const Pixels px = logo_tessar(256);
  ASSERT_EQ(px.size(), 256u * 256u * 4u);
  auto at = [&](int x, int y) { return &px[(std::size_t(y) * 256 + std::size_t(x)) * 4]; };
  for (auto [x, y] : {std::pair{0, 0}, {255, 0}, {0, 255}, {255, 255}}) {
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(at(x, y)[ch], 0) << x << ", " << y;
  }
  // Along the diagonal the curved corner passes through partial coverage.
  int partial = 0;
  for (int i = 0; i < 40; ++i) partial += at(i, i)[3] > 0 && at(i, i)[3] < 255;
  EXPECT_GE(partial, 1);
  EXPECT_EQ(at(128, 10)[3], 255);
  // The cross (tips at ±99.84 px about x = 128, its centre on row 123.9)
  // reaches columns 28 to 227 of the middle rows. The tile is dark (no
  // channel above 48), the wheel at the tips bright (green on the left,
  // magenta on the right, some channel above 200).
  auto brightest = [&](int x, int y) { return std::max({at(x, y)[0], at(x, y)[1], at(x, y)[2]}); };
  for (int y : {118, 124, 130}) {
    EXPECT_LE(brightest(27, y), 48) << y;
    EXPECT_GT(brightest(28, y), 100) << y;
    EXPECT_GT(brightest(227, y), 200) << y;
    EXPECT_LE(brightest(228, y), 48) << y;
  }
  // A zero side is taken as 1.
  EXPECT_EQ(logo_tessar(0).size(), 4u);
}

TEST(AnimImages, BareCrossWithAndWithoutBackground) {
  const Pixels bare = brondel_color(120, 80, std::nullopt);
  const Pixels filled = brondel_color(120, 80, Rgb8{10, 20, 30});
  auto alpha = [](const Pixels& p, int x, int y) { return p[(std::size_t(y) * 120 + std::size_t(x)) * 4 + 3]; };
  EXPECT_EQ(alpha(bare, 0, 0), 0);    // outside the cross
  EXPECT_EQ(alpha(bare, 60, 40), 0);  // in the hole
  EXPECT_EQ(alpha(bare, 60, 15), 255);  // in the top arm (tips at 34.7 px)
  int partial = 0;
  for (std::size_t i = 3; i < bare.size(); i += 4) partial += bare[i] > 0 && bare[i] < 255;
  EXPECT_GT(partial, 0);
  for (std::size_t i = 3; i < filled.size(); i += 4) ASSERT_EQ(filled[i], 255);
  // Outside the cross the background shows in buffer order (blue, green, red).
  EXPECT_EQ(filled[0], 30);
  EXPECT_EQ(filled[1], 20);
  EXPECT_EQ(filled[2], 10);
  const std::size_t hole = (40 * 120 + 60) * 4;
  EXPECT_EQ(filled[hole + 2], 10);
  EXPECT_EQ(brondel_color(0, 0, std::nullopt).size(), 4u);
}

}  // namespace
}  // namespace marca::anim
