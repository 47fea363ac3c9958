// Surfaces of the fake: scripted answers, configure validation, occlusion,
// discarded textures and the surface log.
#include <gtest/gtest.h>

#include "platform_gpu/surface.hpp"

namespace {

using namespace platform_gpu;

// Tests queue answers in the script, act on the surface, then check the returned status, the error
// or the event log. Construction runs in one order because each step needs the one before: the
// instance yields the script and the device, and the surface is made from the instance and the
// window. Each test builds its own rig, so queued answers and log entries don't carry over between
// tests.
struct SurfaceRig {
  Instance instance;
  std::shared_ptr<FakeSurfaceScript> script;
  std::shared_ptr<FakeWindow> window = std::make_shared<FakeWindow>(320, 240);
  Device device;
  Surface surface;
  SurfaceRig() {
    instance = Instance::create_fake({});
    script = fake_surface_script(instance);
    auto dq = instance.request_adapter()->request_device({.label = "fake"});
    device = dq->first;
    surface = *instance.create_surface(window);
  }
  SurfaceConfiguration config(std::uint32_t w = 320, std::uint32_t h = 240) const {
    SurfaceConfiguration c;
    c.width = w;
    c.height = h;
    return c;
  }
  // The scope opens just before the call and closes just after it, so the result belongs to this
  // configure alone. An empty result means the configuration was accepted.
  std::optional<Error> configure(const SurfaceConfiguration& c) {
    device.push_error_scope(ErrorFilter::Validation);
    surface.configure(device, c);
    return device.pop_error_scope();
  }
};

TEST(FakeSurface, ScriptedStatusesComeBackUnchanged) {
  SurfaceRig r;
  ASSERT_EQ(r.configure(r.config()), std::nullopt);
  const SurfaceStatus answers[] = {SurfaceStatus::Timeout, SurfaceStatus::Outdated, SurfaceStatus::Lost,
                                   SurfaceStatus::Occluded, SurfaceStatus::Validation};
  // All five are queued up front. Each acquire takes one from the front, so the second loop must
  // walk the same order.
  for (SurfaceStatus s : answers) r.script->acquires.push_back(s);
  for (SurfaceStatus s : answers) {
    auto t = r.surface.get_current_texture();
    ASSERT_FALSE(t.has_value());
    EXPECT_EQ(t.error(), s) << debug(s);
  }
  // Unlike the five above, this status still delivers a texture and only marks it as suboptimal.
  r.script->acquires.push_back(SurfaceStatus::Suboptimal);
  auto t = r.surface.get_current_texture();
  ASSERT_TRUE(t.has_value());
  EXPECT_TRUE(t->suboptimal());
}

TEST(FakeSurface, ConfigureErrorsGoToTheDevicesScope) {
  SurfaceRig r;
  r.script->configures.push_back("E1: the compositor went away");
  auto e = r.configure(r.config());
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->type, ErrorFilter::Validation);
  EXPECT_EQ(e->message, "E1: the compositor went away");
  // No configure has succeeded yet, so the acquire reports Validation. After an earlier success a
  // refusal gives Outdated instead, as the next test shows.
  EXPECT_EQ(r.surface.get_current_texture().error(), SurfaceStatus::Validation) << "not configured";

  // The scripted refusal was used up by the first call, so this one reaches the fake's own size
  // check.
  e = r.configure(r.config(0, 0));
  ASSERT_TRUE(e.has_value());
  EXPECT_NE(e->message.find("size 0x0 is outside"), std::string::npos) << e->message;
  SurfaceConfiguration c = r.config();
  c.present_mode = PresentMode::Immediate;
  e = r.configure(c);
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->message, "Surface configure: present mode Immediate is not offered");
  // Starting again from a valid configuration leaves the format as the only bad field, so the
  // message can't come from the present mode.
  c = r.config();
  c.format = TextureFormat::Rgba16Float;
  e = r.configure(c);
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->message, "Surface configure: format Rgba16Float is not offered");
}

