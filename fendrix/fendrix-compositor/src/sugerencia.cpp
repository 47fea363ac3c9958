/*
 * Formats a suggestion about a still node as one line of text, with its size, position and an
 * optional shortened label.
 */
#include "fendrix_compositor/sugerencia.hpp"

#include <cstdio>

namespace fendrix_compositor::sugerencia {

namespace {

// The first `n` Unicode scalar values of UTF-8 text.
std::string first_scalars(const std::string& s, std::size_t n) {
  std::size_t seen = 0, i = 0;
  for (; i < s.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character and are not counted, so the cut never splits
    // one: for "ñu" and n = 1 it stops at byte 2.
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && seen++ == n) break;
  }
  return s.substr(0, i);
}

std::string no_decimals(float v) {
  char buf[64];
  // The largest float has 39 digits, so 64 bytes hold any value.
  std::snprintf(buf, sizeof buf, "%.0f", double(v));
  return buf;
}

}  // namespace

std::string describir(const SugerenciaBoundary& s) {
  std::string line = "  nodo " + std::to_string(s.nodo) + " · " + std::to_string(s.nodos) + " nodos · (" +
                     no_decimals(s.rect.x) + "," + no_decimals(s.rect.y) + " " + no_decimals(s.rect.w) + "×" +
                     no_decimals(s.rect.h) + ") · " + std::to_string(s.cuadros) + " cuadros quieto";
  if (s.etiqueta) line += " «" + first_scalars(*s.etiqueta, 28) + "»";
  return line;
}

}  // namespace fendrix_compositor::sugerencia
