#pragma once
// A bare SDL2 window (no window layer) seen through the GPU layer's
// native-window seam, for real-display tests under Xvfb. The test opens SDL's
// video subsystem on the x11 driver itself.

#include <cstdint>
#include <utility>

#include "platform_gpu/surface.hpp"

struct SDL_Window;

namespace platform_gpu_testing {

class SdlWindow final : public platform_gpu::NativeWindow {
 public:
  SdlWindow(int width, int height);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  bool ok() const;  // made, on X11
  platform_gpu::NativeWindowHandle handle() const override;
  std::pair<std::uint32_t, std::uint32_t> inner_size() const override;
  bool is_minimized() const override;
  void resize(int width, int height);  // and waits until SDL reports it
  void* display() const { return display_; }
  std::uint64_t xid() const { return xid_; }

 private:
  SDL_Window* window_ = nullptr;
  void* display_ = nullptr;
  std::uint64_t xid_ = 0;
};

}  // namespace platform_gpu_testing
