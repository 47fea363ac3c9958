/*
 * Adapts a window to what the GPU layer asks for: its native handle and its size in physical
 * pixels.
 */
#include "fendrix_ui/native_window.hpp"

namespace fendrix_ui {

platform_gpu::NativeWindowHandle VentanaNativa::handle() const {
  platform_gpu::NativeWindowHandle h;
  const auto nativas = window_->native_handles();
  // Without native handles the default-built handle goes back unchanged.
  if (!nativas) return h;
  h.display = nativas->display;
  if (nativas->kind == platform_window::NativeHandles::Kind::Wayland) {
    h.kind = platform_gpu::NativeWindowHandle::Kind::Wayland;
    h.surface = nativas->surface;
  } else {
    // Whatever is not Wayland is treated as Xlib, which identifies the window by window instead of
    // surface.
    h.kind = platform_gpu::NativeWindowHandle::Kind::Xlib;
    h.window = nativas->window;
  }
  return h;
}

std::pair<std::uint32_t, std::uint32_t> VentanaNativa::inner_size() const {
  const platform_window::PhysicalSize s = window_->inner_size();
  return {s.width, s.height};
}

}  // namespace fendrix_ui
