// Every golden case laid out with rounding off: each rectangle within
// 0.05 px of the one Chromium gave (Chromium keeps 1/64 px units; our sizes
// are f32).

#include <gtest/gtest.h>

#include <cmath>

#include "golden_cases.hpp"

namespace fendrix_layout {
namespace {

// A little over three of Chromium's 1/64 px units (3.2 / 64 = 0.05).
constexpr float kTolerancePx = 0.05f;

// Absolute rectangles of `order` from the engine's relative layouts.
std::vector<std::array<float, 4>> absolute_rects(const Engine& e, NodeId root,
                                                 const std::vector<NodeId>& order, bool rounded) {
  std::map<std::uint64_t, std::array<float, 4>> abs;
  // A std::function, so that the lambda can call itself through its captured name.
  std::function<void(NodeId, float, float)> walk = [&](NodeId n, float px, float py) {
    const Layout l = rounded ? *e.layout(n) : *e.unrounded_layout(n);
    // Positions are relative to the parent, so the parent's absolute origin is added: a child at
    // (10, 5) in a parent at (100, 40) lands at (110, 45).
    abs[n.value] = {px + l.x, py + l.y, l.width, l.height};
    const std::span<const NodeId> kids = *e.children(n);
    for (NodeId c : kids) walk(c, px + l.x, py + l.y);
  };
  walk(root, 0, 0);
  std::vector<std::array<float, 4>> out;
  // A node that the walk from root did not reach comes out as four zeros, because operator[]
  // creates its entry.
  for (NodeId n : order) out.push_back(abs[n.value]);
  return out;
}

TEST(Golden, EveryCaseMatchesChromium) {
  const auto cases = golden::load_all();
  // Keeps the test from passing with nothing compared when the case directory is empty or
  // incomplete.
  ASSERT_GE(cases.size(), 50u);
  float worst = 0;
  for (const golden::Case& c : cases) {
    Engine e(16, false);
    golden::WordMap words;
    std::vector<NodeId> order;
    const NodeId root = golden::build(e, c.tree, words, order);
    // The comparison below indexes c.rects by position in order, so the two lengths must agree
    // first.
    ASSERT_EQ(order.size(), c.rects.size()) << c.name;
    auto measure = [&](KnownSize k, AvailableSize a, NodeId n, const Style&) {
      return golden::measure_words(words, k, a, n);
    };
    ASSERT_TRUE(e.compute_layout(root, {AvailableSpace::definite(c.viewport_w),
                                        AvailableSpace::definite(c.viewport_h)},
                                 measure));
    const auto got = absolute_rects(e, root, order, false);
    for (std::size_t i = 0; i < got.size(); ++i) {
      for (int k = 0; k < 4; ++k) {
        const float d = std::fabs(got[i][k] - c.rects[i][k]);
        worst = std::max(worst, d);
        // EXPECT rather than ASSERT, so one run lists every field that is off.
        EXPECT_LE(d, kTolerancePx)
            << c.name << " (" << c.about << ") node " << i << " field " << "xywh"[k] << ": got "
            << got[i][k] << ", Chromium " << c.rects[i][k];
      }
    }
  }
  RecordProperty("worst_px", std::to_string(worst));
  std::printf("largest difference from Chromium: %.6f px\n", worst);
}

}  // namespace
}  // namespace fendrix_layout
