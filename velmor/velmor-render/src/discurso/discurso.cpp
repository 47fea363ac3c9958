// Chart facts into relations, and the merging of relations that say the
// same of different elements.
//
// Invariants of agregar's output:
//   1. Relations keep the order of the sorted input, absorbed ones removed.
//   2. Prestan, Traban, Potencian and Encuentro relations are never merged.
//   3. No relation's elements hold two equal entries that merging put there.

#include <algorithm>
#include <array>
#include <cmath>

#include "estructura/orden_estable.hpp"
#include "velmor_render/discurso.hpp"

namespace velmor_render::discurso {

namespace {

using estructura::Configuracion;
using estructura::Hecho;

// Names in the order of the enumeration, one per value.
constexpr std::array<const char*, 3> kMatiz = {"Favorable", "Adverso", "Callado"};

// Both limits are inclusive: 0.6 is Favorable and −0.6 Adverso, while 0.59 stays Callado.
Matiz matiz_de(float v) {
  if (v >= 0.6f) return Matiz::Favorable;
  if (v <= -0.6f) return Matiz::Adverso;
  return Matiz::Callado;  // NaN too
}

std::vector<Elemento> fuerzas(const std::vector<std::string>& keys) {
  std::vector<Elemento> out;
  out.reserve(keys.size());
  for (const std::string& k : keys) out.push_back(fuerza(k));
  return out;
}

std::vector<std::pair<Rol, Elemento>> partes(const std::vector<std::string>& keys) {
  std::vector<std::pair<Rol, Elemento>> out;
  out.reserve(keys.size());
  for (const std::string& k : keys) out.emplace_back(Rol::Parte, fuerza(k));
  return out;
}

using P = Predicado;

// Turns a configuration into a relation, or into nullopt when there is nothing to tell: a stellium
// gives none, and the two forms told about a house give none for house 0. The member casa hides
// the function of the same name, hence the discurso:: qualifier.
struct Forma {
  std::uint8_t casa;
  std::optional<Relacion> operator()(const Configuracion::Stellium&) const { return std::nullopt; }
  std::optional<Relacion> operator()(const Configuracion::TCuadrada&) const {
    if (casa == 0) return std::nullopt;
    return Relacion{{discurso::casa(casa)}, {}, {}, 0, {P::Descarga{}}};
  }
  std::optional<Relacion> operator()(const Configuracion::GranTrigono& g) const {
    return Relacion{fuerzas({g.a, g.b, g.c}), {}, {}, 0, {P::Prestan{}}};
  }
  std::optional<Relacion> operator()(const Configuracion::RecepcionMutua& r) const {
    return Relacion{fuerzas({r.a, r.b}), {}, {}, 0, {P::Prestan{}}};
  }
  std::optional<Relacion> operator()(const Configuracion::Suelto& s) const {
    if (casa == 0) return std::nullopt;
    return Relacion{{discurso::casa(casa)}, partes({s.cuerpo}), {}, 0, {P::Suelto{}}};
  }
};

// Visitor with one overload per kind of fact; std::visit will not compile if an alternative is
// left without one. The overloads settle only the elements, participants and predicate. Tone,
// note, weight and module are common to all facts and are filled in by relacion_de.
struct DeHecho {
  std::uint8_t casa;  // the fact's house
  using R = std::optional<Relacion>;
  static Relacion sola(std::string key, Predicado p) { return {{fuerza(std::move(key))}, {}, {}, 0, p}; }
  static std::pair<Rol, Elemento> via(std::uint8_t n) { return {Rol::Via, discurso::casa(n)}; }

