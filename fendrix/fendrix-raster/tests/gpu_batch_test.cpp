// The GPU batch rasteriser: its arithmetic, what a flush records (fake) and
// the pixels it makes (lavapipe, 100 × 100 Rgba8Unorm, validation watch on).
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "fendrix_hal/aviso_testing.hpp"
#include "fendrix_raster/gpu.hpp"
#include "fendrix_raster/gpu_atlas.hpp"
#include "platform_gpu/fake.hpp"
#include "platform_gpu_testing/gpu_testing.hpp"

namespace {

using namespace platform_gpu;
using fendrix_raster::gpu::Color;
using fendrix_raster::gpu::GpuBatch;
using fendrix_raster::gpu::GpuPipelines;
using fendrix_raster::gpu::ScissorRect;

// Splits data into buffers under a byte limit and checks that no triangle or line record is cut in
// two.
TEST(GpuBatchArithmetic, ChunksKeepWholeElements) {
  Instance inst = Instance::create_fake({});
  auto dq = inst.request_adapter()->request_device({.label = "fake"});
  auto& [device, queue] = *dq;
  // Reduces each buffer to its byte size and element count, the two values the expectations
  // compare.
  auto sizes = [&](std::size_t bytes, std::uint64_t stride, std::uint64_t unit, std::uint64_t limit) {
    std::vector<std::byte> data(bytes);
    std::vector<std::pair<std::uint64_t, std::uint32_t>> out;
    for (auto& [b, n] : fendrix_raster::gpu::chunked_buffers(device, queue, "t", data, stride, unit, limit)) {
      out.emplace_back(b.size(), n);
    }
    return out;
  };
  using V = std::vector<std::pair<std::uint64_t, std::uint32_t>>;
  // A triangle is three 24-byte vertices, 72 bytes, and one fits in 100, so ten triangles make ten
  // buffers of 3 vertices.
  EXPECT_EQ(sizes(30 * 24, 24, 3, 100), V(10, {72, 3})) << "10 triangles, limit 100";
  // Two 36-byte records fit in 100 bytes, so five split as 2, 2 and 1, and the last buffer is as
  // small as its contents.
  EXPECT_EQ(sizes(5 * 36, 36, 1, 100), (V{{72, 2}, {72, 2}, {36, 1}})) << "5 lines, limit 100";
  // When not even one unit fits, each buffer still takes one whole unit and exceeds the limit.
  EXPECT_EQ(sizes(2 * 72, 24, 3, 10), (V{{72, 3}, {72, 3}})) << "a limit below one triangle";
  EXPECT_EQ(sizes(3 * 36, 36, 1, 10), V(3, {36, 1}));
  EXPECT_EQ(sizes(0, 36, 1, 100), V{});
  // A stride of 0 counts as 1, giving 100 units, and a unit of 0 counts as 1, giving 100 / 36 = 2.
  // The last case is capped at the largest 32-bit count.
  EXPECT_EQ(fendrix_raster::gpu::units_per_chunk(0, 100, 1), 100u);
  EXPECT_EQ(fendrix_raster::gpu::units_per_chunk(36, 100, 0), 2u);
  EXPECT_EQ(fendrix_raster::gpu::units_per_chunk(1, ~0ull, 1), 0xFFFFFFFFull);
}

TEST(GpuBatchArithmetic, RasterisedRectAndTargetSize) {
  using fendrix_raster::gpu::rasterised_rect;
  // The scissor grows by one pixel to the left and top while its right and bottom edges stay: 3 to
  // 13 becomes 2 to 13, and 5 to 15 becomes 4 to 15.
  EXPECT_EQ(rasterised_rect(100, 100, ScissorRect{3, 5, 10, 10}), (ScissorRect{2, 4, 11, 11}));
  EXPECT_EQ(rasterised_rect(100, 100, std::nullopt), (ScissorRect{0, 0, 100, 100}));
  // A scissor beyond the target, or one of zero width, leaves nothing to rasterise.
  EXPECT_EQ(rasterised_rect(100, 100, ScissorRect{150, 5, 10, 10}), std::nullopt);
  EXPECT_EQ(rasterised_rect(100, 100, ScissorRect{10, 10, 0, 10}), std::nullopt);
  // Clipped to the target as well: 94 to 100 leaves a width of 6, and 98 to 100 a height of 2.
  EXPECT_EQ(rasterised_rect(100, 100, ScissorRect{95, 99, 10, 10}), (ScissorRect{94, 98, 6, 2}));
  using fendrix_raster::gpu::target_extent;
  // Results stay between 1 and the 32-bit maximum, for NaN too; a plain cast of NaN, -3 or 5e9 to
  // an unsigned 32-bit integer would be undefined behaviour.
  EXPECT_EQ(target_extent(0.4f), 1u);
  EXPECT_EQ(target_extent(-3.0f), 1u);
  EXPECT_EQ(target_extent(NAN), 1u);
  EXPECT_EQ(target_extent(5e9f), 4294967295u);
  EXPECT_EQ(target_extent(99.5f), 100u);
}

TEST(GpuBatch, RingStrokeIsRaisedToZero) {
  // Null pipelines are enough here, since the batch only collects records and is not flushed.
  GpuBatch b(nullptr);
  b.add_ring(1, 2, 3, -2, {});
  b.add_ring(1, 2, 3, NAN, {});
  b.max_buffer_bytes(0);
  float rec[8];
  // A disc record is 32 bytes, eight floats, with the stroke at index 3; the second record starts
  // at byte 32. Both the negative stroke and the NaN must be stored as 0.
  std::memcpy(rec, b.discs.data(), 32);
  EXPECT_EQ(rec[3], 0.0f);
  std::memcpy(rec, b.discs.data() + 32, 32);
  EXPECT_EQ(rec[3], 0.0f);
  EXPECT_EQ(b.disc_count, 2u);
  // The limit of 0 set above is raised to 1.
  EXPECT_EQ(b.buffer_limit, 1u);
  // One point makes no segment, so no line is added.
  const std::pair<float, float> one[] = {{1, 1}};
  b.add_polyline(one, {});
  EXPECT_EQ(b.line_count, 0u);
}

// ---- the fake's record ---------------------------------------------------------------------------

struct Fake {
  Instance instance = Instance::create_fake({});
  Device device;
  Queue queue;
  std::shared_ptr<const GpuPipelines> pipelines;
  Texture target;
  TextureView view;
  Fake() {
    auto dq = instance.request_adapter()->request_device({.label = "fake"});
    device = dq->first;
    queue = dq->second;
    pipelines = GpuPipelines::create(device, TextureFormat::Rgba8Unorm);
    target = device.create_texture({"target", {100, 100, 1}, 1, 1, TextureDimension::D2, TextureFormat::Rgba8Unorm,
                                    {TextureUsages::RENDER_ATTACHMENT}, {}});
    view = target.create_view();
  }
  void flush(GpuBatch b) {
    // Drops the events of the constructor and of earlier flushes, so that the log describes this
    // flush alone. Without it, the creation of the target would count as a texture made by the
    // flush.
    clear_fake_log(device);
    CommandEncoder e = device.create_command_encoder();
    fendrix_raster::gpu::flush(std::move(b), device, queue, e, view, 100, 100, LoadOp::load());
    queue.submit({e.finish()});
  }
  // The pointers lead into the device's log, so read them before another flush clears it.
  std::vector<const FakeEvent*> events(FakeEvent::Kind k) const {
    std::vector<const FakeEvent*> out;
    for (const FakeEvent& e : fake_log(device)) {
      if (e.kind == k) out.push_back(&e);
    }
    return out;
  }
};

// The batch holds a glyph but its atlas is left unset, so the flush must open no pass and create
// no scratch texture.
TEST(GpuBatchFake, GlyphsWithoutAnAtlasRecordNothing) {
  Fake f;
  GpuBatch b(f.pipelines);
  b.add_glyph(0, 0, 10, 10, 0, 0, 1, 1, {});
  f.flush(std::move(b));
  EXPECT_TRUE(f.events(FakeEvent::Kind::RenderPass).empty());
  EXPECT_TRUE(f.events(FakeEvent::Kind::CreateTexture).empty());
}

TEST(GpuBatchFake, RectsAndLinesMakeOneDrawingPassThenTheComposite) {
  Fake f;
  GpuBatch b(f.pipelines);
  for (int i = 0; i < 3; ++i) b.add_rect(10.0f * i, 0, 5, 5, {1, 0, 0, 1});
  b.add_line(0, 0, 10, 10, {});
  b.add_line(0, 10, 10, 0, {});
  f.flush(std::move(b));
  const auto passes = f.events(FakeEvent::Kind::RenderPass);
  // Fatal on mismatch, because the lines below index both passes.
  ASSERT_EQ(passes.size(), 2u);
  EXPECT_EQ(passes[0]->label, "fendrix-raster-gpu-pass");
  EXPECT_EQ(passes[0]->attachments[0].texture_label, "fendrix-raster-gpu-msaa");
  EXPECT_EQ(passes[0]->attachments[0].resolve_label, "fendrix-raster-gpu-resolve");
  EXPECT_EQ(passes[0]->attachments[0].clear, (platform_gpu::Color{0, 0, 0, 0})) << "cleared to transparent black";
  std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>> draws;
  // Remembers the latest pipeline set, so that each draw is paired with the one it runs under.
  std::string pipeline;
  for (const auto& c : passes[0]->commands) {
    if (c.kind == FakePassCommand::Kind::SetPipeline) pipeline = c.label;
    if (c.kind == FakePassCommand::Kind::Draw) draws.emplace_back(pipeline, c.counts[0], c.counts[1]);
  }
  // Each shape kind is a single instanced draw: 6 vertices, two triangles, times 3 rectangles or 2
  // lines.
  EXPECT_EQ(draws, (std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>>{
                       {"fendrix-raster-gpu-rects", 6, 3}, {"fendrix-raster-gpu-lines", 6, 2}}));
  EXPECT_EQ(passes[1]->label, "fendrix-raster-gpu-composite-pass");
  EXPECT_EQ(passes[1]->attachments[0].texture_label, "target");
  // No clear value, because flush was given LoadOp::load(): what the target already shows must
  // survive the composite.
  EXPECT_FALSE(passes[1]->attachments[0].clear.has_value()) << "the caller's load";
}

TEST(GpuBatchFake, ScissorShapesScratchCompositeAndUniforms) {
  Fake f;
  GpuBatch b(f.pipelines);
  b.scissor = ScissorRect{3, 5, 10, 10};
  b.add_rect(0, 0, 100, 100, {1, 1, 1, 1});
  f.flush(std::move(b));
  for (const FakeEvent* t : f.events(FakeEvent::Kind::CreateTexture)) {
    // The scratch textures take the size of the grown scissor, {2, 4, 11, 11}, and not that of the
    // 100×100 target.
    EXPECT_EQ(t->texture.size, (Extent3d{11, 11, 1})) << t->label;
  }
  const auto passes = f.events(FakeEvent::Kind::RenderPass);
  ASSERT_EQ(passes.size(), 2u);
  std::optional<std::array<std::uint32_t, 4>> scissor;
  for (const auto& c : passes[1]->commands) {
    if (c.kind == FakePassCommand::Kind::SetScissor) scissor = c.rect;
  }
  // The composite is limited to the same grown rectangle the scratch textures cover.
  EXPECT_EQ(scissor, (std::array<std::uint32_t, 4>{2, 4, 11, 11}));
  float u[8] = {};
  for (const auto& c : passes[0]->commands) {
    if (c.kind == FakePassCommand::Kind::SetBindGroup && c.label == "fendrix-raster-gpu-bg") {
      // The uniform block is eight floats: the size of the scratch area, its origin in the target,
      // then four zeros.
      std::memcpy(u, fake_buffer_contents(c.bindings[0].buffer).data(), 32);
    }
  }
  EXPECT_EQ(std::vector<float>(u, u + 8), (std::vector<float>{11, 11, 2, 4, 0, 0, 0, 0}));
}

// ---- pixels on lavapipe ---------------------------------------------------------------------------

struct Px {
  int r, g, b, a;
  friend bool operator==(const Px&, const Px&) = default;
};
// Lets gtest print the four channels when a comparison fails.
std::ostream& operator<<(std::ostream& o, const Px& p) { return o << p.r << "," << p.g << "," << p.b << "," << p.a; }

class GpuBatchPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    auto g = platform_gpu_testing::lavapipe();
    // Without a device the test fails here, before the pipelines are created on it.
    ASSERT_TRUE(g);
    gpu_ = std::move(*g);
    pipelines_ = GpuPipelines::create(gpu_.device, TextureFormat::Rgba8Unorm);
  }
  // Makes a 100×100 target filled with one colour. It needs COPY_DST for this upload,
  // RENDER_ATTACHMENT for the flush and COPY_SRC for reading it back.
  Texture target(Px fill) {
    Texture t = gpu_.device.create_texture(
        {"target", {100, 100, 1}, 1, 1, TextureDimension::D2, TextureFormat::Rgba8Unorm,
         {TextureUsages::RENDER_ATTACHMENT | TextureUsages::COPY_SRC | TextureUsages::COPY_DST}, {}});
    std::vector<std::uint8_t> px(100 * 100 * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
      px[i] = static_cast<std::uint8_t>(fill.r);
      px[i + 1] = static_cast<std::uint8_t>(fill.g);
      px[i + 2] = static_cast<std::uint8_t>(fill.b);
      px[i + 3] = static_cast<std::uint8_t>(fill.a);
    }
    // 400 is the row stride: 100 pixels of 4 bytes.
    gpu_.queue.write_texture({&t, 0, {}}, std::as_bytes(std::span(px)), 400, 100, {100, 100, 1});
    return t;
  }
  // Flushes the batch over what the target holds, submits, and reads the whole texture back. The
  // batch is taken by value because flush consumes it.
  std::vector<std::uint8_t> draw(const Texture& t, GpuBatch b) {
    TextureView v = t.create_view();
    CommandEncoder e = gpu_.device.create_command_encoder();
    fendrix_raster::gpu::flush(std::move(b), gpu_.device, gpu_.queue, e, v, 100, 100, LoadOp::load());
    gpu_.queue.submit({e.finish()});
    return platform_gpu_testing::read_texture(gpu_.device, gpu_.queue, t);
  }
  static Px at(const std::vector<std::uint8_t>& px, int x, int y) {
    // Rows follow each other without padding: (50, 75) lies at (75·100 + 50)·4 = 30200.
    const std::size_t i = (std::size_t(y) * 100 + x) * 4;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
  }
  platform_gpu_testing::Gpu gpu_;
  std::shared_ptr<const GpuPipelines> pipelines_;
};

