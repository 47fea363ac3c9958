#pragma once
// The events a window receives, in the windowing library's terms (keys in UI
// Events names, positions in physical pixels).
//
//   Key            Named(NamedKey), Character(text), Unidentified(code),
//                  Dead(optional character)
//   KeyEvent       logical key, optional text, pressed or released, repeat
//   Modifiers      shift, control, alt, super; left and right merged
//   ImeEvent       Enabled, Preedit(text, optional byte range), Commit, Disabled
//   WindowEvent    one variant of the structs below
//   debug(...)     Named(ArrowLeft), Character("a"), Pressed, Some("a"), None
//
// Every text carried by an event is valid UTF-8 (ill-formed bytes become
// U+FFFD). A key without text has no text, never an empty one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform_window {

// Named keys in UI Events key values; only those a back end can produce.
enum class NamedKey : std::uint8_t {
  // modifiers
  Alt, AltGraph, CapsLock, Control, Fn, NumLock, ScrollLock, Shift, Meta, Super,
  // whitespace
  Enter, Tab, Space,
  // navigation
  ArrowDown, ArrowLeft, ArrowRight, ArrowUp, End, Home, PageDown, PageUp,
  // editing
  Backspace, Clear, Copy, CrSel, Cut, Delete, ExSel, Insert, Paste, Redo, Undo,
  // UI
  Again, Cancel, ContextMenu, Escape, Execute, Find, Help, Pause, Select,
  // device
  BrightnessDown, BrightnessUp, Eject, Power, PrintScreen, Standby,
  // media and applications
  AudioVolumeDown, AudioVolumeUp, AudioVolumeMute, MediaPlayPause, MediaStop, MediaTrackNext,
  MediaTrackPrevious, MediaRewind, MediaFastForward, LaunchMail, LaunchMediaPlayer,
  LaunchApplication1, LaunchApplication2, LaunchWebBrowser, BrowserBack, BrowserForward,
  BrowserHome, BrowserRefresh, BrowserSearch, BrowserStop, BrowserFavorites,
  // function keys
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  F13, F14, F15, F16, F17, F18, F19, F20, F21, F22, F23, F24,
};

// The UI Events name ("ArrowLeft", "F13", "AltGraph").
std::string_view name(NamedKey key);

struct Key {
  struct Named {
    NamedKey key;
    friend bool operator==(const Named&, const Named&) = default;
  };
  struct Character {
    std::string text;
    friend bool operator==(const Character&, const Character&) = default;
  };
  struct Unidentified {
    std::uint32_t code = 0;  // the back end's own code (SDL: the scancode)
    friend bool operator==(const Unidentified&, const Unidentified&) = default;
  };
  struct Dead {
    std::optional<char32_t> character;
    friend bool operator==(const Dead&, const Dead&) = default;
  };
  std::variant<Named, Character, Unidentified, Dead> value;
  friend bool operator==(const Key&, const Key&) = default;
};

enum class ElementState : std::uint8_t { Pressed, Released };

