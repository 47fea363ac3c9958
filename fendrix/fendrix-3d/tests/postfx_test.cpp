// The post-effects chain on the fake back end (targets, uniform blocks,
// passes, viewport and scissor), the saturating scissor arithmetic, and the
// two uniform blocks' layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "detail/scissor.hpp"
#include "fendrix_3d/billboard.hpp"
#include "fendrix_3d/glow.hpp"
#include "fendrix_3d/lines.hpp"
#include "fendrix_3d/postfx.hpp"
#include "fendrix_3d/renderer.hpp"
#include "fendrix_3d/sky.hpp"
#include "support/gpu_kit.hpp"
#include "support/reflection.hpp"

namespace {

using namespace platform_gpu;
using fendrix_3d::postfx::PostFx;
using fendrix_3d::postfx::PostFxConfig;
using fendrix_3d_testing::FakeGpu;
using fendrix_3d_testing::floats_of;

// Drives the post-effects chain on a fake device and compares the logged objects, writes and
// passes with fixed values. Clearing the log before a step limits the queries, this list of
// texture names and sizes among them, to what that step caused. The chain needs prepare with a
// non-zero size before scene_pass; after that a frame is one scene pass, then a bright pass into
// the bloom target, then a blit onto the destination. Further tests cover a full frame with the
// other drawing classes, the scissor arithmetic, and the shader blocks.
std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>> textures_made(const FakeGpu& f) {
  std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>> out;
  for (const FakeEvent* e : f.events(FakeEvent::Kind::CreateTexture)) {
    out.emplace_back(e->label, e->texture.size.width, e->texture.size.height);
  }
  return out;
}

TEST(PostFxFake, CreationOrderTargetsAndBlocks) {
  FakeGpu f;
  PostFx fx(f.device, TextureFormat::Rgba8Unorm);
  EXPECT_EQ(f.created_labels(),
            (std::vector<std::string>{"fendrix-3d-postfx-tex-layout", "fendrix-3d-postfx-uniform-layout",
                                      "fendrix-3d-postfx-sampler", "fendrix-3d-postfx-bright", "fendrix-3d-postfx-bright",
                                      "fendrix-3d-postfx-bright", "fendrix-3d-postfx-blit", "fendrix-3d-postfx-blit",
                                      "fendrix-3d-postfx-blit", "fendrix-3d-postfx-bright-u", "fendrix-3d-postfx-blit-u",
                                      "fendrix-3d-postfx-bright-u-bg", "fendrix-3d-postfx-blit-u-bg"}));
  // The default supersample is 2, so each side of the scene target is twice the output's.
  EXPECT_EQ(fx.scene_size(800, 600), (std::pair<std::uint32_t, std::uint32_t>{1600, 1200}));
  clear_fake_log(f.device);
  fx.prepare(f.device, f.queue, 800, 600);
  using T = std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>>;
  EXPECT_EQ(textures_made(f), (T{{"fendrix-3d-postfx-scene-color", 1600, 1200},
                                 {"fendrix-3d-postfx-scene-depth", 1600, 1200},
                                 {"fendrix-3d-postfx-bloom-color", 400, 300}}));
  const auto tex = f.events(FakeEvent::Kind::CreateTexture);
  EXPECT_EQ(tex[0]->texture.usage.bits, TextureUsages::RENDER_ATTACHMENT | TextureUsages::TEXTURE_BINDING);
  EXPECT_EQ(tex[1]->texture.format, TextureFormat::Depth32Float);
  EXPECT_EQ(tex[2]->texture.usage.bits, TextureUsages::RENDER_ATTACHMENT | TextureUsages::TEXTURE_BINDING);
  clear_fake_log(f.device);
  fx.prepare(f.device, f.queue, 800, 600);
  // The targets are reused at an unchanged size, yet both uniform blocks are written again on this
  // call.
  EXPECT_TRUE(textures_made(f).empty()) << "the same size again";
  const auto writes = f.events(FakeEvent::Kind::WriteBuffer);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0]->label, "fendrix-3d-postfx-bright-u");
  EXPECT_EQ(floats_of(writes[0]->bytes, 0, 4), (std::vector<float>{0.62f, 0.38f, 2.5f, 0}));
  EXPECT_EQ(writes[1]->label, "fendrix-3d-postfx-blit-u");
  EXPECT_EQ(floats_of(writes[1]->bytes, 0, 4), (std::vector<float>{0.85f, 0, 0, 0}));
  clear_fake_log(f.device);
  fx.prepare(f.device, f.queue, 801, 600);
  // An odd width: the scene becomes 2 × 801 = 1602 wide, but the bloom side is half the output
  // rounded down, still 400. Each target is compared with its own size, so the bloom texture isn't
  // made again.
  EXPECT_EQ(textures_made(f), (T{{"fendrix-3d-postfx-scene-color", 1602, 1200},
                                 {"fendrix-3d-postfx-scene-depth", 1602, 1200}}))
      << "the bloom target (400 × 300) kept";
  // A zero side makes prepare return early, without textures and without uniform writes.
  for (const auto& [w, h] : {std::pair{0u, 600u}, std::pair{800u, 0u}}) {
    clear_fake_log(f.device);
    fx.prepare(f.device, f.queue, w, h);
    EXPECT_TRUE(f.created_labels().empty());
    EXPECT_TRUE(f.events(FakeEvent::Kind::WriteBuffer).empty());
  }

  // A second device with a fresh chain, so that the smallest output starts with no targets. Half
  // of 1 rounds down to 0, and the bloom side is held at 1 because a texture can't have a zero
  // side.
  FakeGpu g;
  PostFx tiny(g.device, TextureFormat::Rgba8Unorm);
  clear_fake_log(g.device);
  tiny.prepare(g.device, g.queue, 1, 1);
  EXPECT_EQ(textures_made(g), (T{{"fendrix-3d-postfx-scene-color", 2, 2},
                                 {"fendrix-3d-postfx-scene-depth", 2, 2},
                                 {"fendrix-3d-postfx-bloom-color", 1, 1}}));
  // A supersample of 0 counts as 1, so scene and output sizes agree. The knee sits at byte 4 of
  // the bright block and is raised to 0.0001 when zero or negative, since the bright formula
  // divides by it.
  for (const float knee : {0.0f, -1.0f}) {
    PostFxConfig c;
    c.supersample = 0;
    c.knee = knee;
    PostFx flat = PostFx::with_config(g.device, TextureFormat::Rgba8Unorm, c);
    EXPECT_EQ(flat.scene_size(640, 480), (std::pair<std::uint32_t, std::uint32_t>{640, 480})) << "supersample 0";
    clear_fake_log(g.device);
    flat.prepare(g.device, g.queue, 640, 480);
    EXPECT_EQ(std::get<1>(textures_made(g)[0]), 640u);
    EXPECT_EQ(floats_of(g.events(FakeEvent::Kind::WriteBuffer)[0]->bytes, 4, 1)[0], 0.0001f) << "knee " << knee;
  }
}