constexpr Px kBlack{0, 0, 0, 255};
constexpr Color kRed{1, 0, 0, 1};

TEST_F(GpuBatchPixels, DiscsAndRings) {
  GpuBatch disc(pipelines_);
  disc.add_disc(50, 50, 20, kRed);
  auto px = draw(target(kBlack), std::move(disc));
  EXPECT_EQ(at(px, 50, 50), (Px{255, 0, 0, 255}));
  // 25 pixels below the centre, outside the radius of 20.
  EXPECT_EQ(at(px, 50, 75), kBlack);
  GpuBatch ring(pipelines_);
  ring.add_ring(50, 50, 20, 4, kRed);
  px = draw(target(kBlack), std::move(ring));
  EXPECT_EQ(at(px, 50, 50), kBlack);
  // About 18.5 pixels from the centre, within the painted band, while the centre itself stays
  // hollow.
  EXPECT_EQ(at(px, 50, 31), (Px{255, 0, 0, 255}));
  GpuBatch negative(pipelines_), plain(pipelines_);
  negative.add_ring(50, 50, 20, -2, kRed);
  plain.add_disc(50, 50, 20, kRed);
  // A negative stroke is raised to 0, and a ring with stroke 0 must match a plain disc byte for
  // byte.
  EXPECT_EQ(draw(target(kBlack), std::move(negative)), draw(target(kBlack), std::move(plain)));
}

