/*
 * Turns keys, cursor kinds, control flow and window events into readable text. The two tables are
 * indexed by the numeric value of a key or cursor kind, and the debug overloads build on one
 * another: a WindowEvent is visited once, and its parts go through the overloads for keys,
 * modifiers, state and text or through the small helpers above them. No state is kept between
 * calls. Typed text and file paths pass through debug_quote, while a dead key's character is put
 * between plain single quotes.
 */
#include <array>

#include <fmt/format.h>

#include "platform_base/debug_text.hpp"
#include "platform_base/number_text.hpp"
#include "platform_base/overloaded.hpp"
#include "platform_unicode/utf8.hpp"
#include "platform_window/events.hpp"
#include "platform_window/types.hpp"

namespace platform_window {

namespace {

// In the order of NamedKey.
constexpr std::array<std::string_view, 92> kNamedKeyNames = {
    "Alt", "AltGraph", "CapsLock", "Control", "Fn", "NumLock", "ScrollLock", "Shift", "Meta", "Super",
    "Enter", "Tab", "Space",
    "ArrowDown", "ArrowLeft", "ArrowRight", "ArrowUp", "End", "Home", "PageDown", "PageUp",
    "Backspace", "Clear", "Copy", "CrSel", "Cut", "Delete", "ExSel", "Insert", "Paste", "Redo", "Undo",
    "Again", "Cancel", "ContextMenu", "Escape", "Execute", "Find", "Help", "Pause", "Select",
    "BrightnessDown", "BrightnessUp", "Eject", "Power", "PrintScreen", "Standby",
    "AudioVolumeDown", "AudioVolumeUp", "AudioVolumeMute", "MediaPlayPause", "MediaStop", "MediaTrackNext",
    "MediaTrackPrevious", "MediaRewind", "MediaFastForward", "LaunchMail", "LaunchMediaPlayer",
    "LaunchApplication1", "LaunchApplication2", "LaunchWebBrowser", "BrowserBack", "BrowserForward",
    "BrowserHome", "BrowserRefresh", "BrowserSearch", "BrowserStop", "BrowserFavorites",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24",
};
// Ties the table's length to the value of F24, so a key inserted before F24 without raising the
// count here stops the build. It cannot see two names in the wrong order, a key added after F24,
// or a list with fewer than 92 names, which would leave empty names at the end.
static_assert(kNamedKeyNames.size() == static_cast<std::size_t>(NamedKey::F24) + 1);

// In the framework's numbering of cursor kinds.
constexpr std::array<std::string_view, kCursorKinds> kCursorCssNames = {
    "default",  "pointer",  "text",       "crosshair",  "move",      "grab",        "grabbing",
    "not-allowed", "copy",  "no-drop",    "wait",       "progress",  "help",        "col-resize",
    "row-resize", "ew-resize", "ns-resize", "nesw-resize", "nwse-resize", "zoom-in", "zoom-out",
};

std::string event_phase_name(TouchPhase p) {
  switch (p) {
    case TouchPhase::Started: return "Started";
    case TouchPhase::Moved: return "Moved";
    case TouchPhase::Ended: return "Ended";
    case TouchPhase::Cancelled: return "Cancelled";
  }
  // Reached only by a value outside the enumerators, such as a cast integer. The switch has no
  // default, so compilers that check enum switches can point at a missing case.
  return "?";
}

std::string event_button_name(const MouseButton& b) {
  switch (b.kind) {
    case MouseButton::Kind::Left: return "Left";
    case MouseButton::Kind::Right: return "Right";
    case MouseButton::Kind::Middle: return "Middle";
    case MouseButton::Kind::Back: return "Back";
    case MouseButton::Kind::Forward: return "Forward";
    // The one kind that carries a number: button 9 prints as Other(9).
    case MouseButton::Kind::Other: return fmt::format("Other({})", b.other);
  }
  return "?";
}

std::string event_bool(bool b) { return b ? "true" : "false"; }

std::string event_ime_debug(const ImeEvent& e) {
  // std::visit needs the same return type from all the lambdas, which is why the fixed names are
  // wrapped in std::string.
  return std::visit(platform_base::Overloaded{
                        [](const ImeEvent::Enabled&) { return std::string("Enabled"); },
                        [](const ImeEvent::Disabled&) { return std::string("Disabled"); },
                        [](const ImeEvent::Commit& c) { return "Commit(" + platform_base::debug_quote(c.text) + ")"; },
                        [](const ImeEvent::Preedit& p) {
                          std::string cursor = "None";
                          // The outer parentheses belong to Some and the inner ones to the pair,
                          // so offsets 2 and 5 print as Some((2, 5)).
                          if (p.cursor) cursor = fmt::format("Some(({}, {}))", p.cursor->first, p.cursor->second);
                          return "Preedit(" + platform_base::debug_quote(p.text) + ", " + cursor + ")";
                        },
                    },
                    e.value);
}

}  // namespace

// The view points at a string literal, so callers may keep it. A value past the table gives "?"
// instead of a read beyond its end.
std::string_view name(NamedKey key) {
  const auto i = static_cast<std::size_t>(key);
  return i < kNamedKeyNames.size() ? kNamedKeyNames[i] : std::string_view("?");
}

// Kind 3 gives "crosshair"; a kind at or above kCursorKinds falls back to entry 0, "default", the
// same fallback the windows use when a cursor is set.
std::string_view cursor_css_name(CursorKind kind) {
  return kind < kCursorKinds ? kCursorCssNames[kind] : kCursorCssNames[0];
}

std::string debug(const ControlFlow& flow, Instant origin) {
  switch (flow.kind) {
    case ControlFlow::Kind::Poll: return "Poll";
    case ControlFlow::Kind::Wait: return "Wait";
    case ControlFlow::Kind::WaitUntil: {
      // The deadline is printed relative to origin and always with a sign: 5 ms ahead gives
      // WaitUntil(+5000000ns), and one already past gives a negative number.
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(flow.deadline - origin).count();
      return fmt::format("WaitUntil({:+}ns)", ns);
    }
  }
  return "?";
}

std::string debug(const Key& key) {
  return std::visit(platform_base::Overloaded{
                        [](const Key::Named& n) { return fmt::format("Named({})", name(n.key)); },
                        [](const Key::Character& c) { return "Character(" + platform_base::debug_quote(c.text) + ")"; },
                        [](const Key::Unidentified& u) { return fmt::format("Unidentified({})", u.code); },
                        [](const Key::Dead& d) {
                          // A dead key may come without a character and then prints Dead(None).
                          // Otherwise the code point is encoded as UTF-8 first, so U+005E prints
                          // as Dead(Some('^')).
                          if (!d.character) return std::string("Dead(None)");
                          std::string ch;
                          platform_unicode::append_utf8(ch, *d.character);
                          return "Dead(Some('" + ch + "'))";
                        },
                    },
                    key.value);
}

std::string debug(ElementState state) { return state == ElementState::Pressed ? "Pressed" : "Released"; }

// Keeps absent text apart from empty text: no value prints None, an empty string prints Some
// around its quoted form.
std::string debug(const std::optional<std::string>& text) {
  return text ? "Some(" + platform_base::debug_quote(*text) + ")" : std::string("None");
}

std::string debug(const Modifiers& m) {
  // Doubled braces are fmt's escape for a literal brace.
  return fmt::format("Modifiers {{ shift: {}, control: {}, alt: {}, super: {} }}", event_bool(m.shift),
                     event_bool(m.control), event_bool(m.alt), event_bool(m.super));
}

// There is no catch-all lambda, so a new alternative of WindowEvent needs its own entry here
// before this compiles.
std::string debug(const WindowEvent& event) {
  using platform_base::debug_decimal;
  return std::visit(
      platform_base::Overloaded{
          [](const Resized& e) { return fmt::format("Resized({}, {})", e.width, e.height); },
          [](const Moved& e) { return fmt::format("Moved({}, {})", e.x, e.y); },
          [](const CloseRequested&) { return std::string("CloseRequested"); },
          [](const DroppedFile& e) { return "DroppedFile(" + platform_base::debug_quote(e.path) + ")"; },
          [](const Focused& e) { return "Focused(" + event_bool(e.focused) + ")"; },
          [](const KeyboardInput& e) {
            // The scancode is left out, so two key events that differ only in it print alike.
            return fmt::format("KeyboardInput {{ logical_key: {}, text: {}, state: {}, repeat: {}, is_synthetic: {} }}",
                               debug(e.event.logical_key), debug(e.event.text), debug(e.event.state),
                               event_bool(e.event.repeat), event_bool(e.is_synthetic));
          },
          [](const ModifiersChanged& e) { return "ModifiersChanged(" + debug(e.modifiers) + ")"; },
          [](const Ime& e) { return "Ime(" + event_ime_debug(e.event) + ")"; },
          [](const CursorMoved& e) {
            return "CursorMoved(" + debug_decimal(e.x) + ", " + debug_decimal(e.y) + ")";
          },
          [](const CursorEntered&) { return std::string("CursorEntered"); },
          [](const CursorLeft&) { return std::string("CursorLeft"); },
          [](const MouseWheel& e) {
            // The delta is a variant of its own and needs a second visit. Line deltas use the f32
            // formatter and pixel deltas the wider one: 0.1f widened to double is about
            // 0.100000001, and those extra digits could show in the text.
            const std::string d = std::visit(
                platform_base::Overloaded{
                    [](const LineDelta& l) {
                      return "LineDelta(" + platform_base::debug_decimal_f32(l.x) + ", " +
                             platform_base::debug_decimal_f32(l.y) + ")";
                    },
                    [](const PixelDelta& p) {
                      return "PixelDelta(" + platform_base::debug_decimal(p.x) + ", " +
                             platform_base::debug_decimal(p.y) + ")";
                    },
                },
                e.delta);
            return "MouseWheel(" + d + ", " + event_phase_name(e.phase) + ")";
          },
          [](const MouseInput& e) { return "MouseInput(" + debug(e.state) + ", " + event_button_name(e.button) + ")"; },
          [](const PinchGesture& e) {
            return "PinchGesture(" + debug_decimal(e.delta) + ", " + event_phase_name(e.phase) + ")";
          },
          [](const RotationGesture& e) {
            // Formatted as f32, unlike the pinch delta above.
            return "RotationGesture(" + platform_base::debug_decimal_f32(e.delta) + ", " + event_phase_name(e.phase) +
                   ")";
          },
          [](const Touch& e) {
            return fmt::format("Touch({}, {}, {}, {})", event_phase_name(e.phase), debug_decimal(e.x),
                               debug_decimal(e.y), e.id);
          },
          [](const ScaleFactorChanged& e) { return "ScaleFactorChanged(" + debug_decimal(e.scale_factor) + ")"; },
          [](const Occluded& e) { return "Occluded(" + event_bool(e.occluded) + ")"; },
          [](const RedrawRequested&) { return std::string("RedrawRequested"); },
      },
      event);
}

}  // namespace platform_window
