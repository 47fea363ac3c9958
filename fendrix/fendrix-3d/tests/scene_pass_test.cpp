// The scene pass and the multiverse on the fake back end: what is uploaded,
// the pass with its viewport, scissor and draws in order, the depth buffer's
// life, and the dimensions' renderers made once and kept.
#include <gtest/gtest.h>

#include "fendrix_3d/dimensions.hpp"
#include "fendrix_3d/renderer.hpp"
#include "fendrix_3d/scene.hpp"
#include "fendrix_3d/voxel_renderer.hpp"
#include "support/gpu_kit.hpp"

namespace {

using namespace platform_gpu;
using fendrix_3d::camera::Camera3d;
using fendrix_3d::dimensions::Dimension;
using fendrix_3d::dimensions::Multiverse;
using fendrix_3d::math::Mat4;
using fendrix_3d::renderer::Renderer3d;
using fendrix_3d::scene::Scene3d;
using fendrix_3d::voxel::VoxelGrid;
using fendrix_3d::voxel_renderer::VoxelRenderer;
namespace t3 = fendrix_3d_testing;
using K = FakeEvent::Kind;
using Cmd = FakePassCommand::Kind;

// Drives Scene3d and Multiverse on a fake device and checks the events it logs, not pixels.
// SceneRig owns the device, the target texture and its view, and frame() records and submits one
// frame; MultiRig puts two dimensions on the same base. Tests that count uploads or textures build
// their renderers first, then call clear_fake_log so that construction does not enter the counts,
// then draw and read g.events(). The frames share this one camera, so the matrix an upload must
// hold can be computed again from it.
const Camera3d kCam = Camera3d::orbit({0, 0, 0}, 0.3f, 0.4f, 60);

// The device is declared before the texture and the view, so it is destroyed after them.
struct SceneRig {
  t3::FakeGpu g;
  Texture target;
  TextureView view;
  explicit SceneRig(std::uint32_t w = 800, std::uint32_t h = 600) { retarget(w, h); }
  // The view belongs to one texture, so it is made again right after the texture is replaced; a
  // test that changes the target's size goes through here and then passes the same size to
  // frame().
  void retarget(std::uint32_t w, std::uint32_t h) {
    target = g.device.create_texture({"scene-target", {w, h, 1}, 1, 1, TextureDimension::D2, TextureFormat::Rgba8Unorm,
                                      {TextureUsages::RENDER_ATTACHMENT}, {}});
    view = target.create_view();
  }
  // The size is passed apart from the real texture, which lets a test announce a width of 0 while
  // the view is still that of an 800 × 600 target.
  void frame(Scene3d& s, std::uint32_t w, std::uint32_t h, const VoxelRenderer* voxels, std::span<Renderer3d> meshes,
             std::optional<std::array<float, 4>> rect = std::nullopt) {
    CommandEncoder e = g.device.create_command_encoder();
    // With a rectangle the frame goes through render_in, without one through render, so both entry
    // points share the rest of the set-up.
    if (rect) s.render_in(g.device, g.queue, e, view, w, h, kCam, voxels, meshes, *rect);
    else s.render(g.device, g.queue, e, view, w, h, kCam, voxels, meshes);
    g.queue.submit({e.finish()});
  }
  // Expects exactly one pass in the log since it was last cleared, so it fits only after a single
  // drawn frame. It returns a value, which rules out ASSERT_ macros; hence the explicit return
  // before passes[0] is read.
  std::vector<FakePassCommand> only_pass() const {
    const auto passes = g.events(K::RenderPass);
    EXPECT_EQ(passes.size(), 1u);
    if (passes.empty()) return {};
    EXPECT_EQ(passes[0]->label, "fendrix-3d-scene-pass");
    // The || stops at an empty attachment list, so attachments[0] is read only when there is one.
    EXPECT_FALSE(passes[0]->attachments.empty() || passes[0]->attachments[0].clear) << "the target loaded";
    return passes[0]->commands;
  }
};

// The pointer leads into the caller's vector and is null when the kind is absent. Tests therefore
// keep the commands in a local and assert on null before they dereference.
const FakePassCommand* first(const std::vector<FakePassCommand>& cmds, Cmd k) {
  for (const FakePassCommand& c : cmds)
    if (c.kind == k) return &c;
  return nullptr;
}

std::size_t count(const std::vector<FakePassCommand>& cmds, Cmd k) {
  return static_cast<std::size_t>(std::ranges::count_if(cmds, [k](const FakePassCommand& c) { return c.kind == k; }));
}

TEST(ScenePass, NothingForAnEmptyTargetOrRectangle) {
  SceneRig rig;
  Scene3d s;
  std::vector<Renderer3d> meshes;
  meshes.emplace_back(rig.g.device, TextureFormat::Rgba8Unorm);
  // Cleared after the renderer is built, so the empty logs below speak of the three frames alone.
  clear_fake_log(rig.g.device);
  rig.frame(s, 0, 600, nullptr, meshes);
  // Half a pixel wide: the rectangle is not zero, yet it holds no whole pixel and counts as empty.
  rig.frame(s, 800, 600, nullptr, meshes, std::array<float, 4>{0, 0, 0.5f, 100});
  // A NaN height compares false with everything, so a plain "less than one" check would let it
  // through; this frame pins that it is refused.
  rig.frame(s, 800, 600, nullptr, meshes, std::array<float, 4>{0, 0, 100, std::nanf("")});
  EXPECT_TRUE(rig.g.events(K::RenderPass).empty());
  EXPECT_TRUE(rig.g.events(K::WriteBuffer).empty());
  // The refusal has to come before the depth buffer is made, otherwise an empty frame would leave
  // a texture behind.
  EXPECT_EQ(rig.g.created("fendrix-3d-depth"), nullptr);
  EXPECT_FALSE(s.depth);
}

TEST(ScenePass, WholeTargetViewportScissorAndAspect) {
  SceneRig rig;
  Scene3d s;
  std::vector<Renderer3d> meshes;
  meshes.emplace_back(rig.g.device, TextureFormat::Rgba8Unorm);
  clear_fake_log(rig.g.device);
  rig.frame(s, 800, 600, nullptr, meshes);
  const auto cmds = rig.only_pass();
  ASSERT_NE(first(cmds, Cmd::SetViewport), nullptr);
  EXPECT_EQ(first(cmds, Cmd::SetViewport)->viewport, (std::array<float, 6>{0, 0, 800, 600, 0, 1}));
  ASSERT_NE(first(cmds, Cmd::SetScissor), nullptr);
  EXPECT_EQ(first(cmds, Cmd::SetScissor)->rect, (std::array<std::uint32_t, 4>{0, 0, 800, 600}));
  const auto writes = rig.g.events(K::WriteBuffer);
  // One mesh and no voxels make a single upload, the mesh's uniform block.
  ASSERT_EQ(writes.size(), 1u);
  // 800 / 600 and 4 / 3 round to the same float, so the matrix can be compared exactly. It fills
  // the first 16 floats of the block.
  const Mat4 vp = kCam.view_proj(4.0f / 3.0f);
  EXPECT_EQ(t3::floats_of(writes[0]->bytes, 0, 16), std::vector<float>(vp.m.begin(), vp.m.end()));
  ASSERT_TRUE(s.depth);
  EXPECT_EQ(s.depth->width, 800u);
}

TEST(ScenePass, RectanglesBeyondTheTarget) {
  // When draws is false the scissor field is not looked at, which is why that row leaves it empty.
  struct Case {
    std::array<float, 4> rect;
    std::array<std::uint32_t, 4> scissor;
    bool draws;
  };
  // The scissor starts at the rectangle's corner, raised to 0 and cut to whole pixels (100.9 gives
  // 100), and its size is limited by what remains of the target: from (700, 550) that is 800 − 700
  // = 100 by 600 − 550 = 50. At x = 800 nothing remains.
  const Case cases[] = {
      {{-50, 0, 300, 200}, {0, 0, 300, 200}, true},  // the rectangle's width, not cut by the 50 px
      {{100.9f, 20.2f, 200.5f, 100.7f}, {100, 20, 200, 100}, true},
      {{800, 10, 100, 100}, {}, false},  // right of the target: the depth clear only
      {{700, 550, 300, 300}, {700, 550, 100, 50}, true},
  };
  for (const Case& c : cases) {
    // A new rig for each row, because only_pass() accepts one pass in the log.
    SceneRig rig;
    Scene3d s;
    std::vector<Renderer3d> meshes;
    meshes.emplace_back(rig.g.device, TextureFormat::Rgba8Unorm);
    clear_fake_log(rig.g.device);
    rig.frame(s, 800, 600, nullptr, meshes, c.rect);
    const auto cmds = rig.only_pass();
    ASSERT_NE(first(cmds, Cmd::SetViewport), nullptr);
    const auto& v = first(cmds, Cmd::SetViewport)->viewport;
    // The viewport is neither clamped nor rounded, even where the scissor is. Clamping it would
    // squeeze the picture instead of cutting it.
    EXPECT_EQ((std::array<float, 4>{v[0], v[1], v[2], v[3]}), c.rect) << "the viewport exactly the rectangle";
    if (c.draws) {
      ASSERT_NE(first(cmds, Cmd::SetScissor), nullptr);
      EXPECT_EQ(first(cmds, Cmd::SetScissor)->rect, c.scissor) << c.rect[0];
      EXPECT_EQ(count(cmds, Cmd::DrawIndexed), 1u);
    } else {
      EXPECT_EQ(first(cmds, Cmd::SetScissor), nullptr);
      // Both draw kinds are added up, so neither an indexed nor a plain draw can slip by.
      EXPECT_EQ(count(cmds, Cmd::DrawIndexed) + count(cmds, Cmd::Draw), 0u);
    }
  }
}

TEST(ScenePass, UploadsAndDrawsInOrder) {
  SceneRig rig;
  Scene3d s;
  // Nothing to draw: the pass still clears the depth and keeps the colour.
  rig.frame(s, 800, 600, nullptr, {});
  {
    const auto cmds = rig.only_pass();
    EXPECT_EQ(count(cmds, Cmd::Draw) + count(cmds, Cmd::DrawIndexed), 0u);
  }
  const VoxelRenderer voxels(rig.g.device, rig.g.queue, TextureFormat::Rgba8Unorm, VoxelGrid::demo_scene({16, 16, 16}));
  std::vector<Renderer3d> meshes;
  meshes.emplace_back(rig.g.device, TextureFormat::Rgba8Unorm);  // A: the cube, 36 indices
  const auto [pos, idx] = fendrix_3d::mesh::uv_sphere(4, 8);
  std::vector<fendrix_3d::mesh::Vertex3d> sv;
  // uv_sphere gives positions and indices only; the vertex type also wants a colour, so each gets
  // white.
  for (const auto& p : pos) sv.push_back({p, {1, 1, 1}});
  meshes.push_back(Renderer3d::with_mesh(rig.g.device, TextureFormat::Rgba8Unorm, sv, idx));  // B
  // The two shifts, 1 and 2 along x, serve as name tags: the uploads carry the same label, and
  // only the matrix inside tells which mesh wrote them.
  meshes[0].model = Mat4::translation({1, 0, 0});
  meshes[1].model = Mat4::translation({2, 0, 0});
  // Drops the empty frame's pass and the uploads of construction, so only_pass() and the list
  // below see the second frame alone.
  clear_fake_log(rig.g.device);
  rig.frame(s, 800, 600, &voxels, meshes);
  std::vector<std::string> uploads;
  for (const FakeEvent* w : rig.g.events(K::WriteBuffer)) {
    std::string l = w->label;
    // The model matrix follows the 64 bytes of the view-projection, and its x shift is float 12,
    // 48 bytes further: byte 112 reads 1 for the first mesh and 2 for the second.
    if (l == "fendrix-3d-ubuf") l += "@" + std::to_string(int(t3::floats_of(w->bytes, 64 + 48, 1)[0]));
    uploads.push_back(l);
  }
  EXPECT_EQ(uploads, (std::vector<std::string>{"fendrix-3d-voxel-ubuf", "fendrix-3d-voxel-ubuf-ent",
                                               "fendrix-3d-voxel-ubuf-ser", "fendrix-3d-ubuf@1", "fendrix-3d-ubuf@2"}));
  const auto cmds = rig.only_pass();
  std::vector<std::string> draws;
  for (const FakePassCommand& c : cmds) {
    if (c.kind == Cmd::Draw) draws.push_back("voxels " + std::to_string(c.counts[0]));
    if (c.kind == Cmd::DrawIndexed) draws.push_back("mesh " + std::to_string(c.counts[0]));
  }
  EXPECT_EQ(draws, (std::vector<std::string>{"voxels 3", "mesh 36", "mesh " + std::to_string(idx.size())}));
  // The first pipeline bound is the voxels' one, so they come before the meshes in state as well
  // as in draws.
  EXPECT_EQ(first(cmds, Cmd::SetPipeline)->label, "fendrix-3d-voxel-pipeline");
}

TEST(ScenePass, OneDepthBufferPerTargetSize) {
  SceneRig rig;
  Scene3d s;
  clear_fake_log(rig.g.device);
  // Three frames with different rectangles, or none, but one target size: they must share a single
  // depth buffer.
  rig.frame(s, 800, 600, nullptr, {}, std::array<float, 4>{10, 10, 300, 200});
  rig.frame(s, 800, 600, nullptr, {}, std::array<float, 4>{50, 40, 320, 100});
  rig.frame(s, 800, 600, nullptr, {});
  // Reads the log anew at each call, so the same lambda serves before and after the target
  // changes.
  const auto depth_made = [&] {
    std::vector<Extent3d> out;
    for (const FakeEvent* e : rig.g.events(K::CreateTexture))
      if (e->label == "fendrix-3d-depth") out.push_back(e->texture.size);
    return out;
  };
  ASSERT_EQ(depth_made().size(), 1u);
  EXPECT_EQ(depth_made()[0], (Extent3d{800, 600, 1})) << "the target's size, not the rectangle's";
  // The log is not cleared here, so the new buffer is the second entry and the count goes from 1
  // to 2.
  rig.retarget(640, 480);
  rig.frame(s, 640, 480, nullptr, {}, std::array<float, 4>{10, 10, 300, 200});
  ASSERT_EQ(depth_made().size(), 2u);
  EXPECT_EQ(depth_made()[1], (Extent3d{640, 480, 1}));
}

// ---- the multiverse -----------------------------------------------------------

struct MultiRig : SceneRig {
  Multiverse m;
  // Only the second dimension gets its own sky, so skies() can show both a default and a set
  // colour, in order.
  MultiRig() {
    m.dimensions.emplace_back("Alfa", VoxelGrid::demo_scene({16, 16, 16}));
    m.dimensions.emplace_back("Beta", VoxelGrid({16, 16, 16}));
    m.dimensions[1].sky = {10, 20, 30};
  }
  // The active index is set before render, which takes the dimension to draw from it.
  void draw(std::size_t which, std::uint32_t w = 800, std::uint32_t h = 600) {
    m.active = which;
    CommandEncoder e = g.device.create_command_encoder();
    m.render(g.device, g.queue, e, view, w, h, kCam);
    g.queue.submit({e.finish()});
  }
  // Counts the pool textures made since the last clear, which stands for the number of voxel
  // renderers built.
  std::size_t pools() const {
    return static_cast<std::size_t>(std::ranges::count_if(
        g.events(K::CreateTexture), [](const FakeEvent* e) { return e->label == "fendrix-3d-voxel-pool"; }));
  }
};

TEST(Multiverse, RenderersMadeOnceAndKept) {
  MultiRig rig;
  clear_fake_log(rig.g.device);
  rig.draw(0);
  rig.draw(0);
  EXPECT_EQ(rig.pools(), 1u);
  // Even steps draw dimension 1 and odd ones dimension 0, so the only new pool comes from the
  // first step.
  for (int i = 0; i < 5; ++i) rig.draw(i % 2 == 0 ? 1 : 0);
  EXPECT_EQ(rig.pools(), 2u) << "A, B, A, B, A, B: two pools in all";
  EXPECT_EQ(rig.g.events(K::RenderPass).back()->label, "fendrix-3d-voxel-pass");
}

TEST(Multiverse, SkySettingsCopiedEveryFrameOthersKept) {
  MultiRig rig;
  // This first frame is needed: the renderer is an optional filled on first draw, and the lights
  // below are written through it.
  rig.draw(0);
  rig.m.dimensions[0].sun_dir = {0, 2, 0};
  rig.m.dimensions[0].fog_density = 0.25f;
  // The dimension is moved through with_entities and back, and its renderer must survive the trip,
  // since the next line uses it.
  rig.m.dimensions[0] = Dimension::with_entities(std::move(rig.m.dimensions[0]), {{{1, 2, 3}, {1, 1, 1}, {9, 9, 9}}});
  rig.m.dimensions[0].renderer->lights = {{{1, 1, 1}, {1, 1, 1}, 5, 0}};
  clear_fake_log(rig.g.device);
  rig.draw(0);
  const auto writes = rig.g.events(K::WriteBuffer);
  ASSERT_EQ(writes.size(), 3u);
  // The direction was set with length 2 and arrives with length 1, so it is normalised on the way
  // to the block.
  EXPECT_EQ(t3::floats_of(writes[0]->bytes, 96, 3), (std::vector<float>{0, 1, 0})) << "the new sun";
  EXPECT_EQ(t3::floats_of(writes[0]->bytes, 144 + 12, 1)[0], 0.25f) << "the new fog";
  // The second upload is the entities' block; its first float is their number, here 1.
  EXPECT_EQ(t3::floats_of(writes[1]->bytes, 0, 4), (std::vector<float>{1, 0, 0, 0})) << "its box";
  rig.draw(1);
  EXPECT_EQ(rig.m.dimensions[0].renderer->lights.size(), 1u) << "A's lights stay";
  EXPECT_TRUE(rig.m.dimensions[1].renderer->lights.empty()) << "and are not B's";
  EXPECT_EQ(rig.m.names(), (std::vector<std::string>{"Alfa", "Beta"}));
  EXPECT_EQ(rig.m.skies(), (std::vector<fendrix_3d::voxel::Rgb>{{70, 120, 200}, {10, 20, 30}}));
  EXPECT_TRUE(Multiverse{}.names().empty());
  EXPECT_TRUE(Multiverse{}.skies().empty());
}

TEST(Multiverse, ZeroHeightMakesTheRendererAndDrawsNothing) {
  MultiRig rig;
  clear_fake_log(rig.g.device);
  // The renderer and its pool are made before the height is looked at, so a frame of height 0
  // still prepares the dimension.
  rig.draw(1, 800, 0);
  EXPECT_TRUE(rig.m.dimensions[1].renderer.has_value());
  EXPECT_EQ(rig.pools(), 1u);
  EXPECT_TRUE(rig.g.events(K::RenderPass).empty());
}

TEST(MultiverseDeathTest, ActiveNamingNoDimensionStops) {
  // The statement runs in a child process that must end with code 101 and print the pattern on
  // stderr. Index 2 is the first one past two dimensions.
  EXPECT_EXIT(
      {
        MultiRig rig;
        rig.draw(2);
      },
      ::testing::ExitedWithCode(101), "activa 2 de 2");
}

}  // namespace
