#include "sdl/x11_extras.hpp"

#include <SDL2/SDL_syswm.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xatom.h>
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

// Written once by install_x11_error_filter on the thread that initialises
// video, before any X connection is open; read by the filter on error.
XErrorHandler previous_x11_handler = nullptr;

// A program that owns the clipboard answers each selection request by
// writing to the requestor's window and sending it an event. A requestor
// that has gone meanwhile (xclip reading once and leaving) turns both into
// BadWindow, and Xlib's default handler would end the program for a reader
// that no longer wants the answer.
int x11_error_filter(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow &&
      (error->request_code == X_SendEvent || error->request_code == X_ChangeProperty)) {
    return 0;
  }
  return previous_x11_handler != nullptr ? previous_x11_handler(display, error) : 0;
}

}  // namespace

// Installed before SDL chooses its driver, so on any driver: Xlib's handler
// is only called for connections of Xlib's, and the filter passes every
// other error on to the handler it found, Xlib's default. Once a process:
// a second time would find SDL's handler, which calls the filter in turn.
void install_x11_error_filter() {
  static const bool installed = [] {
    previous_x11_handler = XSetErrorHandler(x11_error_filter);
    return true;
  }();
  (void)installed;
}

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

namespace {

// The root window's RESOURCE_MANAGER property as it is now (Xlib's own copy
// is the one read when the connection opened); empty when there is none.
std::string current_resources(Display* display) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::string out;
  if (XGetWindowProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, 0, 1L << 20, False, XA_STRING,
                         &type, &format, &items, &after, &data) == Success &&
      data != nullptr) {
    if (type == XA_STRING && format == 8) out.assign(reinterpret_cast<const char*>(data), items);
  }
  if (data != nullptr) XFree(data);
  return out;
}

double scale_of_resources(const std::string& resources) {
  if (resources.empty()) return 1.0;
  XrmInitialize();
  XrmDatabase db = XrmGetStringDatabase(resources.c_str());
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

}  // namespace

double sdl_x11_scale(SDL_Window* window) {
  Display* display = x11_display(window);
  if (display == nullptr) return 1.0;
  return scale_of_resources(current_resources(display));
}

void sdl_x11_watch_resources(SDL_Window* window) {
  Display* display = x11_display(window);
  if (display == nullptr) return;
  // Added to whatever SDL's connection already listens to on the root.
  XWindowAttributes attrs{};
  const long mask = XGetWindowAttributes(display, DefaultRootWindow(display), &attrs) != 0 ? attrs.your_event_mask : 0;
  XSelectInput(display, DefaultRootWindow(display), mask | PropertyChangeMask);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

std::optional<double> sdl_x11_scale_change(const SDL_SysWMmsg* msg) {
  if (msg == nullptr || msg->subsystem != SDL_SYSWM_X11) return std::nullopt;
  const XEvent& e = msg->msg.x11.event;
  if (e.type != PropertyNotify || e.xproperty.atom != XA_RESOURCE_MANAGER) return std::nullopt;
  Display* display = e.xproperty.display;
  if (display == nullptr || e.xproperty.window != DefaultRootWindow(display)) return std::nullopt;
  return scale_of_resources(current_resources(display));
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
