// The engine's node store, its errors and what the measure callable is
// asked.

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "fendrix_layout/engine.hpp"
#include "golden_cases.hpp"

namespace fendrix_layout {
namespace {

// For tests where content size does not matter.
auto zero_measure = [](KnownSize, AvailableSize, NodeId, const Style&) { return Size<float>{}; };

Style fixed(float w, float h) {
  Style s;
  s.size = {Dimension::length(w), Dimension::length(h)};
  return s;
}

// Pins the defaults that the other tests lean on whenever they pass a plain Style{}.
TEST(Engine, DefaultStyleIsCssInitialValues) {
  const Style s;
  EXPECT_EQ(s.display, Display::Flex);
  EXPECT_EQ(s.position, Position::Relative);
  EXPECT_EQ(s.flex_direction, FlexDirection::Row);
  EXPECT_EQ(s.flex_wrap, FlexWrap::NoWrap);
  EXPECT_EQ(s.align_items, AlignItems::Stretch);
  EXPECT_FALSE(s.align_self.has_value());
  EXPECT_EQ(s.align_content, AlignContent::Stretch);
  EXPECT_EQ(s.justify_content, JustifyContent::Start);
  EXPECT_EQ(s.flex_grow, 0.0f);
  EXPECT_EQ(s.flex_shrink, 1.0f);
  EXPECT_TRUE(s.flex_basis.is_auto());
  EXPECT_TRUE(s.size.width.is_auto());
  EXPECT_TRUE(s.max_size.height.is_auto());
  EXPECT_EQ(s.margin.left, Dimension::length(0));
  EXPECT_TRUE(s.inset.top.is_auto());
}

// Chromium: a default child holding one 40x10 word in a 200x100 row is
// 40x100 (stretched, not grown).
TEST(Engine, DefaultChildStretchesWithoutGrowing) {
  Engine e(16, false);
  const NodeId word = *e.new_leaf(Style{});
  const NodeId child = *e.new_node(Style{}, std::vector{word});
  const NodeId root = *e.new_node(fixed(200, 100), std::vector{child});
  // Only the leaf may be measured; a call for child or root fails the check. A width the engine
  // has already fixed wins over the natural 40.
  auto measure = [&](KnownSize k, AvailableSize, NodeId n, const Style&) {
    EXPECT_EQ(n, word);
    return Size<float>{k.width.value_or(40.0f), 10.0f};
  };
  ASSERT_TRUE(e.compute_layout(root, {AvailableSpace::definite(200), AvailableSpace::definite(100)},
                               measure));
  // Width stays at the word's 40 because flex_grow is 0, while the height goes from 10 to the
  // row's 100 through align_items Stretch.
  EXPECT_EQ(*e.layout(child), (Layout{0, 0, 40, 100}));
}

TEST(Engine, IdentifiersAreNeverIssuedTwice) {
  Engine a, b;
  // Shared by both engines and kept across rounds, so a repeat between engines or after a clear()
  // is caught as well as one within a single engine. In all 3 x 50 x 2 = 300 ids are compared.
  std::set<std::uint64_t> seen;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 50; ++i) {
      for (Engine* e : {&a, &b}) {
        const NodeId n = *e->new_leaf(Style{});
        EXPECT_TRUE(seen.insert(n.value).second) << n.value;
        EXPECT_LT(n.value, std::uint64_t{1} << 63);
        EXPECT_NE(n.value, 0u);
      }
    }
    // Only a is emptied; b keeps growing. If clear() restarted the numbering, the next round's
    // insert would fail.
    a.clear();
  }
}

TEST(Engine, RefusedChildrenLeaveTheTreeUsable) {
  Engine a, other;
  const NodeId x = *a.new_leaf(Style{});
  const NodeId y = *a.new_leaf(Style{});
  const NodeId foreign = *other.new_leaf(Style{});

  // One refused child list, with the error kind, the node it must name and the exact message.
  struct Row {
    std::vector<NodeId> kids;
    EngineError::Kind kind;
    NodeId culprit;
    std::string text;
  };
  // Adopts x, which is what makes the {x} row below fail with ChildHasParent.
  const NodeId parent = *a.new_node(Style{}, std::vector{x});
  // In the first row the valid y comes before the foreign node, so an engine that adopted children
  // while still checking them would leave y with a parent and break the later new_node that lists
  // it.
  const std::vector<Row> rows = {
      {{y, foreign}, EngineError::Kind::ChildNotInTree, foreign,
       "child node " + std::to_string(foreign.value) + " is not in this tree"},
      {{y, y}, EngineError::Kind::ChildRepeated, y,
       "child node " + std::to_string(y.value) + " is listed twice"},
      {{x}, EngineError::Kind::ChildHasParent, x,
       "child node " + std::to_string(x.value) + " already has a parent"},
  };
  for (const Row& r : rows) {
    const std::size_t before = a.size();
    auto got = a.new_node(Style{}, r.kids);
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error(), (EngineError{r.kind, r.culprit}));
    EXPECT_EQ(display(got.error()), r.text);
    EXPECT_EQ(a.size(), before) << "a refusal adds no node";
  }
  // y was never adopted by the refused calls.
  const NodeId root = *a.new_node(fixed(100, 50), std::vector{parent, y});
  EXPECT_TRUE(a.compute_layout(root, {AvailableSpace::definite(100), AvailableSpace::definite(50)},
                               zero_measure));
  EXPECT_EQ(a.children(root)->size(), 2u);

  // A node id from another engine is refused by each of these calls: an error from those that
  // return one, null from style().
  EXPECT_FALSE(a.set_style(foreign, Style{}));
  EXPECT_FALSE(a.mark_dirty(foreign));
  EXPECT_EQ(a.style(foreign), nullptr);
  EXPECT_EQ(display(a.layout(foreign).error()),
            "node " + std::to_string(foreign.value) + " is not in this tree");
  a.clear();
  // Ids issued before clear() no longer resolve afterwards.
  EXPECT_FALSE(a.layout(root).has_value());
}

