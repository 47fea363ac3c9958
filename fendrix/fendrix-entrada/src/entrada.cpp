/*
 * Keeps the wheel direction of the mouse and of the touchpad in two atomic cells, so one thread
 * can set the policy while another reads it without a lock. The other functions share no state:
 * they map identifiers to a direction, step an index, and print modifiers.
 */
#include "fendrix_entrada/entrada.hpp"

#include <array>
#include <atomic>

namespace fendrix_entrada {

namespace {

// Written by fijar_politica_rueda (the seeding on the main thread, then the
// settings watcher's thread), read by politica_rueda on the main thread.
// Trivially destructible, so a watcher still running at exit never meets a
// destroyed cell.
constinit std::atomic<std::uint8_t> celda_raton{SentidoRueda::Clasico};
constinit std::atomic<std::uint8_t> celda_touchpad{SentidoRueda::Clasico};

const char* nombre_bool(bool b) { return b ? "true" : "false"; }

}  // namespace

std::string debug(const Modifiers& m) {
  std::string out = "Modifiers { shift: ";
  out += nombre_bool(m.shift);
  out += ", ctrl: ";
  out += nombre_bool(m.ctrl);
  out += ", alt: ";
  out += nombre_bool(m.alt);
  out += ", meta: ";
  out += nombre_bool(m.meta);
  out += " }";
  return out;
}

// Compares whole strings byte for byte, without trimming or case folding, so "Natural" and
// "clasico " give none.
std::optional<SentidoRueda> SentidoRueda::desde_id(std::string_view id) {
  static constexpr std::array<std::string_view, 4> naturales{"natural", "reverso", "invertido", "invertida"};
  static constexpr std::array<std::string_view, 5> clasicos{"clasico", "clásico", "directo", "no-reverso",
                                                           "no_reverso"};
  for (std::string_view n : naturales)
    if (id == n) return SentidoRueda{Natural};
  for (std::string_view c : clasicos)
    if (id == c) return SentidoRueda{Clasico};
  return std::nullopt;
}

std::pair<bool, bool> politica_rueda() {
  // Relaxed order is enough because the cells publish no other data; the two loads are separate,
  // so the pair is not one atomic snapshot.
  return {celda_raton.load(std::memory_order_relaxed) == SentidoRueda::Natural,
          celda_touchpad.load(std::memory_order_relaxed) == SentidoRueda::Natural};
}

void fijar_politica_rueda(bool raton_natural, bool touchpad_natural) {
  celda_raton.store(raton_natural ? SentidoRueda::Natural : SentidoRueda::Clasico, std::memory_order_relaxed);
  celda_touchpad.store(touchpad_natural ? SentidoRueda::Natural : SentidoRueda::Clasico,
                       std::memory_order_relaxed);
}

std::optional<std::size_t> destino_diente(ComandoDiente cmd, std::size_t actual, std::size_t n) {
  // Must come first: with n zero, % n is undefined and n - 1 wraps.
  if (n == 0) return std::nullopt;
  switch (cmd.tipo) {
    case ComandoDiente::Tipo::Siguiente:
      return (actual + 1) % n;
    case ComandoDiente::Tipo::Anterior:
      // Adding n before subtracting keeps the unsigned value from wrapping: 0 of 3 gives (0 + 3 -
      // 1) % 3 = 2.
      return (actual % n + n - 1) % n;
    case ComandoDiente::Tipo::Ir:
      // An index past the end is clamped to the last: 7 of 3 gives 2.
      return cmd.indice < n - 1 ? cmd.indice : n - 1;
    case ComandoDiente::Tipo::Ultimo:
      return n - 1;
  }
  return std::nullopt;
}

}  // namespace fendrix_entrada
