#pragma once
// The main window as the GPU layer sees it: its native handles, its inner
// size in physical pixels and whether it is minimised, read from the window
// layer at each call. A window without native handles (the fake back end's)
// gives empty X11 handles.

#include <memory>
#include <utility>

#include "platform_gpu/surface.hpp"
#include "platform_window/window.hpp"

namespace fendrix_ui {

class VentanaNativa final : public platform_gpu::NativeWindow {
 public:
  explicit VentanaNativa(std::shared_ptr<platform_window::Window> window) : window_(std::move(window)) {}

  platform_gpu::NativeWindowHandle handle() const override;
  std::pair<std::uint32_t, std::uint32_t> inner_size() const override;
  bool is_minimized() const override { return window_->is_minimized(); }
  const std::shared_ptr<platform_window::Window>& window() const { return window_; }

 private:
  std::shared_ptr<platform_window::Window> window_;
};

}  // namespace fendrix_ui
