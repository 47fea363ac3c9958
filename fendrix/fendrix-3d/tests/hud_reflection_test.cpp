// The HUD's block-font layout and its vertex buffer (fake back end), the
// mirror matrix, and the planar reflection's objects on the fake back end.
#include <gtest/gtest.h>

#include "fendrix_3d/hud.hpp"
#include "fendrix_3d/reflection.hpp"
#include "support/gpu_kit.hpp"
#include "support/reflection.hpp"

namespace {

using namespace platform_gpu;
using fendrix_3d::hud::Hud;
using fendrix_3d::hud::HudQuad;
using fendrix_3d::math::Mat4;
using fendrix_3d::math::Vec3;
using fendrix_3d::math::Vec4;
using fendrix_3d::reflection::PlanarReflection;
using fendrix_3d::reflection::ReflectionPlane;
using fendrix_3d_testing::FakeGpu;
using fendrix_3d_testing::floats_of;

// Checks text layout and mirror arithmetic on plain values, and the GPU side by reading the event
// log that FakeGpu keeps of created objects, buffer writes and render passes. The usual round is
// to clear the log, run one step and query the events, so an expectation sees that step alone. The
// HUD and the reflection keep their buffers and targets between steps, so the order inside a test
// matters: later steps rely on what earlier ones made. The last test pins the shader offsets that
// the uniform upload is checked against.
const Vec4 kInk{1, 1, 1, 1};

// A lit glyph cell becomes one px × px rectangle at x + column × px, y + row × px. With px 2 from
// (10, 20), row 0, column 2 of '1' gives x = 10 + 2 × 2 = 14, and bottom row 6 gives y = 20 + 6 ×
// 2 = 32.
TEST(HudText, GlyphsPenAndWidths) {
  const auto one = HudQuad::text("1", 10, 20, 2, kInk);
  ASSERT_EQ(one.size(), 10u);
  EXPECT_EQ(one.front(), (HudQuad{14, 20, 2, 2, kInk}));
  EXPECT_EQ(one[7], (HudQuad{12, 32, 2, 2, kInk}));
  EXPECT_EQ(one[8], (HudQuad{14, 32, 2, 2, kInk}));
  EXPECT_EQ(one[9], (HudQuad{16, 32, 2, 2, kInk}));
  EXPECT_EQ(HudQuad::text("abc", 3, 4, 5, kInk), HudQuad::text("ABC", 3, 4, 5, kInk));
  // Without this the comparison above would also hold if both spellings gave no rectangles.
  EXPECT_FALSE(HudQuad::text("ABC", 3, 4, 5, kInk).empty());
  // Characters without a glyph: no rectangles, the pen still moves 6 × px.
  const auto i_at = HudQuad::text("I", 0, 0, 3, kInk);
  for (const std::string blank : {" ", "\t", "\n", "!", "@", "[", "é", "\xFF", "&", "?"}) {
    EXPECT_TRUE(HudQuad::text(blank, 0, 0, 3, kInk).empty()) << blank;
    const auto after = HudQuad::text(blank + "I", 0, 0, 3, kInk);
    ASSERT_EQ(after.size(), i_at.size()) << blank;
    EXPECT_EQ(after[0].x, i_at[0].x + 18) << blank;
  }
  // Five characters × 6 × 3; the gap after the last character counts too.
  EXPECT_EQ(HudQuad::text_width("12:30", 3), 90.0f);
  EXPECT_EQ(HudQuad::text_width("é", 4), 24.0f) << "one scalar, two bytes";
  EXPECT_EQ(HudQuad::text_width("\xFF", 4), 24.0f) << "an ill-formed byte is one blank glyph";
  // Order: character by character, row by row, left to right.
  const auto ten = HudQuad::text("10", 0, 0, 1, kInk);
  // The counts are lit cells: 10 for '1', then 3 + 2 + 3 + 3 + 3 + 2 + 3 = 19 for '0'.
  ASSERT_EQ(ten.size(), 10u + 19u);
  for (std::size_t k = 1; k < ten.size(); ++k) {
    // False only at k = 10, the first cell of '0'. There y jumps back to the top row, so the row
    // order can't hold; x is checked against the second pen position, 6 × 1.
    const bool same_char = (k < 10) == (k - 1 < 10);
    if (!same_char) {
      EXPECT_GE(ten[k].x, 6.0f);
      continue;
    }
    EXPECT_TRUE(ten[k].y > ten[k - 1].y || (ten[k].y == ten[k - 1].y && ten[k].x > ten[k - 1].x)) << k;
  }
  // '0' (0E 11 13 15 19 11 0E): the third row lights columns 0, 3 and 4.
  const auto zero = HudQuad::text("0", 0, 0, 1, kInk);
  // The third byte, 13 hex, is 10011 in binary, and the highest of the five bits is column 0.
  std::vector<float> row2;
  for (const HudQuad& q : zero)
    if (q.y == 2) row2.push_back(q.x);
  EXPECT_EQ(row2, (std::vector<float>{0, 3, 4}));
}

// A vertex is six floats, 24 bytes, and a quad is six vertices, 144 bytes. The first buffer of
// 9216 bytes therefore holds exactly 64 quads.
TEST(HudFake, BufferGrowthPassesAndVertexBytes) {
  FakeGpu f;
  Hud hud(f.device, TextureFormat::Rgba8Unorm);
  EXPECT_EQ(f.created_labels(),
            (std::vector<std::string>{"fendrix-3d-hud-shader", "fendrix-3d-hud-pl", "fendrix-3d-hud-pipeline",
                                      "fendrix-3d-hud-vbuf"}));
  const FakeEvent* first = f.created("fendrix-3d-hud-vbuf");
  EXPECT_EQ(first->buffer.size, 9216u);
  EXPECT_EQ(first->buffer.usage.bits, BufferUsages::VERTEX | BufferUsages::COPY_DST);
  EXPECT_FALSE(first->buffer.mapped_at_creation);
  EXPECT_EQ(f.created("fendrix-3d-hud-pipeline")->pipeline.blends[0], BlendState::alpha_blending());
  const TextureView view = f.device
                               .create_texture({"hud-target", {200, 100, 1}, 1, 1, TextureDimension::D2,
                                                TextureFormat::Rgba8Unorm, {TextureUsages::RENDER_ATTACHMENT}, {}})
                               .create_view();
  const auto frame = [&](std::size_t quads, std::uint32_t w, std::uint32_t h) {
    clear_fake_log(f.device);
    const std::vector<HudQuad> list(quads, HudQuad{100, 50, 20, 10, {1, 0, 0, 1}});
    CommandEncoder e = f.device.create_command_encoder();
    hud.render(f.device, f.queue, e, view, w, h, list);
    f.queue.submit({e.finish()});
  };
  frame(64, 200, 100);
  EXPECT_TRUE(f.events(FakeEvent::Kind::CreateBuffer).empty()) << "64 quads fit the first buffer";
  ASSERT_EQ(f.events(FakeEvent::Kind::WriteBuffer).size(), 1u);
  EXPECT_EQ(f.events(FakeEvent::Kind::WriteBuffer)[0]->bytes.size(), 9216u);
  // One quad too many: 65 × 144 = 9360 bytes no longer fit in 9216. The new buffer has 16384
  // bytes, the next power of two, while the write covers just the bytes in use.
  frame(65, 200, 100);
  ASSERT_EQ(f.events(FakeEvent::Kind::CreateBuffer).size(), 1u);
  EXPECT_EQ(f.events(FakeEvent::Kind::CreateBuffer)[0]->buffer.size, 16384u);
  EXPECT_EQ(f.events(FakeEvent::Kind::WriteBuffer)[0]->bytes.size(), 9360u);
  // The grown buffer is kept, also for a shorter list. The draw count must follow the list and not
  // the capacity, or quads left from the longer frame would show again.
  for (const std::size_t n : {65u, 10u}) {
    frame(n, 200, 100);
    EXPECT_TRUE(f.events(FakeEvent::Kind::CreateBuffer).empty()) << n;
    const auto passes = f.events(FakeEvent::Kind::RenderPass);
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0]->label, "fendrix-3d-hud-pass");
    EXPECT_FALSE(passes[0]->attachments[0].clear.has_value()) << "loaded";
    const auto& cmds = passes[0]->commands;
    EXPECT_EQ(cmds.back().kind, FakePassCommand::Kind::Draw);
    EXPECT_EQ(cmds.back().counts[0], 6 * n);
  }
  // With nothing to draw or a zero side, render returns before the write as well as before the
  // pass; a zero side would otherwise be a divisor in the pixel to clip conversion.
  for (const auto& [n, w, h] : {std::tuple{0u, 200u, 100u}, std::tuple{3u, 0u, 100u}, std::tuple{3u, 200u, 0u}}) {
    frame(n, w, h);
    EXPECT_TRUE(f.events(FakeEvent::Kind::RenderPass).empty());
    EXPECT_TRUE(f.events(FakeEvent::Kind::WriteBuffer).empty());
  }
  frame(1, 200, 100);
  const auto bytes = f.events(FakeEvent::Kind::WriteBuffer)[0]->bytes;
  ASSERT_EQ(bytes.size(), 144u);
  const auto v = floats_of(bytes, 0, 36);
  // Pixels map to clip space with y turned upwards: left 100 / 200 × 2 − 1 = 0, right 120 / 200 ×
  // 2 − 1 = 0.2, top 1 − 50 / 100 × 2 = 0, bottom 1 − 60 / 100 × 2 = −0.2. The two triangles share
  // the diagonal from top left to bottom right.
  const float want_xy[6][2] = {{0, 0}, {0.2f, 0}, {0.2f, -0.2f}, {0, 0}, {0.2f, -0.2f}, {0, -0.2f}};
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(v[static_cast<std::size_t>(6 * k)], want_xy[k][0], 1e-7) << k;
    EXPECT_NEAR(v[static_cast<std::size_t>(6 * k + 1)], want_xy[k][1], 1e-7) << k;
    EXPECT_EQ(v[static_cast<std::size_t>(6 * k + 2)], 1.0f) << "the colour follows";
  }
}