TEST(PostFxFake, PassesViewportsAndScissors) {
  FakeGpu f;
  PostFx fx(f.device, TextureFormat::Rgba8Unorm);
  const TextureView dst = f.device
                              .create_texture({"dst", {800, 600, 1}, 1, 1, TextureDimension::D2,
                                               TextureFormat::Rgba8Unorm, {TextureUsages::RENDER_ATTACHMENT}, {}})
                              .create_view();
  // Records into a new encoder, submits it and returns the render passes logged by that submission
  // alone.
  const auto run = [&](const std::function<void(CommandEncoder&)>& record) {
    clear_fake_log(f.device);
    CommandEncoder e = f.device.create_command_encoder();
    record(e);
    f.queue.submit({e.finish()});
    return f.events(FakeEvent::Kind::RenderPass);
  };
  // Without targets resolve records no pass at all, whereas scene_pass stops the process in the
  // same state.
  EXPECT_TRUE(run([&](CommandEncoder& e) { fx.resolve(e, dst); }).empty()) << "before any prepare";
  fx.prepare(f.device, f.queue, 800, 600);
  const auto all = run([&](CommandEncoder& e) {
    fx.scene_pass(e, {0.1, 0.2, 0.3, 1}).end();
    fx.resolve(e, dst);
  });
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->label, "fendrix-3d-postfx-scene");
  EXPECT_EQ(all[0]->attachments[0].clear, (platform_gpu::Color{0.1, 0.2, 0.3, 1}));
  EXPECT_EQ(all[1]->label, "fendrix-3d-postfx-bright");
  EXPECT_EQ(all[1]->attachments[0].texture_label, "fendrix-3d-postfx-bloom-color");
  // The bloom target is cleared to black in each frame, so no light from the frame before is
  // added.
  EXPECT_EQ(all[1]->attachments[0].clear, (platform_gpu::Color{0, 0, 0, 1}));
  EXPECT_EQ(all[2]->label, "fendrix-3d-postfx-blit");
  // The blit loads the destination, which keeps what lies outside the rectangle when resolving
  // into a part of it.
  EXPECT_FALSE(all[2]->attachments[0].clear.has_value()) << "loaded";
  // Three vertices and one instance: a single triangle covers the whole viewport.
  EXPECT_EQ(all[2]->commands.back().counts, (std::array<std::uint32_t, 4>{3, 1, 0, 0}));

  struct Case {
    std::array<float, 4> rect;
    std::optional<std::array<float, 4>> viewport;
    std::optional<std::array<std::uint32_t, 4>> scissor;
    bool drawn;
  };
  // The viewport takes the rectangle as given, fractions and negative start included, so the
  // picture keeps its scale and position; the scissor takes whole pixels inside the 800 × 600
  // output, 300.7 becoming 300 and −50 becoming 0. At x = 800 no column is left, so the viewport
  // is set but neither scissor nor draw follows. A width of 0.5 is given up before the viewport.
  const Case cases[] = {
      {{10, 20, 300.7f, 200.2f}, std::array<float, 4>{10, 20, 300.7f, 200.2f}, std::array<std::uint32_t, 4>{10, 20, 300, 200}, true},
      {{-50, 0, 300, 200}, std::array<float, 4>{-50, 0, 300, 200}, std::array<std::uint32_t, 4>{0, 0, 300, 200}, true},
      {{800, 0, 300, 200}, std::array<float, 4>{800, 0, 300, 200}, std::nullopt, false},
      {{10, 10, 0.5f, 100}, std::nullopt, std::nullopt, false},
  };
  for (const Case& c : cases) {
    // Two passes even when nothing is blitted: the bright pass and the blit pass, which is opened
    // and then left without a draw.
    const auto passes = run([&](CommandEncoder& e) { fx.resolve_in(e, dst, c.rect, 800, 600); });
    ASSERT_EQ(passes.size(), 2u) << c.rect[0];
    bool bright_drawn = false;
    for (const auto& cmd : passes[0]->commands) bright_drawn |= cmd.kind == FakePassCommand::Kind::Draw;
    EXPECT_TRUE(bright_drawn) << "the bright pass runs whatever the rectangle";
    std::optional<std::array<float, 4>> viewport;
    std::optional<std::array<std::uint32_t, 4>> scissor;
    bool drawn = false;
    for (const auto& cmd : passes[1]->commands) {
      if (cmd.kind == FakePassCommand::Kind::SetViewport) {
        viewport = std::array<float, 4>{cmd.viewport[0], cmd.viewport[1], cmd.viewport[2], cmd.viewport[3]};
        // The last two viewport values are the depth range, which must be the full 0 to 1.
        EXPECT_EQ(cmd.viewport[4], 0.0f);
        EXPECT_EQ(cmd.viewport[5], 1.0f);
      }
      if (cmd.kind == FakePassCommand::Kind::SetScissor) scissor = cmd.rect;
      drawn |= cmd.kind == FakePassCommand::Kind::Draw;
    }
    EXPECT_EQ(viewport, c.viewport) << c.rect[0];
    EXPECT_EQ(scissor, c.scissor) << c.rect[0];
    EXPECT_EQ(drawn, c.drawn) << c.rect[0];
  }
}

