// One relation told: the predicate table of the reading, key by key.
#include "detail/frase_de.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace velmor_app_fendrix::lectura::detail {

namespace {

using velmor_render::discurso::Predicado;
using velmor_render::discurso::Rol;

// Indexed by the position of the alternative in the predicate's variant, so the order must match
// the cases of frase_de. The texts are keys too: tema_de compares them byte for byte, and a label
// changed here alone falls into the theme "fuerzas".
constexpr std::array<std::string_view, 21> kEtiquetas = {
    "regente en casa", "área cargada",  "forma",          "se prestan",          "se traban",
    "se potencian",    "en su terreno", "a la vista",     "de rebote",           "quién gobierna",
    "todo pasa por",   "retrógrado",    "encuentro",      "sola en el elemento", "la más alta",
    "pegada al ángulo", "modo",         "hemisferio",     "elemento ausente",    "fase Sol-Luna",
    "suelto",
};

// The key lists of the predicates with a payload.
constexpr std::array<std::string_view, 5> kMarcos = {"velmor-marco-ahora", "velmor-marco-etapa", "velmor-marco-anio",
                                                     "velmor-marco-otro", "velmor-marco-otro"};
// In this list and the ones below, the position is the payload value; reordering a list changes
// what is said without any error.
constexpr std::array<std::string_view, 4> kSola = {"velmor-sola-fuego", "velmor-sola-tierra", "velmor-sola-aire",
                                                   "velmor-sola-agua"};
constexpr std::array<std::string_view, 4> kAngulo = {"velmor-angulo-asc", "velmor-angulo-fondo", "velmor-angulo-desc",
                                                     "velmor-angulo-mc"};
constexpr std::array<std::string_view, 3> kModo = {"velmor-modo-cardinal", "velmor-modo-fijo", "velmor-modo-mutable"};
constexpr std::array<std::string_view, 4> kHemisferio = {"velmor-hemisferio-bajo", "velmor-hemisferio-sobre",
                                                         "velmor-hemisferio-oriental", "velmor-hemisferio-occidental"};
constexpr std::array<std::string_view, 4> kFalta = {"velmor-falta-fuego", "velmor-falta-tierra", "velmor-falta-aire",
                                                    "velmor-falta-agua"};
// Same order as kGlifosLuna in the reading, which is indexed by the same payload.
constexpr std::array<std::string_view, 4> kFase = {"velmor-fase-junta", "velmor-fase-creciendo", "velmor-fase-enfrentada",
                                                   "velmor-fase-menguando"};

// The key at the payload, or none past the end of the list.
template <std::size_t N>
std::optional<std::string_view> clave_de_carga(const std::array<std::string_view, N>& claves, std::uint8_t payload) {
  // The payload is a plain byte, so it may exceed the list; no key means no phrase, and the
  // reading leaves the relation out.
  if (payload >= N) return std::nullopt;
  return claves[payload];
}

// The message at the payload, with no argument but "quienes".
template <std::size_t N>
std::optional<std::string> frase_de_carga(const std::array<std::string_view, N>& claves, std::uint8_t payload,
                                          std::string_view quienes) {
  const auto clave = clave_de_carga(claves, payload);
  if (!clave) return std::nullopt;
  return tq(*clave, quienes);
}

// The relation's elements, each named as an area, enumerated.
std::string lista_de_elementos(const Relacion& r, std::string_view quienes) {
  // Asking for area names matters for houses alone: nombrar gives a force the same name either
  // way.
  std::vector<std::string> nombres;
  nombres.reserve(r.elementos.size());
  for (const Elemento& e : r.elementos) nombres.push_back(nombrar(e, true, quienes));
  return enumerar(nombres);
}

// The pointer leads into `r` and lasts as long as `r` does. Null means that no participant has the
// role, which frase_de takes as "cannot be told" where the sentence needs it.
const Elemento* primer_participante(const Relacion& r, Rol rol) {
  for (const auto& [p, e] : r.participantes) {
    if (p == rol) return &e;
  }
  return nullptr;
}

// Other roles are passed over, and the names keep the order of the participants. With no Parte the
// result is empty, so the cases that use it check for one first.
std::string partes_como_areas(const Relacion& r, std::string_view quienes) {
  std::vector<std::string> nombres;
  for (const auto& [p, e] : r.participantes) {
    if (p == Rol::Parte) nombres.push_back(nombrar(e, true, quienes));
  }
  return enumerar(nombres);
}

// `nombre` is the name by which the message asks for the list: "area", "fuerza" or "fuerzas" in
// the calls below. It does not fail on an empty list; a case that needs a minimum of elements
// checks that before calling.
std::optional<std::string> frase_con_lista(std::string_view clave, std::string_view nombre, const Relacion& r,
                                     std::string_view quienes) {
  const std::string l = lista_de_elementos(r, quienes);
  return tq(clave, quienes, {{nombre, l}});
}

// The encounter's verb: the first body's own verb for the tone, else the tone's.
std::string verbo_de_encuentro(const Relacion& r, bool duro, const Elemento& toca, std::string_view quienes) {
  const std::string llega = lista_de_elementos(r, quienes);
  const std::string tocado = nombrar(toca, true, quienes);
  const std::string_view tono = duro ? "duro" : "blando";
  for (const Elemento& e : r.elementos) {
    // Houses are skipped until the first force. For a force "mars" and a hard encounter the id
    // tried is "velmor-verbo-mars-duro"; when the catalogue has no such text, the general
    // "velmor-verbo-duro" below is used.
    if (const auto* f = std::get_if<Elemento::Fuerza>(&e.value)) {
      std::string propio = tq("velmor-verbo-" + f->clave + "-" + std::string(tono), quienes,
                              {{"llega", llega}, {"toca", tocado}});
      if (!falta(propio)) return propio;
      // The first force alone may choose the verb; a second one is not tried even if it has a verb
      // of its own.
      break;
    }
  }
  return tq("velmor-verbo-" + std::string(tono), quienes, {{"llega", llega}, {"toca", tocado}});
}

}  // namespace

