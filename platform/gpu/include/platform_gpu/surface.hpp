#pragma once
// Window surfaces, swapchains, presentation and the texture blitter.
//
//   NativeWindow                  the seam to a window layer: native handles,
//                                 inner size in physical pixels, minimised;
//                                 held by shared pointer (a surface keeps it)
//   Instance::create_surface      from a NativeWindow; create_surface_from_raw
//                                 from bare handles with no window behind them
//   Surface::get_capabilities     formats (driver order, unknown ones left out),
//                                 present modes, alpha modes, usages
//   Surface::configure            validated (errors go to the device's scopes);
//                                 (re)creates the swapchain, image count =
//                                 latency + 1 clamped to the surface's range
//   Surface::get_current_texture  a SurfaceTexture, or a status
//   SurfaceTexture::present       presents; dropped without present, the image
//                                 stays acquired and is handed out again next
//   TextureBlitter                full-screen copy with nearest sampling
//
// Synchronisation is hidden: the first submission using a surface texture
// waits on its acquire semaphore, present waits on the submissions that used
// it, and nothing is reused while still in flight. This layer names the Vulkan
// surface extensions itself; no window library's Vulkan helpers are used.

#include <cstdint>
#include <deque>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform_gpu/fake.hpp"
#include "platform_gpu/gpu.hpp"

namespace platform_gpu {

struct NativeWindowHandle {
  enum class Kind : std::uint8_t { Xlib, Xcb, Wayland } kind = Kind::Xlib;
  void* display = nullptr;    // Display*, xcb_connection_t* or wl_display*
  std::uint64_t window = 0;   // the X window (Xlib, XCB)
  void* surface = nullptr;    // wl_surface* (Wayland)
};

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual NativeWindowHandle handle() const = 0;
  virtual std::pair<std::uint32_t, std::uint32_t> inner_size() const = 0;  // physical pixels
  virtual bool is_minimized() const = 0;
};

enum class PresentMode : std::uint8_t { Fifo, FifoRelaxed, Mailbox, Immediate };
std::string_view debug(PresentMode m);

enum class CompositeAlphaMode : std::uint8_t { Auto, Opaque, PreMultiplied, PostMultiplied, Inherit };
std::string_view debug(CompositeAlphaMode m);

struct SurfaceCapabilities {
  std::vector<TextureFormat> formats{};
  std::vector<PresentMode> present_modes{};
  std::vector<CompositeAlphaMode> alpha_modes{};
  TextureUsages usages{};
};

struct SurfaceConfiguration {
  TextureUsages usage{TextureUsages::RENDER_ATTACHMENT};
  TextureFormat format = TextureFormat::Bgra8Unorm;
  std::uint32_t width = 0, height = 0;
  PresentMode present_mode = PresentMode::Fifo;
  std::uint32_t desired_maximum_frame_latency = 2;
  CompositeAlphaMode alpha_mode = CompositeAlphaMode::Auto;
  std::vector<TextureFormat> view_formats{};
};

// What get_current_texture answers besides a texture.
enum class SurfaceStatus : std::uint8_t { Success, Suboptimal, Timeout, Occluded, Outdated, Lost, Validation };
std::string_view debug(SurfaceStatus s);  // "Success", ..., "Validation"

namespace detail {
struct SurfaceImpl;
}

class SurfaceTexture {
 public:
  SurfaceTexture(SurfaceTexture&&) noexcept;
  SurfaceTexture& operator=(SurfaceTexture&&) noexcept;
  ~SurfaceTexture();  // without present: discarded, the image stays acquired

  const Texture& texture() const { return texture_; }
  bool suboptimal() const { return suboptimal_; }
  SurfaceStatus status() const { return suboptimal_ ? SurfaceStatus::Suboptimal : SurfaceStatus::Success; }
  void present();

 private:
  friend struct detail::Access;
  friend class Surface;
  SurfaceTexture() = default;
  std::shared_ptr<detail::SurfaceImpl> surface_{};
  Texture texture_{};
  std::uint32_t index_ = 0;
  bool suboptimal_ = false;
  bool done_ = true;
};

class Surface {
 public:
  Surface() = default;
  SurfaceCapabilities get_capabilities(const Adapter& adapter) const;
  void configure(const Device& device, const SurfaceConfiguration& config) const;
  std::expected<SurfaceTexture, SurfaceStatus> get_current_texture() const;
  bool valid() const { return impl_ != nullptr; }

 private:
  friend struct detail::Access;
  std::shared_ptr<detail::SurfaceImpl> impl_{};
};

// The blitter: a full-screen triangle sampling the source with nearest
// filtering, so unorm values pass unchanged between formats (Rgba8Unorm
// into Bgra8Unorm keeps red red).
class TextureBlitter {
 public:
  TextureBlitter() = default;
  static TextureBlitter create(const Device& device, TextureFormat target_format);
  void copy(const Device& device, CommandEncoder& encoder, const TextureView& source, const TextureView& target) const;
  TextureFormat format() const { return format_; }

 private:
  TextureFormat format_ = TextureFormat::Rgba8Unorm;
  RenderPipeline pipeline_{};
  BindGroupLayout layout_{};
  Sampler sampler_{};
};

// ---- the fake's surfaces ----------------------------------------------------------------------

// A window of the fake: its size and minimised state are set by the test.
class FakeWindow final : public NativeWindow {
 public:
  FakeWindow(std::uint32_t w, std::uint32_t h) : width(w), height(h) {}
  NativeWindowHandle handle() const override { return {NativeWindowHandle::Kind::Xlib, nullptr, 1, nullptr}; }
  std::pair<std::uint32_t, std::uint32_t> inner_size() const override { return {width, height}; }
  bool is_minimized() const override { return minimized; }
  std::uint32_t width, height;
  bool minimized = false;
};

// Shared by every surface of a fake instance, consumed in order.
struct FakeSurfaceScript {
  SurfaceCapabilities capabilities{{TextureFormat::Bgra8Unorm, TextureFormat::Rgba8Unorm},
                                   {PresentMode::Fifo, PresentMode::Mailbox},
                                   {CompositeAlphaMode::Opaque},
                                   {TextureUsages::RENDER_ATTACHMENT | TextureUsages::COPY_DST}};
  std::uint32_t min_images = 2, max_images = 8;
  std::deque<SurfaceStatus> acquires{};                 // empty: Success
  std::deque<std::optional<std::string>> configures{};  // empty: success
  std::deque<std::optional<std::string>> creations{};   // empty: success
  // Configures, acquisitions, presents and discards of every surface, in order.
  std::vector<FakeEvent> log{};
};

// The script of a fake instance's surfaces (null for other instances).
std::shared_ptr<FakeSurfaceScript> fake_surface_script(const Instance& instance);

}  // namespace platform_gpu
