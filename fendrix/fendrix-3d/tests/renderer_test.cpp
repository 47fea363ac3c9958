// The lit-mesh renderer and the depth holder on the fake back end (labels,
// uniform bytes, what is recorded), the shared RGBA length check, and the
// uniform block's layout as glslang reflects it.
#include <gtest/gtest.h>

#include "detail/drawable.hpp"
#include "fendrix_3d/renderer.hpp"
#include "support/gpu_kit.hpp"
#include "support/reflection.hpp"

namespace {

using namespace platform_gpu;
using fendrix_3d::camera::Camera3d;
using fendrix_3d::renderer::PointLight;
using fendrix_3d::renderer::Renderer3d;
using fendrix_3d_testing::FakeGpu;
using fendrix_3d_testing::floats_of;

// Builds the cube mesh and reads the fake device's creation log. with_mesh gets a device but no
// queue, so the vertex bytes have to enter through a buffer mapped at creation.
TEST(Renderer3dFake, WithMeshMakesTheLabelledObjects) {
  FakeGpu f;
  const auto [v, i] = fendrix_3d::mesh::cube();
  const Renderer3d r = Renderer3d::with_mesh(f.device, TextureFormat::Rgba8Unorm, v, i);
  const auto labels = f.created_labels();
  for (const char* l : {"fendrix-3d-vbuf", "fendrix-3d-ibuf", "fendrix-3d-ubuf", "fendrix-3d-bg", "fendrix-3d-bgl",
                        "fendrix-3d-pl", "fendrix-3d-shader", "fendrix-3d-pipeline"}) {
    // Exactly one of each, so a missing object fails the test and so does one made twice.
    EXPECT_EQ(std::count(labels.begin(), labels.end(), l), 1) << l;
  }
  const FakeEvent* vbuf = f.created("fendrix-3d-vbuf");
  ASSERT_NE(vbuf, nullptr);
  // Eight cube corners of 24 bytes each, 192 in all; 24 is also the stride the pipeline must
  // declare below.
  EXPECT_EQ(vbuf->buffer.size, 8u * 24);
  EXPECT_EQ(vbuf->buffer.usage.bits, BufferUsages::VERTEX);
  EXPECT_TRUE(vbuf->buffer.mapped_at_creation);
  EXPECT_EQ(f.created("fendrix-3d-ibuf")->buffer.usage.bits, BufferUsages::INDEX);
  // The cube's 36 indices take 2 bytes each, 72 in all, already a multiple of 4, so no padding
  // shows here.
  EXPECT_EQ(f.created("fendrix-3d-ibuf")->buffer.size, 72u);
  const FakeEvent* ubuf = f.created("fendrix-3d-ubuf");
  // Two 64-byte matrices, two 16-byte vectors and two arrays of eight 16-byte slots: 128 + 32 +
  // 256 = 416.
  EXPECT_EQ(ubuf->buffer.size, 416u);
  EXPECT_EQ(ubuf->buffer.usage.bits, BufferUsages::UNIFORM | BufferUsages::COPY_DST);
  const FakeEvent* pipe = f.created("fendrix-3d-pipeline");
  EXPECT_EQ(pipe->pipeline.vertex_entry, "vs");
  EXPECT_EQ(pipe->pipeline.fragment_entry, "fs");
  ASSERT_EQ(pipe->pipeline.buffers.size(), 1u);
  EXPECT_EQ(pipe->pipeline.buffers[0].array_stride, 24u);
  EXPECT_EQ(pipe->pipeline.target_formats, std::vector<TextureFormat>{TextureFormat::Rgba8Unorm});
  EXPECT_EQ(pipe->pipeline.blends, std::vector<std::optional<BlendState>>{std::nullopt}) << "no blending";
}

// Uploads with 2, then 9, then 1 light and compares the written block at fixed byte offsets. The
// offsets are those UniformLayout reads from the shaders, so a change of layout has to be made in
// both tests.
TEST(Renderer3dFake, UniformBytesTable) {
  FakeGpu f;
  Renderer3d r(f.device, TextureFormat::Rgba8Unorm);
  Camera3d cam = Camera3d::orbit({0, 0, 0}, 0.6f, 0.4f, 4);
  cam.eye = {1, 2, 3};
  // Refills the lights, uploads once and returns the bytes of that single write, which must cover
  // the whole block from offset 0.
  const auto bytes_after = [&](std::size_t lights) {
    r.lights.clear();
    for (std::size_t k = 0; k < lights; ++k) {
      const float s = static_cast<float>(k + 1);
      // Each value is a multiple or fraction of s, so a float found in the block tells which light
      // it came from. The closing 99 must not reach the block: the colour slots checked below end
      // in 0.
      r.lights.push_back({{s, 2 * s, 3 * s}, {s / 10, s / 20, s / 30}, 4 * s, 99});
    }
    // Drops the events of construction and of earlier calls, so that the count of writes below is
    // this upload's alone.
    clear_fake_log(f.device);
    r.upload(f.queue, 1.5f, cam);
    const auto writes = f.events(FakeEvent::Kind::WriteBuffer);
    EXPECT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0]->label, "fendrix-3d-ubuf");
    EXPECT_EQ(writes[0]->offset, 0u);
    EXPECT_EQ(writes[0]->bytes.size(), 416u);
    return writes[0]->bytes;
  };
  const auto two = bytes_after(2);
  // The eye fills three floats and the number of lights, as a float, the fourth.
  EXPECT_EQ(floats_of(two, 128, 4), (std::vector<float>{1, 2, 3, 2.0f}));
  EXPECT_EQ(floats_of(two, 144, 4), (std::vector<float>{1, 1, 1, 0})) << "default ambient";
  const auto vp = cam.view_proj(1.5f);
  EXPECT_EQ(floats_of(two, 0, 16), std::vector<float>(vp.m.begin(), vp.m.end()));
  const auto id = fendrix_3d::math::Mat4::identity();
  EXPECT_EQ(floats_of(two, 64, 16), std::vector<float>(id.m.begin(), id.m.end()));
  // Slots are 16 bytes apart, so the second begins at 176. With s = 2 it holds 2, 4, 6 and the
  // range 4 × 2 = 8.
  EXPECT_EQ(floats_of(two, 160 + 16, 4), (std::vector<float>{2, 4, 6, 8})) << "light 2's position and range";
  EXPECT_EQ(floats_of(two, 288 + 16, 4), (std::vector<float>{0.2f, 0.1f, 2.0f / 30, 0}));

  // One light more than the block has slots for: the count stops at 8 and the ninth is dropped.
  const auto nine = bytes_after(9);
  EXPECT_EQ(floats_of(nine, 140, 1)[0], 8.0f);
  EXPECT_EQ(floats_of(nine, 160 + 7 * 16, 4), (std::vector<float>{8, 16, 24, 32})) << "slot 7 holds light 8";
  EXPECT_EQ(floats_of(nine, 288 + 7 * 16, 4), (std::vector<float>{0.8f, 0.4f, 8.0f / 30, 0}));
  for (std::size_t off = 0; off < 416; off += 4) {
    // Light 9's range would be 36, while the largest value among the first eight lights is 32, the
    // range of light 8.
    EXPECT_NE(floats_of(nine, off, 1)[0], 9.0f * 4) << "light 9's range nowhere, offset " << off;
  }

  // Runs after the nine-light upload, so slots 1 to 7 last held real lights. They must go back to
  // range 1 and black, with nothing stale left in them.
  const auto one = bytes_after(1);
  for (int slot = 1; slot < 8; ++slot) {
    EXPECT_EQ(floats_of(one, 160 + 16 * slot, 4), (std::vector<float>{0, 0, 0, 1})) << slot;
    EXPECT_EQ(floats_of(one, 288 + 16 * slot, 4), (std::vector<float>{0, 0, 0, 0})) << slot;
  }
}

