// The reading: which relations are told, in which order, and how the phrases
// are linked and glossed. Every word comes from the catalogue.
#include "velmor_app_fendrix/lectura.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "detail/frase_de.hpp"

namespace velmor_app_fendrix::lectura {

namespace {

using velmor_render::discurso::kModuloPropio;

// Positions in the predicate's variant, the same numbers as the cases of frase_de; they must move
// together.
constexpr std::size_t kEncuentro = 12;
constexpr std::size_t kFaseSolLuna = 19;
constexpr std::uint8_t kModuloAnio = 2;
constexpr std::uint8_t kModuloVinculo = 4;

// The order of the themes is the order of the blocks in the reading. tema_de answers by position
// in this list.
constexpr std::array<std::string_view, 4> kTemas = {"quien-sos", "fuerzas", "donde-pesa", "se-te-nota"};
// Indexed by the phase payload, in the order of kFase. The legend finds a phase by searching the
// text for these glyphs, so its table must hold the same ones.
constexpr std::array<std::string_view, 4> kGlifosLuna = {"●", "◐", "○", "◑"};

std::string_view quienes_de(const Relacion& r) { return r.modulo == kModuloVinculo ? "dos" : "uno"; }

// Carries over what the later steps compare: houses and bodies for linking and glossing, weight
// for order, shade for contrast. Bodies of the elements come first, then those of the
// participants; a house that is a participant is not recorded in `casas`.
Frase frase_con(const Relacion& r, std::string texto) {
  Frase f;
  f.texto = std::move(texto);
  for (const Elemento& e : r.elementos) {
    if (const auto* c = std::get_if<Elemento::Casa>(&e.value)) {
      f.casas.push_back(c->numero);
    } else {
      f.cuerpos.push_back(std::get<Elemento::Fuerza>(e.value).clave);
    }
  }
  for (const auto& [rol, e] : r.participantes) {
    if (const auto* k = std::get_if<Elemento::Fuerza>(&e.value)) f.cuerpos.push_back(k->clave);
  }
  f.etiqueta = detail::etiqueta_de(r.predicado.value.index());
  f.peso = r.peso;
  f.matiz = r.matiz;
  return f;
}

// The decorated phrase of a relation (steps 4 to 6), or none.
std::optional<std::string> texto_de(const Relacion& r) {
  const std::string_view quienes = quienes_de(r);
  auto frase = detail::frase_de(r, quienes);
  if (!frase) return std::nullopt;
  std::string t = std::move(*frase);
  // The wrappings nest from the inside out: the subject around the base phrase, then the year or
  // the bond around both. A relation of another module keeps its text at this step.
  if (r.asunto) {
    const std::string asunto = volka_localize::t("velmor-eje-" + *r.asunto);
    t = tq("velmor-frase-asunto", quienes, {{"base", t}, {"asunto", asunto}});
  }
  if (r.modulo == kModuloAnio) {
    t = tq("velmor-del-anio", "uno", {{"frase", t}});
  } else if (r.modulo == kModuloVinculo) {
    t = tq("velmor-del-vinculo", "dos", {{"frase", t}});
  }
  // The glyph goes on after the wrappings so that it opens the sentence and not some inner part of
  // it.
  if (r.predicado.value.index() == kFaseSolLuna) {
    const auto fase = std::get<velmor_render::discurso::Predicado::Fase>(r.predicado.value).fase;
    t = std::string(kGlifosLuna[fase]) + " " + t;  // frase_de gave none off the list
  }
  // The full stop comes last; put on earlier, it would end up in the middle of a wrapping message.
  t += ".";
  return t;
}

// Replaces the first occurrence of a whole catalogue text by itself and the
// name in parentheses.
void glosar(std::string& texto, const std::string& glosa, const std::string& nombre) {
  // A missing text is the message id itself, which must not be shown in parentheses.
  if (falta(glosa) || falta(nombre)) return;
  const std::size_t at = texto.find(glosa);
  if (at == std::string::npos) return;
  texto.insert(at + glosa.size(), " (" + nombre + ")");
}

}  // namespace

// Message ids begin with "velmor-", so a text with that start is taken for an id that the
// catalogue could not resolve. No real message may begin that way.
bool falta(std::string_view texto) { return texto.size() >= 7 && texto.starts_with("velmor-"); }

// Adds "quienes" to the given arguments, so a message can choose its wording for one person or two
// without its caller passing it by hand.
std::string tq(std::string_view clave, std::string_view quienes, std::span<const volka_localize::TextArg> args) {
  std::vector<volka_localize::TextArg> todos(args.begin(), args.end());
  todos.emplace_back("quienes", quienes);
  return volka_localize::t_args(clave, todos);
}

std::string tq(std::string_view clave, std::string_view quienes, std::initializer_list<volka_localize::TextArg> args) {
  return tq(clave, quienes, std::span<const volka_localize::TextArg>(args.begin(), args.size()));
}

// A house has two names and a force one: house 7 is "velmor-area-7" as an area and "velmor-via-7"
// as a way, while a force ignores `como_area`.
std::string nombrar(const Elemento& elemento, bool como_area, std::string_view quienes) {
  if (const auto* c = std::get_if<Elemento::Casa>(&elemento.value)) {
    return tq((como_area ? "velmor-area-" : "velmor-via-") + std::to_string(c->numero), quienes);
  }
  return tq("velmor-fuerza-" + std::get<Elemento::Fuerza>(elemento.value).clave, quienes);
}

// Commas between all but the last pair, which the catalogue's "velmor-y" joins: three names read
// "a, b y c" if that word is "y". None gives an empty string, and one is returned bare.
std::string enumerar(std::span<const std::string> nombres) {
  if (nombres.empty()) return {};
  if (nombres.size() == 1) return nombres.front();
  std::string out;
  for (std::size_t i = 0; i + 1 < nombres.size(); ++i) {
    if (i > 0) out += ", ";
    out += nombres[i];
  }
  return out + " " + volka_localize::t("velmor-y") + " " + nombres.back();
}

// Greedy ordering: keeps the first phrase, then repeatedly takes the earliest unplaced one that
// shares a house or a body with the phrase just placed. With A in house 1, B in house 2 and C in
// house 1, the result is A, C, B. Below three phrases nothing can change, because the first is
// fixed.
std::vector<Frase> encadenar(std::vector<Frase> frases) {
  if (frases.size() < 3) return frases;
  std::vector<Frase> out;
  out.reserve(frases.size());
  std::vector<bool> puesta(frases.size(), false);
  // Copied, while later picks are moved out; `puesta` keeps the emptied entries from being
  // compared or taken again.
  out.push_back(frases.front());
  puesta[0] = true;
  const auto comparten = [](const Frase& a, const Frase& b) {
    for (const std::uint8_t c : a.casas) {
      if (std::find(b.casas.begin(), b.casas.end(), c) != b.casas.end()) return true;
    }
    for (const std::string& k : a.cuerpos) {
      if (std::find(b.cuerpos.begin(), b.cuerpos.end(), k) != b.cuerpos.end()) return true;
    }
    return false;
  };
  while (out.size() < frases.size()) {
    std::size_t elegida = frases.size();
    // The size of the list stands for "none found" in both indexes. `primera` keeps the earliest
    // unplaced phrase, the fallback when nothing links; in leer that is the heaviest one left.
    std::size_t primera = frases.size();
    for (std::size_t i = 0; i < frases.size(); ++i) {
      if (puesta[i]) continue;
      if (primera == frases.size()) primera = i;
      if (comparten(out.back(), frases[i])) {
        elegida = i;
        break;
      }
    }
    if (elegida == frases.size()) elegida = primera;
    puesta[elegida] = true;
    out.push_back(std::move(frases[elegida]));
  }
  return out;
}

std::string_view tema_de(std::string_view etiqueta) {
  static constexpr std::array<std::string_view, 5> kQuienSos = {"forma", "quién gobierna", "modo", "hemisferio",
                                                                "fase Sol-Luna"};
  static constexpr std::array<std::string_view, 4> kDondePesa = {"regente en casa", "área cargada", "de rebote",
                                                                 "todo pasa por"};
  static constexpr std::array<std::string_view, 3> kSeTeNota = {"a la vista", "la más alta", "pegada al ángulo"};
  const auto en = [&](const auto& lista) {
    return std::find(lista.begin(), lista.end(), etiqueta) != lista.end();
  };
  if (en(kQuienSos)) return kTemas[0];
  if (en(kDondePesa)) return kTemas[2];
  if (en(kSeTeNota)) return kTemas[3];
  // The default theme: a label found in none of the lists, an empty one too, goes under "fuerzas".
  return kTemas[1];
}

// Accepts phrases in passes up to `limite`, sorts them by weight, groups them by theme, links each
// group and then glosses the first mentions. The order matters: glossing must come after the final
// arrangement, or the explanation could land on a later mention.
std::vector<Frase> leer(std::span<const Relacion> relaciones, std::size_t limite) {
  std::vector<Frase> frases;
  std::vector<bool> usada(relaciones.size(), false);
  // One counter for each predicate alternative, indexed by the variant's position; it has to grow
  // with kEtiquetas.
  std::array<std::size_t, 21> cuenta{};
  std::set<std::string> asuntos;
  std::set<std::pair<Matiz, std::string>> aceptadas;
  // 256 slots cover any value of the byte that holds a house number, so no range check is needed
  // below.
  std::array<std::optional<Matiz>, 256> matiz_de_casa{};

  // The passes favour variety over input order: first a Sun-Moon phase of the own module, then one
  // phrase per predicate, then a second, then whatever is left. With relations A1, A2, A3, B1 and
  // a limit of 3, pass 1 takes A1 and B1 and pass 2 takes A2; A3 stays out.
  for (int pasada = 0; pasada < 4; ++pasada) {
    for (std::size_t i = 0; i < relaciones.size(); ++i) {
      // Leaves the inner loop alone; the remaining passes stop at this same test.
      if (frases.size() >= limite) break;
      if (usada[i]) continue;
      const Relacion& original = relaciones[i];
      const std::size_t predicado = original.predicado.value.index();
      const std::size_t c = cuenta[predicado];
      const bool probar = pasada == 0   ? predicado == kFaseSolLuna && c == 0 && original.modulo == kModuloPropio
                          : pasada == 1 ? c == 0
                          : pasada == 2 ? c <= 1
                                        : true;
      if (!probar) continue;
      // A text already told is not told again: the relation is read without it.
      std::optional<Relacion> sin_asunto;
      if (original.asunto && asuntos.contains(*original.asunto)) {
        sin_asunto = original;
        sin_asunto->asunto.reset();
      }
      const Relacion& r = sin_asunto ? *sin_asunto : original;
      auto texto = texto_de(r);
      // A relation that cannot be told uses up neither the limit nor the count of its predicate.
      if (!texto) continue;
      Frase f = frase_con(r, std::move(*texto));
      // The same text with the same shade is told once, while with another shade it counts as a
      // different phrase. The text is compared before the "sin embargo" wrapping and the glosses,
      // which would hide the match.
      if (!aceptadas.emplace(f.matiz, f.texto).second) continue;
      ++cuenta[predicado];
      usada[i] = true;
      if (r.asunto) asuntos.insert(*r.asunto);
      // A house remembers the shade of the first phrase accepted about it, Callado aside. A later
      // phrase with the opposite shade is wrapped in "velmor-sin-embargo", once at most even if
      // several of its houses disagree.
      if (f.matiz != Matiz::Callado && !f.casas.empty()) {
        for (const std::uint8_t casa : f.casas) {
          if (matiz_de_casa[casa] && *matiz_de_casa[casa] != f.matiz) {
            f.texto = volka_localize::t_args("velmor-sin-embargo", {{"frase", f.texto}});
            break;
          }
        }
        for (const std::uint8_t casa : f.casas) {
          if (!matiz_de_casa[casa]) matiz_de_casa[casa] = f.matiz;
        }
      }
      frases.push_back(std::move(f));
    }
  }

  // Stable, so phrases of equal weight keep the order in which the passes accepted them.
  std::stable_sort(frases.begin(), frases.end(), [](const Frase& a, const Frase& b) { return a.peso > b.peso; });

  std::vector<Frase> agrupadas;
  agrupadas.reserve(frases.size());
  for (const std::string_view tema : kTemas) {
    std::vector<Frase> del_tema;
    for (const Frase& f : frases) {
      if (tema_de(f.etiqueta) == tema) del_tema.push_back(f);
    }
    for (Frase& f : encadenar(std::move(del_tema))) agrupadas.push_back(std::move(f));
  }

  // One value for the whole list, taken from its first relation. glosar looks for the exact text,
  // so the names asked for below must read as they do in the phrases.
  const std::string_view quienes =
      !relaciones.empty() && relaciones.front().modulo == kModuloVinculo ? "dos" : "uno";
  std::set<std::string> mencionados;
  for (Frase& f : agrupadas) {
    for (const std::string& k : f.cuerpos) {
      // The letters keep bodies and houses apart in one set. A later phrase with the same body or
      // house is not glossed again.
      if (!mencionados.insert("f" + k).second) continue;
      glosar(f.texto, tq("velmor-fuerza-" + k, quienes), volka_localize::t("velmor-planeta-" + k));
    }
    for (const std::uint8_t casa : f.casas) {
      const std::string n = std::to_string(casa);
      if (!mencionados.insert("a" + n).second) continue;
      glosar(f.texto, tq("velmor-area-" + n, quienes), volka_localize::t_args("velmor-casa-n", {{"n", n}}));
    }
  }
  return agrupadas;
}

// Together with leer_encuentros this splits the relations in two with none in both: an encounter
// goes there even when it belongs to the own module. `limite` applies to each reading on its own.
std::vector<Frase> leer_carta(std::span<const Relacion> relaciones, std::size_t limite) {
  std::vector<Relacion> propias;
  for (const Relacion& r : relaciones) {
    if (r.predicado.value.index() != kEncuentro && r.modulo == kModuloPropio) propias.push_back(r);
  }
  return leer(propias, limite);
}

std::vector<Frase> leer_encuentros(std::span<const Relacion> relaciones, std::size_t limite) {
  std::vector<Relacion> otras;
  for (const Relacion& r : relaciones) {
    if (r.predicado.value.index() == kEncuentro || r.modulo != kModuloPropio) otras.push_back(r);
  }
  return leer(otras, limite);
}

}  // namespace velmor_app_fendrix::lectura
