#pragma once
// Screenshots of real windows for real-display tests: the window's pixels as
// the X server holds them (XGetImage), never our own textures, written as PNG
// into the build tree (build/screenshots/) for a person to look at.
//
//   capture_window(display, window)   the window's RGB pixels now
//   wait_for(display, window, good)   captures until `good` holds or 2 s pass
//                                     (presentation is asynchronous); gives
//                                     the last capture either way
//   save_png(shot, name)              build/screenshots/<name>.png; its path

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform_gpu_testing {

struct Rgb {
  int r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Screenshot {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, rows top down
  Rgb at(std::uint32_t x, std::uint32_t y) const {
    const std::size_t i = (std::size_t{y} * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

std::optional<Screenshot> capture_window(void* display, std::uint64_t window);
Screenshot wait_for(void* display, std::uint64_t window, const std::function<bool(const Screenshot&)>& good,
                    double seconds = 2.0);
std::string save_png(const Screenshot& shot, const std::string& name);

}  // namespace platform_gpu_testing
