// The fake's surfaces: scripted capabilities, creation and configure results
// and acquisition answers; a log of what happened to them.
#include <fmt/format.h>

#include "fake/fake_backend.hpp"
#include "surface_core.hpp"

namespace platform_gpu::detail {

namespace {

// A surface driven by a script it shares with whoever holds it. Answers are taken from the front
// of the script's queues and events go to the script's own log, not to a device log, so surfaces
// made from one script use up the same answers.
class FakeSurface final : public SurfaceBackend {
 public:
  explicit FakeSurface(std::shared_ptr<FakeSurfaceScript> script) : script_(std::move(script)) {}

  SurfaceCapabilities capabilities(const AdapterImpl*, DeviceCore*) override { return script_->capabilities; }
  std::pair<Extent2, Extent2> extent_range() override { return {{1, 1}, {16384, 16384}}; }
  std::pair<std::uint32_t, std::uint32_t> image_count_range() override {
    return {script_->min_images, script_->max_images};
  }

  // Each call uses up one scripted result, and an empty queue means success. On failure the image
  // list and the acquire position are left as they were.
  std::optional<std::string> configure(DeviceCore& device, const SurfaceConfiguration& c, std::uint32_t count,
                                       std::vector<std::shared_ptr<TextureImpl>>& images) override {
    // Logged before the result is known, so a failed configure is in the log too, with its reason
    // added to the detail.
    FakeEvent& e = log(FakeEvent::Kind::SurfaceConfigure);
    e.detail = fmt::format("{} {}x{} {}", name(c.format), c.width, c.height, debug(c.present_mode));
    e.size = count;
    std::optional<std::string> result;
    if (!script_->configures.empty()) {
      result = script_->configures.front();
      script_->configures.pop_front();
    }
    if (result) {
      e.detail += " failed: " + *result;
      return result;
    }
    next_ = 0;
    // Appends one texture per image, marked as a swapchain image and tied to the device. A count
    // of 3 gives surface-texture-0 to surface-texture-2.
    for (std::uint32_t i = 0; i < count; ++i) {
      auto t = std::make_shared<TextureImpl>();
      t->core = device.shared_from_this();
      t->label = fmt::format("surface-texture-{}", i);
      t->desc = {t->label, {c.width, c.height, 1}, 1, 1, TextureDimension::D2, c.format, c.usage, c.view_formats};
      t->swapchain_image = true;
      t->valid = true;
      images.push_back(std::move(t));
    }
    count_ = count;
    return std::nullopt;
  }

  // Takes the next scripted status, or Success when none is left. Images are handed out in turn:
  // with three of them the indices run 0, 1, 2, 0.
  std::pair<SurfaceStatus, std::uint32_t> acquire() override {
    SurfaceStatus s = SurfaceStatus::Success;
    if (!script_->acquires.empty()) {
      s = script_->acquires.front();
      script_->acquires.pop_front();
    }
    FakeEvent& e = log(FakeEvent::Kind::SurfaceAcquire);
    e.detail = std::string(debug(s));
    // Any other status hands out no image, so the position does not move and the next good acquire
    // gets the image this one would have had.
    if (s != SurfaceStatus::Success && s != SurfaceStatus::Suboptimal) return {s, 0};
    const std::uint32_t i = next_;
    // The test for zero avoids a division by zero when no configure has succeeded yet.
    next_ = count_ == 0 ? 0 : (next_ + 1) % count_;
    e.image_index = i;
    return {s, i};
  }

  void present(std::uint32_t index) override { log(FakeEvent::Kind::SurfacePresent).image_index = index; }
  void discarded(std::uint32_t index) override { log(FakeEvent::Kind::SurfaceDiscard).image_index = index; }
  // Logged as an acquire with the detail "kept", but it neither uses up a scripted status nor
  // moves the position.
  void handed_again(std::uint32_t index) override {
    FakeEvent& e = log(FakeEvent::Kind::SurfaceAcquire);
    e.image_index = index;
    e.detail = "kept";
  }

 private:
  FakeEvent& log(FakeEvent::Kind k) {
    FakeEvent e;
    e.kind = k;
    script_->log.push_back(std::move(e));
    return script_->log.back();
  }
  std::shared_ptr<FakeSurfaceScript> script_;
  std::uint32_t next_ = 0, count_ = 0;
};

}  // namespace

// Uses up one scripted creation result per call; a reason found there becomes the error, and an
// empty queue lets the creation succeed.
std::expected<std::unique_ptr<SurfaceBackend>, std::string> fake_make_surface(
    const std::shared_ptr<FakeSurfaceScript>& script) {
  std::optional<std::string> refused;
  if (!script->creations.empty()) {
    refused = script->creations.front();
    script->creations.pop_front();
  }
  if (refused) return std::unexpected(*refused);
  return std::make_unique<FakeSurface>(script);
}

}  // namespace platform_gpu::detail