TEST_F(GpuBatchPixels, HalfTransparentRectOverWhite) {
  GpuBatch b(pipelines_);
  b.add_rect(10, 10, 50, 50, {1, 0, 0, 0.5f});
  const auto px = draw(target({255, 255, 255, 255}), std::move(b));
  const Px c = at(px, 30, 30);
  // Red gets 0.5 + 0.5 of full and stays 255. Green and blue keep half of the white, 127.5, hence
  // the tolerance of 1.
  EXPECT_EQ(c.r, 255);
  EXPECT_NEAR(c.g, 127, 1);
  EXPECT_NEAR(c.b, 127, 1);
  EXPECT_EQ(c.a, 255);
  EXPECT_EQ(at(px, 5, 5), (Px{255, 255, 255, 255}));
}

TEST_F(GpuBatchPixels, LineWidths) {
  GpuBatch b(pipelines_);
  // The width applies to the lines added after it is set, so one batch can mix 1, 6 and 0.
  b.line_width = 1;
  // Centred on 20.5, the line covers exactly row 20; centred on 20 it would straddle rows 19 and
  // 20 with half coverage each.
  b.add_line(10, 20.5f, 90, 20.5f, kRed);
  b.line_width = 6;
  b.add_line(10, 60, 90, 60, kRed);
  b.line_width = 0;
  b.add_line(10, 80, 90, 80, kRed);
  const auto px = draw(target(kBlack), std::move(b));
  // Counts the rows of column 50 that are more than half red.
  auto thickness = [&](int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) n += at(px, 50, y).r > 127;
    return n;
  };
  EXPECT_EQ(thickness(10, 30), 1);
  // Six wide around y = 60 covers rows 57 to 62.
  EXPECT_EQ(thickness(50, 70), 6);
  for (int y = 70; y < 90; ++y) EXPECT_EQ(at(px, 50, y), kBlack) << "width 0 draws nothing, row " << y;
}

