// Over content, GPU painters and the filter collectors over a mounted and
// laid-out tree.

#include <gtest/gtest.h>

#include "fendrix_compositor/render/capas.hpp"
#include "fendrix_compositor/render/filtros.hpp"
#include "fendrix_text/typesetter.hpp"

namespace fendrix_compositor::render {
namespace {

using V = View<int>;
namespace fl = fendrix_layout;

V boxed(float x, float y, float w, float h) {
  V v;
  v.style.position = fl::Position::Absolute;
  v.style.inset.left = fl::Dimension::length(x);
  v.style.inset.top = fl::Dimension::length(y);
  v.style.size = {fl::Dimension::length(w), fl::Dimension::length(h)};
  return v;
}

struct Laid {
  fl::LayoutTree tree;
  montaje::Mounted<int> m;
  fl::ComputedLayout layout;
  explicit Laid(std::vector<V> kids) {
    V root;
    root.style.size = {fl::Dimension::length(400), fl::Dimension::length(300)};
    m = montaje::mount(tree, std::move(root).with_children(std::move(kids)));
    layout = *tree.compute(m.root, 400, 300);
  }
};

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
  EXPECT_EQ(capas::node_extent(*l.layout.get(l.m.nodes[1].layout_node), l.m.nodes[1].rare().shadow),
            (capas::OverBox{3, 7, 117, 41}));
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
  EXPECT_EQ(over, (std::vector<PaintRect>{{6, 18, 30, 40}}));
  EXPECT_TRUE(capas::has_gpu_painter(l.m));
  EXPECT_TRUE(capas::paint_gpu(l.m, l.layout, GpuTarget{}, 640, 480));
  EXPECT_EQ(gpu, (std::vector<PaintRect>{{5, 6, 7, 8}}));
}

TEST(Collectors, FiltersSkipDropShadowsAndDescendants) {
  V outer = boxed(0, 0, 50, 50);
  outer.raro().filters = {FilterBlur{3}, FilterDropShadow{}};
  V inner = boxed(1, 1, 5, 5);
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
  EXPECT_TRUE(capas::debug_over_switch("0"));
  EXPECT_FALSE(capas::debug_over_switch("\xc3"));
}

}  // namespace
}  // namespace fendrix_compositor::render
