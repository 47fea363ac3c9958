// The billboards and the glow sprites on the fake back end: labels in
// creation order, atlas sizes and the length check, instance bytes, the
// camera block and what draw records; the sprite block's layout.
#include <gtest/gtest.h>

#include <cstring>

#include "fendrix_3d/billboard.hpp"
#include "fendrix_3d/glow.hpp"
#include "support/gpu_kit.hpp"
#include "support/reflection.hpp"

namespace {

using namespace platform_gpu;
using fendrix_3d::billboard::Billboard;
using fendrix_3d::billboard::Billboards;
using fendrix_3d::camera::Camera3d;
using fendrix_3d::glow::Glows;
using fendrix_3d_testing::FakeGpu;
using fendrix_3d_testing::floats_of;

// Only the objects made by the constructor, in the exact order expected. The atlas, its bind group
// and the instance buffer come later, from the setters.
std::vector<std::string> stems(const std::string& s) {
  std::vector<std::string> out;
  for (const char* part : {"-uniform-layout", "-tex-layout", "-shader", "-pl", "-pipeline", "-uniform", "-uniform-bg",
                           "-sampler"}) {
    out.push_back(s + part);
  }
  return out;
}

// Each drawable type through one interface for the table below.
struct Kind {
  std::string stem;
  std::function<void(FakeGpu&)> make;
  std::function<void(FakeGpu&, std::uint32_t, std::uint32_t, std::span<const std::uint8_t>)> atlas;
  std::function<void(FakeGpu&, std::span<const Billboard>)> set;
  std::function<void(RenderPass&)> draw;
  std::function<void(FakeGpu&, const Camera3d&)> upload;
};

// The closures share one holder, which keeps the drawable alive between calls. It is empty until
// make runs, so make must come first; running it again replaces the drawable. The setter is passed
// as a member pointer because its name differs between the two types.
template <class T>
Kind kind_of(const std::string& stem, std::shared_ptr<std::optional<T>> holder,
             void (T::*set)(const Device&, std::span<const Billboard>)) {
  return {stem,
          [holder](FakeGpu& f) { holder->emplace(f.device, TextureFormat::Rgba8Unorm); },
          [holder](FakeGpu& f, std::uint32_t w, std::uint32_t h, std::span<const std::uint8_t> px) {
            (*holder)->set_atlas(f.device, f.queue, w, h, px);
          },
          [holder, set](FakeGpu& f, std::span<const Billboard> b) { ((**holder).*set)(f.device, b); },
          [holder](RenderPass& p) { (*holder)->draw(p); },
          [holder](FakeGpu& f, const Camera3d& c) { (*holder)->upload(f.queue, 1.5f, c); }};
}

// Each call builds new holders, so no drawable is carried from one test to the next.
std::vector<Kind> kinds() {
  return {kind_of<Billboards>("fendrix-3d-bb", std::make_shared<std::optional<Billboards>>(),
                              &Billboards::set_billboards),
          kind_of<Glows>("fendrix-3d-glow", std::make_shared<std::optional<Glows>>(), &Glows::set_glows)};
}

TEST(SpritesFake, LabelsAtlasInstancesAndDraws) {
  for (const Kind& k : kinds()) {
    FakeGpu f;
    k.make(f);
    EXPECT_EQ(f.created_labels(), stems(k.stem));
    // A 64-byte matrix and two 16-byte vectors, right and up.
    EXPECT_EQ(f.created(k.stem + "-uniform")->buffer.size, 96u);
    const FakeEvent* pipe = f.created(k.stem + "-pipeline");
    ASSERT_EQ(pipe->pipeline.buffers.size(), 1u);
    // 13 floats per instance: position 3, size 2, two uv corners of 2 each and tint 4, 13 × 4 = 52
    // bytes.
    EXPECT_EQ(pipe->pipeline.buffers[0].array_stride, 52u);
    EXPECT_EQ(pipe->pipeline.buffers[0].step_mode, VertexStepMode::Instance);
    EXPECT_EQ(pipe->pipeline.buffers[0].attributes.size(), 5u);
    const BlendComponent add{BlendFactor::One, BlendFactor::One, BlendOperation::Add};
    EXPECT_EQ(pipe->pipeline.blends[0], k.stem == "fendrix-3d-glow" ? std::optional<BlendState>(BlendState{add, add})
                                                                    : std::nullopt);
    const SamplerDescriptor& s = f.created(k.stem + "-sampler")->sampler;
    EXPECT_EQ(s.address_mode_u, AddressMode::ClampToEdge);
    EXPECT_EQ(s.address_mode_v, AddressMode::ClampToEdge);
    EXPECT_EQ(s.address_mode_w, AddressMode::ClampToEdge);
    EXPECT_EQ(s.mag_filter, FilterMode::Linear);
    EXPECT_EQ(s.min_filter, FilterMode::Linear);
    EXPECT_EQ(s.mipmap_filter, FilterMode::Nearest);
    EXPECT_EQ(s.lod_max_clamp, 32.0f);

    // pass_commands clears the fake log before it records, so read any earlier events before
    // calling this.
    const auto draws = [&] {
      std::vector<std::array<std::uint32_t, 4>> out;
      for (const auto& c : f.pass_commands(k.draw)) {
        if (c.kind == FakePassCommand::Kind::Draw) out.push_back(c.counts);
      }
      return out;
    };
    const std::vector<Billboard> three(3, Billboard{{0, 0, 0}, {1, 1}, {0, 0}, {1, 1}, {1, 1, 1, 1}});
    k.set(f, three);
    EXPECT_TRUE(draws().empty()) << k.stem << ": no atlas yet";
    for (const std::uint32_t side : {48u, 64u}) {
      // created returns the first event with a label, so without this clear the 64 round would
      // find the texture of the 48 round.
      clear_fake_log(f.device);
      const std::vector<std::uint8_t> px(std::size_t{side} * side * 4, 255);
      k.atlas(f, side, side, px);
      EXPECT_EQ(f.events(FakeEvent::Kind::WriteTexture).size(), 1u);
      EXPECT_EQ(f.created(k.stem + "-atlas")->texture.size, (Extent3d{side, side, 1}));
      ASSERT_NE(f.created(k.stem + "-atlas-bg"), nullptr);
    }
    // Six vertices for each of three instances: the list set before the atlas survived both atlas
    // changes.
    EXPECT_EQ(draws(), (std::vector<std::array<std::uint32_t, 4>>{{6, 3, 0, 0}}));
    clear_fake_log(f.device);
    k.set(f, three);
    // 3 × 52 = 156 bytes. The buffer has no copy usage, so its contents go in through the mapping
    // at creation.
    EXPECT_EQ(f.created(k.stem + "-instances")->buffer.size, 156u);
    EXPECT_EQ(f.created(k.stem + "-instances")->buffer.usage.bits, BufferUsages::VERTEX);
    EXPECT_TRUE(f.created(k.stem + "-instances")->buffer.mapped_at_creation);
    k.set(f, {});
    EXPECT_TRUE(draws().empty()) << k.stem << ": an empty list releases the instances";

    // The camera block: R and U with w = 0.
    clear_fake_log(f.device);
    const Camera3d cam = Camera3d::orbit({0, 0, 0}, 0.6f, 0.4f, 4);
    k.upload(f, cam);
    auto writes = f.events(FakeEvent::Kind::WriteBuffer);
    ASSERT_EQ(writes.size(), 1u);
    ASSERT_EQ(writes[0]->bytes.size(), 96u);
    const auto vp = cam.view_proj(1.5f);
    EXPECT_EQ(floats_of(writes[0]->bytes, 0, 16), std::vector<float>(vp.m.begin(), vp.m.end()));
    const auto ru = floats_of(writes[0]->bytes, 64, 8);
    // R = (cos 0.6, 0, −sin 0.6) for an orbit camera at yaw 0.6; U = R × F.
    EXPECT_NEAR(ru[0], std::cos(0.6), 1e-6);
    EXPECT_NEAR(ru[1], 0, 1e-6);
    EXPECT_NEAR(ru[2], -std::sin(0.6), 1e-6);
    EXPECT_EQ(ru[3], 0.0f);
    // U comes to about (−0.220, 0.921, −0.321), which is perpendicular to R.
    EXPECT_NEAR(ru[4], -std::sin(0.4) * std::sin(0.6), 1e-6);
    EXPECT_NEAR(ru[5], std::cos(0.4), 1e-6);
    EXPECT_NEAR(ru[6], -std::sin(0.4) * std::cos(0.6), 1e-6);
    EXPECT_EQ(ru[7], 0.0f);
    clear_fake_log(f.device);
    Camera3d down;
    down.eye = {0, 5, 0};
    down.target = {0, 0, 0};
    k.upload(f, down);
    // The old pointers referred to entries of the log that was just cleared, so fetch them again.
    writes = f.events(FakeEvent::Kind::WriteBuffer);
    // The view direction is parallel to up and their cross product is zero; the block must then
    // hold zeros, not the NaN that normalising would give.
    EXPECT_EQ(floats_of(writes[0]->bytes, 64, 8), std::vector<float>(8, 0.0f)) << "looking along up: no basis";
  }
}

TEST(SpritesDeathTest, ShortAtlasStops) {
  for (const Kind& k : kinds()) {
    // 48 × 48 × 4 is 9216 bytes and the atlas is one short. The statement runs in a child process,
    // which must end with code 101 and print the message on stderr.
    EXPECT_EXIT(
        {
          FakeGpu f;
          k.make(f);
          const std::vector<std::uint8_t> px(48 * 48 * 4 - 1);
          k.atlas(f, 48, 48, px);
        },
        ::testing::ExitedWithCode(101), "RGBA8 w\\*h\\*4 esperado")
        << k.stem;
  }
}

TEST(Billboard, WriteToAppendsTheInstance) {
  const Billboard b{{1, 2, 3}, {4, 5}, {0.25f, 0.5f}, {0.75f, 1}, {0.1f, 0.2f, 0.3f, 0.4f}};
  // Four bytes are already there, so the size of 56 shows that write_to appends 52 and does not
  // overwrite.
  std::vector<std::byte> out(4);
  b.write_to(out);
  ASSERT_EQ(out.size(), 56u);
  EXPECT_EQ(floats_of(out, 4, 13),
            (std::vector<float>{1, 2, 3, 4, 5, 0.25f, 0.5f, 0.75f, 1, 0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_EQ(floats_of(out, 4 + 36, 1)[0], 0.1f) << "tint at 36";
}

TEST(UniformLayout, SpriteBlock) {
  const auto vs = fendrix_3d_testing::reflection_of("sprite_vs.vert");
  // reflection_of leaves read false when it can't open the file; stopping here keeps at() from
  // throwing on empty maps.
  ASSERT_TRUE(vs.read);
  EXPECT_EQ(vs.sizes.at("U"), 96);
  // These offsets must match the bytes that upload writes: the matrix at 0, R at 64 and U at 80.
  EXPECT_EQ(vs.offsets.at("U.view_proj"), 0);
  EXPECT_EQ(vs.offsets.at("U.right"), 64);
  EXPECT_EQ(vs.offsets.at("U.up"), 80);
}

}  // namespace