TEST(FakeSurface, RefusedReconfigureLeavesTheSurfaceOutdated) {
  SurfaceRig r;
  ASSERT_EQ(r.configure(r.config()), std::nullopt);
  r.script->configures.push_back("gone");
  ASSERT_TRUE(r.configure(r.config(200, 100)).has_value());
  EXPECT_EQ(r.surface.get_current_texture().error(), SurfaceStatus::Outdated);
  ASSERT_EQ(r.configure(r.config(200, 100)), std::nullopt);
  auto t = r.surface.get_current_texture();
  ASSERT_TRUE(t.has_value());
  // The width of 200 shows that the accepted retry replaced the 320x240 configuration.
  EXPECT_EQ(t->texture().width(), 200u);
}

TEST(FakeSurface, MinimisedWindowIsOccluded) {
  SurfaceRig r;
  r.configure(r.config());
  // The flag is changed on the window alone. The surface notices at the next acquire, with no
  // configure in between.
  r.window->minimized = true;
  EXPECT_EQ(r.surface.get_current_texture().error(), SurfaceStatus::Occluded);
  r.window->minimized = false;
  EXPECT_TRUE(r.surface.get_current_texture().has_value());
}

TEST(FakeSurface, DroppedTextureIsHandedOutAgain) {
  SurfaceRig r;
  r.configure(r.config());
  // Drops the configure event, so the list compared at the end starts with the first acquire.
  r.script->log.clear();
  std::string first_label;
  {
    auto t = r.surface.get_current_texture();
    ASSERT_TRUE(t.has_value());
    first_label = t->texture().label();
    // Only one texture may be out at a time. This refused acquire leaves no entry in the expected
    // log.
    EXPECT_EQ(r.surface.get_current_texture().error(), SurfaceStatus::Validation);
  }
  auto again = r.surface.get_current_texture();
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->texture().label(), first_label);
  again->present();
  auto next = r.surface.get_current_texture();
  ASSERT_TRUE(next.has_value());
  EXPECT_NE(next->texture().label(), first_label);
  using K = FakeEvent::Kind;
  std::vector<std::tuple<K, std::uint32_t, std::string>> got;
  for (const auto& e : r.script->log) got.emplace_back(e.kind, e.image_index, e.detail);
  // Image 0 is acquired, discarded at the end of the block, handed out again as "kept" and
  // presented, and only then does image 1 follow. The texture in next is still held here, so no
  // discard for it appears.
  EXPECT_EQ(got, (std::vector<std::tuple<K, std::uint32_t, std::string>>{{K::SurfaceAcquire, 0, "Success"},
                                                                        {K::SurfaceDiscard, 0, ""},
                                                                        {K::SurfaceAcquire, 0, "kept"},
                                                                        {K::SurfacePresent, 0, ""},
                                                                        {K::SurfaceAcquire, 1, "Success"}}));
}

TEST(FakeSurface, ImageCountIsLatencyPlusOneClamped) {
  SurfaceRig r;
  // With a limit of 2 the count stops at 2. Below, a latency of 3 gives 3 + 1 = 4, which fits
  // under the limit of 8.
  r.script->max_images = 2;
  r.configure(r.config());
  EXPECT_EQ(r.script->log.back().kind, FakeEvent::Kind::SurfaceConfigure);
  EXPECT_EQ(r.script->log.back().size, 2u);
  r.script->max_images = 8;
  SurfaceConfiguration c = r.config();
  c.desired_maximum_frame_latency = 3;
  r.configure(c);
  EXPECT_EQ(r.script->log.back().size, 4u);
}

TEST(FakeSurface, RefusedCreationGivesItsText) {
  SurfaceRig r;
  // Queued after the rig is built, otherwise the rig's own create_surface would meet the refusal.
  r.script->creations.push_back("no compositor");
  auto s = r.instance.create_surface(r.window);
  ASSERT_FALSE(s.has_value());
  EXPECT_EQ(s.error(), "no compositor");
}

}  // namespace
