#pragma once
// fendrix_entrada — the input types the application and the widgets see,
// free of the runtime.
//
//   NamedKey            the 33 named keys, numbered; Other for all the rest
//   Key                 Character(text) or Named(NamedKey)
//   KeyState            Pressed (0), Released (1)
//   Modifiers           shift, ctrl, alt, meta; debug(m) names the fields
//   KeyEvent            key, optional text, modifiers, state, repeat
//   ImeEvent            Enabled, Preedit{text, cursor}, Commit(text), Disabled
//   WheelDelta          one wheel movement with its source (carried by nothing yet)
//   FuenteRueda         Raton (lines), Touchpad (pixels)
//   SentidoRueda        Clasico (0), Natural (1); desde_id(identifier)
//   PoliticaRueda       one direction per source
//   politica_rueda()    the process-wide policy: (mouse natural, touchpad natural)
//   fijar_politica_rueda(mouse, touchpad)
//   destino_diente(cmd, current, n)   the tab a tab command goes to
//
// Facts:
//   1. Every type is a plain value; copying a KeyEvent copies its strings.
//   2. A key that produces no text has no text: `text` is empty, never "".
//   3. The policy is two one-byte cells written without a lock by the
//      settings watcher's thread and read on the main thread; each cell is
//      read and written whole, the pair is not one atomic value.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace fendrix_entrada {

enum class NamedKey : std::uint8_t {
  Enter = 0, Escape = 1, Backspace = 2, Tab = 3, Space = 4, Delete = 5, Insert = 6, Home = 7, End = 8,
  PageUp = 9, PageDown = 10, ArrowUp = 11, ArrowDown = 12, ArrowLeft = 13, ArrowRight = 14, Shift = 15,
  Control = 16, Alt = 17, Meta = 18, CapsLock = 19, F1 = 20, F2 = 21, F3 = 22, F4 = 23, F5 = 24, F6 = 25,
  F7 = 26, F8 = 27, F9 = 28, F10 = 29, F11 = 30, F12 = 31, Other = 32,
};

struct Key {
  struct Character {
    std::string text;  // one or more characters, as the keyboard layout gives them
  };
  struct Named {
    NamedKey key;
  };
  std::variant<Character, Named> valor;

  static Key character(std::string text) { return Key{Character{std::move(text)}}; }
  static Key named(NamedKey key) { return Key{Named{key}}; }
};

enum class KeyState : std::uint8_t { Pressed = 0, Released = 1 };

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;  // the platform's logo key
};

// "Modifiers { shift: false, ctrl: true, alt: false, meta: false }"
std::string debug(const Modifiers& m);

struct KeyEvent {
  Key key;
  std::optional<std::string> text;  // absent for keys without text
  Modifiers modifiers;
  KeyState state = KeyState::Pressed;
  bool repeat = false;
};

struct ImeEvent {
  struct Enabled {};
  struct Preedit {
    std::string text;  // an empty text ends the composition
    std::optional<std::pair<std::size_t, std::size_t>> cursor;  // byte offsets in text
  };
  struct Commit {
    std::string text;
  };
  struct Disabled {};
  std::variant<Enabled, Preedit, Commit, Disabled> valor;
};

enum class FuenteRueda : std::uint8_t { Raton, Touchpad };

// One wheel movement as the platform reported it: lines for a mouse, pixels
// for a touchpad.
struct WheelDelta {
  FuenteRueda fuente = FuenteRueda::Raton;
  double x = 0.0;
  double y = 0.0;
};

struct SentidoRueda {
  enum Valor : std::uint8_t { Clasico = 0, Natural = 1 };
  Valor valor = Clasico;

  constexpr SentidoRueda() = default;
  constexpr SentidoRueda(Valor v) : valor(v) {}  // NOLINT: the enumerators stand for the type
  friend constexpr bool operator==(SentidoRueda, SentidoRueda) = default;

  // Exact, case-sensitive identifiers: "natural", "reverso", "invertido",
  // "invertida" → Natural; "clasico", "clásico", "directo", "no-reverso",
  // "no_reverso" → Clasico; anything else → none.
  static std::optional<SentidoRueda> desde_id(std::string_view id);
};

struct PoliticaRueda {
  SentidoRueda raton;
  SentidoRueda touchpad;
};

// (mouse natural, touchpad natural): each true when its cell holds Natural.
std::pair<bool, bool> politica_rueda();
void fijar_politica_rueda(bool raton_natural, bool touchpad_natural);

struct ComandoDiente {
  enum class Tipo : std::uint8_t { Siguiente, Anterior, Ir, Ultimo };
  Tipo tipo = Tipo::Siguiente;
  std::size_t indice = 0;  // for Ir

  static ComandoDiente siguiente() { return {Tipo::Siguiente, 0}; }
  static ComandoDiente anterior() { return {Tipo::Anterior, 0}; }
  static ComandoDiente ir(std::size_t i) { return {Tipo::Ir, i}; }
  static ComandoDiente ultimo() { return {Tipo::Ultimo, 0}; }
};

// None for n = 0; otherwise next (current + 1) mod n, previous
// (current + n − 1) mod n, go to min(i, n − 1), last n − 1.
std::optional<std::size_t> destino_diente(ComandoDiente cmd, std::size_t actual, std::size_t n);

}  // namespace fendrix_entrada
