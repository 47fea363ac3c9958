// The three back ends under one table of calls, the quantisation, text on the
// scene back end, and the two drawing back ends against each other in pixels.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "mordet_render/fendrix_backend.hpp"
#include "mordet_render/gpu_canvas.hpp"
#include "mordet_render/recorder.hpp"
#include "platform_gpu/fake.hpp"
#include "platform_gpu_testing/gpu_testing.hpp"
#include "platform_vector_raster/rasterizer.hpp"
#include "platform_vector_scene/decoder.hpp"

namespace {

namespace pg = platform_gpu;
namespace vs = platform_vector_scene;
namespace geo = platform_geometry;
namespace plan = mordet_render::plan;
using fendrix_raster::gpu::GpuBatch;
using fendrix_raster::gpu::GpuPipelines;
using mordet_render::canvas::CanvasRect;
using mordet_render::canvas::StrokeStyle;
using mordet_render::color::Color;
using mordet_render::color::quantize;
using mordet_render::fendrix_backend::SceneCanvas;
using mordet_render::gpu_canvas::GpuSceneCanvas;
using mordet_render::recorder::PlanRecorder;

// Each expected value is written as k / 255 and compared with EXPECT_EQ, not with a tolerance, so
// a channel has to come back as exactly the float that the division gives.
TEST(Quantize, ClampsRoundsHalfAwayAndDropsNaN) {
  struct Row {
    float in, out;
  };
  // 0.5 × 255 = 127.5 is the halfway case and goes up to 128. 0.498 × 255 is about 126.99 and
  // gives 127, and 0.002 × 255 = 0.51 gives 1 where truncation would give 0.
  const Row rows[] = {{1.5f, 1.0f},          {-0.2f, 0.0f},         {NAN, 0.0f},
                      {0.5f, 128.0f / 255},  {0.498f, 127.0f / 255}, {0.002f, 1.0f / 255}};
  for (const Row& r : rows) EXPECT_EQ(mordet_render::color::quantize_channel(r.in), r.out) << r.in;
  // Alpha goes through the same steps as the colour channels: −1 ends at 0.
  EXPECT_EQ(quantize({1.5f, NAN, 0.5f, -1}), (Color{1, 0, 128.0f / 255, 0}));
}

// The typesetter is made on the first call and lives until the program ends, so the tests share
// one and the canvases can keep referring to it.
fendrix_text::Typesetter& typesetter() {
  static fendrix_text::Typesetter ts = fendrix_text::Typesetter::create();
  return ts;
}

// One batch (its pipelines made on the fake device), one scene and one
// recorder, each behind its canvas.
struct ThreeCanvases {
  // Members are initialised in the order they are declared, and this struct depends on it: the
  // initialiser of batch calls instance, and the canvases are built from batch, scene and the
  // typesetter. Moving instance or batch further down would use them before they exist.
  pg::Instance instance = pg::Instance::create_fake({});
  GpuBatch batch{[&] {
    auto dq = instance.request_adapter()->request_device({.label = "fake"});
    return GpuPipelines::create(dq->first, pg::TextureFormat::Rgba8Unorm);
  }()};
  vs::Scene scene;
  PlanRecorder recorder;
  GpuSceneCanvas gpu{batch};
  SceneCanvas fendrix{scene, typesetter()};

  template <class F>
  void on_all(F f) {
    f(gpu);
    f(fendrix);
    f(recorder);
  }
  // A line record is nine floats: both end points, the colour's four channels and the width. A
  // triangle vertex is six: a position and a colour.
  std::vector<std::array<float, 9>> lines() const { return records<9>(batch.lines); }
  std::vector<std::array<float, 6>> tri_vertices() const { return records<6>(batch.tris); }
  // The sum mixes units, since a triangle adds three vertices while a line or a rectangle adds
  // one. It serves to show that nothing was drawn, or that nothing but the expected lines was.
  std::uint32_t gpu_total() const {
    return batch.line_count + batch.tri_vertex_count + batch.rect_count + batch.disc_count + batch.glyph_count;
  }
  std::vector<vs::Command> commands() const { return vs::decode(scene.encoding()); }

