// The sky backdrop and the 3D lines on the fake back end: labels, uniform
// bytes, sampler, what draw records; the RGBA length check; the layouts.
#include <gtest/gtest.h>

#include "fendrix_3d/lines.hpp"
#include "fendrix_3d/sky.hpp"
#include "support/gpu_kit.hpp"
#include "support/reflection.hpp"

namespace {

using namespace platform_gpu;
using fendrix_3d::lines::Lines3d;
using fendrix_3d::lines::LineVertex;
using fendrix_3d::sky::SkyBackdrop;
using fendrix_3d::sky::SkyParams;
using fendrix_3d_testing::FakeGpu;
using fendrix_3d_testing::floats_of;

// Follows one backdrop through its states: built without a texture, where draw records nothing;
// parameters uploaded; texture set, where draw records its four commands. The log is cleared
// between steps so that each lookup sees only the events of that step.
TEST(SkyBackdropFake, ObjectsUniformAndDraw) {
  FakeGpu f;
  SkyBackdrop sky(f.device, TextureFormat::Rgba8Unorm);
  // The whole vector is compared, so creation order counts and an extra object fails. No texture
  // or texture bind group appears here: they are made by set_texture.
  EXPECT_EQ(f.created_labels(),
            (std::vector<std::string>{"fendrix-3d-sky-uniform-layout", "fendrix-3d-sky-tex-layout",
                                      "fendrix-3d-sky-shader", "fendrix-3d-sky-pl", "fendrix-3d-sky-uniform",
                                      "fendrix-3d-sky-uniform-bg", "fendrix-3d-sky-sampler",
                                      "fendrix-3d-sky-pipeline"}));
  // Eight floats and the mode take 36 bytes, and the block is rounded up to a multiple of 16,
  // hence 48.
  EXPECT_EQ(f.created("fendrix-3d-sky-uniform")->buffer.size, 48u);
  EXPECT_EQ(f.created("fendrix-3d-sky-uniform")->buffer.usage.bits, BufferUsages::UNIFORM | BufferUsages::COPY_DST);
  const SamplerDescriptor& s = f.created("fendrix-3d-sky-sampler")->sampler;
  // Repeat along u lets linear filtering join the last column to the first, while clamping along v
  // keeps the top row from blending with the bottom one.
  EXPECT_EQ(s.address_mode_u, AddressMode::Repeat);
  EXPECT_EQ(s.address_mode_v, AddressMode::ClampToEdge);
  EXPECT_EQ(s.address_mode_w, AddressMode::ClampToEdge);
  EXPECT_EQ(s.mag_filter, FilterMode::Linear);
  EXPECT_EQ(s.min_filter, FilterMode::Linear);
  EXPECT_EQ(s.mipmap_filter, FilterMode::Linear);
  EXPECT_EQ(s.lod_min_clamp, 0.0f);
  EXPECT_EQ(s.lod_max_clamp, 32.0f);
  EXPECT_FALSE(s.compare.has_value());
  EXPECT_EQ(s.anisotropy_clamp, 1);
  const FakeEvent* pipe = f.created("fendrix-3d-sky-pipeline");
  EXPECT_TRUE(pipe->pipeline.buffers.empty()) << "no vertex buffers";
  // Without a blend state the fragment replaces the target, alpha included. The pole fade in the
  // GPU test reads back (0, 0, 0, 0) because of this.
  EXPECT_EQ(pipe->pipeline.blends, std::vector<std::optional<BlendState>>{std::nullopt});

  EXPECT_TRUE(f.pass_commands([&](RenderPass& p) { sky.draw(p); }).empty()) << "no texture yet";

  for (const bool spherical : {true, false}) {
    clear_fake_log(f.device);
    // Eight different values make any swapped pair of fields visible. The flag arrives as 1.0 or
    // 0.0 in the ninth float, and the three padding floats have to be zero.
    sky.upload(f.queue, {1, 2, 3, 4, 5, 6, 7, 8, spherical});
    const auto writes = f.events(FakeEvent::Kind::WriteBuffer);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0]->offset, 0u);
    ASSERT_EQ(writes[0]->bytes.size(), 48u);
    EXPECT_EQ(floats_of(writes[0]->bytes, 0, 12),
              (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, spherical ? 1.0f : 0.0f, 0, 0, 0}));
  }

  clear_fake_log(f.device);
  // Width and height differ, so exchanging them would show in the texture size. The data is 2 × 3
  // × 4 = 24 bytes, the exact length needed.
  const std::vector<std::uint8_t> px(2 * 3 * 4, 200);
  sky.set_texture(f.device, f.queue, 2, 3, px);
  const FakeEvent* tex = f.created("fendrix-3d-sky-tex");
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->texture.size, (Extent3d{2, 3, 1}));
  EXPECT_EQ(tex->texture.format, TextureFormat::Rgba8Unorm);
  EXPECT_EQ(tex->texture.usage.bits, TextureUsages::TEXTURE_BINDING | TextureUsages::COPY_DST);
  EXPECT_EQ(f.events(FakeEvent::Kind::WriteTexture).size(), 1u);
  const FakeEvent* bg = f.created("fendrix-3d-sky-tex-bg");
  ASSERT_NE(bg, nullptr);
  ASSERT_EQ(bg->bindings.size(), 2u);
  EXPECT_EQ(bg->bindings[0].label, "fendrix-3d-sky-tex");
  // The sampler comes from the constructor and is bound again with the new texture, at binding 1
  // of group 1.
  EXPECT_EQ(bg->bindings[1].label, "fendrix-3d-sky-sampler");
  const auto cmds = f.pass_commands([&](RenderPass& p) { sky.draw(p); });
  ASSERT_EQ(cmds.size(), 4u);
  EXPECT_EQ(cmds[0].label, "fendrix-3d-sky-pipeline");
  EXPECT_EQ(cmds[1].label, "fendrix-3d-sky-uniform-bg");
  EXPECT_EQ(cmds[2].label, "fendrix-3d-sky-tex-bg");
  EXPECT_EQ(cmds[2].index, 1u);
  EXPECT_EQ(cmds[3].kind, FakePassCommand::Kind::Draw);
  // Three vertices, one instance and no vertex buffer: a single triangle whose corners the vertex
  // stage has to derive from the vertex index.
  EXPECT_EQ(cmds[3].counts, (std::array<std::uint32_t, 4>{3, 1, 0, 0}));
}

