// Distilling archetype profiles from passage text by keyword counts, and the
// tools that prepare and explain a distillation.

#include <algorithm>
#include <map>
#include <tuple>

#include "platform_ron/write.hpp"
#include "platform_unicode/properties.hpp"
#include "platform_unicode/utf8.hpp"
#include "platform_unicode/white_space.hpp"
#include "ron_forms.hpp"
#include "velmor_corpus/destilar.hpp"

namespace velmor_corpus::destilar {

namespace {

// Turns passage texts into archetype profiles by counting words that begin with the stems of each
// axis. destilar first runs destilar_crudo, which joins the passages of each archetype and scales
// its counts so that the strongest axis is 1, then descontar_la_linea_base, which keeps only what
// rises above the average profile. por_que gathers and splits the passages in the same way but
// reports the counts stem by stem. Around that, repartir_por_planeta sorts loose paragraphs by the
// planet they mention, and a_ron writes finished profiles as a document.
std::vector<std::string> words_of(std::string_view texto) {
  const std::string normal = normalizar(texto);
  std::vector<std::string> words;
  for (std::string_view w : platform_unicode::split_white_space(normal)) words.emplace_back(w);
  return words;
}

// The archetype a passage's key names: Planeta by its planet, Casa as
// "c"+house, PlanetaSigno by its sign; nothing for the other variants.
std::optional<std::pair<std::string, TipoArquetipo>> arquetipo_de(const CombinacionId& key) {
  if (const auto* p = std::get_if<CombinacionId::Planeta>(&key.value)) return std::pair{p->planeta, TipoArquetipo::planeta};
  if (const auto* c = std::get_if<CombinacionId::Casa>(&key.value)) {
    // House 7 becomes "c7", the same spelling that sabana builds when it looks up a house
    // archetype.
    return std::pair{"c" + std::to_string(c->casa), TipoArquetipo::casa};
  }
  // The text counts towards the sign alone; the planet in the key gains nothing from it.
  if (const auto* s = std::get_if<CombinacionId::PlanetaSigno>(&key.value)) return std::pair{s->signo, TipoArquetipo::signo};
  return std::nullopt;
}

// The planets of repartir_por_planeta, in table order (which breaks ties),
// with the words that name them, capitals as written.
struct Planeta {
  const char* clave;
  // Compared whole and case-sensitively, so "Sol" counts and "sol" does not. A name spelled alike
  // in both languages, such as Venus, is listed once, or each mention would count twice.
  std::vector<std::string_view> palabras;
};
const std::vector<Planeta>& planetas() {
  static const std::vector<Planeta> kPlanetas = {
      {"sun", {"Sun", "Sol"}},           {"moon", {"Moon", "Luna"}},        {"mercury", {"Mercury", "Mercurio"}},
      {"venus", {"Venus"}},              {"mars", {"Mars", "Marte"}},       {"jupiter", {"Jupiter", "Júpiter"}},
      {"saturn", {"Saturn", "Saturno"}}, {"uranus", {"Uranus", "Urano"}},   {"neptune", {"Neptune", "Neptuno"}},
      {"pluto", {"Pluto", "Plutón"}},
  };
  return kPlanetas;
}

constexpr std::size_t kParrafoMinimo = 120;  // characters a paragraph needs to be attributed

// The search resumes after the inserted text, so a replacement is never itself replaced. from must
// not be empty, since an empty pattern is found at every position and the loop would not end.
std::string replaced(std::string s, std::string_view from, std::string_view to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

}  // namespace

// A word counts once per axis however many stems it begins with: "companero" matches both "compan"
// and "companer" yet adds 1. The same word may still count in several axes.
std::size_t cuenta_eje(std::span<const std::string> palabras, const Dimension& eje) {
  return static_cast<std::size_t>(std::count_if(palabras.begin(), palabras.end(), [&](const std::string& w) {
    return std::any_of(eje.raices.begin(), eje.raices.end(), [&](const std::string& r) { return w.starts_with(r); });
  }));
}

// Splits the text into runs of letters and digits and counts the runs equal to palabra, with no
// folding of case or accents. "Sun's Sun-sign" gives Sun, s, Sun, sign, so "Sun" counts 2.
std::size_t cuenta_palabra(std::string_view texto, std::string_view palabra) {
  std::size_t count = 0, start = 0;
  for (std::size_t i = 0;; ) {
    const bool end = i == texto.size();
    platform_unicode::Decoded d{};
    if (!end) d = platform_unicode::decode_utf8(texto, i);
    // The end acts as one more separator, so a last word with nothing after it is still compared;
    // end is tested first because d holds no character there.
    if (end || (!platform_unicode::is_alphabetic(d.scalar) && !platform_unicode::is_numeric(d.scalar))) {
      if (texto.substr(start, i - start) == palabra) ++count;
      if (end) return count;
      start = i + d.length;
    }
    i += d.length;
  }
}

// Counts of 6, 3 and 0 give weights 1, 0.5 and no entry at all. Text without a single match gives
// an empty profile, returned before the division by maximo.
Perfil perfil_de_texto(std::string_view texto, std::span<const Dimension> ejes) {
  const std::vector<std::string> words = words_of(texto);
  std::vector<std::size_t> counts;
  std::size_t maximo = 0;
  for (const Dimension& eje : ejes) {
    counts.push_back(cuenta_eje(words, eje));
    maximo = std::max(maximo, counts.back());
  }
  Perfil perfil;
  if (maximo == 0) return perfil;
  for (std::size_t i = 0; i < ejes.size(); ++i) {
    if (counts[i] > 0) perfil[ejes[i].nombre] = static_cast<float>(counts[i]) / static_cast<float>(maximo);
  }
  return perfil;
}

std::vector<Arquetipo> destilar_crudo(const Corpus& corpus, std::span<const Dimension> ejes) {
  // By name in byte order, then by kind in declaration order.
  std::map<std::pair<std::string, TipoArquetipo>, std::string> textos;
  for (const Pasaje& p : corpus.pasajes) {
    // The space keeps the last word of one passage from fusing with the first of the next; the
    // leading one it leaves vanishes when the words are split.
    if (auto a = arquetipo_de(p.combinacion)) (textos[*a] += ' ') += p.texto;
  }
  std::vector<Arquetipo> out;
  for (const auto& [clave, texto] : textos) {
    Perfil perfil = perfil_de_texto(texto, ejes);
    // Archetypes without any keyword are left out here, so they do not lower the averages taken in
    // descontar_la_linea_base.
    if (!perfil.empty()) out.push_back({clave.first, clave.second, std::move(perfil)});
  }
  return out;
}

// Subtracts the mean weight of each axis, keeps the positive remainders and rescales them to a
// peak of 1. With A {mente 1, limite 0.5} and B {mente 1}, the means are 1 and 0.25: A keeps only
// limite, 0.25 rescaled to 1, and B disappears.
std::vector<Arquetipo> descontar_la_linea_base(std::vector<Arquetipo> arquetipos) {
  // A lone archetype equals its own mean, so subtracting would leave nothing of it.
  if (arquetipos.size() < 2) return arquetipos;
  const float n = static_cast<float>(arquetipos.size());
  Perfil base;  // the sums first, in list order, then divided by n
  for (const Arquetipo& a : arquetipos) {
    for (const auto& [eje, peso] : a.perfil) base[eje] += peso;
  }
  // n counts every archetype, including those without the axis, so a missing axis weighs as 0 in
  // the mean.
  for (auto& [eje, suma] : base) suma /= n;
  std::vector<Arquetipo> out;
  for (Arquetipo& a : arquetipos) {
    Perfil residuos;
    float maximo = 0.0f;
    for (const auto& [eje, peso] : a.perfil) {
      const float r = peso - base[eje];
      if (r > 0.0f) {
        residuos[eje] = r;
        maximo = std::max(maximo, r);
      }
    }
    if (!(maximo > 0.0f)) continue;
    for (auto& [eje, r] : residuos) r /= maximo;
    a.perfil = std::move(residuos);
    out.push_back(std::move(a));
  }
  return out;
}

std::vector<Arquetipo> destilar(const Corpus& corpus, std::span<const Dimension> ejes) {
  return descontar_la_linea_base(destilar_crudo(corpus, ejes));
}

std::string a_ron(std::span<const Arquetipo> arquetipos) {
  const Envoltura envoltura{std::vector<Arquetipo>(arquetipos.begin(), arquetipos.end())};
  platform_ron::PrettyConfig config;
  config.depth_limit = 4;  // the depth of a profile's entries; nothing is deeper
  config.new_line = "\n";
  // Empty when a name is not well-formed UTF-8: the writer refuses it rather
  // than write a document that reads back with other names.
  return platform_ron::write_pretty(to_value(envoltura), config).value_or("");
}

std::vector<std::pair<std::string, std::string>> repartir_por_planeta(std::string_view texto) {
  // The pairs must go first: turning each "\r" into "\n" before that would make a Windows line end
  // look like a blank line and split the paragraph.
  const std::string unix_breaks = replaced(replaced(std::string(texto), "\r\n", "\n"), "\r", "\n");
  std::map<std::string, std::string> textos;
  for (std::size_t start = 0; start <= unix_breaks.size();) {
    std::size_t end = unix_breaks.find("\n\n", start);
    if (end == std::string::npos) end = unix_breaks.size();
    const std::string_view parrafo =
        platform_unicode::trim_white_space(std::string_view(unix_breaks).substr(start, end - start));
    start = end + 2;
    if (platform_unicode::scalar_count(parrafo) < kParrafoMinimo) continue;
    std::vector<std::pair<std::size_t, std::size_t>> cuentas;  // (count, table index)
    for (std::size_t i = 0; i < planetas().size(); ++i) {
      std::size_t n = 0;
      for (std::string_view w : planetas()[i].palabras) n += cuenta_palabra(parrafo, w);
      if (n > 0) cuentas.emplace_back(n, i);
    }
    std::stable_sort(cuentas.begin(), cuentas.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (cuentas.empty() || cuentas[0].first < 2) continue;
    // The leader needs more than twice the runner-up's mentions: 5 against 2 passes, 4 against 2
    // does not. Ambiguous paragraphs are dropped, not shared.
    if (cuentas.size() > 1 && 2 * cuentas[1].first >= cuentas[0].first) continue;
    (textos[planetas()[cuentas[0].second].clave] += ' ') += parrafo;
  }
  // Sorted by key, not in table order, and each text starts with the space put before its first
  // paragraph.
  return {textos.begin(), textos.end()};
}

PorQue por_que(const Corpus& corpus, std::string_view nombre, std::span<const Dimension> ejes) {
  std::string joined;
  bool first = true;
  for (const Pasaje& p : corpus.pasajes) {
    const auto a = arquetipo_de(p.combinacion);
    if (!a || a->first != nombre) continue;  // the kind is not compared
    if (!first) joined += ' ';
    joined += p.texto;
    first = false;
  }
  const std::vector<std::string> words = words_of(joined);
  PorQue out;
  std::vector<std::size_t> sums;
  for (const Dimension& eje : ejes) {
    std::vector<std::pair<std::string, std::size_t>> raices;
    for (const std::string& r : eje.raices) {
      // Here a word counts under every stem it begins with, so an axis total can exceed the figure
      // from cuenta_eje: "companero" adds 1 to "compan" and 1 to "companer".
      const auto n = static_cast<std::size_t>(
          std::count_if(words.begin(), words.end(), [&](const std::string& w) { return w.starts_with(r); }));
      if (n > 0) raices.emplace_back(r, n);
    }
    if (raices.empty()) continue;
    // Highest count first, then stem in byte order; a and b trade places inside the ties to
    // reverse the count alone.
    std::sort(raices.begin(), raices.end(),
              [](const auto& a, const auto& b) { return std::tie(b.second, a.first) < std::tie(a.second, b.first); });
    out.emplace_back(eje.nombre, std::move(raices));
  }
  const auto total = [](const auto& entry) {
    std::size_t s = 0;
    for (const auto& r : entry.second) s += r.second;
    return s;
  };
  std::sort(out.begin(), out.end(), [&](const auto& a, const auto& b) {
    const std::size_t ta = total(a), tb = total(b);
    return ta != tb ? ta > tb : a.first < b.first;
  });
  return out;
}

}  // namespace velmor_corpus::destilar
