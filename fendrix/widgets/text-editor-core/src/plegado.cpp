// Foldable blocks by indentation: a stack over all lines, or one block read
// on demand through a line source.

#include "fendrix_widget_text_editor_core/plegado.hpp"

#include <algorithm>
#include <limits>
#include <utility>

namespace fendrix_widget_text_editor_core::plegado {

namespace {

// Finds foldable blocks from indentation alone: a header line plus the deeper lines below it, up
// to the last non-blank one. sangria turns a line into a width, or nullopt when the line is blank,
// and the other functions compare those widths. plegables handles all lines in one pass with a
// stack, while the functions taking a FuenteDeLineas fetch lines as needed and treat nullopt from
// it as the end of the text.
constexpr std::size_t kTab = 4;  // a tab advances to the next multiple of this

std::optional<std::size_t> sangria_de(const std::optional<std::string>& linea) {
  if (!linea) return std::nullopt;
  return sangria(*linea);
}

std::size_t saturating_add(std::size_t a, std::size_t b) {
  return a > std::numeric_limits<std::size_t>::max() - b ? std::numeric_limits<std::size_t>::max() : a + b;
}

}  // namespace

std::optional<std::size_t> sangria(std::string_view linea) {
  std::size_t w = 0;
  for (char c : linea) {
    if (c == '\t') {
      // Rounds down to the current tab stop, then adds one stop: w = 5 gives 5 / 4 * 4 + 4 = 8,
      // and w = 4 also gives 8.
      w = w / kTab * kTab + kTab;
    } else if (c == ' ') {
      ++w;
    } else if (c == '\n' || c == '\r') {
      return std::nullopt;
    } else {
      return w;
    }
  }
  return std::nullopt;
}

std::vector<Plegable> plegables(std::span<const std::string> lineas) {
  std::vector<Plegable> out;
  std::vector<std::pair<std::size_t, std::size_t>> abiertas;  // (line, indentation)
  std::size_t k = 0;  // the last non-blank line seen
  const auto cerrar = [&](std::size_t linea) {
    if (linea < k) out.push_back({linea, k});
  };
  for (std::size_t i = 0; i < lineas.size(); ++i) {
    const std::optional<std::size_t> s = sangria(lineas[i]);
    if (!s) continue;
    // Equal indentation closes a block too, so widths on the stack strictly increase. k still
    // names the last non-blank line before i here, which is why it is updated only after this
    // loop.
    while (!abiertas.empty() && abiertas.back().second >= *s) {
      cerrar(abiertas.back().first);
      abiertas.pop_back();
    }
    abiertas.emplace_back(i, *s);
    k = i;
  }
  while (!abiertas.empty()) {
    cerrar(abiertas.back().first);
    abiertas.pop_back();
  }
  // Blocks are pushed as they close, inner before outer, so header order has to be restored.
  std::stable_sort(out.begin(), out.end(), [](const Plegable& a, const Plegable& b) { return a.cabecera < b.cabecera; });
  return out;
}

std::optional<Plegable> plegable_en(std::span<const Plegable> bloques, std::size_t linea) {
  for (const Plegable& p : bloques) {
    if (p.cabecera == linea) return p;
  }
  return std::nullopt;
}

std::optional<Plegable> plegable_desde(std::size_t linea, const FuenteDeLineas& fuente) {
  const std::optional<std::size_t> cabecera = sangria_de(fuente(linea));
  if (!cabecera) return std::nullopt;
  std::optional<std::size_t> fin;
  for (std::size_t i = linea + 1;; ++i) {
    const std::optional<std::string> texto = fuente(i);
    if (!texto) break;
    const std::optional<std::size_t> s = sangria(*texto);
    if (!s) continue;
    if (*s <= *cabecera) break;
    fin = i;
  }
  if (!fin) return std::nullopt;
  return Plegable{linea, *fin};
}

bool hay_plegable_en(std::size_t linea, const FuenteDeLineas& fuente) {
  const std::optional<std::size_t> cabecera = sangria_de(fuente(linea));
  if (!cabecera) return false;
  for (std::size_t i = linea + 1;; ++i) {
    const std::optional<std::string> texto = fuente(i);
    if (!texto) return false;
    if (const std::optional<std::size_t> s = sangria(*texto)) return *s > *cabecera;
  }
}

std::vector<std::size_t> cadena_de_bloques(std::size_t linea, std::size_t limite, const FuenteDeLineas& fuente) {
  std::optional<std::size_t> h;
  const std::size_t tope = saturating_add(linea, limite);
  for (std::size_t i = linea; i < tope; ++i) {
    const std::optional<std::string> texto = fuente(i);
    if (!texto) return {};
    if ((h = sangria(*texto))) break;
  }
  if (!h) return {};
  std::vector<std::size_t> cabeceras;
  const std::size_t suelo = linea > limite ? linea - limite : 0;
  for (std::size_t j = linea; j-- > suelo;) {
    const std::optional<std::size_t> o = sangria_de(fuente(j));
    if (!o || *o >= *h) continue;
    cabeceras.push_back(j);
    if (*o == 0) break;
    // Lowers the bar to the parent just found: with h = 8, widths 4, 6, 0 going upwards keep 4 and
    // 0 and skip 6.
    h = o;
  }
  std::reverse(cabeceras.begin(), cabeceras.end());
  return cabeceras;
}

}  // namespace fendrix_widget_text_editor_core::plegado