Vec3 apply(const Mat4& m, Vec3 p) {
  const Vec4 r = m * Vec4{p.x, p.y, p.z, 1};
  return {r.x, r.y, r.z};
}

TEST(ReflectionPlane, MirrorTable) {
  // The normal is not of unit length: 2y − 2 = 0 is the plane y = 1, so mirror() has to normalise
  // both parts. Height 5 goes to 2 − 5 = −3, and the point at height 1 stays put.
  const Mat4 y1 = ReflectionPlane{{0, 2, 0}, -2}.mirror();
  for (const Vec3 p : {Vec3{0, 0, 0}, Vec3{1, 5, -2}, Vec3{3, 1, 0}}) {
    EXPECT_EQ(apply(y1, p), (Vec3{p.x, 2 - p.y, p.z}));
  }
  // A zero normal can't be normalised; the answer is the identity, not NaN.
  EXPECT_EQ((ReflectionPlane{{0, 0, 0}, 1}.mirror()), Mat4::identity());
  // With n = (1, 1, 0) / √2, p − 2(n·p)n takes (1, 0, 0) to (0, −1, 0).
  const Mat4 diag = ReflectionPlane{{1, 1, 0}, 0}.mirror();
  const Vec3 q = apply(diag, {1, 0, 0});
  EXPECT_NEAR(q.x, 0, 1e-6);
  EXPECT_NEAR(q.y, -1, 1e-6);
  EXPECT_NEAR(q.z, 0, 1e-6);
  // Mirroring twice in the same plane must bring each point back.
  const Mat4 twice = diag * diag;
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(twice.m[static_cast<std::size_t>(k)], Mat4::identity().m[static_cast<std::size_t>(k)], 1e-6);
}

