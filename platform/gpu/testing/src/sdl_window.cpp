/*
 * Wraps an SDL window and hands its Xlib display and window id to the GPU layer. The constructor
 * doesn't throw: failure leaves null members, so check ok() before using the rest.
 */
#include "platform_gpu_testing/sdl_window.hpp"

// Last: SDL's window-system header brings in Xlib and its macros.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace platform_gpu_testing {

SdlWindow::SdlWindow(int w, int h) {
  window_ = SDL_CreateWindow("velmor-test", 0, 0, w, h, SDL_WINDOW_SHOWN);
  if (window_ == nullptr) return;
  SDL_SysWMinfo info{};
  // SDL reads this version to know the struct's layout, so it must be set before the query.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    display_ = info.info.x11.display;
    xid_ = info.info.x11.window;
  }
}

SdlWindow::~SdlWindow() {
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

bool SdlWindow::ok() const { return window_ != nullptr && display_ != nullptr; }

platform_gpu::NativeWindowHandle SdlWindow::handle() const {
  return {platform_gpu::NativeWindowHandle::Kind::Xlib, display_, xid_, nullptr};
}

std::pair<std::uint32_t, std::uint32_t> SdlWindow::inner_size() const {
  int w = 0, h = 0;
  SDL_GetWindowSizeInPixels(window_, &w, &h);
  return {static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)};
}

bool SdlWindow::is_minimized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

void SdlWindow::resize(int w, int h) {
  SDL_SetWindowSize(window_, w, h);
  // The new size arrives as a window event, so events are pumped between checks. After 50 rounds
  // of 10 ms, about half a second, it returns even if the size never matched.
  for (int i = 0; i < 50 && inner_size() != std::pair<std::uint32_t, std::uint32_t>(w, h); ++i) {
    SDL_PumpEvents();
    SDL_Delay(10);
  }
}

}  // namespace platform_gpu_testing

#include "x11_undef.hpp"