// 16 × 8 texels need 512 bytes and the vector has 511, the closest length that must be refused.
// The block runs in a child process, which has to exit with 101 and print the message. The
// DeathTest suffix makes googletest run this suite ahead of the ordinary ones.
TEST(SkyBackdropDeathTest, ShortTextureStops) {
  EXPECT_EXIT(
      {
        FakeGpu f;
        SkyBackdrop sky(f.device, TextureFormat::Rgba8Unorm);
        const std::vector<std::uint8_t> px(16 * 4 * 8 - 1);
        sky.set_texture(f.device, f.queue, 16, 8, px);
      },
      ::testing::ExitedWithCode(101), "RGBA8 w\\*h\\*4 esperado");
}

// Checks the life of the vertex buffer through set_lines: none at first, one vertex, five
// vertices, then an empty list that drops it again. The matrix upload goes to a separate uniform
// buffer.
TEST(Lines3dFake, ObjectsBuffersAndDraws) {
  FakeGpu f;
  Lines3d lines(f.device, TextureFormat::Rgba8Unorm);
  EXPECT_EQ(f.created_labels(),
            (std::vector<std::string>{"fendrix-3d-lines-uniform-layout", "fendrix-3d-lines-shader",
                                      "fendrix-3d-lines-pl", "fendrix-3d-lines-uniform", "fendrix-3d-lines-uniform-bg",
                                      "fendrix-3d-lines-pipeline"}));
  EXPECT_EQ(f.created("fendrix-3d-lines-uniform")->buffer.size, 64u);
  const FakeEvent* pipe = f.created("fendrix-3d-lines-pipeline");
  ASSERT_EQ(pipe->pipeline.buffers.size(), 1u);
  // Three position floats and four colour floats, 12 + 16 bytes. The buffer sizes below follow
  // from it: 28 for one vertex and 140 for five.
  EXPECT_EQ(pipe->pipeline.buffers[0].array_stride, 28u);
  EXPECT_EQ(pipe->pipeline.blends, std::vector<std::optional<BlendState>>{BlendState::alpha_blending()});
  EXPECT_TRUE(f.pass_commands([&](RenderPass& p) { lines.draw(p); }).empty()) << "nothing set";

  // Keeps only the Draw commands, so an empty result says that nothing was drawn, not that nothing
  // was bound. The check just above is stricter and wants no commands at all.
  const auto draws_of = [&] {
    std::vector<std::array<std::uint32_t, 4>> out;
    for (const auto& c : f.pass_commands([&](RenderPass& p) { lines.draw(p); })) {
      if (c.kind == FakePassCommand::Kind::Draw) out.push_back(c.counts);
    }
    return out;
  };
  std::vector<LineVertex> five;
  for (int k = 0; k < 5; ++k) five.push_back({{float(k), 1, 2}, {0.1f, 0.2f, 0.3f, 0.4f}});
  clear_fake_log(f.device);
  // One vertex still gets its buffer, but it cannot form a segment, so draw must leave out the
  // Draw command.
  lines.set_lines(f.device, std::span(five).first(1));
  EXPECT_EQ(f.created("fendrix-3d-lines-vbuf")->buffer.size, 28u);
  EXPECT_TRUE(draws_of().empty()) << "one vertex";
  clear_fake_log(f.device);
  lines.set_lines(f.device, five);
  const FakeEvent* vbuf = f.created("fendrix-3d-lines-vbuf");
  ASSERT_NE(vbuf, nullptr);
  EXPECT_EQ(vbuf->buffer.size, 140u);
  EXPECT_EQ(vbuf->buffer.usage.bits, BufferUsages::VERTEX | BufferUsages::COPY_DST);
  // set_lines receives the device and no queue, so the vertices go in through the mapping made at
  // creation.
  EXPECT_TRUE(vbuf->buffer.mapped_at_creation);
  // The odd count is passed on unrounded. The line list ignores the fifth vertex, as the GPU test
  // confirms in pixels.
  EXPECT_EQ(draws_of(), (std::vector<std::array<std::uint32_t, 4>>{{5, 1, 0, 0}}));
  clear_fake_log(f.device);
  lines.set_lines(f.device, {});
  // Relies on the clear just before it; otherwise the lookup could still find the buffer of the
  // five vertices.
  EXPECT_EQ(f.created("fendrix-3d-lines-vbuf"), nullptr);
  EXPECT_TRUE(draws_of().empty()) << "an empty list drops the buffer";

  clear_fake_log(f.device);
  fendrix_3d::math::Mat4 m;
  // Sixteen different values, from −3 to 19.5, all exact in float, so a transposed or shifted
  // matrix fails the plain equality below.
  for (int k = 0; k < 16; ++k) m.m[static_cast<std::size_t>(k)] = static_cast<float>(k) * 1.5f - 3;
  lines.upload(f.queue, m);
  const auto writes = f.events(FakeEvent::Kind::WriteBuffer);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0]->label, "fendrix-3d-lines-uniform");
  EXPECT_EQ(floats_of(writes[0]->bytes, 0, 16), std::vector<float>(m.m.begin(), m.m.end()));
  EXPECT_EQ(writes[0]->bytes.size(), 64u);
}