TEST(PlanarReflectionFake, TargetsQuadAndDraws) {
  FakeGpu f;
  PlanarReflection r(f.device, TextureFormat::Rgba8Unorm);
  EXPECT_EQ(f.created_labels(),
            (std::vector<std::string>{"fendrix-3d-refl-tex-layout", "fendrix-3d-refl-uniform-layout",
                                      "fendrix-3d-refl-sampler", "fendrix-3d-refl-surface-shader",
                                      "fendrix-3d-refl-surface-pl", "fendrix-3d-refl-surface-pipeline",
                                      "fendrix-3d-refl-surface-uniform", "fendrix-3d-refl-surface-uniform-bg"}));
  EXPECT_EQ(f.created("fendrix-3d-refl-surface-uniform")->buffer.size, 144u);
  const SamplerDescriptor& s = f.created("fendrix-3d-refl-sampler")->sampler;
  EXPECT_EQ(s.mipmap_filter, FilterMode::Linear);
  EXPECT_EQ(s.address_mode_u, AddressMode::ClampToEdge);
  // Runs draw_surface in a pass and returns the recorded commands. It records nothing until both
  // the quad and the targets exist, which the checks below reach one at a time.
  const auto draws = [&] { return f.pass_commands([&](RenderPass& p) { r.draw_surface(p); }); };
  EXPECT_TRUE(draws().empty()) << "neither targets nor quad";
  clear_fake_log(f.device);
  r.set_surface_quad(f.device, {Vec3{-3, 0, -3}, Vec3{3, 0, -3}, Vec3{3, 0, 3}, Vec3{-3, 0, 3}});
  const FakeEvent* quad = f.created("fendrix-3d-refl-surface-quad");
  ASSERT_NE(quad, nullptr);
  // The four corners are stored as two triangles: 6 positions × 12 bytes.
  EXPECT_EQ(quad->buffer.size, 72u);
  EXPECT_EQ(quad->buffer.usage.bits, BufferUsages::VERTEX);
  // set_surface_quad gets no queue and the buffer has no COPY_DST, so the corners have to go in
  // through the mapping at creation.
  EXPECT_TRUE(quad->buffer.mapped_at_creation);
  EXPECT_TRUE(draws().empty()) << "no targets";

  clear_fake_log(f.device);
  r.prepare(f.device, 640, 480);
  const auto made = f.events(FakeEvent::Kind::CreateTexture);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0]->label, "fendrix-3d-refl-color");
  EXPECT_EQ(made[0]->texture.format, TextureFormat::Rgba8Unorm);
  EXPECT_EQ(made[0]->texture.usage.bits, TextureUsages::RENDER_ATTACHMENT | TextureUsages::TEXTURE_BINDING);
  EXPECT_EQ(made[1]->label, "fendrix-3d-refl-depth");
  EXPECT_EQ(made[1]->texture.format, TextureFormat::Depth32Float);
  EXPECT_NE(f.created("fendrix-3d-refl-tex-bg"), nullptr);
  // A zero side leaves the 640 × 480 targets alone, and so does asking for the same size again;
  // the draw below still depends on them.
  for (const auto& [w, h] : {std::pair{0u, 480u}, std::pair{640u, 0u}, std::pair{640u, 480u}}) {
    clear_fake_log(f.device);
    r.prepare(f.device, w, h);
    EXPECT_TRUE(f.created_labels().empty()) << w << "×" << h << ": the targets kept";
  }
  const auto cmds = draws();
  ASSERT_EQ(cmds.size(), 5u);
  EXPECT_EQ(cmds[0].label, "fendrix-3d-refl-surface-pipeline");
  EXPECT_EQ(cmds[1].label, "fendrix-3d-refl-surface-uniform-bg");
  EXPECT_EQ(cmds[2].label, "fendrix-3d-refl-tex-bg");
  EXPECT_EQ(cmds[3].label, "fendrix-3d-refl-surface-quad");
  EXPECT_EQ(cmds[4].counts, (std::array<std::uint32_t, 4>{6, 1, 0, 0}));

  // The reflection pass and the uniform block.
  clear_fake_log(f.device);
  CommandEncoder e = f.device.create_command_encoder();
  r.reflection_pass(e, {1, 0, 0, 1}).end();
  f.queue.submit({e.finish()});
  const auto passes = f.events(FakeEvent::Kind::RenderPass);
  ASSERT_EQ(passes.size(), 1u);
  EXPECT_EQ(passes[0]->label, "fendrix-3d-refl-pass");
  EXPECT_EQ(passes[0]->attachments[0].texture_label, "fendrix-3d-refl-color");
  EXPECT_EQ(passes[0]->attachments[0].clear, (platform_gpu::Color{1, 0, 0, 1}));
  clear_fake_log(f.device);
  const Mat4 vp = Mat4::translation({1, 2, 3});
  r.upload_surface(f.queue, vp, {{0, 2, 0}, -2}, {4, 5, 6},
                   {{0.1f, 0.2f, 0.3f, 0.4f}, 0.01f, 2, 3, 0.5f, 0.25f}, 640, 480, 7.5f);
  const auto writes = f.events(FakeEvent::Kind::WriteBuffer);
  ASSERT_EQ(writes.size(), 1u);
  ASSERT_EQ(writes[0]->bytes.size(), 144u);
  EXPECT_EQ(floats_of(writes[0]->bytes, 0, 16), std::vector<float>(vp.m.begin(), vp.m.end()));
  // After the 64 matrix bytes come the eye with the time in w, the plane normalised from (0, 2,
  // 0), −2 to (0, 1, 0), −1, four surface values, the tint, and the screen size with the last
  // surface value and a zero. The tint comes first in the C++ argument but after the other four
  // here.
  EXPECT_EQ(floats_of(writes[0]->bytes, 64, 20),
            (std::vector<float>{4, 5, 6, 7.5f, 0, 1, 0, -1, 0.01f, 2, 3, 0.5f, 0.1f, 0.2f, 0.3f, 0.4f, 640, 480,
                                0.25f, 0}));
}