TEST_F(GpuBatchPixels, ScissorConfinesTheComposite) {
  GpuBatch b(pipelines_);
  b.scissor = ScissorRect{10, 10, 20, 20};
  b.add_rect(0, 0, 100, 100, kRed);
  const auto px = draw(target(kBlack), std::move(b));
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      // Half-open bounds: 10 to 29 on both axes. The scratch area starts one pixel earlier, but
      // row 9 and column 9 must still come out black.
      const bool in = x >= 10 && x < 30 && y >= 10 && y < 30;
      ASSERT_EQ(at(px, x, y), in ? (Px{255, 0, 0, 255}) : kBlack) << x << "," << y;
    }
  }
}

TEST_F(GpuBatchPixels, GlyphQuadOverACheckerboardAtlas) {
  auto atlas = fendrix_raster::gpu_atlas::AtlasTextura::create(gpu_.device, *pipelines_, 64);
  std::vector<std::uint8_t> cov(64 * 64);
  for (int y = 0; y < 64; ++y) {
    // Cells of 8×8 texels, covered where the cell's column and row add up to an odd number: texel
    // (12, 4) is in cell (1, 0), so 255.
    for (int x = 0; x < 64; ++x) cov[y * 64 + x] = ((x / 8 + y / 8) % 2) ? 255 : 0;
  }
  atlas.subir(gpu_.queue, cov, 0, 0, 64, 64);
  GpuBatch b(pipelines_);
  b.atlas = atlas.bind_group;
  // The quad is 64 pixels wide and spans the full 0 to 1 of a 64-texel atlas, so each pixel shows
  // one texel.
  b.add_glyph(0, 0, 64, 64, 0, 0, 1, 1, {0, 1, 0, 1});
  const auto px = draw(target(kBlack), std::move(b));
  EXPECT_EQ(at(px, 12, 4), (Px{0, 255, 0, 255}));  // cell (1, 0): covered
  EXPECT_EQ(at(px, 4, 4), kBlack);                 // cell (0, 0): no coverage
  EXPECT_EQ(at(px, 4, 12), (Px{0, 255, 0, 255}));
  EXPECT_EQ(at(px, 80, 80), kBlack);               // outside the quad
}

