// Mounting: single views in pre-order, memo placeholders and builders, the
// leaf maps, reuse lists against the engine's caches, and the stop on a
// refused node.

#include <gtest/gtest.h>

#include <map>

#include "fendrix_compositor/render/montaje.hpp"

namespace fendrix_compositor::render::montaje {
namespace {

using V = View<int>;
using fendrix_layout::NodeId;
const Color kInk{0, 0, 0, 1};

V with_kids(V v, std::vector<V> kids) { return std::move(v).with_children(std::move(kids)); }
// A braced initializer list hands out const elements and would copy each view. The fold pushes the
// arguments in order instead and moves the rvalues in.
template <class... T>
std::vector<V> list(T&&... v) {
  std::vector<V> out;
  (out.push_back(std::forward<T>(v)), ...);
  return out;
}

TEST(Mount, SingleViewAndPreOrder) {
  fendrix_layout::LayoutTree tree;
  const Mounted<int> one = mount(tree, V{});
  ASSERT_EQ(one.nodes.size(), 1u);
  EXPECT_EQ(one.nodes[0].subtree_end, 1u);
  EXPECT_EQ(one.root, one.nodes[0].layout_node);

  tree.clear();
  // The tree is 0 over 1 and 3, with 2 under 1. The messages are numbered in the order a pre-order
  // walk meets them, so reading them back in list order also checks the order of the nodes.
  V a = with_kids(V{}.with_on_click(1), list(V{}.with_on_click(2)));
  V root = with_kids(V{}.with_on_click(0), list(std::move(a), V{}.with_on_click(3)));
  const Mounted<int> m = mount(tree, std::move(root));
  ASSERT_EQ(m.nodes.size(), 4u);
  std::vector<int> order;
  std::vector<std::size_t> ends;
  for (const auto& n : m.nodes) {
    order.push_back(*n.on_click);
    ends.push_back(n.subtree_end);
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
  // subtree_end is one past the index of the last descendant. The root covers 0 to 3 and ends at
  // 4, node 1 ends at 3 after its child 2, and the leaves 2 and 3 end at their own index plus one.
  EXPECT_EQ(ends, (std::vector<std::size_t>{4, 3, 3, 4}));
  // Children first: the root's layout node is the last one made.
  for (std::size_t i = 1; i < 4; ++i) EXPECT_LT(m.nodes[i].layout_node, m.root);
  // The engine lists direct children only. Node 2 hangs from node 1, so the root's children are
  // nodes 1 and 3 of the list.
  const auto kids = *tree.engine().children(m.root);
  EXPECT_EQ(kids[0], m.nodes[1].layout_node);
  EXPECT_EQ(kids[1], m.nodes[3].layout_node);
}

TEST(Mount, LeafMaps) {
  fendrix_layout::LayoutTree tree;
  // Text with children: no entry; without: one, keyed by its layout node.
  Mounted<int> m = mount(tree, with_kids(V{}.with_text("contenedor", 12, kInk), list(V{}.with_text("hoja", 12, kInk))));
  ASSERT_EQ(m.text_measures.size(), 1u);
  EXPECT_EQ(m.text_measures.at(m.nodes[1].layout_node).text, "hoja");

  V runs = V{}.with_text("coloreado", 12, kInk);
  // emplace() leaves a list of runs that is present but empty. Its presence alone keeps the text
  // out of the measure map.
  runs.text->runs.emplace();
  V sized = V{}.with_text("foto", 12, kInk);
  // This leaf carries both a text and a size of its own, so it must appear in both maps under the
  // same layout node.
  sized.raro().intrinsic_size = IntrinsicSize{400, 300};
  tree.clear();
  m = mount(tree, with_kids(V{}, list(std::move(runs), std::move(sized))));
  EXPECT_FALSE(m.text_measures.contains(m.nodes[1].layout_node)) << "text with runs is never measured";
  EXPECT_TRUE(m.text_measures.contains(m.nodes[2].layout_node));
  EXPECT_EQ(m.intrinsic_sizes.at(m.nodes[2].layout_node), (IntrinsicSize{400, 300}));
  EXPECT_FALSE(m.nodes[2].rare().intrinsic_size) << "moved into the map";
}

TEST(Mount, MemoPlaceholderAndBuilder) {
  fendrix_layout::LayoutTree tree;
  V memo = with_kids(V{}, list(V{}, V{}, V{}));
  // The mark makes mounting pass over the three declared children: they reach neither the node
  // list nor the engine. The key 42 is what the mounted node keeps.
  memo.raro().memo = MemoNode<int>{share<V()>([] { return V{}; }), 42, 1};
  int builder_calls = 0;
  V built = with_kids(V{}, list(V{}, V{}));
  // The lambda holds the counter by reference. Mounting must take the builder away without running
  // it, so the count has to stay at 0.
  built.raro().layout_builder = share<V(float, float)>([&](float, float) {
    ++builder_calls;
    return V{};
  });
  const Mounted<int> m = mount(tree, with_kids(V{}, list(std::move(memo), std::move(built))));
  // Root, memo placeholder, builder view and the builder view's two children make five. The memo's
  // three children add nothing.
  ASSERT_EQ(m.nodes.size(), 5u);
  EXPECT_EQ(m.nodes[1].subtree_end, 2u) << "the marked view mounts as one leaf";
  EXPECT_EQ(m.nodes[1].memo_key, std::optional<std::uint64_t>(42));
  EXPECT_TRUE(tree.engine().children(m.nodes[1].layout_node)->empty());
  EXPECT_TRUE(m.nodes[2].has_builder);
  EXPECT_EQ(m.nodes[2].subtree_end, 5u) << "a builder view mounts its declared children";
  // The callable is gone from the mounted node, and has_builder is the trace that it had one.
  EXPECT_FALSE(m.nodes[2].rare().layout_builder);
  EXPECT_EQ(builder_calls, 0);
}

fendrix_layout::Style sized(float w, float h) {
  fendrix_layout::Style s;
  s.size = {fendrix_layout::Dimension::length(w), fendrix_layout::Dimension::length(h)};
  return s;
}

// In pre-order the nodes are root 0, row 1, a 2, b 3 and c 4. Only the width of a depends on the
// argument, so two calls with the same number give trees of equal styles.
V frame(float first_width) {
  V a, b, c;
  a.style = sized(first_width, 10);
  b.style = sized(20, 10);
  c.style = sized(30, 10);
  V row = with_kids(V{}, list(std::move(a), std::move(b)));
  return with_kids(V{}, list(std::move(row), std::move(c)));
}

TEST(Mount, ReuseListKeepsTheEngineCache) {
  fendrix_layout::LayoutTree tree;
  Mounted<int> first = mount(tree, frame(10));
  // The ids are gathered in pre-order because the reuse list is read by position: entry i names
  // the layout node that node i of the next mount takes over.
  std::vector<NodeId> ids;
  for (const auto& n : first.nodes) ids.push_back(n.layout_node);
  std::map<std::uint64_t, int> measured;
  // The zero size returned does not shrink the leaves, whose styles fix both width and height. The
  // closure serves to count calls per layout node.
  auto measure = [&](fendrix_layout::KnownSize, fendrix_layout::AvailableSize, NodeId n, const fendrix_layout::Style&) {
    ++measured[n.value];
    return fendrix_layout::Size<float>{};
  };
  // This pass fills the engine's caches, which the later passes are compared against.
  ASSERT_TRUE(tree.compute_with_measure_reciclando(first.root, 200, 100, measure, std::nullopt));

  // mount_recursive appends to containers that the caller owns, so the node list has to be cleared
  // before the second mount or its indices would run on. These trees have no texts or intrinsic
  // sizes, so the two maps stay as they are.
  std::vector<MountedNode<int>> nodes;
  std::unordered_map<NodeId, TextMeasure, fendrix_layout::NodeHash> texts;
  std::unordered_map<NodeId, IntrinsicSize, fendrix_layout::NodeHash> sizes;
  std::vector<NodeId> scratch;
  const NodeId root = mount_recursive(tree, frame(10), nodes, texts, sizes, std::span<const NodeId>(ids), scratch);
  EXPECT_EQ(root, first.root);
  for (std::size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(nodes[i].layout_node, ids[i]);
  // Unchanged styles: the engine's cache answers the whole pass.
  measured.clear();
  // Root and available size are the same as in the first pass, which leaves a changed style as the
  // one thing that could cause a new measure.
  ASSERT_TRUE(tree.compute_with_measure_reciclando(root, 200, 100, measure, std::nullopt));
  EXPECT_TRUE(measured.empty());

  // One changed style: that node is laid out again, the others keep theirs.
  nodes.clear();
  measured.clear();
  mount_recursive(tree, frame(50), nodes, texts, sizes, std::span<const NodeId>(ids), scratch);
  const auto out = *tree.compute_with_measure_reciclando(root, 200, 100, measure, std::nullopt);
  EXPECT_EQ(out.get(ids[2])->w, 50.0f);
  EXPECT_EQ(out.get(ids[3])->x, 50.0f) << "its sibling moved after it";
  for (const auto& [id, n] : measured) EXPECT_EQ(id, ids[2].value) << "only the changed leaf is measured again";
}

// The engine refuses nothing that mounting builds, so the refusal path is
// shown through its stop and through a reuse list naming a node that is gone.
TEST(MountDeathTest, RefusalsStop) {
  fendrix_layout::LayoutTree other;
  const NodeId foreign = *other.leaf({});
  const std::string text = fendrix_layout::display(fendrix_layout::layout_error(
      fendrix_layout::EngineError{fendrix_layout::EngineError::Kind::ChildNotInTree, foreign}));
  // EXPECT_EXIT runs the statement in a child process and matches the pattern against its stderr.
  // The id is matched as digits, since its value is up to the engine.
  EXPECT_EXIT(stop_layout("layout node", text), ::testing::ExitedWithCode(101),
              "layout node: fendrix-layout: child node [0-9]+ is not in this tree");
  // The list holds one id, made by `other`, and is given to a new and empty tree that has never
  // held that node. Mounting a single view needs one layout node, so that entry is looked up at
  // once.
  auto mount_stale = [&] {
    fendrix_layout::LayoutTree tree;
    std::vector<MountedNode<int>> nodes;
    std::unordered_map<NodeId, TextMeasure, fendrix_layout::NodeHash> texts;
    std::unordered_map<NodeId, IntrinsicSize, fendrix_layout::NodeHash> sizes;
    std::vector<NodeId> scratch;
    const std::vector<NodeId> stale = {foreign};
    mount_recursive(tree, V{}, nodes, texts, sizes, std::span<const NodeId>(stale), scratch);
    // A mount that accepted the list would arrive here and leave with 0, which the expected code
    // 101 tells apart from the stop.
    std::exit(0);
  };
  EXPECT_EXIT(mount_stale(),
      ::testing::ExitedWithCode(101), "layout reuse: listed layout node [0-9]+ is not in the tree");
}

}  // namespace
}  // namespace fendrix_compositor::render::montaje