// prepare with a zero width makes no targets, so the pass has nothing to draw into and the process
// ends with code 101. The statement runs in a child process, and the message is a regular
// expression, hence the escaped parentheses.
TEST(PlanarReflectionDeathTest, PassBeforePrepareStops) {
  EXPECT_EXIT(
      {
        FakeGpu f;
        PlanarReflection r(f.device, TextureFormat::Rgba8Unorm);
        r.prepare(f.device, 0, 480);
        CommandEncoder e = f.device.create_command_encoder();
        r.reflection_pass(e, {0, 0, 0, 1}).end();
      },
      ::testing::ExitedWithCode(101), "PlanarReflection::reflection_pass sin prepare\\(\\)");
}

TEST(UniformLayout, SurfaceBlock) {
  const auto fs = fendrix_3d_testing::reflection_of("reflection_fs.frag");
  const auto vs = fendrix_3d_testing::reflection_of("reflection_vs.vert");
  ASSERT_TRUE(fs.read && vs.read);
  EXPECT_EQ(fs.sizes.at("U"), 144);
  EXPECT_EQ(vs.offsets.at("U.view_proj"), 0);
  // Each member is a 16-byte vector following the 64-byte matrix, so the last ends at 128 + 16 =
  // 144, the size uploaded.
  const std::pair<const char*, int> members[] = {
      {"eye_time", 64}, {"plane", 80}, {"params", 96}, {"tint", 112}, {"screen", 128}};
  for (const auto& [name, offset] : members) EXPECT_EQ(fs.offsets.at(std::string("U.") + name), offset) << name;
}

}  // namespace
