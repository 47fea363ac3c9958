// The marks of a reading and the reading as plain text.
#include <algorithm>
#include <array>
#include <string>

#include "velmor_app_fendrix/lectura.hpp"

namespace velmor_app_fendrix::lectura {

namespace {

struct MarcaDeLeyenda {
  std::string_view marca;
  std::string_view clave;
};

// By shade: Favorable, Adverso, Callado.
constexpr std::array<MarcaDeLeyenda, 3> kMarcasDeMatiz = {{
    {"▲", "velmor-leyenda-favorable"},
    {"▼", "velmor-leyenda-adverso"},
    {"·", "velmor-leyenda-callado"},
}};
// The same glyphs that texto_de puts before a phase sentence; a glyph changed in one place alone
// would drop out of the legend.
constexpr std::array<MarcaDeLeyenda, 4> kMarcasDeLuna = {{
    {"●", "velmor-luna-junta"},
    {"◐", "velmor-luna-creciendo"},
    {"○", "velmor-luna-enfrentada"},
    {"◑", "velmor-luna-menguando"},
}};

// The table follows the order of Matiz, and the remainder keeps the index inside it whatever the
// value.
std::string_view marca_de(Matiz m) { return kMarcasDeMatiz[static_cast<std::size_t>(m) % kMarcasDeMatiz.size()].marca; }

// An empty list leaves no heading. The blank line goes before a section when something precedes
// it, so the text never opens with one.
void seccion_de_texto(std::string& out, std::string_view clave, std::span<const Frase> frases) {
  if (frases.empty()) return;
  if (!out.empty()) out += "\n";
  out += volka_localize::t(clave);
  out += "\n";
  for (const Frase& f : frases) {
    out += marca_de(f.matiz);
    out += " ";
    out += f.texto;
    out += "\n";
  }
}

}  // namespace

// Explains just the marks in use: the shades in table order, then the moon phases. An entry whose
// message is missing from the catalogue is left out rather than shown as an id.
std::vector<EntradaLeyenda> leyenda(std::span<const Frase> frases) {
  std::vector<EntradaLeyenda> out;
  for (std::size_t m = 0; m < kMarcasDeMatiz.size(); ++m) {
    const bool hay = std::any_of(frases.begin(), frases.end(),
                                 [&](const Frase& f) { return static_cast<std::size_t>(f.matiz) == m; });
    if (!hay) continue;
    std::string texto = volka_localize::t(kMarcasDeMatiz[m].clave);
    if (!falta(texto)) out.emplace_back(kMarcasDeMatiz[m].marca, std::move(texto));
  }
  for (const MarcaDeLeyenda& luna : kMarcasDeLuna) {
    // A Frase does not store its phase, so the glyph inside its text is the sign that one is
    // there.
    const bool hay = std::any_of(frases.begin(), frases.end(),
                                 [&](const Frase& f) { return f.texto.find(luna.marca) != std::string::npos; });
    if (!hay) continue;
    std::string texto = volka_localize::t(luna.clave);
    if (!falta(texto)) out.emplace_back(luna.marca, std::move(texto));
  }
  return out;
}

// Entries are set apart by three spaces on one line, as in "▲ x   ▼ y".
std::string leyenda_texto(std::span<const EntradaLeyenda> entradas) {
  std::string out;
  for (const auto& [marca, texto] : entradas) {
    if (!out.empty()) out += "   ";
    out += marca;
    out += " ";
    out += texto;
  }
  return out;
}

// Legend, chart, then what is passing. The legend is drawn from `carta` alone, and two empty lists
// give an empty string.
std::string a_texto(std::span<const Frase> carta, std::span<const Frase> pasando) {
  std::string out;
  const auto entradas = leyenda(carta);
  if (!entradas.empty()) {
    out += leyenda_texto(entradas);
    out += "\n";
  }
  seccion_de_texto(out, "velmor-lectura", carta);
  seccion_de_texto(out, "velmor-pasando", pasando);
  return out;
}

}  // namespace velmor_app_fendrix::lectura