// Across the golden cases the measure callable is offered min-content,
// max-content and definite widths; a leaf whose style fixes its width gets
// exactly that width whenever a width is known.
TEST(Engine, MeasureCallableSeesEveryKindOfSpace) {
  // Gathered over all the cases, since no single one is required to show every kind of space.
  std::set<AvailableSpace::Kind> kinds;
  int fixed_width_leaves = 0;
  for (const golden::Case& c : golden::load_all()) {
    Engine e(16, false);
    golden::WordMap words;
    std::vector<NodeId> order;
    const NodeId root = golden::build(e, c.tree, words, order);
    // Widths offered to each measured node, in call order; an empty optional records a call where
    // the width was still open.
    std::map<std::uint64_t, std::vector<std::optional<float>>> known_widths;
    auto measure = [&](KnownSize k, AvailableSize a, NodeId n, const Style&) {
      kinds.insert(a.width.kind);
      known_widths[n.value].push_back(k.width);
      // The real answer comes from the golden word sizes; this lambda only records what it was
      // asked.
      return golden::measure_words(words, k, a, n);
    };
    ASSERT_TRUE(e.compute_layout(root, {AvailableSpace::definite(c.viewport_w),
                                        AvailableSpace::definite(c.viewport_h)},
                                 measure));
    for (NodeId n : order) {
      const Style& s = *e.style(n);
      // (A definite flex basis overrides the width along a row.)
      if (!words.contains(n.value) || s.size.width.kind != Dimension::Kind::Length ||
          !s.flex_basis.is_auto()) {
        // Leaves only nodes that hold words, have a length as width and an auto basis, where the
        // style's width is the one to expect.
        continue;
      }
      ++fixed_width_leaves;
      const auto& calls = known_widths[n.value];
      // At least one call must carry the exact style width; the loop below then rejects any other
      // known width, while calls with the width open are allowed.
      EXPECT_NE(std::find(calls.begin(), calls.end(), std::optional(s.size.width.value)), calls.end())
          << c.name;
      for (const auto& w : calls) {
        if (w) {
          EXPECT_EQ(*w, s.size.width.value) << c.name;
        }
      }
    }
  }
  EXPECT_EQ(kinds, (std::set{AvailableSpace::Kind::Definite, AvailableSpace::Kind::MinContent,
                             AvailableSpace::Kind::MaxContent}));
  // Guards against the filter above skipping everything, which would let the width checks pass
  // without running.
  EXPECT_GE(fixed_width_leaves, 2);
}

// Styles with NaN and infinities are laid out (to whatever numbers follow)
// without hanging or stopping.
TEST(Engine, NonFiniteStylesFinish) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // Each bad value goes into grow, shrink, width, minimum width, basis, padding, gap and the
  // available height, so a wrapping row meets them all in one pass.
  for (float bad : {nan, inf, -inf}) {
    Engine e(16, true);
    Style a;
    a.flex_grow = bad;
    a.flex_shrink = bad;
    Style b;
    b.size.width = Dimension::length(bad);
    b.min_size.width = Dimension::length(bad);
    Style c;
    c.flex_basis = Dimension::percent(bad);
    c.padding.left = LengthPercentage::length(bad);
    std::vector<NodeId> kids = {*e.new_leaf(a), *e.new_leaf(b), *e.new_leaf(c)};
    Style wrap;
    wrap.flex_wrap = FlexWrap::Wrap;
    wrap.gap.width = LengthPercentage::length(bad);
    const NodeId row = *e.new_node(wrap, kids);
    const NodeId root = *e.new_node(fixed(100, 100), std::vector{row});
    // Success is all that is asked; the resulting numbers are deliberately not checked, as NaN
    // would not compare equal even to itself.
    EXPECT_TRUE(e.compute_layout(root, {AvailableSpace::definite(100), AvailableSpace::definite(bad)},
                                 zero_measure));
  }
}

// Uses the number of measure calls as the sign of whether cached results were reused.
TEST(Engine, EqualStyleKeepsCacheChangedStyleMarksDirty) {
  Engine e(16, false);
  const NodeId leaf = *e.new_leaf(Style{});
  const NodeId root = *e.new_node(fixed(300, 100), std::vector{leaf});
  int calls = 0;
  auto measure = [&](KnownSize k, AvailableSize, NodeId, const Style&) {
    ++calls;
    return Size<float>{k.width.value_or(50.0f), 20.0f};
  };
  const AvailableSize space{AvailableSpace::definite(300), AvailableSpace::definite(100)};
  ASSERT_TRUE(e.compute_layout(root, space, measure));
  // Baseline for the comparisons below. It must be above zero, or an unchanged count would prove
  // nothing.
  const int first = calls;
  EXPECT_GT(first, 0);
  // A separate but equal Style object, so the engine has to compare values to see that nothing
  // changed.
  ASSERT_TRUE(e.set_style(leaf, Style{}));
  ASSERT_TRUE(e.compute_layout(root, space, measure));
  // Same root, same space and an equal style: the second pass must not measure at all.
  EXPECT_EQ(calls, first);
  Style grown;
  grown.flex_grow = 1;
  ASSERT_TRUE(e.set_style(leaf, grown));
  ASSERT_TRUE(e.compute_layout(root, space, measure));
  EXPECT_GT(calls, first);
  // The content gives a base of 50, and the only growing item takes the remaining 250 of the
  // root's 300.
  EXPECT_EQ(e.layout(leaf)->width, 300.0f);
}

}  // namespace
}  // namespace fendrix_layout