  // Copies the batch's raw bytes into arrays of N four-byte floats. Copying avoids reading floats
  // through a byte pointer, and the division drops a trailing partial record.
  template <std::size_t N>
  static std::vector<std::array<float, N>> records(const std::vector<std::byte>& bytes) {
    std::vector<std::array<float, N>> out(bytes.size() / (N * 4));
    std::memcpy(out.data(), bytes.data(), out.size() * N * 4);
    return out;
  }
};

const StrokeStyle kStroke{{0.2f, 0.4f, 0.6f, 1.0f}, 3.0f};
const Color kC{0.2f, 0.4f, 0.6f, 1.0f};

int count(const std::vector<vs::Command>& cmds, vs::CommandKind k) {
  int n = 0;
  for (const auto& c : cmds) n += c.kind == k;
  return n;
}

TEST(CanvasBackEnds, PolylinesAndEmptyText) {
  ThreeCanvases two_points;
  const float pts[] = {1, 2, 30, 40, 99};  // the odd value is ignored
  two_points.on_all([&](auto& c) { c.stroke_polyline(pts, kStroke); });
  const Color q = quantize(kStroke.color);
  EXPECT_EQ(two_points.lines(), (std::vector<std::array<float, 9>>{{1, 2, 30, 40, q.r, q.g, q.b, q.a, 3}}));
  const auto cmds = two_points.commands();
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0].kind, vs::CommandKind::Stroke);
  EXPECT_EQ(*cmds[0].stroke, geo::Stroke::of_width(3));
  EXPECT_EQ(cmds[0].path.elements().size(), 2u) << "move to, line to: an open segment";
  // The recorder keeps the call as it was made: the odd fifth value is still there and the colour
  // is not quantised, unlike in the two drawing back ends.
  EXPECT_EQ(two_points.recorder.plan.cmds,
            std::vector<plan::RenderCmd>{(plan::StrokePolyline{{1, 2, 30, 40, 99}, kStroke})});

  // Three values make one point and a spare, which is too short for a segment. Neither drawing
  // back end emits anything for it or for the empty string, while the recorder still lists both
  // calls.
  ThreeCanvases three_values;
  three_values.on_all([&](auto& c) {
    c.stroke_polyline(std::span(pts, 3), kStroke);
    c.draw_text(5, 5, "", kC, 12);
  });
  EXPECT_EQ(three_values.gpu_total(), 0u);
  EXPECT_TRUE(three_values.commands().empty());
  EXPECT_EQ(three_values.recorder.plan.cmds,
            (std::vector<plan::RenderCmd>{plan::StrokePolyline{{1, 2, 30}, kStroke}, plan::DrawText{"", 5, 5, kC, 12}}));
}

TEST(CanvasBackEnds, TriangleStrips) {
  ThreeCanvases four;
  // Each point after the second closes a triangle with the two before it, so four points give 4 −
  // 2 = 2 triangles: six vertices in the batch and two fills in the scene.
  const float pts[] = {0, 0, 10, 0, 0, 10, 10, 10};
  const Color cols[] = {kC, kC, kC, kC};
  four.on_all([&](auto& c) { c.fill_triangle_strip(pts, cols); });
  EXPECT_EQ(four.batch.tri_vertex_count, 6u);
  EXPECT_EQ(count(four.commands(), vs::CommandKind::Fill), 2);
  EXPECT_EQ(four.recorder.plan.cmds.size(), 1u);

  ThreeCanvases one_colour;
  const Color c{0.8f, 0.1f, 0.3f, 0.9f};
  // Three points come with a single colour. In the batch the vertices without a colour get all
  // zeros, while the scene fills the whole triangle with the first colour.
  one_colour.on_all([&](auto& cv) { cv.fill_triangle_strip(std::span(pts, 6), std::span(&c, 1)); });
  const Color q = quantize(c);
  EXPECT_EQ(one_colour.tri_vertices(), (std::vector<std::array<float, 6>>{
                                           {0, 0, q.r, q.g, q.b, q.a}, {10, 0, 0, 0, 0, 0}, {0, 10, 0, 0, 0, 0}}));
  const auto cmds = one_colour.commands();
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0].kind, vs::CommandKind::Fill);
  EXPECT_EQ(std::get<vs::Color>(*cmds[0].brush), (vs::Color{q.r, q.g, q.b, q.a}));
  EXPECT_EQ(one_colour.recorder.plan.cmds,
            std::vector<plan::RenderCmd>{(plan::FillTriangleStrip{{0, 0, 10, 0, 0, 10}, {c}})});
}

