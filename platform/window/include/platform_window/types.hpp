#pragma once
// Plain values shared by windows, events and the event loop.
//
//   Instant            a reading of the back end's monotonic clock
//   WindowId           a window's identifier, unique for the life of a loop
//   ControlFlow        what the loop does after about-to-wait: Poll, Wait,
//                      WaitUntil(instant)
//   NativeHandles      the platform handles of a window (X11 or Wayland)
//   CursorKind         the 21 cursor shapes, numbered as the framework
//                      numbers them, with their CSS names
//   WindowAttributes   title, logical inner size, visibility at creation

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform_window {

using Clock = std::chrono::steady_clock;
using Instant = Clock::time_point;

using WindowId = std::uint64_t;

struct ControlFlow {
  enum class Kind : std::uint8_t { Poll, Wait, WaitUntil };
  Kind kind = Kind::Wait;
  Instant deadline{};  // meaningful for WaitUntil only

  static ControlFlow poll() { return {Kind::Poll, {}}; }
  static ControlFlow wait() { return {Kind::Wait, {}}; }
  static ControlFlow wait_until(Instant t) { return {Kind::WaitUntil, t}; }
  friend bool operator==(const ControlFlow&, const ControlFlow&) = default;
};

// "Poll", "Wait", "WaitUntil(+1500000ns)" (the deadline relative to `origin`).
std::string debug(const ControlFlow& flow, Instant origin);

struct NativeHandles {
  enum class Kind : std::uint8_t { X11, Wayland };
  Kind kind = Kind::X11;
  void* display = nullptr;   // Display* (X11) or wl_display* (Wayland)
  std::uint64_t window = 0;  // the X window (X11)
  void* surface = nullptr;   // wl_surface* (Wayland)
};

struct PhysicalSize {
  std::uint32_t width = 0, height = 0;
  friend bool operator==(const PhysicalSize&, const PhysicalSize&) = default;
};

struct PhysicalPosition {
  std::int32_t x = 0, y = 0;
  friend bool operator==(const PhysicalPosition&, const PhysicalPosition&) = default;
};

// Cursor kinds 0 to 20 in the framework's order; anything above 20 shows the
// default cursor.
using CursorKind = std::uint8_t;
inline constexpr CursorKind kCursorKinds = 21;

// The CSS cursor keyword of a kind ("default", "pointer", …, "zoom-out");
// "default" for kinds out of range.
std::string_view cursor_css_name(CursorKind kind);

struct WindowAttributes {
  std::string title;
  std::uint32_t logical_width = 800, logical_height = 600;  // multiplied by the scale factor
  bool visible = false;
};

}  // namespace platform_window
