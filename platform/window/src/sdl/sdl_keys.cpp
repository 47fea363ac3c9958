/*
 * Translates an SDL key press into the layer's own key, text and modifier values, keeping no state
 * between calls. The logical key is settled by falling through stages: a table of keycodes and two
 * function-key ranges, then the text the press produced, then the character held in the keycode
 * itself, and last the bare scancode. The order matters, because an earlier stage hides the later
 * ones. Control text and modifiers are worked out separately, straight from the keycode and the
 * modifier bits.
 */
#include "sdl/sdl_keys.hpp"

#include "platform_unicode/utf8.hpp"

namespace platform_window::detail {

namespace {

// Looks the keycode up without regard to modifiers. has_text matters only for the keypad digits
// and period; the other named keys win even when the press produced text. Left and right variants
// share one value, so the side is lost here.
std::optional<NamedKey> sdl_named_key(SDL_Keycode sym, bool has_text) {
  switch (sym) {
    case SDLK_RETURN: case SDLK_RETURN2: case SDLK_KP_ENTER: return NamedKey::Enter;
    case SDLK_ESCAPE: return NamedKey::Escape;
    case SDLK_BACKSPACE: return NamedKey::Backspace;
    case SDLK_TAB: return NamedKey::Tab;
    case SDLK_SPACE: return NamedKey::Space;
    case SDLK_DELETE: return NamedKey::Delete;
    case SDLK_CAPSLOCK: return NamedKey::CapsLock;
    case SDLK_PRINTSCREEN: return NamedKey::PrintScreen;
    case SDLK_SCROLLLOCK: return NamedKey::ScrollLock;
    case SDLK_PAUSE: return NamedKey::Pause;
    case SDLK_INSERT: return NamedKey::Insert;
    case SDLK_HOME: return NamedKey::Home;
    case SDLK_PAGEUP: return NamedKey::PageUp;
    case SDLK_END: return NamedKey::End;
    case SDLK_PAGEDOWN: return NamedKey::PageDown;
    case SDLK_RIGHT: return NamedKey::ArrowRight;
    case SDLK_LEFT: return NamedKey::ArrowLeft;
    case SDLK_DOWN: return NamedKey::ArrowDown;
    case SDLK_UP: return NamedKey::ArrowUp;
    case SDLK_NUMLOCKCLEAR: return NamedKey::NumLock;
    case SDLK_APPLICATION: case SDLK_MENU: return NamedKey::ContextMenu;
    case SDLK_POWER: return NamedKey::Power;
    case SDLK_EXECUTE: return NamedKey::Execute;
    case SDLK_HELP: return NamedKey::Help;
    case SDLK_SELECT: return NamedKey::Select;
    case SDLK_STOP: return NamedKey::BrowserStop;
    case SDLK_AGAIN: return NamedKey::Again;
    case SDLK_UNDO: return NamedKey::Undo;
    case SDLK_CUT: return NamedKey::Cut;
    case SDLK_COPY: return NamedKey::Copy;
    case SDLK_PASTE: return NamedKey::Paste;
    case SDLK_FIND: return NamedKey::Find;
    case SDLK_MUTE: case SDLK_AUDIOMUTE: return NamedKey::AudioVolumeMute;
    case SDLK_VOLUMEUP: return NamedKey::AudioVolumeUp;
    case SDLK_VOLUMEDOWN: return NamedKey::AudioVolumeDown;
    case SDLK_CANCEL: return NamedKey::Cancel;
    case SDLK_CLEAR: case SDLK_CLEARAGAIN: return NamedKey::Clear;
    case SDLK_CRSEL: return NamedKey::CrSel;
    case SDLK_EXSEL: return NamedKey::ExSel;
    case SDLK_LCTRL: case SDLK_RCTRL: return NamedKey::Control;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return NamedKey::Shift;
    case SDLK_LALT: case SDLK_RALT: return NamedKey::Alt;
    case SDLK_LGUI: case SDLK_RGUI: return NamedKey::Super;
    case SDLK_MODE: return NamedKey::AltGraph;
    case SDLK_AUDIONEXT: return NamedKey::MediaTrackNext;
    case SDLK_AUDIOPREV: return NamedKey::MediaTrackPrevious;
    case SDLK_AUDIOSTOP: return NamedKey::MediaStop;
    case SDLK_AUDIOPLAY: return NamedKey::MediaPlayPause;
    case SDLK_AUDIOREWIND: return NamedKey::MediaRewind;
    case SDLK_AUDIOFASTFORWARD: return NamedKey::MediaFastForward;
    case SDLK_MEDIASELECT: return NamedKey::LaunchMediaPlayer;
    case SDLK_WWW: return NamedKey::LaunchWebBrowser;
    case SDLK_MAIL: return NamedKey::LaunchMail;
    case SDLK_CALCULATOR: return NamedKey::LaunchApplication2;
    case SDLK_COMPUTER: return NamedKey::LaunchApplication1;
    case SDLK_AC_SEARCH: return NamedKey::BrowserSearch;
    case SDLK_AC_HOME: return NamedKey::BrowserHome;
    case SDLK_AC_BACK: return NamedKey::BrowserBack;
    case SDLK_AC_FORWARD: return NamedKey::BrowserForward;
    case SDLK_AC_STOP: return NamedKey::BrowserStop;
    case SDLK_AC_REFRESH: return NamedKey::BrowserRefresh;
    case SDLK_AC_BOOKMARKS: return NamedKey::BrowserFavorites;
    case SDLK_BRIGHTNESSDOWN: return NamedKey::BrightnessDown;
    case SDLK_BRIGHTNESSUP: return NamedKey::BrightnessUp;
    case SDLK_EJECT: return NamedKey::Eject;
    case SDLK_SLEEP: return NamedKey::Standby;
    default: break;
  }
  // The offset carries over to NamedKey, so F1 to F12 must stay consecutive there: SDLK_F5 is 4
  // past SDLK_F1 and gives F1 + 4, which is F5.
  if (sym >= SDLK_F1 && sym <= SDLK_F12) {
    return static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + (sym - SDLK_F1));
  }
  // A range of its own, because SDL's keycodes for F13 onwards do not follow directly after F12.
  // F13 to F24 must be consecutive in NamedKey too.
  if (sym >= SDLK_F13 && sym <= SDLK_F24) {
    return static_cast<NamedKey>(static_cast<int>(NamedKey::F13) + (sym - SDLK_F13));
  }
  // The keypad's digits without Num Lock produce no text: they are the
  // navigation keys printed under the digits.
  if (!has_text) {
    switch (sym) {
      case SDLK_KP_1: return NamedKey::End;
      case SDLK_KP_2: return NamedKey::ArrowDown;
      case SDLK_KP_3: return NamedKey::PageDown;
      case SDLK_KP_4: return NamedKey::ArrowLeft;
      case SDLK_KP_5: return NamedKey::Clear;
      case SDLK_KP_6: return NamedKey::ArrowRight;
      case SDLK_KP_7: return NamedKey::Home;
      case SDLK_KP_8: return NamedKey::ArrowUp;
      case SDLK_KP_9: return NamedKey::PageUp;
      case SDLK_KP_0: return NamedKey::Insert;
      case SDLK_KP_PERIOD: return NamedKey::Delete;
      default: break;
    }
  }
  // An empty result sends the caller on to the text: keypad 7 with the text "7" ends here and
  // becomes the character "7", while without text it has already become Home.
  return std::nullopt;
}

}  // namespace

