#pragma once
// Window surfaces and frames: every frame is drawn into an intermediate
// Rgba8Unorm target of the surface's own and blitted onto the swapchain image
// at presentation.
//
//   WindowSurface::create / from_surface   a configured surface of a window
//   RawSurface::from_surface               one of bare handles (an embedding host)
//   acquire()        a Frame, with recovery from outdated or lost swapchains:
//                    reconfigure, then recreate, then DeviceLost
//   present(frame)   blit (encoder "fendrix-blit"), submit, present; after a
//                    device loss it presents nothing
//   resize(w, h)     0 becomes 1; the same size does nothing; failed targets
//                    keep the old size
//   objetivo_pedido / elegir_formato / formato_de_swapchain / informe_formato
//                    FENDRIX_COLOR and the swapchain format
//   choose_present_mode                    FENDRIX_PRESENT_MODE
//   RebuildRetry     when the runtime may try a GPU rebuild again
//
// The targets also take copy-destination usage: the renderer rasters on the
// CPU and writes its frame into them with a queue texture write.

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fendrix_hal/hal.hpp"
#include "platform_gpu/surface.hpp"

namespace fendrix_hal {

enum class ColorTarget : std::uint8_t { Srgb8, Rgb10, Float16 };
std::string_view name(ColorTarget t);  // "srgb8", "rgb10", "float16"
std::vector<platform_gpu::TextureFormat> own_formats(ColorTarget t);
std::vector<ColorTarget> fallback_chain(ColorTarget t);

class SurfaceError {
 public:
  enum class Kind : std::uint8_t { Lost, Outdated, OutOfMemory, Timeout, Occluded, DeviceLost, Other };
  explicit SurfaceError(Kind k, std::string text = {}) : kind_(k), text_(std::move(text)) {}
  static SurfaceError other(std::string text) { return SurfaceError(Kind::Other, std::move(text)); }
  Kind kind() const { return kind_; }
  const std::string& text() const { return text_; }
  friend bool operator==(const SurfaceError&, const SurfaceError&) = default;

 private:
  Kind kind_;
  std::string text_;
};
std::string display(const SurfaceError& e);
std::string debug(const SurfaceError& e);  // "Lost", …, Other("…")

struct Target {
  platform_gpu::Texture texture;
  platform_gpu::TextureView view;
};

// What acquire hands out; owned by the caller until present (or dropped,
// which discards the swapchain image).
struct Frame {
  platform_gpu::SurfaceTexture surface_texture;
  platform_gpu::TextureView view;               // of the swapchain image
  platform_gpu::TextureView intermediate_view;  // where the renderer draws
  platform_gpu::TextureView overlay_view;       // the over layers' target
  std::uint32_t width = 0, height = 0;
  // Pixels per layout unit: the window's scale, set by whoever draws the
  // frame (acquire leaves 1).
  double scale = 1.0;
};

class Surface {
 public:
  virtual ~Surface() = default;
  virtual void resize(std::uint32_t width, std::uint32_t height) = 0;
  virtual std::expected<Frame, SurfaceError> acquire() = 0;
  virtual void present(Frame frame, const Hal& hal) = 0;
};

class WindowSurface final : public Surface {
 public:
  static std::expected<WindowSurface, HalError> create(const Hal& hal, std::shared_ptr<platform_gpu::NativeWindow> window);
  static std::expected<WindowSurface, HalError> from_surface(const Hal& hal,
                                                             std::shared_ptr<platform_gpu::NativeWindow> window,
                                                             platform_gpu::Surface surface);
  // Drops the GPU surface at once; using the surface afterwards stops the process.
  void soltar_vk_surface();

  void resize(std::uint32_t width, std::uint32_t height) override;
  std::expected<Frame, SurfaceError> acquire() override;
  void present(Frame frame, const Hal& hal) override;

  std::uint32_t width() const { return config_.width; }
  std::uint32_t height() const { return config_.height; }
  const platform_gpu::SurfaceConfiguration& config() const { return config_; }
  bool device_lost() const { return device_lost_; }

 private:
  WindowSurface() = default;
  void check_alive() const;
  std::optional<platform_gpu::Surface> surface_;
  Target intermediate_, overlay_target_;
  platform_gpu::TextureBlitter blitter_;
  std::shared_ptr<platform_gpu::NativeWindow> window_;
  platform_gpu::Device device_;
  platform_gpu::Instance instance_;
  platform_gpu::SurfaceConfiguration config_;
  bool device_lost_ = false;
};

class RawSurface final : public Surface {
 public:
  static std::expected<RawSurface, HalError> from_surface(const Hal& hal, platform_gpu::Surface surface,
                                                          platform_gpu::NativeWindowHandle handles, std::uint32_t width,
                                                          std::uint32_t height);
  // A new GPU surface from the stored handles, configured; the old one is
  // kept when this fails.
  std::optional<std::string> recreate();

  void resize(std::uint32_t width, std::uint32_t height) override;
  std::expected<Frame, SurfaceError> acquire() override;
  void present(Frame frame, const Hal& hal) override;

  const platform_gpu::SurfaceConfiguration& config() const { return config_; }

 private:
  RawSurface() = default;
  platform_gpu::Surface surface_;
  Target intermediate_, overlay_target_;
  platform_gpu::TextureBlitter blitter_;
  platform_gpu::NativeWindowHandle handles_;
  platform_gpu::Device device_;
  platform_gpu::Instance instance_;
  platform_gpu::SurfaceConfiguration config_;
};

std::optional<std::string> configure_checked(const platform_gpu::Device& device, const platform_gpu::Surface& surface,
                                             const platform_gpu::SurfaceConfiguration& config);
Target create_intermediate(const platform_gpu::Device& device, std::uint32_t width, std::uint32_t height);
std::expected<Target, std::string> create_intermediate_checked(const platform_gpu::Device& device, std::uint32_t width,
                                                               std::uint32_t height);

std::optional<ColorTarget> objetivo_pedido();
std::optional<platform_gpu::TextureFormat> elegir_formato(const std::vector<platform_gpu::TextureFormat>& offered,
                                                          ColorTarget target);
std::optional<platform_gpu::TextureFormat> formato_de_swapchain(const std::vector<platform_gpu::TextureFormat>& offered,
                                                                std::string_view label);
std::string informe_formato(ColorTarget requested, std::optional<platform_gpu::TextureFormat> chosen,
                            const std::vector<platform_gpu::TextureFormat>& offered);
platform_gpu::PresentMode choose_present_mode(const std::vector<platform_gpu::PresentMode>& offered);

// When the runtime may try to rebuild the GPU stack again after a failed
// rebuild: waits of 0.25 s doubling up to 8 s; after 10 failures in a row it
// stops (one notice) until the window is resized or exposed; a success resets
// it. Time is passed in.
class RebuildRetry {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kMaxFailures = 10;
  bool may_try(Clock::time_point now) const;
  void failed(Clock::time_point now);
  void succeeded();
  void window_changed();  // resize or expose: try again
  std::optional<std::chrono::duration<double>> next_wait() const;  // none once stopped or before a failure
  bool stopped() const { return failures_ >= kMaxFailures; }

 private:
  int failures_ = 0;
  Clock::time_point next_{};
};

}  // namespace fendrix_hal
