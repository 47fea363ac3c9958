// Measuring leaves: text through the typesetter, declared sizes with their
// aspect ratio, and layout builders fed by their own laid-out size.

#include <gtest/gtest.h>

#include "fendrix_compositor/layout_builder.hpp"
#include "fendrix_compositor/render/medicion_texto.hpp"

namespace fendrix_compositor::render::medicion {
namespace {

using fendrix_layout::AvailableSpace;
using fendrix_layout::KnownSize;
using V = View<int>;

// Checks how leaves obtain their size: text from a typesetter, declared sizes scaled to the width
// on offer, and builder nodes that create their content from the size layout gave them. The text
// tests compare one measurement with another instead of fixed pixel counts, so they do not rest on
// particular font metrics. These two constants ask for the narrowest and the unrestricted width,
// both with free height. The builder tests first feed sizes in by hand and then let a real layout
// supply them.
const fendrix_layout::AvailableSize kMin{AvailableSpace::min_content(), AvailableSpace::max_content()};
const fendrix_layout::AvailableSize kMax{AvailableSpace::max_content(), AvailableSpace::max_content()};

montaje::TextMeasure measure_of(std::string text) {
  return montaje::TextMeasure::of(TextSpec::of(std::move(text), 16, Color{0, 0, 0, 1}));
}

// One typesetter for the text cases (building one loads the fonts).
fendrix_text::Typesetter& typesetter() {
  // Built on first use and then shared by reference, so the text tests pay the font loading once.
  static fendrix_text::Typesetter ts;
  return ts;
}

TEST(TextMeasuring, MinContentIsTheWidestWord) {
  fendrix_text::Typesetter& ts = typesetter();
  const auto words = measure_text_node(ts, measure_of("uno tres cuatro"), {}, kMin);
  const auto widest = measure_text_node(ts, measure_of("cuatro"), {}, kMax);
  const auto one_line = measure_text_node(ts, measure_of("uno"), {}, kMax);
  // At minimum width each word stands on its own line, so the widest, "cuatro", sets the width.
  EXPECT_NEAR(words.width, widest.width, 0.01f);
  // Three lines are expected; the factor 2.5 leaves room for rounding but still rules out two.
  EXPECT_GT(words.height, 2.5f * one_line.height) << "one word per line";
}

TEST(TextMeasuring, MaxContentAndNowrapKeepOneLinePerBreakWithTrailingSpaces) {
  fendrix_text::Typesetter& ts = typesetter();
  const auto plain = measure_text_node(ts, measure_of("uno dos"), {}, kMax);
  const auto trailing = measure_text_node(ts, measure_of("uno dos   "), {}, kMax);
  EXPECT_GT(trailing.width, plain.width) << "trailing spaces count";
  EXPECT_EQ(trailing.height, plain.height);
  const auto two = measure_text_node(ts, measure_of("uno dos\nuno"), {}, kMax);
  // An explicit line break is kept even with unlimited width, which gives twice the height of one
  // line.
  EXPECT_NEAR(two.height, 2 * plain.height, 0.01f);
  montaje::TextMeasure nowrap = measure_of("uno dos tres cuatro");
  nowrap.nowrap = true;
  // Only 10 px are available, yet text that may not wrap ignores that and stays one line high.
  const auto unlimited = measure_text_node(ts, nowrap, {}, {AvailableSpace::definite(10), AvailableSpace::max_content()});
  EXPECT_EQ(unlimited.height, plain.height);
}

// A known width gets 1 px of slack: a text exactly 0.5 px wider than it
// still fits on one line.
TEST(TextMeasuring, KnownWidthHasOnePixelOfSlack) {
  fendrix_text::Typesetter& ts = typesetter();
  const auto full = measure_text_node(ts, measure_of("dos palabras"), {}, kMax);
  // The known width falls 0.5 px short of the text, and the 1 px of slack covers it.
  const KnownSize narrow{full.width - 0.5f, std::nullopt};
  EXPECT_EQ(measure_text_node(ts, measure_of("dos palabras"), narrow, kMax).height, full.height);
  // Available width gets no such slack, so the same 0.5 px shortfall forces a second line.
  const auto at_limit = measure_text_node(ts, measure_of("dos palabras"), {},
                                          {AvailableSpace::definite(full.width - 0.5f), AvailableSpace::max_content()});
  EXPECT_GT(at_limit.height, full.height) << "the same width as available space wraps";
}

TEST(TextMeasuring, EmptySpanListTakesTheClampedPath) {
  fendrix_text::Typesetter& ts = typesetter();
  montaje::TextMeasure tm = measure_of("una frase bastante larga para varias lineas");
  const auto one = measure_text_node(ts, measure_of("una"), {}, kMax);
  // The list is present but empty. Its presence alone must lead to the path that applies the line
  // limit and the ellipsis.
  tm.spans.emplace();
  tm.max_lines = 1;
  tm.ellipsis = true;
  // The sentence needs several lines at 60 px, so matching the height of one line proves that the
  // limit was applied.
  const auto cut = measure_text_node(ts, tm, {}, {AvailableSpace::definite(60), AvailableSpace::max_content()});
  EXPECT_EQ(cut.height, one.height) << "line limit applied";
  // Allows 1 px over the 60 px on offer.
  EXPECT_LE(cut.width, 61.0f);
}

TEST(IntrinsicMeasure, DeclaredSizeKeepsItsAspectRatio) {
  const IntrinsicSize photo{400, 300};
  struct Row {
    fendrix_layout::AvailableSpace width;
    // At 200 px the 400 × 300 size is halved to 200 × 150. Unrestricted width keeps the declared
    // size, and minimum content shrinks both sides to 0.
    float w, h;
  } rows[] = {{AvailableSpace::definite(200), 200, 150},
              {AvailableSpace::max_content(), 400, 300},
              {AvailableSpace::min_content(), 0, 0}};
  for (const Row& r : rows) {
    const auto s = measure_intrinsic(photo, {}, {r.width, AvailableSpace::max_content()});
    EXPECT_EQ(s.width, r.w);
    EXPECT_EQ(s.height, r.h);
  }
  // Each negative side is raised to 0 separately.
  const auto negative = measure_intrinsic({-5, -7}, {}, kMax);
  EXPECT_EQ(negative.width, 0);
  EXPECT_EQ(negative.height, 0);
  // A known height replaces the declared 300.
  EXPECT_EQ(measure_intrinsic(photo, {std::nullopt, 20.0f}, kMax).height, 20);
}

TEST(LayoutBuilders, ThirdBuilderWithoutASizeGetsZero) {
  std::vector<std::pair<float, float>> calls;
  // The lambda refers to the shared list, so all three builders log into it in the order they run.
  auto builder = [&](float w, float h) {
    calls.push_back({w, h});
    return V{};
  };
  V tree;
  std::vector<V> kids(3);
  for (V& k : kids) k.raro().layout_builder = share<V(float, float)>(builder);
  tree = std::move(tree).with_children(std::move(kids));
  ASSERT_TRUE(layout_builder::has_layout_builder(tree));
  std::size_t cursor = 0;
  // Three builders meet only two sizes. The cursor moves on once per builder, even past the end of
  // the sizes, so it ends at 3 and the last builder is called with 0 × 0.
  const V out = layout_builder::expand_rec(std::move(tree), {{10, 20}, {30, 40}}, cursor);
  EXPECT_EQ(cursor, 3u);
  EXPECT_EQ(calls, (std::vector<std::pair<float, float>>{{10, 20}, {30, 40}, {0, 0}}));
  for (const V& k : out.children) {
    EXPECT_EQ(k.children.size(), 1u);
    // The builder is cleared once its result has become the node's single child, so a later pass
    // finds nothing more to expand.
    EXPECT_FALSE(k.rare->layout_builder);
  }
}

TEST(LayoutBuilders, TreeWithoutBuildersIsUnchanged) {
  V leaf = V{}.with_on_click(5);
  // Filling a vector inside a lambda lets the leaf be moved in; an initializer list would copy it.
  V tree = V{}.with_children([&] {
    std::vector<V> k;
    k.push_back(std::move(leaf));
    return k;
  }());
  EXPECT_FALSE(layout_builder::has_layout_builder(tree));
  std::size_t cursor = 0;
  // No sizes are needed when there is no builder, and the cursor stays where it was.
  const V out = layout_builder::expand_rec(std::move(tree), {}, cursor);
  EXPECT_EQ(cursor, 0u);
  ASSERT_EQ(out.children.size(), 1u);
  EXPECT_EQ(out.children[0].on_click, std::optional(5));
}

// The resolution lays the declared tree out for the window: a builder in a
// 300 × 200 window beside a fixed 100 px column gets 200 × 200.
TEST(LayoutBuilders, ResolutionFeedsTheNodesOwnSize) {
  fendrix_text::Typesetter ts;
  std::vector<std::pair<float, float>> seen;
  // The resolver takes a function that makes the tree, not a finished tree, so the nodes are
  // created anew on every call.
  auto build = [&] {
    V fixed;
    fixed.style.size.width = fendrix_layout::Dimension::length(100);
    V grow;
    // The growing node takes what the fixed column leaves: 300 − 100 = 200 px.
    grow.style.flex_grow = 1;
    grow.raro().layout_builder = share<V(float, float)>([&](float w, float h) {
      seen.push_back({w, h});
      return V{};
    });
    V root;
    // Filling the window gives the children a definite 300 × 200 to share.
    root.style.size = {fendrix_layout::Dimension::percent(1), fendrix_layout::Dimension::percent(1)};
    std::vector<V> kids;
    kids.push_back(std::move(fixed));
    kids.push_back(std::move(grow));
    return std::move(root).with_children(std::move(kids));
  };
  const V out = layout_builder::resolve_layout_builders<int>(build, 300, 200, ts);
  // The single entry also shows that the builder ran once, with its final size and not a
  // provisional one.
  EXPECT_EQ(seen, (std::vector<std::pair<float, float>>{{200, 200}}));
  EXPECT_EQ(out.children[1].children.size(), 1u);
}

}  // namespace
}  // namespace fendrix_compositor::render::medicion
