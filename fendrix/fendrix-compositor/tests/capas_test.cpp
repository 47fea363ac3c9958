// Over content, GPU painters and the filter collectors over a mounted and
// laid-out tree.

#include <gtest/gtest.h>

#include "fendrix_compositor/render/capas.hpp"
#include "fendrix_compositor/render/filtros.hpp"
#include "fendrix_text/typesetter.hpp"
#include "platform_vector_scene/decoder.hpp"
#include "support/arbol.hpp"

namespace fendrix_compositor::render {
namespace {

using prueba::boxed;
using prueba::Laid;
using prueba::V;

// Checks what is drawn above the normal content, using small trees of absolutely placed boxes. The
// bounding box of over content tells how large an area it needs; the over painters and over layers
// are then painted shifted by an offset, whereas GPU painters receive unshifted rectangles.
// Separate collectors walk the same tree for filter and backdrop blur passes. Expected indices are
// in preorder, with the root as node 0 and the first child as node 1.
TEST(OverBox, NothingWithoutOverContent) {
  std::vector<V> kids;
  kids.push_back(boxed(0, 0, 10, 10));
  Laid l(std::move(kids));
  EXPECT_FALSE(capas::over_bbox(l.m, l.layout));
  EXPECT_FALSE(capas::has_over_painter(l.m));
}

TEST(OverBox, ShadowReachAndMargin) {
  std::vector<V> kids;
  kids.push_back(boxed(10, 10, 100, 20).paint_over([](auto&, auto&, PaintRect) {}).shadow(Shadow{{0, 0, 0, 1}, 2, {0, 4}, 1}));
  Laid l(std::move(kids));
  // The box spans (10, 10) to (110, 30). The shadow reaches 7 beyond it on each side and is moved
  // 4 down: 10 - 7 = 3, 10 - 7 + 4 = 7, 110 + 7 = 117 and 30 + 7 + 4 = 41.
  EXPECT_EQ(capas::node_extent(*l.layout.get(l.m.nodes[1].layout_node), l.m.nodes[1].rare().shadow),
            (capas::OverBox{3, 7, 117, 41}));
  // A margin of 8 goes around that extent, so 3 becomes -5 and 117 becomes 125. The result is not
  // clamped to the window.
  EXPECT_EQ(capas::over_bbox(l.m, l.layout), (capas::OverBox{-5, -1, 125, 49}));
  EXPECT_TRUE(capas::has_over_painter(l.m));
}

TEST(OverBox, OverLayerSubtreesCountWhole) {
  V layer = boxed(50, 50, 20, 20);
  layer.over_layer = true;
  std::vector<V> inner;
  inner.push_back(boxed(100, 100, 30, 30));  // overflows its parent
  layer = std::move(layer).with_children(std::move(inner));
  std::vector<V> kids;
  kids.push_back(std::move(layer));
  Laid l(std::move(kids));
  // The child lies at 50 + 100 = 150 and ends at 180, which with the margin of 8 gives 188. It is
  // not marked as an over layer itself but counts because its ancestor is.
  EXPECT_EQ(capas::over_bbox(l.m, l.layout), (capas::OverBox{42, 42, 188, 188}));
}

TEST(OverPainters, OffsetRectanglesAndGpuTargets) {
  std::vector<PaintRect> over, gpu;
  std::vector<V> kids;
  kids.push_back(boxed(10, 20, 30, 40).paint_over([&](auto&, auto&, PaintRect r) { over.push_back(r); }));
  kids.push_back(boxed(5, 6, 7, 8).gpu_paint_with([&](const GpuTarget&, PaintRect r, std::uint32_t w, std::uint32_t h) {
    gpu.push_back(r);
    EXPECT_EQ(w, 640u);
    EXPECT_EQ(h, 480u);
  }));
  Laid l(std::move(kids));
  platform_vector_scene::Scene scene;
  fendrix_text::Typesetter ts;
  EXPECT_TRUE(capas::paint_over_at(scene, l.m, l.layout, ts, 4, 2));
  // The offset (4, 2) is subtracted from the layout position: 10 - 4 = 6 and 20 - 2 = 18. The size
  // is unchanged.
  EXPECT_EQ(over, (std::vector<PaintRect>{{6, 18, 30, 40}}));
  EXPECT_TRUE(capas::has_gpu_painter(l.m));
  EXPECT_TRUE(capas::paint_gpu(l.m, l.layout, GpuTarget{}, 640, 480));
  EXPECT_EQ(gpu, (std::vector<PaintRect>{{5, 6, 7, 8}}));
}

// What the over-layer pass writes to its log.
std::string logged(const Laid& l, platform_vector_scene::Scene& scene, bool& painted) {
  std::FILE* log = std::tmpfile();
  fendrix_text::Typesetter ts;
  painted = capas::paint_over_layers_logged(scene, l.m, l.layout, ts, std::nullopt, std::nullopt, 4, 2, log);
  // The position after writing equals the log's length, so it has to be read before the rewind.
  std::string out(std::size_t(std::ftell(log)), '\0');
  std::rewind(log);
  out.resize(std::fread(out.data(), 1, out.size(), log));
  std::fclose(log);
  return out;
}

V over_box(float x, float y, float w, float h) {
  V v = boxed(x, y, w, h);
  v.over_layer = true;
  // The fill makes each over box leave one command in the scene, which the offset check later
  // counts.
  v.background = platform_vector_scene::Color{1, 0, 0, 1};
  return v;
}

TEST(OverLayers, SubtreesLinesAndOffsets) {
  platform_vector_scene::Scene scene;
  bool painted = true;
  std::vector<V> none;
  none.push_back(boxed(0, 0, 5, 5));
  // The two nodes are the root and its plain child. This run leaves no fill in the scene, which
  // matters because the next run paints into the same one.
  EXPECT_EQ(logged(Laid(std::move(none)), scene, painted), "[over] total capas over pintadas: 0 (nodos=2)\n");
  EXPECT_FALSE(painted);

  // Two subtrees; the first holds a nested over layer and a custom painter.
  std::vector<PaintRect> seen;
  V first = over_box(10, 10, 100, 20);
  std::vector<V> in;
  in.push_back(over_box(1, 1, 5, 5));
  in.push_back(boxed(2, 3, 4, 5).paint_with([&](auto&, auto&, PaintRect r) { seen.push_back(r); }));
  first = std::move(first).with_children(std::move(in));
  std::vector<V> kids;
  kids.push_back(std::move(first));
  kids.push_back(over_box(0, 200, 8, 8));
  const Laid l(std::move(kids));
  // subtree_end is exclusive: nodes 1 to 3 belong to the first layer. The nested layer at index 2
  // is painted within that subtree and so gets no line and no place in the total.
  EXPECT_EQ(logged(l, scene, painted),
            "[over] capa #0 idx=1 subtree_end=4 rect=Some(Rect { x: 10.0, y: 10.0, w: 100.0, h: 20.0 })\n"
            "[over] capa #1 idx=4 subtree_end=5 rect=Some(Rect { x: 0.0, y: 200.0, w: 8.0, h: 8.0 })\n"
            "[over] total capas over pintadas: 2 (nodos=5)\n");
  EXPECT_TRUE(painted);
  EXPECT_EQ(seen, (std::vector<PaintRect>{{12, 13, 4, 5}})) << "the layout rectangle, without the offset";
  // Three fills, the nested layer's included, each moved by the offset.
  std::vector<platform_geometry::Point> corners;
  for (const auto& c : platform_vector_scene::decode(scene.encoding())) {
    if (c.kind == platform_vector_scene::CommandKind::Fill) {
      // The offset may sit in the command's transform rather than in the path, so the corner is
      // taken after applying it.
      const auto b = c.transform.transform_rect_bbox(c.path.bounding_box());
      corners.push_back({b.x0, b.y0});
    }
  }
  // In paint order: 10 - 4 and 10 - 2, then the nested box at 11 - 4 and 11 - 2, then 0 - 4 and
  // 200 - 2.
  EXPECT_EQ(corners, (std::vector<platform_geometry::Point>{{6, 8}, {7, 9}, {-4, 198}}));
  EXPECT_EQ(capas::debug_rect(std::nullopt), "None");
}

TEST(Collectors, FiltersSkipDropShadowsAndDescendants) {
  V outer = boxed(0, 0, 50, 50);
  // The blur becomes a pass of its own; the drop shadow in the same list does not.
  outer.raro().filters = {FilterBlur{3}, FilterDropShadow{}};
  V inner = boxed(1, 1, 5, 5);
  // Not collected, because the filtered ancestor's pass already covers this subtree. The backdrop
  // blur on the same node is still collected, so the two collectors treat nesting differently.
  inner.raro().filters = {FilterBlur{9}};
  inner.raro().backdrop_blur = 2.0f;
  std::vector<V> in;
  in.push_back(std::move(inner));
  outer = std::move(outer).with_children(std::move(in));
  V glass = boxed(100, 0, 10, 10);
  glass.raro().backdrop_blur = 6.0f;
  std::vector<V> kids;
  kids.push_back(std::move(outer));
  kids.push_back(std::move(glass));
  Laid l(std::move(kids));
  const auto passes = pintado::collect_filters(l.m, l.layout);
  ASSERT_EQ(passes.size(), 1u);
  EXPECT_EQ(std::get<FilterBlur>(passes[0].op).std_dev, 3.0f);
  EXPECT_EQ(passes[0].w, 50.0f);
  const auto blurs = pintado::collect_backdrop_blurs(l.m, l.layout);
  EXPECT_EQ(blurs, (std::vector<pintado::BackdropBlur>{{1, 1, 5, 5, 2}, {100, 0, 10, 10, 6}}));
}

TEST(Collectors, DebugOverSwitch) {
  EXPECT_FALSE(capas::debug_over_switch(nullptr));
  EXPECT_TRUE(capas::debug_over_switch(""));
  // Being set is what counts, not the number: 0 switches it on too. A lone 0xc3 byte, which is
  // incomplete UTF-8, leaves it off.
  EXPECT_TRUE(capas::debug_over_switch("0"));
  EXPECT_FALSE(capas::debug_over_switch("\xc3"));
}

}  // namespace
}  // namespace fendrix_compositor::render