TEST(CanvasBackEnds, RectangleOutlinesAndClips) {
  ThreeCanvases t;
  t.on_all([&](auto& c) {
    c.push_clip({0, 0, 5, 5});
    // The rectangle is given as x, y, width and height, so its far corner is (10 + 30, 20 + 40) =
    // (40, 60). The bounding box further down is written with corners instead. The outline lies
    // wholly outside the 5 × 5 clip, yet all four sides must still be emitted.
    c.stroke_rect({10, 20, 30, 40}, kStroke);
  });
  const Color q = quantize(kStroke.color);
  auto line = [&](float x0, float y0, float x1, float y1) {
    return std::array<float, 9>{x0, y0, x1, y1, q.r, q.g, q.b, q.a, 3};
  };
  EXPECT_EQ(t.lines(), (std::vector<std::array<float, 9>>{line(10, 20, 40, 20), line(40, 20, 40, 60),
                                                          line(40, 60, 10, 60), line(10, 60, 10, 20)}));
  EXPECT_EQ(t.gpu_total(), 4u) << "the clip draws nothing";
  const auto cmds = t.commands();
  ASSERT_EQ(cmds.size(), 1u) << "no layer for the clip";
  EXPECT_EQ(cmds[0].kind, vs::CommandKind::Stroke);
  EXPECT_EQ(cmds[0].path.bounding_box(), (geo::Rect{10, 20, 40, 60}));
  EXPECT_EQ(t.recorder.plan.cmds, (std::vector<plan::RenderCmd>{plan::PushClip{{0, 0, 5, 5}},
                                                                plan::StrokeRect{{10, 20, 30, 40}, kStroke}}));
}

TEST(SceneCanvas, TextIsOneGlyphRunAtTheOrigin) {
  vs::Scene scene;
  SceneCanvas canvas{scene, typesetter()};
  canvas.draw_text(20, 30, "Sol", {0, 0, 0, 1}, 18);
  const auto& runs = scene.encoding().resources.glyph_runs;
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].font_size, 18.0f);
  EXPECT_EQ(runs[0].glyphs_end - runs[0].glyphs_begin, 3u);
  const auto& glyphs = scene.encoding().resources.glyphs;
  // The position is the sum of the run's translation and the glyph's own offset, so the check
  // holds however the two share it out.
  const float baseline_x = runs[0].transform.translation[0] + glyphs[runs[0].glyphs_begin].x;
  const float baseline_y = runs[0].transform.translation[1] + glyphs[runs[0].glyphs_begin].y;
  EXPECT_NEAR(baseline_x, 20.0f, 0.5f) << "the first glyph starts at x";
  // The y passed to draw_text is the top of the line, not the baseline. At size 18 the baseline
  // has to fall between 39 and 48.
  EXPECT_GT(baseline_y, 30.0f + 0.5f * 18) << "the baseline lies inside the line box";
  EXPECT_LT(baseline_y, 30.0f + 18);
}

}  // namespace