// Takes one renderer through a series of geometries. draw records commands only when both vertices
// and indices are present; otherwise not even the pipeline is set.
TEST(Renderer3dFake, GeometryAndWhatDrawRecords) {
  FakeGpu f;
  const std::vector<fendrix_3d::mesh::Vertex3d> none;
  const std::vector<std::uint16_t> no_indices;
  const auto [v, i] = fendrix_3d::mesh::cube();
  clear_fake_log(f.device);
  Renderer3d empty = Renderer3d::with_mesh(f.device, TextureFormat::Rgba8Unorm, none, no_indices);
  EXPECT_EQ(f.created("fendrix-3d-vbuf"), nullptr);
  EXPECT_EQ(f.created("fendrix-3d-ibuf"), nullptr);
  EXPECT_TRUE(f.pass_commands([&](RenderPass& p) { empty.draw(p); }).empty());

  // Vertices without indices, and the other way round: still nothing.
  clear_fake_log(f.device);
  empty.set_geometry(f.device, v, no_indices);
  EXPECT_NE(f.created("fendrix-3d-vbuf"), nullptr);
  EXPECT_EQ(f.created("fendrix-3d-ibuf"), nullptr);
  EXPECT_TRUE(f.pass_commands([&](RenderPass& p) { empty.draw(p); }).empty());
  // The cube's vertex buffer from the previous call must be let go here. Were it kept, it would
  // pair with the new indices and draw would record commands.
  empty.set_geometry(f.device, none, i);
  EXPECT_TRUE(f.pass_commands([&](RenderPass& p) { empty.draw(p); }).empty());

  // A one-triangle mesh: the index buffer padded to 8 bytes, 3 indices drawn.
  const std::vector<std::uint16_t> tri = {0, 1, 2};
  clear_fake_log(f.device);
  empty.set_geometry(f.device, v, tri);
  const FakeEvent* ibuf = f.created("fendrix-3d-ibuf");
  ASSERT_NE(ibuf, nullptr);
  // Three 2-byte indices make 6 bytes, rounded up to the next multiple of 4.
  EXPECT_EQ(ibuf->buffer.size, 8u);
  const auto cmds = f.pass_commands([&](RenderPass& p) { empty.draw(p); });
  ASSERT_EQ(cmds.size(), 5u);
  EXPECT_EQ(cmds[0].kind, FakePassCommand::Kind::SetPipeline);
  EXPECT_EQ(cmds[0].label, "fendrix-3d-pipeline");
  EXPECT_EQ(cmds[1].label, "fendrix-3d-bg");
  EXPECT_EQ(cmds[2].label, "fendrix-3d-vbuf");
  EXPECT_EQ(cmds[3].label, "fendrix-3d-ibuf");
  EXPECT_EQ(cmds[4].kind, FakePassCommand::Kind::DrawIndexed);
  // The count comes from the index list, not from the buffer's size: 8 bytes would give 4 indices
  // and read the padding as one.
  EXPECT_EQ(cmds[4].counts, (std::array<std::uint32_t, 4>{3, 1, 0, 0}));
}

