#include "fendrix_clipboard/system_clipboard.hpp"

#include <SDL2/SDL.h>

#include <cstring>

namespace fendrix_clipboard {

// One reference on SDL's video subsystem (SDL counts them itself).
struct SystemClipboard::Handle {
  Handle() = default;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

namespace {

bool real_display_driver(const char* name) {
  return name != nullptr && (std::strcmp(name, "x11") == 0 || std::strcmp(name, "wayland") == 0);
}

}  // namespace

SystemClipboard SystemClipboard::create() {
  // Unless the user chose a driver, only real displays are tried; SDL's own
  // order would end at the offscreen driver and "succeed" without a display.
  // A normal-priority hint never overrides SDL_VIDEODRIVER from the
  // environment.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    SDL_ClearError();
    return SystemClipboard(nullptr);
  }
  auto handle = std::make_shared<Handle>();
  if (!real_display_driver(SDL_GetCurrentVideoDriver())) {
    return SystemClipboard(nullptr);  // the handle's release undoes the init
  }
  return SystemClipboard(std::move(handle));
}

std::optional<std::string> SystemClipboard::get() {
  if (!available() || SDL_HasClipboardText() != SDL_TRUE) {
    SDL_ClearError();
    return std::nullopt;
  }
  char* text = SDL_GetClipboardText();  // "" on failure, never to be kept
  std::optional<std::string> out;
  if (text != nullptr && text[0] != '\0') {
    out = std::string(text);
  }
  SDL_free(text);
  SDL_ClearError();
  return out;
}

void SystemClipboard::set(std::string_view text) {
  if (!available()) {
    return;
  }
  std::string copy(text);
  (void)SDL_SetClipboardText(copy.c_str());
  SDL_ClearError();
}

}  // namespace fendrix_clipboard