// Pins the shader side of the bytes checked above. Float k of the sky upload has to sit at offset
// 4 × k, for example v_offset as float 7 at byte 28 and the mode as float 8 at byte 32. Moving a
// member in the shader or in the C++ upload alone breaks one of the two tests.
TEST(UniformLayout, SkyAndLinesBlocks) {
  const auto sky = fendrix_3d_testing::reflection_of("sky_fs.frag");
  // A reflection that could not be read ends the test here, before the lookups by name that need
  // its entries.
  ASSERT_TRUE(sky.read);
  EXPECT_EQ(sky.sizes.at("SkyU"), 48);
  const std::pair<const char*, int> members[] = {{"yaw", 0},          {"pitch", 4},   {"fov_x", 8},
                                                 {"aspect", 12},      {"wraps", 16},  {"v_scale", 20},
                                                 {"pitch_scale", 24}, {"v_offset", 28}, {"mode", 32}};
  for (const auto& [name, offset] : members) EXPECT_EQ(sky.offsets.at(std::string("SkyU.") + name), offset) << name;
  const auto lines = fendrix_3d_testing::reflection_of("lines_vs.vert");
  ASSERT_TRUE(lines.read);
  EXPECT_EQ(lines.sizes.at("U"), 64);
  EXPECT_EQ(lines.offsets.at("U.view_proj"), 0);
}

}  // namespace
