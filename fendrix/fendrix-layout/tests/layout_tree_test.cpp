// The layout tree: flattening into absolute rectangles, rounding, the
// recycled map and the per-node caches across passes.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

#include "fendrix_layout/layout_tree.hpp"
#include "golden_cases.hpp"

namespace fendrix_layout {
namespace {

Style box_style(float w, float h) {
  Style s;
  s.size = {Dimension::length(w), Dimension::length(h)};
  return s;
}

auto no_measure = [](KnownSize, AvailableSize, NodeId, const Style&) { return Size<float>{}; };

TEST(LayoutTree, ThirdsRoundToAbuttingWholePixels) {
  LayoutTree t;
  std::vector<NodeId> kids;
  for (int i = 0; i < 3; ++i) kids.push_back(*t.leaf(box_style(33.333f, 10)));
  const NodeId root = *t.node(box_style(100, 10), kids);
  const ComputedLayout out = *t.compute_with_measure_reciclando(root, 100, 10, no_measure, {});
  EXPECT_EQ(out.get(kids[0]), (Rect{0, 0, 33, 10}));
  EXPECT_EQ(out.get(kids[1]), (Rect{33, 0, 34, 10}));
  EXPECT_EQ(out.get(kids[2]), (Rect{67, 0, 33, 10}));
  // The unrounded layout stays readable.
  EXPECT_FLOAT_EQ(t.engine().unrounded_layout(kids[1])->x, 33.333f);
}

// Every golden tree through the per-frame entry point: whole-number
// rectangles, each edge within 0.5 px of Chromium's (rounding moves an edge
// by at most half a pixel, and the unrounded edges agree to 0.05 px).
TEST(LayoutTree, RoundedGoldensAreWholeAndNearChromium) {
  for (const golden::Case& c : golden::load_all()) {
    LayoutTree t;
    golden::WordMap words;
    std::vector<NodeId> order;
    const NodeId root = golden::build(
        c.tree, [&](Style s) { return *t.leaf(std::move(s)); },
        [&](Style s, std::span<const NodeId> k) { return *t.node(std::move(s), k); }, words, order);
    auto measure = [&](KnownSize k, AvailableSize a, NodeId n, const Style&) {
      return golden::measure_words(words, k, a, n);
    };
    const auto out = t.compute_with_measure_reciclando(root, c.viewport_w, c.viewport_h, measure, {});
    ASSERT_TRUE(out) << c.name;
    for (std::size_t i = 0; i < order.size(); ++i) {
      const Rect r = *out->get(order[i]);
      const auto& ch = c.rects[i];
      for (float v : {r.x, r.y, r.w, r.h}) EXPECT_EQ(v, std::round(v)) << c.name << " " << debug(r);
      const float edges[4] = {r.x, r.y, r.x + r.w, r.y + r.h};
      const float want[4] = {ch[0], ch[1], ch[0] + ch[2], ch[1] + ch[3]};
      for (int k = 0; k < 4; ++k) {
        EXPECT_LE(std::fabs(edges[k] - want[k]), 0.5f)
            << c.name << " node " << i << " edge " << k << " " << debug(r);
      }
    }
  }
}

// A tile at 100 % of its cell, as the screens place tiles and canvases, with
// 16 px of content, beside a 40 px label. In a cell sized by its content the
// tile's 100 % height has nothing definite to resolve against: the tile
// keeps its content height and is not stretched to the label's line. In a
// cell stretched to a 120 px row it fills the cell. Chromium lays the same
// page out so (golden case tile_percent_in_cells).
TEST(LayoutTree, FullSizeTileFollowsWhetherItsCellIsDefinite) {
  struct Row {
    const char* cell;
    std::optional<AlignItems> align;
    Rect cell_rect, tile_rect;
  } rows[] = {
      {"content-sized", AlignItems::Start, {0, 0, 100, 40}, {0, 0, 80, 16}},
      {"stretched", std::nullopt, {0, 0, 100, 120}, {0, 0, 80, 120}},
  };
  for (const Row& r : rows) {
    LayoutTree t;
    Style tile;
    tile.size = {Dimension::percent(1), Dimension::percent(1)};
    const NodeId tile_node = *t.leaf(tile);
    Style label = box_style(20, 40);
    label.flex_shrink = 0;
    const NodeId label_node = *t.leaf(label);
    Style cell;
    cell.size.width = Dimension::length(100);
    cell.align_self = r.align;
    const NodeId cell_node = *t.node(cell, std::vector{tile_node, label_node});
    const NodeId root = *t.node(box_style(300, 120), std::vector{cell_node});
    auto measure = [&](KnownSize k, AvailableSize, NodeId n, const Style&) {
      if (n != tile_node) return Size<float>{};
      return Size<float>{k.width.value_or(30), k.height.value_or(16)};
    };
    const ComputedLayout out = *t.compute_with_measure_reciclando(root, 400, 300, measure, {});
    EXPECT_EQ(out.get(cell_node), r.cell_rect) << r.cell;
    EXPECT_EQ(out.get(tile_node), r.tile_rect) << r.cell;
  }
}

TEST(LayoutTree, FlattenAddsParentOriginsAndTheRootsOwnLocation) {
  LayoutTree t;
  const NodeId child = *t.leaf(box_style(20, 10));
  Style parent = box_style(200, 100);
  parent.padding.left = LengthPercentage::length(10);
  parent.padding.top = LengthPercentage::length(5);
  parent.margin.left = Dimension::length(100);
  parent.margin.top = Dimension::length(40);
  const NodeId root = *t.node(parent, std::vector{child});
  const ComputedLayout out = *t.compute(root, 400, 300);
  EXPECT_EQ(out.get(root), (Rect{100, 40, 200, 100}));
  EXPECT_EQ(out.get(child), (Rect{110, 45, 20, 10}));
  EXPECT_EQ(debug(*out.get(child)), "Rect { x: 110.0, y: 45.0, w: 20.0, h: 10.0 }");

  // flatten of the child alone from the parent's origin gives the same.
  ComputedLayout again;
  ASSERT_TRUE(flatten(t, child, 100, 40, again));
  EXPECT_EQ(again.get(child), (Rect{110, 45, 20, 10}));
  EXPECT_EQ(again.size(), 1u);
}

TEST(LayoutTree, ComputeSizesUnsizedLeavesAsZeroAndKeepsChildOrder) {
  LayoutTree t;
  Style column;
  column.flex_direction = FlexDirection::Column;
  column.align_items = AlignItems::Start;
  const NodeId a = *t.leaf(Style{});
  const NodeId b = *t.leaf(box_style(30, 20));
  const NodeId c = *t.leaf(Style{});
  const std::vector kids{b, a, c};
  const NodeId root = *t.node(column, kids);
  const ComputedLayout out = *t.compute(root, 100, 100);
  EXPECT_EQ(out.get(b), (Rect{0, 0, 30, 20}));
  EXPECT_EQ(out.get(a), (Rect{0, 20, 0, 0}));
  EXPECT_EQ(out.get(c), (Rect{0, 20, 0, 0}));
  const auto listed = *t.engine().children(root);
  EXPECT_TRUE(std::equal(listed.begin(), listed.end(), kids.begin(), kids.end()));

  // Nothing for a node made after the pass, nor for another tree's node.
  const NodeId late = *t.leaf(Style{});
  LayoutTree other;
  const NodeId foreign = *other.leaf(Style{});
  EXPECT_FALSE(out.get(late));
  EXPECT_FALSE(out.get(foreign));
}

TEST(LayoutTree, ErrorsCarryTheirTexts) {
  LayoutTree t, other;
  const NodeId foreign = *other.leaf(Style{});
  const NodeId mine = *t.leaf(Style{});
  const auto bad = t.node(Style{}, std::vector{mine, foreign});
  ASSERT_FALSE(bad);
  const std::string id = std::to_string(foreign.value);
  EXPECT_EQ(display(bad.error()), "fendrix-layout: child node " + id + " is not in this tree");
  EXPECT_EQ(debug(bad.error()), "Engine(\"child node " + id + " is not in this tree\")");

  ComputedLayout out;
  out.insert(mine, Rect{1, 2, 3, 4});
  const auto f = flatten(t, foreign, 0, 0, out);
  ASSERT_FALSE(f);
  EXPECT_EQ(display(f.error()), "fendrix-layout: node " + id + " is not in this tree");
  EXPECT_EQ(out.get(mine), (Rect{1, 2, 3, 4})) << "what was written stays";
  EXPECT_FALSE(t.compute(foreign, 10, 10));
  EXPECT_FALSE(t.mark_dirty(foreign));
  // The tree is still usable.
  EXPECT_TRUE(t.node(Style{}, std::vector{mine}));
}

// room is the map's reported capacity: the hash table picks its own bucket
// counts, so the rows bound it rather than naming it.
TEST(ComputedLayout, LimpiarShrinksByTheFourTimesRule) {
  struct Row {
    std::size_t entries, room;
    bool shrinks;
  } rows[] = {{0, 3, false}, {10, 56, true}, {20, 56, false}};
  for (const Row& r : rows) {
    ComputedLayout m(r.room);
    for (std::size_t i = 0; i < r.entries; ++i) m.insert(NodeId{1000 + i}, Rect{});
    const std::size_t before = m.capacity();
    if (r.entries == 0) {
      EXPECT_EQ(before, 3u);
    } else if (r.shrinks) {
      EXPECT_GT(before, 40u);
    } else {
      EXPECT_LE(before, 80u);
    }
    m.limpiar();
    EXPECT_TRUE(m.empty());
    EXPECT_FALSE(m.get(NodeId{1000}));
    if (r.shrinks) {
      EXPECT_GE(m.capacity(), 20u);
      EXPECT_LT(m.capacity(), before);
    } else {
      EXPECT_EQ(m.capacity(), before) << r.entries;
    }
  }
}

TEST(ComputedLayout, OverwritesAndGrowsKeepingEveryEntry) {
  ComputedLayout m;
  for (std::uint64_t i = 1; i <= 300; ++i) m.insert(NodeId{i * 7919}, Rect{float(i), 0, 0, 0});
  m.insert(NodeId{7919}, Rect{-1, 0, 0, 0});
  // Synthetic identifiers from the top of the range are ordinary keys.
  m.insert(NodeId{~std::uint64_t{0}}, Rect{5, 5, 5, 5});
  EXPECT_EQ(m.size(), 301u);
  EXPECT_EQ(m.get(NodeId{7919})->x, -1);
  for (std::uint64_t i = 2; i <= 300; ++i) EXPECT_EQ(m.get(NodeId{i * 7919})->x, float(i));
  EXPECT_EQ(m.get(NodeId{~std::uint64_t{0}}), (Rect{5, 5, 5, 5}));
  EXPECT_GE(m.capacity(), m.size());
}

// A column of 20 wrapping rows of 100 measured leaves, with a measure
// callable that counts its calls per leaf.
struct Mosaic {
  LayoutTree tree;
  NodeId root;
  std::vector<std::vector<NodeId>> rows;
  std::vector<NodeId> row_nodes;
  std::map<std::uint64_t, int> calls;
  std::map<std::uint64_t, int> row_of;