  R operator()(const Hecho::RegenteEnCasa& h) const {
    return Relacion{{discurso::casa(casa)}, {via(h.en_casa)}, {}, 0, {P::Via{}}};
  }
  R operator()(const Hecho::AreaCargada& h) const {
    return Relacion{{discurso::casa(casa)}, partes(h.cuerpos), {}, 0, {P::Concentra{}}};
  }
  // Both bodies are elements of equal standing, without participants; tenso alone chooses between
  // Traban and Potencian.
  R operator()(const Hecho::Aspecto& h) const {
    return Relacion{fuerzas({h.a, h.b}), {}, {}, 0,
                    h.tenso ? Predicado{P::Traban{}} : Predicado{P::Potencian{}}};
  }
  R operator()(const Hecho::EnSuTerreno& h) const { return sola(h.cuerpo, {P::Terreno{}}); }
  R operator()(const Hecho::ALaVista& h) const {
    return Relacion{{fuerza(h.cuerpo)}, {via(h.en_casa)}, {}, 0, {P::ALaVista{}}};
  }
  // The body is the element, the house it rules is the Parte and the ruler is the Via. Since
  // participants must be equal for a merge, two bodies join only when they share both that house
  // and that ruler.
  R operator()(const Hecho::DeRebote& h) const {
    return Relacion{{fuerza(h.cuerpo)},
                    {{Rol::Parte, discurso::casa(h.casa_regida)}, {Rol::Via, fuerza(h.regente)}},
                    {}, 0, {P::Rebote{}}};
  }
  R operator()(const Hecho::QuienGobierna& h) const {
    return Relacion{{fuerza(h.cuerpo)}, {via(h.en_casa)}, {}, 0, {P::Gobierna{}}};
  }
  R operator()(const Hecho::GranDispositor& h) const { return sola(h.cuerpo, {P::TodoPasa{}}); }
  // Unlike an aspect, the two sides are not equal here: a is the element and b its participant.
  R operator()(const Hecho::Encuentro& h) const {
    return Relacion{{fuerza(h.a)}, {{Rol::Parte, fuerza(h.b)}}, {}, 0,
                    {P::Encuentro{h.tenso, static_cast<std::uint8_t>(h.modulo)}}};
  }
  R operator()(const Hecho::SolaEnElemento& h) const { return sola(h.cuerpo, {P::Sola{h.elemento}}); }
  R operator()(const Hecho::LaMasAlta& h) const { return sola(h.cuerpo, {P::MasAlta{}}); }
  R operator()(const Hecho::Retrogrado& h) const { return sola(h.cuerpo, {P::HaciaAdentro{}}); }
  R operator()(const Hecho::PegadaAngulo& h) const { return sola(h.cuerpo, {P::Angulo{h.angulo}}); }
  // Facts about the whole chart have no elements. Two that agree in everything absorbe compares
  // therefore collapse into one, with nothing to append.
  R operator()(const Hecho::Modo& h) const { return Relacion{{}, {}, {}, 0, {P::Modo{h.modo}}}; }
  R operator()(const Hecho::HemisferioDominante& h) const {
    return Relacion{{}, {}, {}, 0, {P::Hemisferio{static_cast<std::uint8_t>(h.hemisferio)}}};
  }
  R operator()(const Hecho::ElementoAusente& h) const {
    return Relacion{{}, {}, {}, 0, {P::Falta{h.elemento}}};
  }
  R operator()(const Hecho::FaseSolLuna& h) const {
    return Relacion{{}, {}, {}, 0, {P::Fase{static_cast<std::uint8_t>(h.fase)}}};
  }
  R operator()(const Hecho::Forma& h) const { return std::visit(Forma{casa}, h.configuracion.value); }
};

// In the first three kinds the elements form a closed group. Merging "a, b" with "c, d" would give
// a list of four that no longer tells who is linked with whom.
bool nunca_se_funde(const Predicado& p) {
  return std::holds_alternative<P::Prestan>(p.value) || std::holds_alternative<P::Traban>(p.value) ||
         std::holds_alternative<P::Potencian>(p.value) ||
         std::holds_alternative<P::Encuentro>(p.value);
}

// Elements and weight are left out on purpose: the elements are what a merge joins, and the weight
// may differ between relations that say the same.
bool absorbe(const Relacion& o, const Relacion& r) {
  return o.predicado == r.predicado && o.participantes == r.participantes && o.matiz == r.matiz &&
         o.asunto == r.asunto && o.modulo == r.modulo;
}

}  // namespace

Elemento casa(std::uint8_t numero) { return Elemento{Elemento::Casa{numero}}; }
Elemento fuerza(std::string clave) { return Elemento{Elemento::Fuerza{std::move(clave)}}; }

// at() throws std::out_of_range for a value outside the enumeration, instead of reading past the
// table.
std::string display(Matiz matiz) { return kMatiz.at(static_cast<std::size_t>(matiz)); }
std::string debug(Matiz matiz) { return kMatiz.at(static_cast<std::size_t>(matiz)); }

std::optional<Relacion> relacion_de(const estructura::Hecho& fact) {
  std::optional<Relacion> r = std::visit(DeHecho{fact.casa}, fact.tipo);
  if (!r) return r;
  r->matiz = matiz_de(fact.valencia);
  r->asunto = fact.nota;
  r->peso = fact.peso;
  // A fact without marco gets kModuloPropio. The module takes part in absorbe, so equal statements
  // from different modules stay apart.
  r->modulo = fact.marco ? static_cast<std::uint8_t>(*fact.marco) : kModuloPropio;
  return r;
}

std::vector<Relacion> agregar(std::vector<Relacion> relations) {
  // Heaviest first, so the relation that absorbs others is never lighter than they are when the
  // weights are comparable.
  estructura::detail::orden_estable(relations, [](const Relacion& a, const Relacion& b) {
    if (a.peso > b.peso) return true;
    if (a.peso < b.peso) return false;
    return a.elementos < b.elementos;  // equal or not comparable weights
  });
  std::vector<Relacion> out;
  for (Relacion& r : relations) {
    // Testing r alone is enough: absorbe demands equal predicates, so a relation of an unmergeable
    // kind already in out cannot match a mergeable one.
    if (!nunca_se_funde(r.predicado)) {
      const auto o = std::find_if(out.begin(), out.end(), [&](const Relacion& x) {
        return absorbe(x, r);
      });
      // The earlier relation keeps its place and weight and gains only the elements it lacks.
      // House 2 with weight 3 and house 5 with weight 2, alike in all else, become one relation of
      // houses 2 and 5 with weight 3.
      if (o != out.end()) {
        for (Elemento& e : r.elementos)
          if (std::find(o->elementos.begin(), o->elementos.end(), e) == o->elementos.end())
            o->elementos.push_back(std::move(e));
        continue;
      }
    }
    out.push_back(std::move(r));
  }
  return out;
}

// Facts that yield no relation are dropped before merging; no facts give an empty list.
std::vector<Relacion> discurso(std::span<const estructura::Hecho> facts) {
  std::vector<Relacion> relations;
  for (const estructura::Hecho& f : facts)
    if (auto r = relacion_de(f)) relations.push_back(std::move(*r));
  return agregar(std::move(relations));
}

}  // namespace velmor_render::discurso
