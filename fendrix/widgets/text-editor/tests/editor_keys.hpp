/*
 * Builds key events for tests in three shapes: named keys without text, character keys that
 * produce their own text, and shortcuts that carry a character but no text.
 */
#pragma once
// Key events for the editor state's tests.

#include <string>

#include "fendrix_entrada/entrada.hpp"

namespace editor_keys {

using fendrix_entrada::Key;
using fendrix_entrada::KeyEvent;
using fendrix_entrada::Modifiers;
using fendrix_entrada::NamedKey;

// The initialisers are positional: Shift, Ctrl, Alt, Meta. Reordering the fields of Modifiers
// would silently change these constants.
inline constexpr Modifiers kNone{};
inline constexpr Modifiers kShift{true, false, false, false};
inline constexpr Modifiers kCtrl{false, true, false, false};
inline constexpr Modifiers kAlt{false, false, true, false};
inline constexpr Modifiers kCtrlAlt{false, true, true, false};
inline constexpr Modifiers kCtrlShift{true, true, false, false};
inline constexpr Modifiers kMeta{false, false, false, true};

inline KeyEvent named(NamedKey k, Modifiers m = kNone) { return KeyEvent{Key::named(k), std::nullopt, m}; }
// A character key whose produced text is the key itself.
inline KeyEvent typed(const std::string& text, Modifiers m = kNone) { return KeyEvent{Key::character(text), text, m}; }
// Without text, a wrong turn into the typing path inserts nothing.
inline KeyEvent ctrl(const std::string& key, Modifiers m = kCtrl) { return KeyEvent{Key::character(key), std::nullopt, m}; }

}  // namespace editor_keys
