/*
 * Translates window key events into the toolkit's own keys and answers questions about them.
 * tecla_de_ventana does the translation, and key_is_char tests its result against a character.
 * repite and the probe line work on the original window event together with the modifiers. The
 * probe writes nothing unless its switch is on.
 */
#include "fendrix_ui/eventloop/teclado.hpp"

#include <fmt/format.h>

#include "fendrix_hal/aviso.hpp"
#include "fendrix_ui/entorno.hpp"
#include "fendrix_ui/eventloop/eventloop.hpp"
#include "platform_base/overloaded.hpp"
#include "platform_unicode/utf8.hpp"

namespace fendrix_ui {

namespace {

// Keys without a counterpart give nullopt, which tecla_de_ventana turns into Other.
std::optional<fendrix_entrada::NamedKey> nombrada_de(platform_window::NamedKey k) {
  using P = platform_window::NamedKey;
  using F = fendrix_entrada::NamedKey;
  switch (k) {
    case P::Enter: return F::Enter;
    case P::Escape: return F::Escape;
    case P::Backspace: return F::Backspace;
    case P::Tab: return F::Tab;
    case P::Space: return F::Space;
    case P::Delete: return F::Delete;
    case P::Insert: return F::Insert;
    case P::Home: return F::Home;
    case P::End: return F::End;
    case P::PageUp: return F::PageUp;
    case P::PageDown: return F::PageDown;
    case P::ArrowUp: return F::ArrowUp;
    case P::ArrowDown: return F::ArrowDown;
    case P::ArrowLeft: return F::ArrowLeft;
    case P::ArrowRight: return F::ArrowRight;
    case P::Shift: return F::Shift;
    case P::Control: return F::Control;
    case P::Alt: return F::Alt;
    case P::Meta: return F::Meta;
    case P::CapsLock: return F::CapsLock;
    default: break;
  }
  // Relies on F1 to F12 being consecutive in both enums. F5 has offset 4 and lands on the target's
  // F1 + 4; an offset outside 0 to 11 is not mapped.
  const auto f = static_cast<int>(k) - static_cast<int>(P::F1);
  if (f >= 0 && f < 12) return static_cast<F>(static_cast<int>(F::F1) + f);
  return std::nullopt;
}

}  // namespace

// The last, generic handler takes whatever is neither a named key nor a character, so such events
// still yield a key.
fendrix_entrada::Key tecla_de_ventana(const platform_window::KeyEvent& evento) {
  using fendrix_entrada::Key;
  using K = platform_window::Key;
  return std::visit(platform_base::Overloaded{
                        [](const K::Named& n) { return Key::named(nombrada_de(n.key).value_or(fendrix_entrada::NamedKey::Other)); },
                        [](const K::Character& c) { return Key::character(c.text); },
                        [](const auto&) { return Key::named(fendrix_entrada::NamedKey::Other); },
                    },
                    evento.logical_key.value);
}

}  // namespace fendrix_ui

namespace fendrix_ui::eventloop::helpers {

namespace {

char minuscula_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// ASCII letters match in either case, so 'S' accepts a key whose text is "s"; other characters
// must match exactly. Named keys and empty texts do not match.
bool key_is_char(const fendrix_entrada::Key& key, char32_t c) {
  const auto* ch = std::get_if<fendrix_entrada::Key::Character>(&key.valor);
  if (!ch || ch->text.empty()) return false;
  const bool letra = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  // Comparing one byte is enough here: the bytes of a multi-byte UTF-8 character are all 0x80 or
  // above and cannot equal an ASCII letter.
  if (letra) return minuscula_ascii(ch->text[0]) == minuscula_ascii(static_cast<char>(c));
  // UTF-8 has no encoding that is a prefix of another: a prefix match is the first character.
  std::string bytes;
  platform_unicode::append_utf8(bytes, c);
  return ch->text.starts_with(bytes);
}

// The time is a parameter, so no clock is read here. The text_all_mods part is fixed text and does
// not come from the event.
std::string linea_sonda(const platform_window::KeyEvent& evento, const fendrix_entrada::Modifiers& mods,
                        std::uint64_t epoch_ms) {
  return fmt::format("fendrix-key: t={} state={} repeat={} logical={} text={} text_all_mods=None mods=Some({})",
                     epoch_ms, platform_window::debug(evento.state), evento.repeat,
                     platform_window::debug(evento.logical_key), platform_window::debug(evento.text),
                     fendrix_entrada::debug(mods));
}

void depurar_tecla(const platform_window::KeyEvent& evento, const fendrix_entrada::Modifiers& mods) {
  // Tested first, so ordinary typing does not pay for the clock and the formatting.
  if (!fendrix_ui::helpers::sonda_teclas_activa()) return;
  fendrix_hal::aviso::escribir("{}", linea_sonda(evento, mods, eventloop::epoch_ms_ahora()));
}

}  // namespace fendrix_ui::eventloop::helpers

namespace fendrix_ui::eventloop::teclado {

// Decides from the key and the modifiers, without looking at evento.repeat. Arrows, Backspace and
// Delete qualify whatever modifiers are held.
bool repite(const platform_window::KeyEvent& evento, const fendrix_entrada::Modifiers& mods) {
  using P = platform_window::NamedKey;
  if (const auto* n = std::get_if<platform_window::Key::Named>(&evento.logical_key.value)) {
    switch (n->key) {
      case P::ArrowDown:
      case P::ArrowLeft:
      case P::ArrowRight:
      case P::ArrowUp:
      case P::Backspace:
      case P::Delete:
        return true;
      default:
        break;
    }
  }
  // Other keys qualify when they produce text without Ctrl, Alt or Meta. Shift is left out of the
  // test, so a held Shift+A repeats and a held Ctrl+A does not.
  return evento.text.has_value() && !mods.ctrl && !mods.alt && !mods.meta;
}

}  // namespace fendrix_ui::eventloop::teclado
