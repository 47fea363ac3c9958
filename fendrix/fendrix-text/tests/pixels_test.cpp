// Text through the CPU rasteriser: where decoration bars and coloured runs
// put their ink.

#include <gtest/gtest.h>

#include "fendrix_text/draw.hpp"
#include "platform_vector_raster/rasterizer.hpp"

namespace ft = fendrix_text;
namespace vr = platform_vector_raster;

namespace {

// Renders laid-out text to pixels and checks that ink falls where the layout's metrics and cluster
// boxes say. Each test draws into a scene, passes it through render onto a white pixmap, then
// scans pixels against bounds computed from the same layout. The typesetter returned here is built
// once and shared by both tests.
ft::Typesetter& shared_pixels() {
  static ft::Typesetter ts;
  return ts;
}

// Failure is reported with EXPECT because gtest's ASSERT macros cannot be used in a function that
// returns a value; the pixmap is returned either way.
vr::Pixmap render(const platform_vector_scene::Scene& s, std::uint32_t w, std::uint32_t h) {
  vr::Pixmap p = vr::Pixmap::create(w, h);
  vr::Rasterizer r;
  const auto done = r.render(s, p, {1, 1, 1, 1});
  EXPECT_TRUE(done.has_value()) << (done ? "" : vr::display(done.error()));
  return p;
}

// Looks at the first channel only, which suits black on white. Pure red ink keeps that channel
// high and would not count.
bool inked(const vr::Pixmap& p, std::uint32_t x, std::uint32_t y) { return p.at(x, y)[0] < 160; }

}  // namespace

// The underline's ink lies between baseline − offset and baseline − offset +
// thickness; one pixel of anti-aliasing is allowed at each edge.
TEST(Pixels, UnderlineInkWithinTheBar) {
  const auto l = shared_pixels().layout("Sol", 40, std::nullopt, ft::TextAlign::Start, 1.2f, false, std::nullopt, 400, true,
                                 false, 0, 0);
  platform_vector_scene::Scene s;
  ft::draw_layout(s, l, {0, 0, 0, 1}, 10, 5);
  const vr::Pixmap p = render(s, 120, 70);
  const auto& line = l.lines()[0];
  const auto& run = l.runs()[line.runs[0].run];
  const double top = 5 + line.baseline - run.metrics.underline_offset;
  const double bottom = top + run.metrics.underline_size;
  const double baseline = 5 + line.baseline;
  int ink_rows = 0;
  // Starting two rows under the baseline skips the feet of the letters; "Sol" has no descenders,
  // so ink further down is the bar's.
  for (std::uint32_t y = static_cast<std::uint32_t>(baseline) + 2; y < 70; ++y) {
    bool any = false;
    // Stays two pixels inside both ends of the run, which is drawn from x = 10, to avoid its soft
    // edges.
    for (std::uint32_t x = 12; x < 10 + line.runs[0].advance - 2; ++x) any = any || inked(p, x, y);
    if (any) {
      ++ink_rows;
      EXPECT_GE(y + 1.0, top) << "ink above the bar at row " << y;
      EXPECT_LE(y, bottom + 1.0) << "ink below the bar at row " << y;
    }
  }
  EXPECT_GE(ink_rows, 1);
  // The bar is solid along the whole run.
  const auto mid = static_cast<std::uint32_t>((top + bottom) / 2);
  for (std::uint32_t x = 12; x < 10 + line.runs[0].advance - 2; ++x) EXPECT_TRUE(inked(p, x, mid)) << x;
}

TEST(Pixels, ColouredRunsInkOnlyTheirWords) {
  const ft::ColorRun runs[] = {{0, 3, {1, 0, 0, 1}}, {4, 8, {0, 0, 1, 1}}};
  const auto l = shared_pixels().layout_runs("Sol Luna", 32, {0, 0, 0, 1}, runs, ft::TextAlign::Start, 1.2f, 400, false,
                                      false, std::nullopt);
  platform_vector_scene::Scene s;
  ft::draw_layout_runs(s, l, 0, 0);
  const vr::Pixmap p = render(s, 160, 50);
  // Word boxes from the layout's clusters, one pixel of anti-aliasing around each.
  float sol_end = 0, luna_start = 1e9f, luna_end = 0;
  for (const auto& lc : l.lines()[0].clusters) {
    const auto& c = l.clusters()[lc.cluster];
    if (c.text_end <= 3) sol_end = std::max(sol_end, lc.x1);
    if (c.text_start >= 4) {
      luna_start = std::min(luna_start, lc.x0);
      luna_end = std::max(luna_end, lc.x1);
    }
  }
  int red = 0, blue = 0;
  for (std::uint32_t y = 0; y < 50; ++y)
    for (std::uint32_t x = 0; x < 160; ++x) {
      const auto px = p.at(x, y);
      // White fails on the green channel, and a half-covered edge pixel, near (255, 128, 128),
      // fails too, so only well-covered pixels count.
      if (px[0] > 150 && px[2] < 100 && px[1] < 100) {
        ++red;
        EXPECT_LE(x, sol_end + 1) << "red ink at " << x << "," << y;
      }
      if (px[2] > 150 && px[0] < 100 && px[1] < 100) {
        ++blue;
        // Pixel x covers x to x + 1, so its right edge is what must reach the word's start.
        EXPECT_GE(x + 1, luna_start) << "blue ink at " << x << "," << y;
        EXPECT_LE(x, luna_end + 1) << "blue ink at " << x << "," << y;
      }
    }
  // The position checks pass on a blank image; these minimums make sure both words were drawn.
  EXPECT_GT(red, 30);
  EXPECT_GT(blue, 30);
}
