#include "sdl/x11_extras.hpp"

#include <SDL2/SDL_syswm.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "scale.hpp"

namespace platform_window::detail {

namespace {

std::optional<SDL_SysWMinfo> wm_info(SDL_Window* window) {
  if (window == nullptr) return std::nullopt;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return std::nullopt;
  return info;
}

Display* x11_display(SDL_Window* window) {
  auto info = wm_info(window);
  if (!info || info->subsystem != SDL_SYSWM_X11) return nullptr;
  return info->info.x11.display;
}

}  // namespace

std::optional<NativeHandles> sdl_native_handles(SDL_Window* window) {
  auto info = wm_info(window);
  if (!info) return std::nullopt;
  switch (info->subsystem) {
    case SDL_SYSWM_X11:
      return NativeHandles{NativeHandles::Kind::X11, info->info.x11.display,
                           static_cast<std::uint64_t>(info->info.x11.window), nullptr};
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    case SDL_SYSWM_WAYLAND:
      return NativeHandles{NativeHandles::Kind::Wayland, info->info.wl.display, 0, info->info.wl.surface};
#endif
    default: return std::nullopt;
  }
}

double sdl_x11_scale(SDL_Window* window) {
  Display* display = x11_display(window);
  if (display == nullptr) return 1.0;
  // The resources as the server held them when the connection opened: a
  // display scale set later (xrdb) is seen by windows of the next run.
  const char* resources = XResourceManagerString(display);
  if (resources == nullptr) return 1.0;
  XrmInitialize();
  XrmDatabase db = XrmGetStringDatabase(resources);
  if (db == nullptr) return 1.0;
  char* type = nullptr;
  XrmValue value{};
  std::optional<std::string_view> dpi;
  std::string copy;
  if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
    copy.assign(value.addr, ::strnlen(value.addr, value.size));  // size may count the NUL
    dpi = copy;
  }
  XrmDestroyDatabase(db);
  return scale_from_xft_dpi(dpi);
}

std::optional<ThemeCursorImage> load_theme_cursor(SDL_Window* window, const std::string& css_name) {
  Display* display = x11_display(window);
  const char* theme = display != nullptr ? XcursorGetTheme(display) : std::getenv("XCURSOR_THEME");
  const int size = display != nullptr ? XcursorGetDefaultSize(display) : 24;
  XcursorImage* image = XcursorLibraryLoadImage(css_name.c_str(), theme, size);
  if (image == nullptr) return std::nullopt;
  ThemeCursorImage out;
  out.width = image->width;
  out.height = image->height;
  out.xhot = image->xhot;
  out.yhot = image->yhot;
  out.argb.assign(image->pixels, image->pixels + std::size_t{image->width} * image->height);
  XcursorImageDestroy(image);
  return out;
}

}  // namespace platform_window::detail
