// Retained layout across frames, watched through which leaves the layout
// engine measures again, and memoised subtrees, watched through a counting
// builder and the spliced node list.

#include "fendrix_compositor/render/retenido.hpp"

#include <gtest/gtest.h>

#include <set>

#include "fendrix_compositor/render/memo.hpp"
#include "support/arbol.hpp"

namespace fendrix_compositor::render {
namespace {

namespace fl = fendrix_layout;
namespace vs = platform_vector_scene;
using prueba::boxed;
using prueba::typesetter;
using prueba::V;
using Sig = std::optional<std::uint64_t>;

constexpr vs::Color kLeafInk{0.1f, 0.1f, 0.1f, 1};

V text_leaf(std::string s) {
  V v;
  v.text = TextSpec::of(std::move(s), 14, kLeafInk);
  return v;
}

// A column of five leaves: two plain texts, a text with spans, a text with
// coloured runs and a leaf without text (nodes 1 to 5).
V leaf_column(const std::function<void(std::vector<V>&)>& change = {}) {
  std::vector<V> kids;
  kids.push_back(text_leaf("Uno"));
  kids.push_back(text_leaf("Dos"));
  kids.push_back(text_leaf("Tres"));
  fendrix_text::TextSpan bold;
  bold.end = 2;
  bold.weight = 700.0f;
  kids.back().text->spans = std::vector<fendrix_text::TextSpan>{bold};
  kids.push_back(text_leaf("Cuatro"));
  kids.back().text->runs = std::vector<std::tuple<std::size_t, std::size_t, Color>>{{0, 2, kLeafInk}};
  kids.emplace_back();
  // The callback addresses the leaves by their place in `kids`, one less than their node index:
  // kids[1] is node 2.
  if (change) change(kids);
  V root;
  root.style.flex_direction = fl::FlexDirection::Column;
  return std::move(root).with_children(std::move(kids));
}

// RetainFrames through the retained mount; `measured` holds the node indices the
// layout engine measured in the last frame.
struct RetainFrames {
  // These members have to outlive a frame: the engine's tree with its caches, and what the last
  // mount returned, which the next one takes over.
  fl::LayoutTree tree;
  std::optional<retenido::RetainedLayout> retained;
  std::optional<montaje::Mounted<int>> previous;
  std::set<std::size_t> measured;

