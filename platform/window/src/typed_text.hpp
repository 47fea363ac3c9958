#pragma once
// Text that arrives with no key of its own (what a dead key or a Compose
// sequence makes of the next key, what an input method commits) is typing
// all the same: every back end delivers it as a key of its own, a press
// that carries the text and then its release, so that it reaches whatever
// reads the text of key presses exactly as a key's text does, once and in
// order, and a key repeat that the press arms ends with the release.
//
//   keys_of_text(text)   the press and the release; none for an empty text

#include <string>
#include <vector>

#include "platform_window/events.hpp"

namespace platform_window::detail {

inline std::vector<KeyEvent> keys_of_text(const std::string& text) {
  if (text.empty()) return {};
  const Key key{Key::Character{text}};
  return {KeyEvent{key, text, ElementState::Pressed, false, 0}, KeyEvent{key, std::nullopt, ElementState::Released,
                                                                         false, 0}};
}

}  // namespace platform_window::detail