// The zero width makes prepare do nothing, so scene_pass finds no targets and exits with code 101.
// The device is built inside the statement because that runs in a child process.
TEST(PostFxDeathTest, ScenePassBeforePrepareStops) {
  EXPECT_EXIT(
      {
        FakeGpu f;
        PostFx fx(f.device, TextureFormat::Rgba8Unorm);
        fx.prepare(f.device, f.queue, 0, 10);
        CommandEncoder e = f.device.create_command_encoder();
        fx.scene_pass(e, {0, 0, 0, 1}).end();
      },
      ::testing::ExitedWithCode(101), "PostFx::scene_pass sin prepare\\(\\) previo");
}

// Runs a whole frame through the five drawing classes and the chain, to see that each object
// created carries the library's prefix. The destination texture is made here, so it needs a label
// with the prefix as well.
TEST(PostFxFake, CelestialFrameLabelsAreTheLibrarys) {
  FakeGpu f;
  clear_fake_log(f.device);
  const auto [positions, indices] = fendrix_3d::mesh::uv_sphere(28, 56);
  std::vector<fendrix_3d::mesh::Vertex3d> gv;
  for (const auto& p : positions) gv.push_back({p, {0.05f, 0.16f, 0.34f}});
  PostFxConfig app{2, 0.75f, 0.58f, 0.3f, 2.2f};
  PostFx fx = PostFx::with_config(f.device, TextureFormat::Rgba8Unorm, app);
  fendrix_3d::sky::SkyBackdrop sky(f.device, TextureFormat::Rgba8Unorm);
  auto globe = fendrix_3d::renderer::Renderer3d::with_mesh(f.device, TextureFormat::Rgba8Unorm, gv, indices);
  fendrix_3d::billboard::Billboards bb(f.device, TextureFormat::Rgba8Unorm);
  fendrix_3d::lines::Lines3d lines(f.device, TextureFormat::Rgba8Unorm);
  fendrix_3d::glow::Glows glows(f.device, TextureFormat::Rgba8Unorm);
  // 4 × 4 texels of four bytes, each byte 255: opaque white, enough for the texture and both
  // atlases.
  const std::vector<std::uint8_t> px(4 * 4 * 4, 255);
  sky.set_texture(f.device, f.queue, 4, 4, px);
  bb.set_atlas(f.device, f.queue, 4, 4, px);
  glows.set_atlas(f.device, f.queue, 4, 4, px);
  const std::vector<fendrix_3d::billboard::Billboard> sprites(3, fendrix_3d::billboard::Billboard{{0, 0, 2}, {0.1f, 0.1f}, {0, 0}, {1, 1}, {1, 1, 1, 1}});
  bb.set_billboards(f.device, sprites);
  glows.set_glows(f.device, sprites);
  const std::vector<fendrix_3d::lines::LineVertex> seg = {{{0, 0, 0}, {1, 1, 1, 1}}, {{1, 1, 1}, {1, 1, 1, 1}}};
  lines.set_lines(f.device, seg);
  const auto cam = fendrix_3d::camera::Camera3d::orbit({0, 0, 0}, 0.5f, 0.3f, 3);
  const TextureView dst = f.device
                              .create_texture({"fendrix-3d-test-dst", {320, 240, 1}, 1, 1, TextureDimension::D2,
                                               TextureFormat::Rgba8Unorm, {TextureUsages::RENDER_ATTACHMENT}, {}})
                              .create_view();
  // prepare has to come before scene_pass, and the uploads before the submit that uses them.
  fx.prepare(f.device, f.queue, 320, 240);
  sky.upload(f.queue, {0.5f, 0.3f, 1.2f, 4.0f / 3, 1, 1, 1, 0, true});
  globe.upload(f.queue, 4.0f / 3, cam);
  bb.upload(f.queue, 4.0f / 3, cam);
  lines.upload(f.queue, cam.view_proj(4.0f / 3));
  glows.upload(f.queue, 4.0f / 3, cam);
  CommandEncoder e = f.device.create_command_encoder("fendrix-3d-test-frame");
  {
    RenderPass p = fx.scene_pass(e, {3.0 / 255, 4.0 / 255, 11.0 / 255, 1});
    sky.draw(p);
    globe.draw(p);
    bb.draw(p);
    lines.draw(p);
    glows.draw(p);
    // The pass must end before resolve_in records its own passes on the same encoder.
    p.end();
  }
  fx.resolve_in(e, dst, {0, 0, 320, 240}, 320, 240);
  f.queue.submit({e.finish()});
  const auto labels = f.created_labels();
  // Keeps the loop below from passing on an empty or nearly empty list.
  EXPECT_GT(labels.size(), 50u);
  for (const std::string& l : labels) EXPECT_TRUE(l.starts_with("fendrix-3d-")) << l;
  // Scene, bright and blit: the five drawing classes share the scene pass and open none of their
  // own.
  EXPECT_EQ(f.events(FakeEvent::Kind::RenderPass).size(), 3u);
}