  // Mounts the view against the previous frame, lays it out and notes which leaves were measured.
  // It returns whether the earlier layout nodes were kept, which is false on the first frame, when
  // there is nothing to compare with.
  bool frame(V v) {
    auto out = retenido::mount_incremental_reciclando(tree, std::move(v), std::move(retained), std::move(previous));
    std::set<fl::NodeId> ids;
    medicion::LeafMeasure<int> leaves(out.mounted, typesetter(), true);
    // The closure passes each call on to the real measure, so the layout works with true sizes. A
    // set is enough, since the engine may ask for the same leaf several times in one pass.
    auto counting = [&](fl::KnownSize k, fl::AvailableSize a, fl::NodeId n, const fl::Style& s) {
      ids.insert(n);
      return leaves(k, a, n, s);
    };
    EXPECT_TRUE(tree.compute_with_measure_reciclando(out.mounted.root, 300, 400, counting, std::nullopt));
    measured.clear();
    // Ids are turned into node indices, because the tests know the leaves by position.
    for (std::size_t i = 0; i < out.mounted.nodes.size(); ++i) {
      if (ids.contains(out.mounted.nodes[i].layout_node)) measured.insert(i);
    }
    // The state is handed over only after the pass, since `leaves` was built from out.mounted and
    // is in use until then.
    retained = std::move(out.retained);
    previous = std::move(out.mounted);
    return out.kept;
  }
};

TEST(RetainedLayout, FirstFrameAndUnchangedFrames) {
  RetainFrames f;
  EXPECT_FALSE(f.frame(leaf_column()));
  // The shape is the number of children of each node in pre-order: five for the root and none for
  // each leaf.
  EXPECT_EQ(f.retained->shape, (std::vector<std::size_t>{5, 0, 0, 0, 0, 0}));
  EXPECT_EQ(f.retained->signatures.size(), 6u);
  ASSERT_EQ(f.retained->layout_ids.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(f.retained->layout_ids[i], f.previous->nodes[i].layout_node);
  // Without a signature nothing can show that the leaf is unchanged, so a text with spans is
  // measured in each frame. The 0 shared by the next two leaves compares equal from frame to
  // frame, even when the string of the runs text changes.
  EXPECT_EQ(f.retained->signatures[3], std::nullopt) << "spans";
  EXPECT_EQ(f.retained->signatures[4], Sig(0)) << "runs";
  EXPECT_EQ(f.retained->signatures[5], Sig(0)) << "no text";
  EXPECT_TRUE(f.frame(leaf_column()));
  EXPECT_EQ(f.measured, (std::set<std::size_t>{3})) << "only the text with spans";
}

TEST(RetainedLayout, WhatMeasuresAgain) {
  struct Case {
    const char* what;
    std::function<void(std::vector<V>&)> change;
    // Node 3, the text with spans, belongs to each set. Any other index is there because of the
    // change itself.
    std::set<std::size_t> measured;
  };
  // Colour, underline and strikethrough leave a text's size alone and add no node. Gaining a text
  // turns the signature from 0 into a hash, and losing it turns the hash into 0, so both count as
  // a change.
  const Case cases[] = {
      {"a string", [](auto& k) { k[1].text->text = "Dos!"; }, {2, 3}},
      {"colour",
       [](auto& k) {
         k[0].text->color = vs::Color{1, 0, 0, 1};
       },
       {3}},
      {"underline", [](auto& k) { k[0].text->underline = true; }, {3}},
      {"strikethrough", [](auto& k) { k[1].text->strikethrough = true; }, {3}},
      {"a runs text", [](auto& k) { k[3].text->text = "Cinco"; }, {3}},
      {"text gained", [](auto& k) { k[4].text = TextSpec::of("Seis", 14, kLeafInk); }, {3, 5}},
      {"text lost", [](auto& k) { k[0].text.reset(); }, {1, 3}},
  };
  for (const Case& c : cases) {
    RetainFrames f;
    f.frame(leaf_column());
    // None of the changes touches the number of children, so the layout nodes are kept even where
    // a leaf is measured again.
    EXPECT_TRUE(f.frame(leaf_column(c.change))) << c.what;
    EXPECT_EQ(f.measured, c.measured) << c.what;
  }
}

TEST(RetainedLayout, NewShapeMountsAfresh) {
  RetainFrames f;
  f.frame(leaf_column());
  // Node 5 receives a child, and the shape goes from {5, 0, 0, 0, 0, 0} to {5, 0, 0, 0, 0, 1, 0}.
  auto grown = [](std::vector<V>& k) {
    k[4] = std::move(k[4]).with_children([] {
      std::vector<V> one;
      one.push_back(text_leaf("Siete"));
      return one;
    }());
  };
  EXPECT_FALSE(f.frame(leaf_column(grown)));
  // These are nodes 1 to 4 and the new node 6. Node 5 has a child now and is no longer a leaf.
  EXPECT_EQ(f.measured.size(), 5u) << "every text leaf, the new one included";
  EXPECT_EQ(f.retained->layout_ids.size(), 7u);
  EXPECT_TRUE(f.frame(leaf_column(grown))) << "compared against the new shape";
}

TEST(RetainedLayout, TrimAndSignatures) {
  std::vector<int> list;
  list.reserve(100);
  list.resize(20);
  // 20 elements in a capacity of 100 are cut back to room for twice as many, 40. The second
  // vector, with four times its size reserved, is left as it is.
  retenido::trim_nodes(list);
  EXPECT_EQ(list.capacity(), 40u);
  std::vector<int> kept;
  kept.reserve(80);
  kept.resize(20);
  retenido::trim_nodes(kept);
  EXPECT_EQ(kept.capacity(), 80u);

  const TextSpec base = TextSpec::of("Luna", 12, kLeafInk);
  const Sig sig = retenido::text_signature(base);
  EXPECT_EQ(retenido::text_signature(base), sig);
  // Each entry changes one field of a fresh copy of `base`. Colour, underline and strikethrough
  // are missing because they do not call for a new measure.
  const std::function<void(TextSpec&)> listed[] = {
      [](TextSpec& t) { t.text = "Sol"; },         [](TextSpec& t) { t.max_lines = 2; },
      [](TextSpec& t) { t.features = "smcp"; },    [](TextSpec& t) { t.variations = "wght 500"; },
      [](TextSpec& t) { t.family = "Inter"; },     [](TextSpec& t) { t.size = 13; },
      [](TextSpec& t) { t.weight = 500; },         [](TextSpec& t) { t.line_height = 1.5f; },
      [](TextSpec& t) { t.letter_spacing = 1; },   [](TextSpec& t) { t.word_spacing = 1; },
      [](TextSpec& t) { t.font_width = 90; },      [](TextSpec& t) { t.italic = true; },
      [](TextSpec& t) { t.ellipsis = true; },      [](TextSpec& t) { t.nowrap = true; },
      [](TextSpec& t) { t.wrap_anywhere = true; }, [](TextSpec& t) { t.align = fendrix_text::TextAlign::End; },
  };
  // The set starts with the signature of `base`, so an insertion fails when a change leaves the
  // signature as it was and also when two changes give the same one.
  std::set<std::uint64_t> seen{*sig};
  for (const auto& change : listed) {
    TextSpec t = base;
    change(t);
    const Sig s = retenido::text_signature(t);
    ASSERT_TRUE(s);
    EXPECT_TRUE(seen.insert(*s).second) << "field " << seen.size();
  }
}

// ---- memoised subtrees ----

// A builder that counts its calls: a panel with two leaves.
struct Counted {
  int calls = 0;
  V operator()() {
    ++calls;
    V panel;
    panel.style.flex_direction = fl::FlexDirection::Column;
    std::vector<V> kids;
    kids.push_back(boxed(0, 0, 10, 5));
    kids.push_back(boxed(2, 6, 10, 5));
    return std::move(panel).with_children(std::move(kids));
  }
};

// The stored lambda refers to `b`, so the Counted must live as long as the view can be built. A
// copy would keep its own count and the tests would see none.
V memo_box(float x, float y, float w, float h, std::uint64_t key, std::uint64_t version, Counted& b) {
  return boxed(x, y, w, h).memo(key, version, [&b] { return b(); });
}

// One frame: builders taken out, the tree mounted and laid out, the memos
// spliced.
struct MemoFrame {
  fl::LayoutTree tree;
  montaje::Mounted<int> m;
  fl::ComputedLayout layout;
  std::vector<memo::MemoBuilder<int>> records;
  // The order is fixed. Builders are taken out while the view tree is whole, because a marked view
  // mounts as an empty placeholder. The layout comes before the splice, which needs the
  // placeholders' rectangles and then extends the node list and the layout in place.
  MemoFrame(std::vector<V> kids, memo::MemoRegistry<int>& reg) {
    V root;
    root.style.size = {fl::Dimension::length(400), fl::Dimension::length(300)};
    root = std::move(root).with_children(std::move(kids));
    memo::take_memo_builders(root, records);
    m = montaje::mount(tree, std::move(root));
    layout = *tree.compute(m.root, 400, 300);
    // Without records the splice does not run, and entries from earlier frames stay in the
    // registry.
    if (!records.empty()) memo::splice_memos(m.nodes, layout, records, reg, typesetter());
  }
  // A node without a rectangle gives four times −1, which fails a comparison instead of reading an
  // empty optional.
  fl::Rect rect(std::size_t i) const { return layout.get(m.nodes[i].layout_node).value_or(fl::Rect{-1, -1, -1, -1}); }
};

std::vector<V> single(V v) {
  std::vector<V> kids;
  kids.push_back(std::move(v));
  return kids;
}

TEST(Memo, ReuseMovesRebuildsOnSizeOrVersion) {
  memo::MemoRegistry<int> reg;
  Counted b;
  {
    const MemoFrame none(single(boxed(0, 0, 5, 5)), reg);
    EXPECT_TRUE(none.records.empty());
  }
  const MemoFrame first(single(memo_box(10, 20, 100, 50, 7, 1, b)), reg);
  EXPECT_EQ(b.calls, 1);
  ASSERT_EQ(first.m.nodes.size(), 5u) << "root, placeholder, panel and its two leaves";
  EXPECT_EQ(first.rect(2), (fl::Rect{10, 20, 0, 50})) << "the panel at the placeholder, stretched to its height";
  // The second leaf sits at (2, 6) in the panel, and the panel at (10, 20).
  EXPECT_EQ(first.rect(4), (fl::Rect{12, 26, 10, 5}));
  // Only the position differs, so the stored subtree is shifted by (20, 20) without calling the
  // builder: (12, 26) becomes (32, 46).
  const MemoFrame moved(single(memo_box(30, 40, 100, 50, 7, 1, b)), reg);
  EXPECT_EQ(b.calls, 1) << "reused";
  EXPECT_EQ(moved.rect(4), (fl::Rect{32, 46, 10, 5}));
  EXPECT_EQ(moved.m.nodes[1].rare().memo->builder, nullptr) << "the marker lost its builder";
  (void)MemoFrame(single(memo_box(30, 40, 101, 50, 7, 1, b)), reg);
  EXPECT_EQ(b.calls, 2) << "one pixel wider";
  (void)MemoFrame(single(memo_box(30, 40, 101, 50, 7, 2, b)), reg);
  EXPECT_EQ(b.calls, 3) << "a new version";
  // A key that disappears is gone after the next pass that runs; a record
  // whose placeholder has no rectangle keeps its entry.
  Counted other;
  (void)MemoFrame(single(memo_box(0, 0, 20, 20, 8, 1, other)), reg);
  // Key 7 has no record in this frame, so the pass drops its entry.
  EXPECT_FALSE(reg.entries.contains(7));
  MemoFrame placed(single(memo_box(0, 0, 20, 20, 8, 1, other)), reg);
  fl::ComputedLayout empty;
  // The record for key 8 is there, but the empty layout has no rectangle for its placeholder.
  // Having a record is enough to keep the entry, even though nothing can be spliced.
  memo::splice_memos(placed.m.nodes, empty, placed.records, reg, typesetter());
  EXPECT_TRUE(reg.entries.contains(8));
}

TEST(Memo, SyntheticIdsAndIndices) {
  memo::MemoRegistry<int> reg;
  Counted a, c;
  std::vector<V> kids;
  kids.push_back(boxed(0, 0, 5, 5));                  // 1: before, encloses nothing
  kids.push_back(memo_box(10, 10, 60, 40, 1, 1, a));  // 2
  kids.push_back(memo_box(10, 60, 60, 40, 2, 1, c));  // 3
  kids.push_back(boxed(0, 0, 5, 5));                  // 4
  const MemoFrame f(std::move(kids), reg);
  // Five nodes are mounted, the root and its four children, and each memo adds a panel with two
  // leaves: 5 + 3 + 3.
  ASSERT_EQ(f.m.nodes.size(), 11u);
  // Spliced nodes are numbered downwards from the largest 64-bit value, and the count runs on from
  // one subtree to the next within the pass.
  const std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(f.m.nodes[3 + i].layout_node.value, top - i) << "first subtree";
    EXPECT_EQ(f.m.nodes[7 + i].layout_node.value, top - 3 - i) << "continues in the second";
    // Both builders give the same panel, and the second placeholder lies at y = 60 against 10.
    EXPECT_EQ(f.rect(7 + i).y, f.rect(3 + i).y + 50);
  }
  EXPECT_EQ(f.m.nodes[0].subtree_end, 11u);
  EXPECT_EQ(f.m.nodes[1].subtree_end, 2u) << "an earlier sibling is unchanged";
  EXPECT_EQ(f.m.nodes[2].subtree_end, 6u) << "the placeholder grew by 3";
  EXPECT_EQ(f.m.nodes[3].subtree_end, 6u);
  EXPECT_EQ(f.m.nodes[4].subtree_end, 5u);
  EXPECT_EQ(f.m.nodes[6].subtree_end, 10u);
  // It was mounted at index 4 with its end at 5. Two splices of three nodes each bring it to index
  // 10 with its end at 11.
  EXPECT_EQ(f.m.nodes[10].subtree_end, 11u) << "the last node moved 6 places";
}

TEST(Memo, NestedMarkersAndRepeatedKeys) {
  memo::MemoRegistry<int> reg;
  Counted inner;
  // A marker inside a memoised subtree mounts as an empty placeholder.
  auto outer_builder = [&inner] {
    V panel;
    std::vector<V> kids;
    kids.push_back(
        boxed(0, 0, 10, 10).memo(5, 1, [&inner] { return inner(); }).with_children(single(boxed(0, 0, 1, 1))));
    return std::move(panel).with_children(std::move(kids));
  };
  // Markers in a marked view's own children are collected but never mounted.
  Counted hidden;
  // The host carries key 4 and has a child with key 6. Since a marked view mounts as a leaf, that
  // child never gets a placeholder.
  V host = boxed(0, 0, 50, 50).memo(4, 1, outer_builder).with_children(single(memo_box(0, 0, 5, 5, 6, 1, hidden)));
  const MemoFrame f(single(std::move(host)), reg);
  // The records are for keys 4 and 6. Key 5 does not exist yet when the builders are collected,
  // because outer_builder has not run by then.
  EXPECT_EQ(f.records.size(), 2u);
  ASSERT_EQ(f.m.nodes.size(), 4u) << "root, placeholder, panel, inner placeholder";
  EXPECT_EQ(f.m.nodes[3].memo_key, std::optional<std::uint64_t>(5));
  EXPECT_EQ(f.m.nodes[3].subtree_end, 4u);
  EXPECT_EQ(inner.calls, 0);
  EXPECT_EQ(hidden.calls, 0);
  EXPECT_TRUE(reg.entries.contains(4));
  // Key 6 had a record but no placeholder to fill, so its builder was not called and nothing was
  // stored.
  EXPECT_FALSE(reg.entries.contains(6));

  // A repeated key finds the first placeholder again.
  memo::MemoRegistry<int> twice;
  Counted b;
  std::vector<V> kids;
  kids.push_back(memo_box(0, 0, 40, 40, 9, 1, b));
  kids.push_back(memo_box(50, 0, 40, 40, 9, 1, b));
  const MemoFrame r(std::move(kids), twice);
  // Three mounted nodes and two subtrees of three make nine.
  ASSERT_EQ(r.m.nodes.size(), 9u);
  // The first placeholder is node 1, the six spliced nodes are 2 to 7, and the second placeholder
  // has moved to 8.
  EXPECT_EQ(r.m.nodes[1].subtree_end, 8u) << "both splices behind the first";
  EXPECT_EQ(r.m.nodes[8].subtree_end, 9u) << "the second stays empty";
  // Key, version and size are equal, so the second splice uses the entry the first one has just
  // stored.
  EXPECT_EQ(b.calls, 1);
}

}  // namespace
}  // namespace fendrix_compositor::render
