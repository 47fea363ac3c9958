#pragma once
// Foldable blocks found from indentation alone.
//
//   Plegable                        a header line and the last non-blank line of its block
//   sangria(line)                   a tab advances to the next multiple of 4, a space adds
//                                   1; none for a line of spaces and tabs only (blank)
//   plegables(lines)                every block, sorted by header
//   plegable_en(blocks, line)       the first block headed by the line
//   plegable_desde(line, source)    the block the line heads, read on demand
//   hay_plegable_en(line, source)   whether the next non-blank line is deeper
//   cadena_de_bloques(line, limit, source)
//                                   the headers enclosing the line, outermost first,
//                                   looking at most `limit` lines away
//
// A line source gives a line's text, or nothing past the last line. A block's
// body is the following lines that are blank or deeper than its header; it
// ends at its last non-blank line.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fendrix_widget_text_editor_core::plegado {

struct Plegable {
  std::size_t cabecera = 0;
  std::size_t fin = 0;  // always greater than cabecera
  bool operator==(const Plegable&) const = default;
};

using FuenteDeLineas = std::function<std::optional<std::string>(std::size_t)>;

std::optional<std::size_t> sangria(std::string_view linea);
std::vector<Plegable> plegables(std::span<const std::string> lineas);
std::optional<Plegable> plegable_en(std::span<const Plegable> bloques, std::size_t linea);
std::optional<Plegable> plegable_desde(std::size_t linea, const FuenteDeLineas& fuente);
bool hay_plegable_en(std::size_t linea, const FuenteDeLineas& fuente);
std::vector<std::size_t> cadena_de_bloques(std::size_t linea, std::size_t limite, const FuenteDeLineas& fuente);

}  // namespace fendrix_widget_text_editor_core::plegado
