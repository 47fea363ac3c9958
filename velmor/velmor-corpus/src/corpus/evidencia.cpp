// Neighbouring evidence: passages related to a key that has none of its own.

#include <functional>
#include <string>

#include "platform_base/overloaded.hpp"
#include "velmor_corpus/lectura.hpp"

namespace velmor_corpus {

namespace {

using platform_base::Overloaded;
using Selector = std::function<bool(const CombinacionId&)>;

// One way of being related to a key: the label shown for it and the test that a passage's key must
// pass.
struct Grupo {
  std::string etiqueta;
  Selector selecciona;
};

// The lambda keeps its own copy of the name, so the selector does not depend on the key it was
// made from.
Selector usa_cuerpo(std::string cuerpo) {
  return [cuerpo = std::move(cuerpo)](const CombinacionId& k) { return combinacion_usa_planeta(k, cuerpo); };
}

// Matches keys of variant V whose fields satisfy `test`.
template <class V, class F>
Selector de_variante(F test) {
  return [test = std::move(test)](const CombinacionId& k) {
    // get_if gives null for a key of another kind, so the test runs only on keys of variant V.
    const V* v = std::get_if<V>(&k.value);
    return v != nullptr && test(*v);
  };
}

bool externalizable(std::uint16_t grados) { return grados == 0 || grados == 180; }

// Lists the groups in the order in which evidencia_relacionada will return them. The visit has no
// catch-all case, so a new kind of key does not compile until its groups are decided here.
std::vector<Grupo> grupos_de(const CombinacionId& key) {
  using K = CombinacionId;
  return std::visit(
      Overloaded{
          [](const K::PlanetaSigno& k) {
            return std::vector<Grupo>{
                {"planeta " + k.planeta, usa_cuerpo(k.planeta)},
                {"signo " + k.signo, de_variante<K::PlanetaSigno>([s = k.signo](const auto& o) { return o.signo == s; })},
            };
          },
          [](const K::PlanetaCasa& k) {
            // The house group takes other bodies in the same house, but not keys of the bare
            // house, which are a different variant.
            return std::vector<Grupo>{
                {"planeta " + k.planeta, usa_cuerpo(k.planeta)},
                {"casa " + std::to_string(k.casa),
                 de_variante<K::PlanetaCasa>([c = k.casa](const auto& o) { return o.casa == c; })},
            };
          },
          [](const K::Casa& k) {
            const std::uint8_t c = k.casa;
            return std::vector<Grupo>{
                {"casa " + std::to_string(c),
                 [c](const CombinacionId& o) {
                   // A bare house accepts two kinds of key: for house 7, "@c7" and "Sol@c7" both
                   // match, while an ascensional key with that house does not.
                   if (const auto* casa = std::get_if<K::Casa>(&o.value)) return casa->casa == c;
                   if (const auto* pc = std::get_if<K::PlanetaCasa>(&o.value)) return pc->casa == c;
                   return false;
                 }},
            };
          },
          [](const K::Planeta& k) { return std::vector<Grupo>{{"planeta " + k.planeta, usa_cuerpo(k.planeta)}}; },
          [](const K::Aspecto& k) {
            // The aspect group matches by aspect name alone, whatever the ends. The other two take
            // every key that uses one of the ends, of whatever kind.
            return std::vector<Grupo>{
                {"aspecto " + k.aspecto, de_variante<K::Aspecto>([a = k.aspecto](const auto& o) { return o.aspecto == a; })},
                {"planeta " + k.extremo_a, usa_cuerpo(k.extremo_a)},
                {"planeta " + k.extremo_b, usa_cuerpo(k.extremo_b)},
            };
          },
          [](const K::DireccionGr& k) {
            return std::vector<Grupo>{
                {std::string("dirección GR ") + (k.directa ? "directa" : "conversa"),
                 de_variante<K::DireccionGr>([d = k.directa](const auto& o) { return o.directa == d; })},
                {"promisor " + k.promisor, usa_cuerpo(k.promisor)},
                {"punto natal " + k.natal, usa_cuerpo(k.natal)},
            };
          },
          [](const K::ContactoGr& k) {
            // The test ignores directa, so for a contact a<>b both "gr:a>b" and "gr:a<b" are taken
            // as its halves. A direction from b to a is not.
            return std::vector<Grupo>{
                {"las dos mitades de " + k.extremo_a + "\u2192" + k.extremo_b,
                 de_variante<K::DireccionGr>(
                     [a = k.extremo_a, b = k.extremo_b](const auto& o) { return o.promisor == a && o.natal == b; })},
                {"promisor " + k.extremo_a, usa_cuerpo(k.extremo_a)},
            };
          },
          [](const K::Vector& k) {
            // Splits the vectors in two classes: a key of 90 gathers every vector other than 0 and
            // 180, and a key of 0 gathers those of 0 and 180. The next group narrows this to the
            // exact degrees, so its passages appear in both.
            const bool ext = externalizable(k.grados);
            return std::vector<Grupo>{
                {ext ? "vectores externalizables (0 y 180)" : "vectores de vida interior",
                 de_variante<K::Vector>([ext](const auto& o) { return externalizable(o.grados) == ext; })},
                {"vector " + std::to_string(k.grados),
                 de_variante<K::Vector>([g = k.grados](const auto& o) { return o.grados == g; })},
                {"planeta " + k.extremo_a, usa_cuerpo(k.extremo_a)},
                {"planeta " + k.extremo_b, usa_cuerpo(k.extremo_b)},
            };
          },
          [](const K::Ascensional& k) {
            std::vector<Grupo> grupos{
                {"planeta " + k.planeta + " (ascensional)",
                 de_variante<K::Ascensional>([p = k.planeta](const auto& o) { return o.planeta == p; })}};
            // The sign and house groups exist only when the key has that part. On the other side,
            // an empty optional never equals a value, so keys lacking the part are not matched.
            if (k.signo) {
              grupos.push_back({"signo ascensional " + *k.signo,
                                de_variante<K::Ascensional>([s = *k.signo](const auto& o) { return o.signo == s; })});
            }
            if (k.casa) {
              grupos.push_back({"casa ascensional " + std::to_string(*k.casa),
                                de_variante<K::Ascensional>([c = *k.casa](const auto& o) { return o.casa == c; })});
            }
            return grupos;
          },
      },
      key.value);
}

}  // namespace

// A key with passages of its own gets no neighbours at all; the result is then empty, as it also
// is when no group finds anything. The pointers lead into this corpus's pasajes and hold only
// while that container is left unchanged.
std::vector<EvidenciaVecina> Corpus::evidencia_relacionada(const CombinacionId& key) const {
  if (!pasajes_de(key).empty()) return {};
  const std::vector<Grupo> grupos = grupos_de(key);
  std::vector<EvidenciaVecina> once;
  for (const Grupo& g : grupos) {
    EvidenciaVecina e{g.etiqueta, {}};
    for (const Pasaje& p : pasajes) {
      // Groups are filled independently and a passage may enter several: for an aspect between
      // Luna and Sol, a passage on another aspect between the same two stands under both planets.
      if (g.selecciona(p.combinacion)) e.pasajes.push_back(&p);
    }
    once.push_back(std::move(e));
  }
  // The whole sequence twice (A, B, A, B), then the empty groups dropped.
  std::vector<EvidenciaVecina> twice;
  for (int round = 0; round < 2; ++round) {
    for (const EvidenciaVecina& e : once) {
      // Copied rather than moved, since the second round reads the same groups again.
      if (!e.pasajes.empty()) twice.push_back(e);
    }
  }
  return twice;
}

}  // namespace velmor_corpus
