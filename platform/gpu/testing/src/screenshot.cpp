/*
 * Reads a window's pixels from the X server, polls until they satisfy a test, and writes them out
 * as PNG. Polling syncs with the server, captures, asks the caller's predicate and sleeps 20 ms
 * between tries. Failures are reported by value: nullopt from a capture, an empty path from a
 * save.
 */
#include "platform_gpu_testing/screenshot.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <png.h>
// Last: Xlib's macros stay out of every header above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform_gpu_testing {

std::optional<Screenshot> capture_window(void* display, std::uint64_t window) {
  auto* dpy = static_cast<Display*>(display);
  XWindowAttributes attrs{};
  if (XGetWindowAttributes(dpy, static_cast<Window>(window), &attrs) == 0) return std::nullopt;
  XImage* img = XGetImage(dpy, static_cast<Window>(window), 0, 0, static_cast<unsigned>(attrs.width),
                          static_cast<unsigned>(attrs.height), AllPlanes, ZPixmap);
  if (img == nullptr) return std::nullopt;
  Screenshot s;
  s.width = static_cast<std::uint32_t>(attrs.width);
  s.height = static_cast<std::uint32_t>(attrs.height);
  s.rgb.resize(std::size_t{s.width} * s.height * 3);
  for (std::uint32_t y = 0; y < s.height; ++y) {
    for (std::uint32_t x = 0; x < s.width; ++x) {
      const unsigned long p = XGetPixel(img, static_cast<int>(x), static_cast<int>(y));
      std::uint8_t* o = &s.rgb[(std::size_t{y} * s.width + x) * 3];
      // Each channel is cut out by its mask and shifted down by the mask's trailing zeros:
      // 0x336699 with red mask 0xff0000 gives 0x330000, shifted by 16 gives 0x33. This fits
      // channels of 8 bits; wider ones would be cut and narrower ones not scaled up.
      o[0] = static_cast<std::uint8_t>((p & img->red_mask) >> __builtin_ctzl(img->red_mask));
      o[1] = static_cast<std::uint8_t>((p & img->green_mask) >> __builtin_ctzl(img->green_mask));
      o[2] = static_cast<std::uint8_t>((p & img->blue_mask) >> __builtin_ctzl(img->blue_mask));
    }
  }
  XDestroyImage(img);
  return s;
}

Screenshot wait_for(void* display, std::uint64_t window, const std::function<bool(const Screenshot&)>& good,
                    double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  Screenshot last;
  while (true) {
    // Waits until the server has handled the requests sent so far on this connection; False leaves
    // queued events in place for their reader.
    XSync(static_cast<Display*>(display), False);
    if (auto s = capture_window(display, window)) {
      last = std::move(*s);
      if (good(last)) return last;
    }
    // The clock is checked after a capture, so even 0 seconds gives one try. If no capture
    // succeeded, the result is 0 by 0 and `at` must not be called on it.
    if (std::chrono::steady_clock::now() >= end) return last;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string save_png(const Screenshot& shot, const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(VELMOR_SCREENSHOT_DIR);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / (name + ".png")).string();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return {};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, so a failure in any later png call closes the file
  // and gives an empty path.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return {};
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, shot.width, shot.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (std::uint32_t y = 0; y < shot.height; ++y) {
    png_write_row(png, const_cast<png_bytep>(shot.rgb.data() + std::size_t{y} * shot.width * 3));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return path;
}

}  // namespace platform_gpu_testing

#include "x11_undef.hpp"