TEST(Renderer3dFake, RenderMakesItsDepthBufferPerSize) {
  FakeGpu f;
  Renderer3d r(f.device, TextureFormat::Rgba8Unorm);
  const auto target_of = [&](std::uint32_t w, std::uint32_t h) {
    return f.device
        .create_texture({"target", {std::max(w, 1u), std::max(h, 1u), 1}, 1, 1, TextureDimension::D2,
                         TextureFormat::Rgba8Unorm, {TextureUsages::RENDER_ATTACHMENT}, {}})
        .create_view();
  };
  // Both targets are made before the log is cleared, so the textures counted below are the
  // renderer's own.
  const TextureView views[] = {target_of(640, 480), target_of(800, 600)};
  const Camera3d cam = Camera3d::orbit({0, 0, 0}, 0, 0, 5);
  clear_fake_log(f.device);
  const auto frame = [&](std::uint32_t w, std::uint32_t h) {
    const TextureView& view = views[w == 800 ? 1 : 0];
    CommandEncoder e = f.device.create_command_encoder();
    r.render(f.device, f.queue, e, view, w, h, cam);
    f.queue.submit({e.finish()});
  };
  // A zero width or height must end render before it makes a depth texture, writes the uniform or
  // opens a pass. These frames come first, while the log is still empty.
  frame(0, 480);
  frame(640, 0);
  EXPECT_TRUE(f.events(FakeEvent::Kind::RenderPass).empty());
  EXPECT_TRUE(f.events(FakeEvent::Kind::CreateTexture).empty());
  EXPECT_TRUE(f.events(FakeEvent::Kind::WriteBuffer).empty());
  // Three frames but two sizes: the repeated 640 × 480 reuses its depth texture, and 800 × 600
  // replaces it.
  frame(640, 480);
  frame(640, 480);
  frame(800, 600);
  const auto textures = f.events(FakeEvent::Kind::CreateTexture);
  ASSERT_EQ(textures.size(), 2u);
  EXPECT_EQ(textures[0]->texture.size, (Extent3d{640, 480, 1}));
  EXPECT_EQ(textures[1]->texture.size, (Extent3d{800, 600, 1}));
  for (const FakeEvent* t : textures) {
    EXPECT_EQ(t->label, "fendrix-3d-depth");
    EXPECT_EQ(t->texture.format, TextureFormat::Depth32Float);
    EXPECT_EQ(t->texture.usage.bits, TextureUsages::RENDER_ATTACHMENT);
  }
  const auto passes = f.events(FakeEvent::Kind::RenderPass);
  ASSERT_EQ(passes.size(), 3u);
  EXPECT_EQ(passes[0]->label, "fendrix-3d-pass");
  ASSERT_EQ(passes[0]->attachments.size(), 1u) << "the fake logs colour attachments";
  EXPECT_FALSE(passes[0]->attachments[0].clear.has_value()) << "the target is loaded";
  // The uniform written with the frame's aspect.
  const auto writes = f.events(FakeEvent::Kind::WriteBuffer);
  ASSERT_EQ(writes.size(), 3u);
  const auto vp = cam.view_proj(640.0f / 480.0f);
  EXPECT_EQ(floats_of(writes[0]->bytes, 0, 16), std::vector<float>(vp.m.begin(), vp.m.end()));
}