Key sdl_logical_key(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod, const std::optional<std::string>& text) {
  // Missing text and an empty string count as the same thing, so an empty Character is never built
  // from text.
  const bool has_text = text && !text->empty();
  // Must come before the text check: Space arriving with " " stays the named key Space rather than
  // a character.
  if (auto named = sdl_named_key(sym, has_text)) return Key{Key::Named{*named}};
  if (has_text) return Key{Key::Character{*text}};
  // Lets through only values that can be encoded as UTF-8. Control codes below 0x20, DEL,
  // surrogates, values past 0x10FFFF and keycodes that merely wrap a scancode all drop to
  // Unidentified.
  const bool printable = sym >= 0x20 && sym != 0x7F && (sym & SDLK_SCANCODE_MASK) == 0 && sym <= 0x10FFFF &&
                         !(sym >= 0xD800 && sym <= 0xDFFF);
  if (printable) {
    char32_t c = static_cast<char32_t>(sym);
    // Shift and Caps Lock cancel out: 'a' with either one gives 'A', with both it stays 'a'. Only
    // a to z change, so '1' under Shift remains '1'.
    const bool upper = ((mod & KMOD_SHIFT) != 0) != ((mod & KMOD_CAPS) != 0);
    if (upper && c >= U'a' && c <= U'z') c = c - U'a' + U'A';
    std::string s;
    platform_unicode::append_utf8(s, c);
    return Key{Key::Character{std::move(s)}};
  }
  return Key{Key::Unidentified{static_cast<std::uint32_t>(scancode)}};
}

// Modifiers play no part. The keycodes listed here are also named keys, so passing this text to
// sdl_logical_key does not alter its answer.
std::optional<std::string> sdl_control_text(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_RETURN: case SDLK_RETURN2: case SDLK_KP_ENTER: return std::string("\r");
    case SDLK_TAB: return std::string("\t");
    case SDLK_BACKSPACE: return std::string("\b");
    case SDLK_ESCAPE: return std::string("\x1b");
    case SDLK_DELETE: return std::string("\x7f");
    default: return std::nullopt;
  }
}

Modifiers sdl_modifiers(Uint16 mod) {
  // Each KMOD mask covers the left and right bits, hence the test against zero. The values are
  // positional, and swapping two would still compile.
  return Modifiers{(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0, (mod & KMOD_GUI) != 0};
}

}  // namespace platform_window::detail
