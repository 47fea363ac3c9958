#pragma once
// What SDL2 does not offer on X11, read through its window-manager info:
// the native handles, the Xft.dpi scale and themed cursor images. X11's
// headers (and their macros) stay inside x11_extras.cpp.
//
//   sdl_native_handles(w)     X11: display and window; Wayland: display and
//                             surface; none for other drivers
//   sdl_x11_scale(w)          Xft.dpi / 96 through Xrm, from the root window's
//                             resources as they are now; 1.0 off X11 or unset
//   sdl_x11_watch_resources(w)   from now on a change of the root window's
//                             resources (xrdb) arrives as an SDL window-manager
//                             event; nothing off X11
//   sdl_x11_scale_change(msg) the scale the resources now give, when msg says
//                             they changed; none for any other message
//   load_theme_cursor(w, n)   the current theme's image for CSS name n at the
//                             theme's size (XcursorLibraryLoadImage); none when
//                             the theme lacks it

#include <SDL2/SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform_window/types.hpp"

namespace platform_window::detail {

struct ThemeCursorImage {
  std::uint32_t width = 0, height = 0, xhot = 0, yhot = 0;
  std::vector<std::uint32_t> argb;  // premultiplied, rows top down
};

std::optional<NativeHandles> sdl_native_handles(SDL_Window* window);
double sdl_x11_scale(SDL_Window* window);
void sdl_x11_watch_resources(SDL_Window* window);
std::optional<double> sdl_x11_scale_change(const SDL_SysWMmsg* msg);
std::optional<ThemeCursorImage> load_theme_cursor(SDL_Window* window, const std::string& css_name);
void install_x11_error_filter();

}  // namespace platform_window::detail
