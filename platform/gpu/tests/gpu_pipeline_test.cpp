// Shaders, bind groups, pipelines and passes on lavapipe with 64 × 64 targets
// read back (under the validation watch, synchronisation validation on), the
// validation table on the fake and on Vulkan, and the fake's pass log.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "platform_gpu/fake.hpp"
#include "platform_gpu/gpu.hpp"
#include "platform_gpu_testing/gpu_testing.hpp"

#include "platform_gpu_tests_shaders/fullscreen.vert.h"
#include "platform_gpu_tests_shaders/iota.comp.h"
#include "platform_gpu_tests_shaders/pos.vert.h"
#include "platform_gpu_tests_shaders/rects.vert.h"
#include "platform_gpu_tests_shaders/sample_texture.frag.h"
#include "platform_gpu_tests_shaders/uniform_color.frag.h"
#include "platform_gpu_tests_shaders/varying_color.frag.h"
#include "platform_gpu_tests_shaders/write_image.comp.h"

namespace {

using namespace platform_gpu;

// An RGBA8 row of this width is 64 * 4 = 256 bytes, just the row alignment of texture copies. The
// direct copy in RenderThenSampleThenCopyNeedsNoManualBarrier relies on that.
constexpr std::uint32_t N = 64;  // target side

// Takes the array by reference so that its length K is deduced and can't disagree with the data.
// The span doesn't own the words, so the array has to stay alive while the module is created.
template <std::size_t K>
ShaderEntry entry(const char* name, ShaderStage stage, const std::uint32_t (&words)[K]) {
  return {name, stage, std::span<const std::uint32_t>(words, K)};
}

// Puts the entry points of both render stages and compute into one module; pipelines pick theirs
// by the names given here, so renaming one means changing its users too.
ShaderModule shaders(const Device& d) {
  return d.create_shader_module(
      {"test-shaders",
       {entry("fullscreen", ShaderStage::Vertex, platform_gpu_tests_fullscreen_vert),
        entry("pos", ShaderStage::Vertex, platform_gpu_tests_pos_vert),
        entry("rects", ShaderStage::Vertex, platform_gpu_tests_rects_vert),
        entry("uniform_color", ShaderStage::Fragment, platform_gpu_tests_uniform_color_frag),
        entry("varying_color", ShaderStage::Fragment, platform_gpu_tests_varying_color_frag),
        entry("sample_texture", ShaderStage::Fragment, platform_gpu_tests_sample_texture_frag),
        entry("iota", ShaderStage::Compute, platform_gpu_tests_iota_comp),
        entry("write_image", ShaderStage::Compute, platform_gpu_tests_write_image_comp)}});
}

// Channels are int, since bytes would print as characters in a failure message.
struct Rgba {
  int r, g, b, a;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};
// googletest uses this to print both sides of a failed comparison.
std::ostream& operator<<(std::ostream& o, const Rgba& c) {
  return o << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Everything a test draws with: a device, its shaders and the usual layouts.
struct Rig {
  Device device;
  Queue queue;
  ShaderModule module;
  // color_bgl has a uniform buffer at binding 0; sample_bgl has a texture at 0 and a sampler at 1.
  // The fragment shaders used with them have to agree with these numbers.
  BindGroupLayout color_bgl, sample_bgl;
  PipelineLayout color_pl, sample_pl, empty_pl;

  // The body works on the members, as the parameters have been moved from. Bind group layouts come
  // before the pipeline layouts that point to them.
  explicit Rig(Device d, Queue q) : device(std::move(d)), queue(std::move(q)) {
    module = shaders(device);
    color_bgl = device.create_bind_group_layout(
        {"color-bgl", {{0, {ShaderStages::FRAGMENT}, BufferBindingLayout{}}}});
    sample_bgl = device.create_bind_group_layout(
        {"sample-bgl",
         {{0, {ShaderStages::FRAGMENT}, TextureBindingLayout{}}, {1, {ShaderStages::FRAGMENT}, SamplerBindingLayout{}}}});
    color_pl = device.create_pipeline_layout({"color-pl", {&color_bgl}});
    sample_pl = device.create_pipeline_layout({"sample-pl", {&sample_bgl}});
    empty_pl = device.create_pipeline_layout({"empty-pl", {}});
  }

  // RENDER_ATTACHMENT is always included, but `extra_usage` replaces the default COPY_SRC. A
  // target made with another usage can't be read back unless COPY_SRC is passed along.
  Texture target(TextureFormat f = TextureFormat::Rgba8Unorm, std::uint32_t samples = 1, std::string label = "target",
                 std::uint32_t extra_usage = TextureUsages::COPY_SRC) const {
    return device.create_texture({label, {N, N, 1}, 1, samples, TextureDimension::D2, f,
                                  {TextureUsages::RENDER_ATTACHMENT | extra_usage}, {}});
  }

  // The format and sample count must equal those of the pass the pipeline is used in; two cases of
  // the validation table break this on purpose. Without `blend` the shader's colour replaces the
  // target's.
  RenderPipeline pipeline(std::string label, const char* vs, const char* fs, const PipelineLayout& layout,
                          std::vector<VertexBufferLayout> buffers = {}, TextureFormat f = TextureFormat::Rgba8Unorm,
                          std::uint32_t samples = 1, std::optional<BlendState> blend = std::nullopt) const {
    RenderPipelineDescriptor d;
    d.label = std::move(label);
    d.layout = &layout;
    d.vertex = {&module, vs, std::move(buffers)};
    d.multisample.count = samples;
    d.fragment = FragmentState{&module, fs, {ColorTargetState{f, blend, {}}}};
    return device.create_render_pipeline(d);
  }

  // The buffer is 512 bytes, so the 16-byte colour fits at offset 0 and at 256, the next aligned
  // one. The validation table passes 16 to provoke the alignment error. The local buffer handle
  // goes at the return, so the bind group has to keep the buffer alive.
  BindGroup color_group(const std::array<float, 4>& c, std::uint64_t offset = 0, std::string label = "color-bg") const {
    Buffer u = device.create_buffer({"color-u", 512, {BufferUsages::UNIFORM | BufferUsages::COPY_DST}, false});
    // The queue's write isn't const while this method is. The colour is staged and reaches the
    // buffer with the next submit, which is normally that of the drawing itself.
    const_cast<Queue&>(queue).write_buffer(u, offset, std::as_bytes(std::span(c)));
    return device.create_bind_group({label, &color_bgl, {{0, BufferBinding{&u, offset, 16}}}});
  }

  Buffer vertices(const std::vector<float>& v, std::uint32_t usage = BufferUsages::VERTEX) const {
    // Sized in bytes at 4 per float, so two floats of position take 8, the stride of kPositions.
    Buffer b = device.create_buffer({"vertices", v.size() * 4, {usage | BufferUsages::COPY_DST}, false});
    const_cast<Queue&>(queue).write_buffer(b, 0, std::as_bytes(std::span(v)));
    return b;
  }

  std::vector<std::uint8_t> read(const Texture& t) {
    return platform_gpu_testing::read_texture(device, queue, t);
  }
};

// Expects tightly packed RGBA8 rows of N pixels, as `read` returns them for a target: (1, 2)
// starts at byte (2 * 64 + 1) * 4 = 516. Wider textures need their own indexing.
Rgba at(const std::vector<std::uint8_t>& px, std::uint32_t x, std::uint32_t y) {
  const std::size_t i = (std::size_t{y} * N + x) * 4;
  return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

// The reason for a nullopt has already been recorded by lavapipe(), so callers just stop.
std::optional<Rig> lavapipe_rig() {
  auto g = platform_gpu_testing::lavapipe();
  if (!g) return std::nullopt;
  return Rig(g->device, g->queue);
}

// The instance is made on the first call and kept for the whole process; each call opens a new
// device on it.
Rig fake_rig() {
  static Instance inst = Instance::create_fake({});
  auto dq = inst.request_adapter()->request_device({.label = "fake"});
  return Rig(dq->first, dq->second);
}

constexpr Color kBlack{0, 0, 0, 1};
// One pair of floats per vertex, 8 bytes apart, read at shader location 0.
const VertexBufferLayout kPositions{8, VertexStepMode::Vertex, {{VertexFormat::Float32x2, 0, 0}}};

// Clears to black and draws `draw` in one pass into a 64 × 64 target.
void one_pass(Rig& r, const Texture& target, const RenderPipeline& p, const BindGroup* g,
              const std::function<void(RenderPass&)>& draw, Color clear = kBlack) {
  TextureView v = target.create_view();
  CommandEncoder e = r.device.create_command_encoder("one-pass");
  {
    // The inner block ends the pass when `pass` goes out of scope, which must happen before the
    // encoder is finished.
    RenderPass pass = e.begin_render_pass({"pass", {{&v, nullptr, LoadOp::clear_to(clear), StoreOp::Store}}, {}});
    pass.set_pipeline(p);
    // Null is for pipelines whose layout has no bind groups, such as those made with empty_pl.
    if (g) pass.set_bind_group(0, *g);
    draw(pass);
  }
  // Uniforms and vertices written earlier are still staged, and this submit delivers them ahead of
  // the pass.
  r.queue.submit({e.finish()});
}

TEST(GpuPipelines, FullScreenTriangleFillsExactly) {
  auto r = lavapipe_rig();
  ASSERT_TRUE(r);
  Texture t = r->target();
  RenderPipeline p = r->pipeline("fill", "fullscreen", "uniform_color", r->color_pl);
  // The channels are multiples of 1/255, so no rounding tolerance is needed: 0.2 * 255 = 51, 0.4
  // gives 102 and 0.6 gives 153.
  BindGroup g = r->color_group({0.2f, 0.4f, 0.6f, 1.0f});
  one_pass(*r, t, p, &g, [](RenderPass& pass) { pass.draw(3); });
  const auto px = r->read(t);
  for (std::uint32_t y = 0; y < N; ++y) {
    for (std::uint32_t x = 0; x < N; ++x) ASSERT_EQ(at(px, x, y), (Rgba{51, 102, 153, 255})) << x << "," << y;
  }
}

TEST(GpuPipelines, ClipSpaceYPointsUpAndViewportConfines) {
  auto r = lavapipe_rig();
  ASSERT_TRUE(r);
  RenderPipeline p = r->pipeline("upper", "pos", "uniform_color", r->color_pl, {kPositions});
  BindGroup white = r->color_group({1, 1, 1, 1});
  // A triangle covering the upper half of clip space (y from 0 to 1).
  Buffer upper = r->vertices({-1, 0, 3, 0, -1, 2});
  Texture t = r->target();
  // The triangle's sloping edge passes through (1, 1), so it covers the whole upper half and row
  // 32 is a clean border. With y pointing down, the lower rows would be white.
  one_pass(*r, t, p, &white, [&](RenderPass& pass) {
    pass.set_vertex_buffer(0, upper);
    pass.draw(3);
  });
  auto px = r->read(t);
  for (std::uint32_t y = 0; y < N; ++y) {
    EXPECT_EQ(at(px, 20, y).r, y < 32 ? 255 : 0) << "row " << y;
  }
  // The whole target drawn through a viewport over its right half.
  Buffer all = r->vertices({-1, -1, 3, -1, -1, 3});
  Texture t2 = r->target();
  // The viewport maps clip x from -1 to 1 onto columns 32 to 63. The triangle covers the full clip
  // area, so columns left of 32 stay black through the viewport alone.
  one_pass(*r, t2, p, &white, [&](RenderPass& pass) {
    pass.set_viewport(32, 0, 32, 64, 0, 1);
    pass.set_vertex_buffer(0, all);
    pass.draw(3);
  });
  px = r->read(t2);
  for (std::uint32_t x = 0; x < N; ++x) EXPECT_EQ(at(px, x, 10).r, x >= 32 ? 255 : 0) << "column " << x;
}

// A viewport may reach beyond the attachment and keeps its scale: (−50, 0,
// 300, 200) on an 800-wide target draws columns 0–249 of rows 0–199; one of
// width 0 draws nothing.
TEST(GpuPipelines, ViewportBeyondTheAttachment) {
  auto r = lavapipe_rig();
  ASSERT_TRUE(r);
  RenderPipeline p = r->pipeline("left-half", "pos", "uniform_color", r->color_pl, {kPositions});
  BindGroup white = r->color_group({1, 1, 1, 1});
  // The left half of clip space: x from −1 to 0, so columns −50 … 99 of the viewport.
  Buffer left = r->vertices({-1, -1, 0, -1, 0, 1, -1, -1, 0, 1, -1, 1});
  const Texture wide = r->device.create_texture({"wide", {800, 300, 1}, 1, 1, TextureDimension::D2,
                                                 TextureFormat::Rgba8Unorm,
                                                 {TextureUsages::RENDER_ATTACHMENT | TextureUsages::COPY_SRC}, {}});
  Buffer all = r->vertices({-1, -1, 3, -1, -1, 3});
  // Each call clears the texture again, so the three draws can't affect each other. The result has
  // rows of 800 * 4 = 3200 bytes, as read_texture has already removed the padding.
  const auto draw = [&](float x, float w, const Buffer& shape, std::uint32_t count) {
    TextureView v = wide.create_view();
    CommandEncoder e = r->device.create_command_encoder("viewport");
    {
      RenderPass pass = e.begin_render_pass({"pass", {{&v, nullptr, LoadOp::clear_to(kBlack), StoreOp::Store}}, {}});
      pass.set_pipeline(p);
      pass.set_bind_group(0, white);
      pass.set_viewport(x, 0, w, 200, 0, 1);
      pass.set_vertex_buffer(0, shape);
      pass.draw(count);
    }
    r->queue.submit({e.finish()});
    return platform_gpu_testing::read_texture(r->device, r->queue, wide);
  };
  // The viewport's right end is at -50 + 300 = 250, so column 249 is the last one drawn.
  const auto full = draw(-50, 300, all, 3);
  for (const std::uint32_t x : {0u, 249u}) EXPECT_EQ(full[(std::size_t{100} * 800 + x) * 4], 255) << "column " << x;
  EXPECT_EQ(full[(std::size_t{100} * 800 + 250) * 4], 0) << "column 250";
  // Tells a kept scale from a clamped viewport. Clip x = 0 belongs at -50 + 150 = 100; if the
  // viewport were cut to columns 0 to 249, the middle would move to 125 and column 100 would turn
  // white.
  const auto px = draw(-50, 300, left, 6);
  const auto at_w = [&](std::uint32_t x, std::uint32_t y) { return px[(std::size_t{y} * 800 + x) * 4]; };
  for (const std::uint32_t x : {0u, 50u, 99u}) EXPECT_EQ(at_w(x, 100), 255) << "column " << x;
  // Column 249 is inside the viewport but in its empty right half; 250 and 600 are outside it.
  for (const std::uint32_t x : {100u, 249u, 250u, 600u}) EXPECT_EQ(at_w(x, 100), 0) << "column " << x;
  EXPECT_EQ(at_w(10, 199), 255);
  EXPECT_EQ(at_w(10, 200), 0) << "below the viewport";
  const auto none = draw(100, 0, all, 3);
  // On black, one byte in four is 255, the alpha: 240000 of 960000. A single white pixel would
  // raise the count.
  EXPECT_EQ(std::count(none.begin(), none.end(), std::uint8_t{255}), static_cast<long>(none.size() / 4))
      << "a zero-width viewport draws nothing (only the alpha channel is 255)";
}

TEST(GpuPipelines, MultisampledEdgeResolvedInThePass) {
  auto r = lavapipe_rig();
  ASSERT_TRUE(r);
  // No usage beyond render attachment: the samples are never read, since the pass resolves them
  // into `resolved`.
  Texture msaa = r->target(TextureFormat::Rgba8Unorm, 4, "msaa", 0);
  Texture resolved = r->target();
  RenderPipeline p = r->pipeline("msaa", "pos", "uniform_color", r->color_pl, {kPositions}, TextureFormat::Rgba8Unorm, 4);
  BindGroup white = r->color_group({1, 1, 1, 1});
  // Turns pixels into clip coordinates: 40 / 64 * 2 - 1 = 0.25. The left edge cuts pixel 10 in the
  // middle, while the right edge lies on a pixel border.
  const float x0 = 10.5f / N * 2 - 1, x1 = 40.0f / N * 2 - 1;  // left edge at pixel 10.5
  Buffer rect = r->vertices({x0, -1, x1, -1, x1, 1, x0, -1, x1, 1, x0, 1});
  TextureView mv = msaa.create_view(), rv = resolved.create_view();
  CommandEncoder e = r->device.create_command_encoder();
  {
    // The resolved image is what is kept, so the 4-sample contents may be discarded when the pass
    // ends.
    RenderPass pass = e.begin_render_pass({"msaa", {{&mv, &rv, LoadOp::clear_to(kBlack), StoreOp::Discard}}, {}});
    pass.set_pipeline(p);
    pass.set_bind_group(0, white);
    pass.set_vertex_buffer(0, rect);
    pass.draw(6);
  }
  r->queue.submit({e.finish()});
  const auto px = r->read(resolved);
  EXPECT_EQ(at(px, 9, 30), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(at(px, 11, 30), (Rgba{255, 255, 255, 255}));
  const Rgba mid = at(px, 10, 30);
  EXPECT_GT(mid.r, 0);
  EXPECT_LT(mid.r, 255);
  // With 4 samples the possible greys are about 64, 128 and 191. The tolerance accepts any of
  // them, so the test doesn't depend on where the driver puts its samples.
  EXPECT_NEAR(mid.r, 128, 64) << "about half of the samples";
}

TEST(GpuPipelines, ScissorKeepsTheClearOutside) {
  auto r = lavapipe_rig();
  ASSERT_TRUE(r);
  Texture t = r->target();
  RenderPipeline p = r->pipeline("fill", "fullscreen", "uniform_color", r->color_pl);
  BindGroup g = r->color_group({1, 1, 1, 1});
  one_pass(*r, t, p, &g, [](RenderPass& pass) {
    // The scissor limits drawing to columns and rows 8 to 23 but not the clear, which happens as
    // the pass begins and fills the whole target blue.
    pass.set_scissor_rect(8, 8, 16, 16);
    pass.draw(3);
  }, Color{0, 0, 1, 1});
  const auto px = r->read(t);
  for (std::uint32_t y = 0; y < N; ++y) {
    for (std::uint32_t x = 0; x < N; ++x) {
      const bool in = x >= 8 && x < 24 && y >= 8 && y < 24;
      ASSERT_EQ(at(px, x, y), in ? (Rgba{255, 255, 255, 255}) : (Rgba{0, 0, 255, 255})) << x << "," << y;
    }
  }
}

TEST(GpuPipelines, AlphaBlendOverOpaqueBlue) {
  auto r = lavapipe_rig();
  ASSERT_TRUE(r);
  Texture t = r->target();
  // Without the blend state the red would simply replace the blue and give 255 in the red channel.
  RenderPipeline p = r->pipeline("blend", "fullscreen", "uniform_color", r->color_pl, {}, TextureFormat::Rgba8Unorm, 1,
                                 BlendState::alpha_blending());
  BindGroup g = r->color_group({1, 0, 0, 0.5f});
  one_pass(*r, t, p, &g, [](RenderPass& pass) { pass.draw(3); }, Color{0, 0, 1, 1});
  const Rgba c = at(r->read(t), 30, 30);
  // Colour 1·0.5 + 0 and 0 + 1·0.5; alpha 0.5 + 1·0.5: (128, 0, 128, 255) ± 1.
  EXPECT_NEAR(c.r, 128, 1);
  EXPECT_EQ(c.g, 0);
  EXPECT_NEAR(c.b, 128, 1);
  EXPECT_EQ(c.a, 255);
}

TEST(GpuPipelines, InstancedAndIndexedDrawsLandWherePlaced) {
  auto r = lavapipe_rig();
  ASSERT_TRUE(r);
  // One record per instance: the rectangle in the first 16 bytes, its colour in the next 16, which
  // gives the stride of 32.
  const VertexBufferLayout instances{32, VertexStepMode::Instance,
                                     {{VertexFormat::Float32x4, 0, 0}, {VertexFormat::Float32x4, 16, 1}}};
  RenderPipeline p = r->pipeline("rects", "rects", "varying_color", r->empty_pl, {instances});
  // Three rectangles of 16 × 16 pixels: clip (x, y, w, h) with y up.
  auto clip = [](float px, float py) { return std::pair<float, float>{px / N * 2 - 1, 1 - py / N * 2}; };
  std::vector<float> records;
  const std::array<std::array<float, 3>, 3> places{{{0, 0, 1}, {32, 16, 2}, {16, 48, 3}}};
  for (const auto& [x, y, k] : places) {
    // Adding 16 takes the bottom edge, because the rectangle grows upwards from its corner. For
    // (32, 16) this is pixel (32, 32), clip (0, 0), and 0.5 of clip space is 16 pixels: columns 32
    // to 47, rows 16 to 31.
    auto [cx, cy] = clip(x, y + 16);
    records.insert(records.end(), {cx, cy, 0.5f, 0.5f, k == 1 ? 1.f : 0.f, k == 2 ? 1.f : 0.f, k == 3 ? 1.f : 0.f, 1});
  }
  Buffer inst = r->vertices(records);
  Texture t = r->target();
  one_pass(*r, t, p, nullptr, [&](RenderPass& pass) {
    pass.set_vertex_buffer(0, inst);
    // Six vertices for each of three instances. The bound buffer steps per instance, so the
    // corners have to come from the vertex index.
    pass.draw(6, 3);
  });
  auto px = r->read(t);
  EXPECT_EQ(at(px, 8, 8), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(at(px, 40, 24), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(at(px, 24, 56), (Rgba{0, 0, 255, 255}));
  // These last two probes lie between the rectangles: one above the green one, one just past the
  // corner of the red one.
  EXPECT_EQ(at(px, 40, 8), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(at(px, 17, 17), (Rgba{0, 0, 0, 255}));

  // An indexed quad over pixels 16..48 × 16..48 with uint16 indices.
  RenderPipeline q = r->pipeline("indexed", "pos", "uniform_color", r->color_pl, {kPositions});
  BindGroup white = r->color_group({1, 1, 1, 1});
  Buffer corners = r->vertices({-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f});
  // Two triangles sharing the diagonal from corner 0 to corner 2. Six 16-bit indices make the 12
  // bytes of the buffer, and the format set in the pass must match that width.
  const std::array<std::uint16_t, 6> idx{0, 1, 2, 0, 2, 3};
  Buffer ib = r->device.create_buffer({"indices", 12, {BufferUsages::INDEX | BufferUsages::COPY_DST}, false});
  r->queue.write_buffer(ib, 0, std::as_bytes(std::span(idx)));
  Texture t2 = r->target();
  one_pass(*r, t2, q, &white, [&](RenderPass& pass) {
    pass.set_vertex_buffer(0, corners);
    pass.set_index_buffer(ib, IndexFormat::Uint16);
    pass.draw_indexed(6);
  });
  px = r->read(t2);
  // The row and column through the centre cross the shared diagonal, so a gap there would show
  // along with wrong edges.
  for (std::uint32_t x = 0; x < N; ++x) EXPECT_EQ(at(px, x, 32).r, x >= 16 && x < 48 ? 255 : 0) << "column " << x;
  for (std::uint32_t y = 0; y < N; ++y) EXPECT_EQ(at(px, 32, y).r, y >= 16 && y < 48 ? 255 : 0) << "row " << y;
}

TEST(GpuPipelines, ComputeWritesBufferAndStorageTexture) {
  auto r = lavapipe_rig();
  ASSERT_TRUE(r);
  BindGroupLayout sbl = r->device.create_bind_group_layout(
      {"storage-bgl", {{0, {ShaderStages::COMPUTE}, BufferBindingLayout{BufferBindingLayout::Type::Storage, false, 0}}}});
  PipelineLayout pl = r->device.create_pipeline_layout({"storage-pl", {&sbl}});
  ComputePipeline iota = r->device.create_compute_pipeline({"iota", &pl, &r->module, "iota"});
  // Room for 1000 values of 4 bytes, fewer than the dispatch has invocations, so the last 24 have
  // no element to write.
  Buffer out = r->device.create_buffer({"out", 4000, {BufferUsages::STORAGE | BufferUsages::COPY_SRC}, false});
  BindGroup g = r->device.create_bind_group({"storage-bg", &sbl, {{0, BufferBinding{&out, 0, std::nullopt}}}});
  BindGroupLayout ibl = r->device.create_bind_group_layout(
      {"image-bgl", {{0, {ShaderStages::COMPUTE}, StorageTextureBindingLayout{}}}});
  PipelineLayout ipl = r->device.create_pipeline_layout({"image-pl", {&ibl}});
  ComputePipeline write = r->device.create_compute_pipeline({"write-image", &ipl, &r->module, "write_image"});
  Texture img = r->device.create_texture({"image", {N, N, 1}, 1, 1, TextureDimension::D2, TextureFormat::Rgba8Unorm,
                                          {TextureUsages::STORAGE_BINDING | TextureUsages::COPY_SRC}, {}});
  TextureView iv = img.create_view();
  BindGroup ig = r->device.create_bind_group({"image-bg", &ibl, {{0, &iv}}});
  CommandEncoder e = r->device.create_command_encoder();
  {
    ComputePass c = e.begin_compute_pass({"compute"});
    c.set_pipeline(iota);
    c.set_bind_group(0, g);
    c.dispatch_workgroups(16);  // 1,024 invocations for 1,000 values
    // The second pipeline has a different layout, so group 0 is bound anew before its dispatch.
    c.set_pipeline(write);
    c.set_bind_group(0, ig);
    // Eight groups a side; the probe at (63, 63) shows that they reach the far corner.
    c.dispatch_workgroups(N / 8, N / 8);
  }
  r->queue.submit({e.finish()});
  const auto raw = platform_gpu_testing::read_buffer(r->device, r->queue, out, 0, 4000);
  std::vector<std::uint32_t> values(1000);
  std::memcpy(values.data(), raw.data(), 4000);
  for (std::uint32_t i = 0; i < 1000; ++i) ASSERT_EQ(values[i], i);
  const auto px = r->read(img);
  EXPECT_EQ(at(px, 0, 0), (Rgba{0, 0, 255, 255}));
  // Each texel holds its own coordinates in red and green. The unequal pair 37 and 5 would expose
  // swapped axes, which the two corner probes can't.
  EXPECT_EQ(at(px, 37, 5), (Rgba{37, 5, 255, 255}));
  EXPECT_EQ(at(px, 63, 63), (Rgba{63, 63, 255, 255}));
}

TEST(GpuPipelines, RenderThenSampleThenCopyNeedsNoManualBarrier) {
  auto r = lavapipe_rig();
  ASSERT_TRUE(r);
  // The count runs for the whole process, so the end of the test compares against this value and
  // not against 0.
  const std::size_t messages_before = platform_gpu_testing::validation_messages();
  // A is rendered to and then sampled, so it needs TEXTURE_BINDING; it isn't copied, so COPY_SRC
  // is left out.
  Texture a = r->target(TextureFormat::Rgba8Unorm, 1, "A", TextureUsages::TEXTURE_BINDING);
  Texture b = r->target(TextureFormat::Rgba8Unorm, 1, "B", TextureUsages::COPY_SRC);
  RenderPipeline fill = r->pipeline("upper", "pos", "uniform_color", r->color_pl, {kPositions});
  RenderPipeline copy = r->pipeline("sample", "fullscreen", "sample_texture", r->sample_pl);
  BindGroup green = r->color_group({0, 1, 0, 1});
  Buffer upper = r->vertices({-1, 0, 3, 0, -1, 2});
  Sampler s = r->device.create_sampler({.label = "nearest"});
  TextureView av = a.create_view(), bv = b.create_view();
  // The group holds A while the first pass still renders into it. That is allowed because the
  // group is bound only in the second pass, where A isn't an attachment.
  BindGroup sg = r->device.create_bind_group({"sample-bg", &r->sample_bgl, {{0, &av}, {1, &s}}});
  CommandEncoder e = r->device.create_command_encoder();
  {
    RenderPass p1 = e.begin_render_pass({"into-A", {{&av, nullptr, LoadOp::clear_to(kBlack), StoreOp::Store}}, {}});
    p1.set_pipeline(fill);
    p1.set_bind_group(0, green);
    p1.set_vertex_buffer(0, upper);
    p1.draw(3);
  }
  {
    // The red clear is a marker: it appears in neither expected pixel, so red in the result means
    // that the sampling pass drew nothing there.
    RenderPass p2 = e.begin_render_pass({"A-into-B", {{&bv, nullptr, LoadOp::clear_to(Color{1, 0, 0, 1}), StoreOp::Store}}, {}});
    p2.set_pipeline(copy);
    p2.set_bind_group(0, sg);
    p2.draw(3);
  }
  Buffer out = r->device.create_buffer({"out", 256 * N, {BufferUsages::COPY_DST | BufferUsages::COPY_SRC}, false});
  // Copied in the same encoder as both passes, so B has to go from attachment to copy source
  // within one submission.
  e.copy_texture_to_buffer({&b, 0, {}}, {&out, 0, 256, N}, {N, N, 1});
  r->queue.submit({e.finish()});
  const auto raw = platform_gpu_testing::read_buffer(r->device, r->queue, out, 0, 256 * N);
  auto pixel = [&](std::uint32_t x, std::uint32_t y) {
    const std::size_t i = std::size_t{y} * 256 + x * 4;
    return Rgba{raw[i], raw[i + 1], raw[i + 2], raw[i + 3]};
  };
  EXPECT_EQ(pixel(10, 10), (Rgba{0, 255, 0, 255}));
  // Black is A's own clear colour seen through the sampling. The green half staying on top also
  // shows that sampling didn't turn the image over.
  EXPECT_EQ(pixel(10, 50), (Rgba{0, 0, 0, 255}));
  // Checked after read_buffer has waited for the GPU, so messages raised by the submission are
  // counted.
  EXPECT_EQ(platform_gpu_testing::validation_messages(), messages_before);
}

// ---- validation table ---------------------------------------------------------------------------

struct PassCase {
  // Shown as the trace when the case fails.
  const char* name;
  // Gets a whole Rig, so a case can use its shaders and layouts on either backend.
  std::function<void(Rig&)> act;
  // A fragment expected in the message; the complete text is compared between the backends.
  const char* contains;
};

std::vector<PassCase> pass_cases() {
  // Runs `f` in a pass labelled "checked" and submits it, all inside the caller's error scope, so
  // an error reported while recording, finishing or submitting is caught alike. The cases capture
  // this helper by value, because they are called after pass_cases has returned.
  auto with_pass = [](Rig& r, Texture& t, const std::function<void(RenderPass&)>& f) {
    TextureView v = t.create_view();
    CommandEncoder e = r.device.create_command_encoder();
    RenderPass pass = e.begin_render_pass({"checked", {{&v, nullptr, LoadOp::clear_to(kBlack), StoreOp::Store}}, {}});
    f(pass);
    // `pass` is still in scope at the finish below, so it is ended by hand here.
    pass.end();
    r.queue.submit({e.finish()});
  };
  return {
      {"sampling the pass's own attachment",
       [with_pass](Rig& r) {
         Texture t = r.target(TextureFormat::Rgba8Unorm, 1, "own", TextureUsages::TEXTURE_BINDING);
         TextureView v = t.create_view();
         Sampler s = r.device.create_sampler({.label = "s"});
         BindGroup g = r.device.create_bind_group({"own-bg", &r.sample_bgl, {{0, &v}, {1, &s}}});
         RenderPipeline p = r.pipeline("sample", "fullscreen", "sample_texture", r.sample_pl);
         // No draw is issued: binding the group in a pass that renders to the same texture is
         // enough for the error.
         with_pass(r, t, [&](RenderPass& pass) {
           pass.set_pipeline(p);
           pass.set_bind_group(0, g);
         });
       },
       "texture 'own' is bound by 'own-bg' and is an attachment of the pass"},
      {"a Bgra8Unorm pipeline on an Rgba8Unorm attachment",
       [with_pass](Rig& r) {
         Texture t = r.target();
         RenderPipeline p = r.pipeline("bgra", "fullscreen", "uniform_color", r.color_pl, {}, TextureFormat::Bgra8Unorm);
         with_pass(r, t, [&](RenderPass& pass) { pass.set_pipeline(p); });
       },
       "pipeline 'bgra' targets [Bgra8Unorm] but the pass has [Rgba8Unorm]"},
      {"a 4-sample pipeline in a 1-sample pass",
       [with_pass](Rig& r) {
         Texture t = r.target();
         RenderPipeline p = r.pipeline("four", "fullscreen", "uniform_color", r.color_pl, {}, TextureFormat::Rgba8Unorm, 4);
         with_pass(r, t, [&](RenderPass& pass) { pass.set_pipeline(p); });
       },
       "pipeline 'four' has 4 samples, the pass 1"},
      {"a bind group missing binding 1",
       [](Rig& r) {
         Texture t = r.target(TextureFormat::Rgba8Unorm, 1, "tex", TextureUsages::TEXTURE_BINDING);
         TextureView v = t.create_view();
         // Gives the texture but not the sampler that sample_bgl has at binding 1.
         r.device.create_bind_group({"half", &r.sample_bgl, {{0, &v}}});
       },
       "BindGroup 'half': binding 1 of the layout is missing"},
      {"a uniform binding at offset 16",
       [](Rig& r) { r.color_group({1, 1, 1, 1}, 16, "offset-16"); },
       "offset 16 is not a multiple of min_uniform_buffer_offset_alignment (256)"},
      {"a draw without pipeline",
       [with_pass](Rig& r) {
         Texture t = r.target();
         with_pass(r, t, [](RenderPass& pass) { pass.draw(3); });
       },
       "Pass 'checked': draw without a pipeline"},
      {"a scissor beyond the attachment",
       [with_pass](Rig& r) {
         Texture t = r.target();
         // 60 + 8 = 68 passes the right edge at 64, while the rows are within range.
         with_pass(r, t, [](RenderPass& pass) { pass.set_scissor_rect(60, 0, 8, 8); });
       },
       "scissor (60, 0, 8, 8) is outside the 64x64 attachment"},
      {"a viewport beyond twice the largest 2D texture",
       [with_pass](Rig& r) {
         Texture t = r.target();
         // One below the lower bound, with size and depth in range, so x alone causes the error.
         with_pass(r, t, [](RenderPass& pass) { pass.set_viewport(-16385, 0, 10, 10, 0, 1); });
       },
       "viewport (-16385, 0, 10, 10) depth 0..1 is outside the bounds -16384..16383"},
      {"a viewport with a NaN",
       [with_pass](Rig& r) {
         Texture t = r.target();
         // Each ordered comparison with NaN is false, so a check that looks for values too small
         // or too large would let it through.
         with_pass(r, t, [](RenderPass& pass) { pass.set_viewport(0, 0, NAN, 10, 0, 1); });
       },
       "is outside the bounds -16384..16383"},
      {"SPIR-V words with a wrong magic",
       [](Rig& r) {
         // The first word is what the check rejects and quotes in its message.
         static const std::uint32_t bad[] = {0x12345678u, 0x00010600u, 0, 1, 0};
         r.device.create_shader_module({"bad-spirv", {entry("main", ShaderStage::Vertex, bad)}});
       },
       "entry point 'main' is not SPIR-V (first word 0x12345678"},
      {"an entry point the module lacks",
       [](Rig& r) {
         // Layout and module are valid, so the unknown name is what fails; the message also names
         // the stage searched.
         r.device.create_compute_pipeline({"missing", &r.empty_pl, &r.module, "vs_nowhere"});
       },
       "module 'test-shaders' has no compute entry point 'vs_nowhere'"},
  };
}

TEST(GpuPipelines, ValidationTableFakeAndVulkanAgree) {
  auto v = lavapipe_rig();
  ASSERT_TRUE(v);
  Rig f = fake_rig();
  for (const PassCase& c : pass_cases()) {
    SCOPED_TRACE(c.name);
    std::optional<Error> got[2];
    Rig* rigs[2] = {&*v, &f};
    // Runs the case on Vulkan first and then on the fake, keeping both errors for the comparison
    // after the loop.
    for (int i = 0; i < 2; ++i) {
      int uncaptured = 0;
      // Replaces the callback left by the previous case, which refers to a counter that no longer
      // exists.
      rigs[i]->device.on_uncaptured_error([&](const Error&) { ++uncaptured; });
      rigs[i]->device.push_error_scope(ErrorFilter::Validation);
      c.act(*rigs[i]);
      got[i] = rigs[i]->device.pop_error_scope();
      // Waits for submitted work while the counter is still alive, so that a late error is counted
      // before the check.
      rigs[i]->device.poll(true);
      EXPECT_EQ(uncaptured, 0);
    }
    ASSERT_TRUE(got[0].has_value());
    ASSERT_TRUE(got[1].has_value());
    EXPECT_EQ(got[0]->message, got[1]->message);
    EXPECT_NE(got[0]->message.find(c.contains), std::string::npos) << got[0]->message;
  }
}

TEST(GpuPipelines, FakeLogOfOnePass) {
  Rig r = fake_rig();
  Texture t = r.target();
  RenderPipeline p = r.pipeline("fake-fill", "fullscreen", "uniform_color", r.color_pl);
  BindGroup g = r.color_group({1, 0, 0, 1}, 0, "red-bg");
  // Drops the events of the setup above, so the log starts with the pass.
  clear_fake_log(r.device);
  one_pass(r, t, p, &g, [](RenderPass& pass) {
    pass.set_scissor_rect(8, 8, 16, 16);
    pass.draw(3);
    pass.draw(6, 2);
  });
  // Points into the fake's log, so the log must not be cleared or added to until the checks below
  // are done.
  const FakeEvent* pass = nullptr;
  for (const FakeEvent& e : fake_log(r.device)) {
    if (e.kind == FakeEvent::Kind::RenderPass) pass = &e;
  }
  ASSERT_NE(pass, nullptr);
  EXPECT_EQ(pass->label, "pass");
  ASSERT_EQ(pass->attachments.size(), 1u);
  EXPECT_EQ(pass->attachments[0].texture_label, "target");
  EXPECT_EQ(pass->attachments[0].clear, kBlack);
  using K = FakePassCommand::Kind;
  std::vector<K> kinds;
  for (const auto& c : pass->commands) kinds.push_back(c.kind);
  // ASSERT, because the checks below index into the commands. Both draws stay separate entries in
  // call order; they aren't merged.
  ASSERT_EQ(kinds, (std::vector<K>{K::SetPipeline, K::SetBindGroup, K::SetScissor, K::Draw, K::Draw}));
  EXPECT_EQ(pass->commands[0].label, "fake-fill");
  EXPECT_EQ(pass->commands[1].label, "red-bg");
  ASSERT_EQ(pass->commands[1].bindings.size(), 1u);
  EXPECT_EQ(pass->commands[1].bindings[0].label, "color-u");
  EXPECT_EQ(pass->commands[2].rect, (std::array<std::uint32_t, 4>{8, 8, 16, 16}));
  // The first count is the vertices and the second the instances: draw(6, 2) is logged as 6 and 2.
  EXPECT_EQ(pass->commands[3].counts[0], 3u);
  EXPECT_EQ(pass->commands[4].counts[0], 6u);
  EXPECT_EQ(pass->commands[4].counts[1], 2u);
  // The uniform the bind group holds, read back from the fake buffer.
  std::array<float, 4> c{};
  // The colour was written at offset 0, so it is the first 16 of the buffer's 512 bytes.
  // color_group dropped its own handle long ago; the buffer is reached through the logged binding.
  std::memcpy(c.data(), fake_buffer_contents(pass->commands[1].bindings[0].buffer).data(), 16);
  EXPECT_EQ(c, (std::array<float, 4>{1, 0, 0, 1}));
}

}  // namespace