TEST(SceneDepth, EnsureDepthMakesOneTexturePerSize) {
  FakeGpu f;
  std::optional<fendrix_3d::scene::DepthBuffer> holder;
  fendrix_3d::scene::ensure_depth(holder, f.device, 640, 480);
  const Texture first = holder->texture;
  fendrix_3d::scene::ensure_depth(holder, f.device, 640, 480);
  EXPECT_EQ(holder->texture, first);
  EXPECT_EQ(f.events(FakeEvent::Kind::CreateTexture).size(), 1u);
  EXPECT_EQ(holder->width, 640u);
  EXPECT_EQ(holder->height, 480u);
  EXPECT_EQ(first.format(), TextureFormat::Depth32Float);
  EXPECT_EQ(first.size(), (Extent3d{640, 480, 1}));
  // Only the height differs, by one row, so a comparison of widths alone would wrongly keep the
  // old texture.
  fendrix_3d::scene::ensure_depth(holder, f.device, 640, 481);
  EXPECT_EQ(f.events(FakeEvent::Kind::CreateTexture).size(), 2u);
  EXPECT_EQ(holder->height, 481u);
}

// EXPECT_EXIT runs each call in a child process and checks its exit code and error output. The
// lengths 63 and 65 lie either side of the valid 4 × 4 × 4 = 64.
TEST(RgbaUploadDeathTest, WrongLengthStops) {
  EXPECT_EXIT(fendrix_3d::detail::check_rgba_length(4, 4, 63), ::testing::ExitedWithCode(101),
              "RGBA8 w\\*h\\*4 esperado");
  EXPECT_EXIT(fendrix_3d::detail::check_rgba_length(4, 4, 65), ::testing::ExitedWithCode(101),
              "RGBA8 w\\*h\\*4 esperado");
  // 65,536 × 4 × 16,384 is 2³²: a 32-bit product would wrap to 0 and take an empty list.
  EXPECT_EXIT(fendrix_3d::detail::check_rgba_length(65536, 16384, 0), ::testing::ExitedWithCode(101),
              "RGBA8 w\\*h\\*4 esperado");
  // These run in the test process itself, so they pass by returning. A 0 × 7 image needs 0 bytes,
  // which makes an empty list the right length.
  fendrix_3d::detail::check_rgba_length(4, 4, 64);
  fendrix_3d::detail::check_rgba_length(0, 7, 0);
}

// Both stages declare the block U and have to agree with each other and with the 416 bytes upload
// writes. The light arrays follow from the slot size: 160 + 8 × 16 = 288, and 288 + 128 = 416.
TEST(UniformLayout, LitMeshBlock) {
  const auto vs = fendrix_3d_testing::reflection_of("mesh_vs.vert");
  const auto fs = fendrix_3d_testing::reflection_of("mesh_fs.frag");
  ASSERT_TRUE(vs.read && fs.read);
  EXPECT_EQ(vs.sizes.at("U"), 416);
  EXPECT_EQ(fs.sizes.at("U"), 416);
  EXPECT_EQ(vs.offsets.at("U.view_proj"), 0);
  EXPECT_EQ(vs.offsets.at("U.model"), 64);
  EXPECT_EQ(fs.offsets.at("U.eye_n"), 128);
  EXPECT_EQ(fs.offsets.at("U.ambient"), 144);
  EXPECT_EQ(fs.offsets.at("U.lpos"), 160);
  EXPECT_EQ(fs.offsets.at("U.lcol"), 288);
}

}  // namespace