  Mosaic() {
    for (int r = 0; r < 20; ++r) {
      std::vector<NodeId> leaves;
      for (int i = 0; i < 100; ++i) {
        leaves.push_back(*tree.leaf(Style{}));
        row_of[leaves.back().value] = r;
      }
      Style row;
      row.flex_wrap = FlexWrap::Wrap;
      row.gap = {LengthPercentage::length(4), LengthPercentage::length(2)};
      row_nodes.push_back(*tree.node(row, leaves));
      rows.push_back(std::move(leaves));
    }
    Style column;
    column.flex_direction = FlexDirection::Column;
    root = *tree.node(column, row_nodes);
  }

  int total() const {
    int n = 0;
    for (const auto& [k, v] : calls) n += v;
    return n;
  }

  ComputedLayout pass(float width = 800) {
    calls.clear();
    auto measure = [&](KnownSize k, AvailableSize, NodeId n, const Style&) {
      ++calls[n.value];
      return Size<float>{k.width.value_or(20.0f + float(n.value % 9) * 4.0f), 12.0f};
    };
    return *tree.compute_with_measure_reciclando(root, width, 10000, measure, {});
  }
};

TEST(LayoutCache, UnchangedPassMeasuresNothing) {
  Mosaic m;
  m.pass();
  EXPECT_GE(m.total(), 2000);
  const ComputedLayout first = m.pass();
  EXPECT_EQ(m.total(), 0);
  EXPECT_EQ(first.size(), 2021u);
}

TEST(LayoutCache, DirtyLeafAloneIsMeasuredAgain) {
  Mosaic m;
  const ComputedLayout before = m.pass();
  const NodeId leaf = m.rows[7][42];
  ASSERT_TRUE(m.tree.mark_dirty(leaf));
  const ComputedLayout after = m.pass();
  ASSERT_EQ(m.calls.size(), 1u);
  EXPECT_EQ(m.calls.begin()->first, leaf.value);
  EXPECT_EQ(after.get(leaf), before.get(leaf));
}

TEST(LayoutCache, EqualStyleWithoutMarkingKeepsEveryResult) {
  Mosaic m;
  m.pass();
  for (const auto& row : m.rows) {
    for (NodeId n : row) ASSERT_TRUE(m.tree.set_style(n, Style{}));
  }
  m.pass();
  EXPECT_EQ(m.total(), 0);
}

TEST(LayoutCache, ChangedStyleRelaysOnlyItsRow) {
  Mosaic m;
  const ComputedLayout before = m.pass();
  const NodeId leaf = m.rows[3][10];
  Style wide = Style{};
  wide.size.width = Dimension::length(300);
  ASSERT_TRUE(m.tree.set_style(leaf, wide));
  ASSERT_TRUE(m.tree.mark_dirty(leaf));
  const ComputedLayout after = m.pass();
  EXPECT_GT(m.calls[leaf.value], 0);
  for (const auto& [id, n] : m.calls) EXPECT_EQ(m.row_of[id], 3) << "leaf " << id << " measured";
  EXPECT_EQ(after.get(leaf)->w, 300.0f);
  // Its row was laid out again: the leaf after it moved.
  EXPECT_NE(after.get(m.rows[3][11]), before.get(m.rows[3][11]));
}

TEST(LayoutCache, RecycledMapIsReused) {
  Mosaic m;
  ComputedLayout first = m.pass();
  const std::size_t room = first.capacity();
  auto measure = [](KnownSize k, AvailableSize, NodeId, const Style&) {
    return Size<float>{k.width.value_or(10.0f), 10.0f};
  };
  const ComputedLayout second =
      *m.tree.compute_with_measure_reciclando(m.root, 800, 10000, measure, std::move(first));
  EXPECT_EQ(second.capacity(), room);
  EXPECT_EQ(second.size(), 2021u);
}

}  // namespace
}  // namespace fendrix_layout