TEST_F(GpuBatchPixels, AtlasUploadsAreClippedAndShortSourcesRefused) {
  const std::uint32_t side = 16;
  auto atlas = fendrix_raster::gpu_atlas::AtlasTextura::create(gpu_.device, *pipelines_, side);
  std::vector<std::uint8_t> zero(side * side, 0), full(side * side, 200);
  // Clearing first gives the texels outside the corner a known value to check.
  atlas.subir(gpu_.queue, zero, 0, 0, side, side);
  atlas.subir(gpu_.queue, full, side - 2, side - 2, 4, 4);  // only its 2 × 2 corner fits
  // Capturing starts after the two accepted uploads, so the one line expected comes from the short
  // source.
  fendrix_hal::aviso::CapturaAvisos captura;
  std::vector<std::uint8_t> short_source(side * 3);
  // Source rows are one atlas side apart and the last needs just its 4 bytes: 52 in all, while the
  // source has 48.
  atlas.subir(gpu_.queue, short_source, 0, 0, 4, 4);  // needs 16·3 + 4 bytes
  EXPECT_EQ(captura.lineas().size(), 1u);
  // The atlas drawn 1:1 in white: each pixel shows its texel's coverage.
  GpuBatch b(pipelines_);
  b.atlas = atlas.bind_group;
  b.add_glyph(0, 0, side, side, 0, 0, 1, 1, {1, 1, 1, 1});
  const auto px = draw(target(kBlack), std::move(b));
  for (std::uint32_t y = 0; y < side; ++y) {
    for (std::uint32_t x = 0; x < side; ++x) {
      // White at coverage 200 of 255 over black leaves red at 200, and coverage 0 leaves the black
      // untouched.
      ASSERT_EQ(at(px, x, y).r, x >= side - 2 && y >= side - 2 ? 200 : 0) << x << "," << y;
    }
  }
}

}  // namespace
