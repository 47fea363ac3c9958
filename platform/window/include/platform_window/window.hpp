#pragma once
// A window of the event loop, shared by pointer; dropping the last handle
// closes it, and events still queued for it are discarded.
//
// Every call belongs on the thread that runs the loop (the main thread).
//
//   id()                      unique for the life of the loop
//   set_visible / is_visible  windows are created hidden unless asked otherwise
//   inner_size()              the client area in physical pixels
//   inner_position()          the client area's top-left on the screen
//   scale_factor()            physical pixels per logical pixel (X11: Xft.dpi / 96,
//                             followed at run time: a new value resizes the window
//                             to the same logical size and sends ScaleFactorChanged)
//   request_redraw()          one RedrawRequested per drain of the loop, after
//                             the other pending events, before about-to-wait
//   set_cursor(kind)          one of the 21 kinds (types.hpp)
//   focus()                   raise and ask for the keyboard focus
//   set_minimized(b)          minimise (true) or restore (false)
//   set_fullscreen(b)         borderless fullscreen on the window's display, or back
//   pre_present_notify()      a frame is about to be presented (nothing on SDL)
//   native_handles()          the platform handles, none where the back end has none

#include <optional>
#include <string>

#include "platform_window/types.hpp"

namespace platform_window {

class Window {
 public:
  virtual ~Window() = default;

  virtual WindowId id() const = 0;
  virtual std::string title() const = 0;
  virtual void set_visible(bool visible) = 0;
  virtual bool is_visible() const = 0;
  virtual PhysicalSize inner_size() const = 0;
  virtual PhysicalPosition inner_position() const = 0;
  virtual double scale_factor() const = 0;
  virtual void request_redraw() = 0;
  virtual void set_cursor(CursorKind kind) = 0;
  virtual void focus() = 0;
  virtual void set_minimized(bool minimized) = 0;
  virtual bool is_minimized() const = 0;
  virtual void set_fullscreen(bool fullscreen) = 0;
  virtual bool is_fullscreen() const = 0;
  virtual void pre_present_notify() = 0;
  virtual std::optional<NativeHandles> native_handles() const = 0;
};

}  // namespace platform_window