struct KeyEvent {
  Key logical_key;
  std::optional<std::string> text;
  ElementState state = ElementState::Pressed;
  bool repeat = false;
  std::uint32_t scancode = 0;  // the physical key, in the back end's numbering
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

struct Modifiers {
  bool shift = false, control = false, alt = false, super = false;
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

struct ImeEvent {
  struct Enabled {
    friend bool operator==(const Enabled&, const Enabled&) = default;
  };
  struct Preedit {
    std::string text;
    std::optional<std::pair<std::size_t, std::size_t>> cursor;  // byte offsets in text
    friend bool operator==(const Preedit&, const Preedit&) = default;
  };
  struct Commit {
    std::string text;
    friend bool operator==(const Commit&, const Commit&) = default;
  };
  struct Disabled {
    friend bool operator==(const Disabled&, const Disabled&) = default;
  };
  std::variant<Enabled, Preedit, Commit, Disabled> value;
  friend bool operator==(const ImeEvent&, const ImeEvent&) = default;
};

enum class TouchPhase : std::uint8_t { Started, Moved, Ended, Cancelled };

struct MouseButton {
  enum class Kind : std::uint8_t { Left, Right, Middle, Back, Forward, Other };
  Kind kind = Kind::Left;
  std::uint16_t other = 0;  // the back end's button number, for Other
  friend bool operator==(const MouseButton&, const MouseButton&) = default;
};

// A wheel movement: lines (a mouse wheel; positive y away from the user,
// positive x to the right) or pixels (a touchpad).
struct LineDelta {
  float x = 0, y = 0;
  friend bool operator==(const LineDelta&, const LineDelta&) = default;
};
struct PixelDelta {
  double x = 0, y = 0;
  friend bool operator==(const PixelDelta&, const PixelDelta&) = default;
};

// ---- window events --------------------------------------------------------------------------

struct Resized {
  std::uint32_t width = 0, height = 0;  // physical pixels
  friend bool operator==(const Resized&, const Resized&) = default;
};
struct Moved {
  std::int32_t x = 0, y = 0;
  friend bool operator==(const Moved&, const Moved&) = default;
};
struct CloseRequested {
  friend bool operator==(const CloseRequested&, const CloseRequested&) = default;
};
struct DroppedFile {
  std::string path;
  friend bool operator==(const DroppedFile&, const DroppedFile&) = default;
};
struct Focused {
  bool focused = false;
  friend bool operator==(const Focused&, const Focused&) = default;
};
struct KeyboardInput {
  KeyEvent event;
  bool is_synthetic = false;
  friend bool operator==(const KeyboardInput&, const KeyboardInput&) = default;
};
struct ModifiersChanged {
  Modifiers modifiers;
  friend bool operator==(const ModifiersChanged&, const ModifiersChanged&) = default;
};
struct Ime {
  ImeEvent event;
  friend bool operator==(const Ime&, const Ime&) = default;
};
struct CursorMoved {
  double x = 0, y = 0;  // physical pixels
  friend bool operator==(const CursorMoved&, const CursorMoved&) = default;
};
struct CursorEntered {
  friend bool operator==(const CursorEntered&, const CursorEntered&) = default;
};
struct CursorLeft {
  friend bool operator==(const CursorLeft&, const CursorLeft&) = default;
};
struct MouseWheel {
  std::variant<LineDelta, PixelDelta> delta;
  TouchPhase phase = TouchPhase::Moved;
  friend bool operator==(const MouseWheel&, const MouseWheel&) = default;
};
struct MouseInput {
  ElementState state = ElementState::Pressed;
  MouseButton button;
  friend bool operator==(const MouseInput&, const MouseInput&) = default;
};
struct PinchGesture {
  double delta = 0;
  TouchPhase phase = TouchPhase::Moved;
  friend bool operator==(const PinchGesture&, const PinchGesture&) = default;
};
struct RotationGesture {
  float delta = 0;  // degrees
  TouchPhase phase = TouchPhase::Moved;
  friend bool operator==(const RotationGesture&, const RotationGesture&) = default;
};
struct Touch {
  TouchPhase phase = TouchPhase::Started;
  double x = 0, y = 0;  // physical pixels
  std::uint64_t id = 0;
  friend bool operator==(const Touch&, const Touch&) = default;
};
struct ScaleFactorChanged {
  double scale_factor = 1.0;
  friend bool operator==(const ScaleFactorChanged&, const ScaleFactorChanged&) = default;
};
struct Occluded {
  bool occluded = false;
  friend bool operator==(const Occluded&, const Occluded&) = default;
};
struct RedrawRequested {
  friend bool operator==(const RedrawRequested&, const RedrawRequested&) = default;
};

using WindowEvent = std::variant<Resized, Moved, CloseRequested, DroppedFile, Focused, KeyboardInput,
                                 ModifiersChanged, Ime, CursorMoved, CursorEntered, CursorLeft, MouseWheel,
                                 MouseInput, PinchGesture, RotationGesture, Touch, ScaleFactorChanged, Occluded,
                                 RedrawRequested>;

// ---- debug forms ----------------------------------------------------------------------------

std::string debug(const Key& key);                         // Named(ArrowLeft), Character("a"), Unidentified(38), Dead(Some('´')), Dead(None)
std::string debug(ElementState state);                     // Pressed, Released
std::string debug(const std::optional<std::string>& text);  // Some("a"), None
std::string debug(const Modifiers& m);                     // Modifiers { shift: false, control: true, alt: false, super: false }
std::string debug(const WindowEvent& event);               // KeyboardInput { … }, CursorMoved(100.0, 200.0), …

}  // namespace platform_window