// A scissor is given in unsigned integers, and converting a negative, too large or NaN float
// directly is undefined in C++, so saturating_u32 has to settle those values first.
TEST(ScissorSpan, SaturatingConversionAndNaN) {
  using fendrix_3d::detail::saturating_u32;
  using fendrix_3d::detail::scissor_span;
  using S = fendrix_3d::detail::ScissorSpan;
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(saturating_u32(-3.5f), 0u);
  EXPECT_EQ(saturating_u32(nan), 0u);
  EXPECT_EQ(saturating_u32(300.7f), 300u);
  // 2^32, one more than the largest 32-bit value; 4294967295 itself has no exact float.
  EXPECT_EQ(saturating_u32(4294967296.0f), 4294967295u);
  EXPECT_EQ(saturating_u32(inf), 4294967295u);
  EXPECT_EQ(scissor_span(10, 300.7f, 800), (S{10, 300}));
  EXPECT_EQ(scissor_span(-50, 300, 800), (S{0, 300}));
  // The length is cut to the room left after the start: 800 − 700 = 100. With the start at the
  // limit it becomes 0, the case in which the blit is not drawn.
  EXPECT_EQ(scissor_span(700, 300, 800), (S{700, 100}));
  EXPECT_EQ(scissor_span(800, 300, 800), (S{800, 0}));
  EXPECT_EQ(scissor_span(nan, 300, 800), (S{0, 300})) << "fmax takes 0 over NaN";
  EXPECT_EQ(scissor_span(10, nan, 800), (S{10, 790})) << "fmin takes the room left over NaN";
}

// Both blocks are one four-float vector at offset 0, matching the four floats read back from each
// uniform write in the creation test.
TEST(UniformLayout, PostFxBlocks) {
  for (const char* name : {"postfx_bright_fs.frag", "postfx_blit_fs.frag"}) {
    const auto r = fendrix_3d_testing::reflection_of(name);
    ASSERT_TRUE(r.read) << name;
    EXPECT_EQ(r.sizes.at("U"), 16) << name;
    EXPECT_EQ(r.offsets.at("U.params"), 0) << name;
  }
}

}  // namespace