// An index past the labels gives an empty view, which tema_de then puts under "fuerzas".
std::string_view etiqueta_de(std::size_t predicado) {
  return predicado < kEtiquetas.size() ? kEtiquetas[predicado] : std::string_view{};
}

// Picks the sentence by the index of the predicate's alternative. None is returned when a role the
// sentence needs is missing, when there are too few elements or when the payload is past its list;
// the caller then drops the relation without a message. The case numbers follow the order of the
// variant, and std::get throws if a case names another alternative than the one at its index.
std::optional<std::string> frase_de(const Relacion& r, std::string_view q) {
  const std::size_t n = r.elementos.size();
  const Elemento* via = primer_participante(r, Rol::Via);
  const Elemento* parte = primer_participante(r, Rol::Parte);
  const auto& p = r.predicado.value;
  switch (p.index()) {
    case 0: {
      if (via == nullptr) return std::nullopt;
      const std::string area = lista_de_elementos(r, q);
      const std::string v = nombrar(*via, false, q);
      // The plural message starts at two elements; one element, or none, takes the singular.
      return tq(n < 2 ? "velmor-frase-via" : "velmor-frase-via-pl", q, {{"area", area}, {"via", v}});
    }
    // The elements are the area here, and the participants with role Parte are the forces gathered
    // in it.
    case 1: {
      if (parte == nullptr) return std::nullopt;
      const auto partes = static_cast<std::size_t>(
          std::count_if(r.participantes.begin(), r.participantes.end(), [](const auto& x) { return x.first == Rol::Parte; }));
      const std::string area = lista_de_elementos(r, q);
      // The catalogue is asked for number words up to 9 at most: 3 parts use "velmor-num-3", 12
      // parts use "velmor-num-9".
      const std::string cuantas = volka_localize::t("velmor-num-" + std::to_string(std::min<std::size_t>(partes, 9)));
      const std::string fuerzas = partes_como_areas(r, q);
      return tq("velmor-frase-concentra", q, {{"area", area}, {"cuantas", cuantas}, {"fuerzas", fuerzas}});
    }
    case 2: return frase_con_lista("velmor-frase-descarga", "area", r, q);
    case 3:
      // The sentence tells of something between forces, so a single element cannot fill it. The
      // same holds for the two cases that follow.
      if (n < 2) return std::nullopt;
      return frase_con_lista("velmor-frase-prestan", "fuerzas", r, q);
    case 4:
      if (n < 2) return std::nullopt;
      return frase_con_lista("velmor-frase-traban", "fuerzas", r, q);
    case 5:
      if (n < 2) return std::nullopt;
      return frase_con_lista("velmor-frase-potencian", "fuerzas", r, q);
    case 6: {
      // Any shade other than Favorable, Callado included, takes the "contrapelo" message. Two
      // favourable elements end up with "velmor-frase-terreno-comodo-pl".
      std::string clave = r.matiz == Matiz::Favorable ? "velmor-frase-terreno-comodo" : "velmor-frase-terreno-contrapelo";
      if (n >= 2) clave += "-pl";
      return frase_con_lista(clave, "fuerza", r, q);
    }
    // Both predicates fill the same two arguments from the same places and differ in the message
    // alone.
    case 7:
    case 9: {
      if (via == nullptr) return std::nullopt;
      const std::string fuerza = lista_de_elementos(r, q);
      const std::string donde = nombrar(*via, false, q);
      return tq(p.index() == 7 ? "velmor-frase-a-la-vista" : "velmor-frase-gobierna", q,
                {{"fuerza", fuerza}, {"donde", donde}});
    }
    case 8: {
      // Checked together because both pointers are dereferenced below. If there are several Parte,
      // the first is the one named.
      if (parte == nullptr || via == nullptr) return std::nullopt;
      const std::string fuerza = lista_de_elementos(r, q);
      const std::string area = nombrar(*parte, true, q);
      const std::string v = nombrar(*via, false, q);
      return tq("velmor-frase-rebote", q, {{"fuerza", fuerza}, {"area", area}, {"via", v}});
    }
    case 10: return frase_con_lista("velmor-frase-todo-pasa", "fuerza", r, q);
    case 11: return frase_con_lista("velmor-hacia-adentro", "fuerza", r, q);
    case 12: {
      if (parte == nullptr) return std::nullopt;
      const auto& e = std::get<Predicado::Encuentro>(p);
      const auto marco = clave_de_carga(kMarcos, e.marco);
      // Checked before the verb is built, since without a frame the phrase is dropped anyway.
      if (!marco) return std::nullopt;
      // Two steps: the verb message joins who arrives with what is touched, and its whole text
      // then goes into the frame as "dicho".
      const std::string dicho = verbo_de_encuentro(r, e.duro, *parte, q);
      return tq(*marco, q, {{"dicho", dicho}});
    }
    case 13: {
      const auto clave = clave_de_carga(kSola, std::get<Predicado::Sola>(p).elemento);
      if (!clave) return std::nullopt;
      return frase_con_lista(*clave, "fuerza", r, q);
    }
    case 14: return frase_con_lista("velmor-mas-alta", "fuerza", r, q);
    case 15: {
      const auto clave = clave_de_carga(kAngulo, std::get<Predicado::Angulo>(p).angulo);
      if (!clave) return std::nullopt;
      return frase_con_lista(*clave, "fuerza", r, q);
    }
    // From here to case 19 the payload alone chooses a finished sentence, and the relation's
    // elements are not named in it. They still reach the Frase through frase_con and so count for
    // linking.
    case 16: return frase_de_carga(kModo, std::get<Predicado::Modo>(p).modo, q);
    case 17: return frase_de_carga(kHemisferio, std::get<Predicado::Hemisferio>(p).hemisferio, q);
    case 18: return frase_de_carga(kFalta, std::get<Predicado::Falta>(p).elemento, q);
    case 19: return frase_de_carga(kFase, std::get<Predicado::Fase>(p).fase, q);
    case 20: {
      // At least one Parte is needed, as partes_como_areas would otherwise leave "fuerza" empty in
      // the sentence.
      if (parte == nullptr) return std::nullopt;
      const std::string area = lista_de_elementos(r, q);
      const std::string fuerza = partes_como_areas(r, q);
      return tq("velmor-frase-suelto", q, {{"area", area}, {"fuerza", fuerza}});
    }
    // An alternative added to the variant stays untold until it gets a case here. It also needs a
    // label in kEtiquetas and room in the per-predicate count of leer.
    default: return std::nullopt;
  }
}

}  // namespace velmor_app_fendrix::lectura::detail
