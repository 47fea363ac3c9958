#pragma once
// The surface logic both back ends share, over a small back-end interface.
//
// Invariants:
//   1. At most one image is handed out at a time (`held`); asking again while
//      it is held answers Validation.
//   2. An image dropped without present stays acquired (`kept`) and is the
//      next one handed out, with no second acquisition from the back end.
//   3. A configure replaces every image; images handed out before it are
//      forgotten (their present does nothing).
//   4. A configure the back end refuses leaves a configured surface broken:
//      it answers Outdated, so that the caller reconfigures.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core.hpp"
#include "platform_gpu/surface.hpp"

namespace platform_gpu::detail {

struct Extent2 {
  std::uint32_t width = 0, height = 0;
};

class SurfaceBackend {
 public:
  virtual ~SurfaceBackend() = default;
  // For an adapter, or (adapter null) for the device's own adapter.
  virtual SurfaceCapabilities capabilities(const AdapterImpl* adapter, DeviceCore* device) = 0;
  // The image sizes the surface accepts now.
  virtual std::pair<Extent2, Extent2> extent_range() = 0;
  virtual std::pair<std::uint32_t, std::uint32_t> image_count_range() = 0;
  // Makes the swapchain and one texture per image; an error text otherwise.
  virtual std::optional<std::string> configure(DeviceCore& device, const SurfaceConfiguration& config,
                                               std::uint32_t image_count,
                                               std::vector<std::shared_ptr<TextureImpl>>& images) = 0;
  // Success or Suboptimal with an image index, or another status.
  virtual std::pair<SurfaceStatus, std::uint32_t> acquire() = 0;
  virtual void present(std::uint32_t index) = 0;
  virtual void discarded(std::uint32_t index) = 0;
  virtual void handed_again(std::uint32_t index) = 0;
};

struct SurfaceImpl {
  std::shared_ptr<void> instance_keep;
  std::shared_ptr<NativeWindow> window;  // null for a raw surface
  std::unique_ptr<SurfaceBackend> backend;
  std::optional<SurfaceConfiguration> config;
  std::shared_ptr<DeviceCore> device;
  std::vector<std::shared_ptr<TextureImpl>> images;
  std::uint64_t generation = 0;  // counts configures
  std::optional<std::uint32_t> held, kept;
  // The last configure was refused by the back end: the surface answers
  // Outdated until a configure succeeds.
  bool broken = false;
};

}  // namespace platform_gpu::detail
