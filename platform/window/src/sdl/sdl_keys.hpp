#pragma once
// SDL's keyboard in the layer's terms. Pure functions, tested without a
// display.
//
//   sdl_logical_key(sym, scancode, mod, text)   the logical key: a named key
//       from the keycode; else the text the key produced; else the keycode's
//       character (ASCII letters upper-cased under Shift xor Caps Lock, as
//       the text would have been); else Unidentified(scancode)
//   sdl_control_text(sym)     the text of Enter, Tab, Backspace, Escape and
//       Delete, which SDL never sends as text input ("\r", "\t", "\b", "\x1b",
//       "\x7f")
//   sdl_modifiers(mod)        shift, control, alt, super, left and right merged

#include <SDL2/SDL.h>

#include <optional>
#include <string>

#include "platform_window/events.hpp"

namespace platform_window::detail {

Key sdl_logical_key(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod, const std::optional<std::string>& text);
std::optional<std::string> sdl_control_text(SDL_Keycode sym);
Modifiers sdl_modifiers(Uint16 mod);

}  // namespace platform_window::detail
