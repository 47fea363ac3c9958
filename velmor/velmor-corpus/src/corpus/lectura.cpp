// Reading the corpus: passages by key, a chart's keys, their domains.

#include "velmor_corpus/lectura.hpp"

#include <string>

#include "platform_base/overloaded.hpp"

namespace velmor_corpus {

using platform_base::Overloaded;

// Name and type must both match, and the first such entry in corpus order wins. The pointer leads
// into the corpus; null means there is none.
const Arquetipo* Corpus::arquetipo(std::string_view nombre, TipoArquetipo tipo) const {
  for (const Arquetipo& a : arquetipos) {
    if (a.nombre == nombre && a.tipo == tipo) return &a;
  }
  return nullptr;
}

// A full scan by exact key equality, returning matches in corpus order. Aspect and vector keys
// have to be built with their ends in byte order to be found here.
std::vector<const Pasaje*> Corpus::pasajes_de(const CombinacionId& key) const {
  std::vector<const Pasaje*> found;
  for (const Pasaje& p : pasajes) {
    if (p.combinacion == key) found.push_back(&p);
  }
  return found;
}

// Passages follow the order of the keys, then corpus order within a key. A key given twice brings
// its passages twice.
std::vector<const Pasaje*> Corpus::interpretar(std::span<const CombinacionId> keys) const {
  std::vector<const Pasaje*> all;
  for (const CombinacionId& key : keys) {
    const std::vector<const Pasaje*> some = pasajes_de(key);
    all.insert(all.end(), some.begin(), some.end());
  }
  return all;
}

// The keys for which interpretar would add nothing, in input order and with repeats kept.
std::vector<CombinacionId> Corpus::huecos(std::span<const CombinacionId> keys) const {
  std::vector<CombinacionId> gaps;
  for (const CombinacionId& key : keys) {
    if (pasajes_de(key).empty()) gaps.push_back(key);
  }
  return gaps;
}

std::map<Dominio, std::vector<const Pasaje*>> Corpus::interpretar_por_dominio(
    std::span<const Colocacion> colocaciones, std::span<const AspectoEnCarta> aspectos) const {
  const std::vector<CombinacionId> keys = combinaciones_de_carta(colocaciones, aspectos);
  std::map<Dominio, std::vector<const Pasaje*>> read;
  for (const auto& [dominio, its_keys] : rebanar_por_dominio(colocaciones, keys)) {
    // A domain that has keys but no passages still gets an entry, with an empty list. A passage
    // whose key falls in two domains is listed under both.
    read[dominio] = interpretar(its_keys);
  }
  return read;
}

std::optional<Dominio> dominio_de_casa(std::uint8_t casa) {
  // This check also guards the index below: house 0 would give -1 % 4, which is -1.
  if (casa < 1 || casa > 12) return std::nullopt;
  // A pattern of four that repeats three times.
  static constexpr Dominio kCiclo[4] = {Dominio::vital, Dominio::social, Dominio::social, Dominio::psiquico};
  // House 7 gives index 6 % 4 = 2, social; house 12 gives 11 % 4 = 3, psiquico.
  return kCiclo[(casa - 1) % 4];
}

std::vector<CombinacionId> combinaciones_de_carta(std::span<const Colocacion> colocaciones,
                                                  std::span<const AspectoEnCarta> aspectos) {
  std::vector<CombinacionId> keys;
  // The exact final size: 10 placements and 5 aspects make 12 + 20 + 5 = 37 keys. Nothing is
  // merged, so a body placed twice yields its keys twice.
  keys.reserve(12 + 2 * colocaciones.size() + aspectos.size());
  for (std::uint8_t casa = 1; casa <= 12; ++casa) keys.push_back(CombinacionId{CombinacionId::Casa{casa}});
  for (const Colocacion& c : colocaciones) {
    keys.push_back(CombinacionId::planeta_signo(c.cuerpo, c.signo));
    // The house is taken as given, without a range check; one outside 1 to 12 still makes a key,
    // which rebanar_por_dominio then puts in no domain.
    keys.push_back(CombinacionId{CombinacionId::PlanetaCasa{c.cuerpo, c.casa}});
  }
  for (const AspectoEnCarta& a : aspectos) keys.push_back(CombinacionId::aspecto(a.cuerpo_a, a.aspecto, a.cuerpo_b));
  return keys;
}

// Roles do not matter: for kinds with two ends, either one counts. A bare house names no body and
// never matches.
bool combinacion_usa_planeta(const CombinacionId& key, std::string_view cuerpo) {
  return std::visit(
      Overloaded{
          [&](const CombinacionId::PlanetaSigno& k) { return k.planeta == cuerpo; },
          [&](const CombinacionId::PlanetaCasa& k) { return k.planeta == cuerpo; },
          [&](const CombinacionId::Planeta& k) { return k.planeta == cuerpo; },
          [&](const CombinacionId::Ascensional& k) { return k.planeta == cuerpo; },
          [](const CombinacionId::Casa&) { return false; },
          [&](const CombinacionId::Aspecto& k) { return k.extremo_a == cuerpo || k.extremo_b == cuerpo; },
          [&](const CombinacionId::DireccionGr& k) { return k.promisor == cuerpo || k.natal == cuerpo; },
          [&](const CombinacionId::ContactoGr& k) { return k.extremo_a == cuerpo || k.extremo_b == cuerpo; },
          [&](const CombinacionId::Vector& k) { return k.extremo_a == cuerpo || k.extremo_b == cuerpo; },
      },
      key.value);
}

std::map<Dominio, std::vector<CombinacionId>> rebanar_por_dominio(std::span<const Colocacion> colocaciones,
                                                                  std::span<const CombinacionId> keys) {
  // The last placement of a body gives its house.
  std::map<std::string_view, std::uint8_t> casa_de;
  // The map holds views of the names, which is enough because it lives no longer than this call.
  for (const Colocacion& c : colocaciones) casa_de[c.cuerpo] = c.casa;
  // No domain comes back in two cases: the body is not placed in the chart, or its house lies
  // outside 1 to 12.
  const auto del_cuerpo = [&](std::string_view cuerpo) -> std::optional<Dominio> {
    const auto it = casa_de.find(cuerpo);
    if (it == casa_de.end()) return std::nullopt;
    return dominio_de_casa(it->second);
  };
  // Two ends: the second domain counts when it differs from the first, or
  // when the first end gave none.
  const auto dos = [](std::optional<Dominio> a, std::optional<Dominio> b) {
    // With Sol in house 1 and Luna in house 5, both vital, the key is filed once; with Luna in
    // house 4 it goes to vital and psiquico.
    std::vector<Dominio> out;
    if (a) out.push_back(*a);
    if (b && (!a || *b != *a)) out.push_back(*b);
    return out;
  };
  const auto una = [](std::optional<Dominio> d) { return d ? std::vector<Dominio>{*d} : std::vector<Dominio>{}; };

  std::map<Dominio, std::vector<CombinacionId>> slices;
  for (const CombinacionId& key : keys) {
    const std::vector<Dominio> dominios = std::visit(
        Overloaded{
            [&](const CombinacionId::Casa& k) { return una(dominio_de_casa(k.casa)); },
            [&](const CombinacionId::PlanetaCasa& k) { return una(dominio_de_casa(k.casa)); },
            [&](const CombinacionId::PlanetaSigno& k) { return una(del_cuerpo(k.planeta)); },
            [&](const CombinacionId::Planeta& k) { return una(del_cuerpo(k.planeta)); },
            [&](const CombinacionId::Ascensional& k) {
              // An ascensional key's own house takes precedence over the body's placement, and
              // there is no falling back to the placement when that house is out of range.
              return una(k.casa ? dominio_de_casa(*k.casa) : del_cuerpo(k.planeta));
            },
            [&](const CombinacionId::Aspecto& k) { return dos(del_cuerpo(k.extremo_a), del_cuerpo(k.extremo_b)); },
            [&](const CombinacionId::ContactoGr& k) { return dos(del_cuerpo(k.extremo_a), del_cuerpo(k.extremo_b)); },
            [&](const CombinacionId::Vector& k) { return dos(del_cuerpo(k.extremo_a), del_cuerpo(k.extremo_b)); },
            [&](const CombinacionId::DireccionGr& k) { return dos(del_cuerpo(k.promisor), del_cuerpo(k.natal)); },
        },
        key.value);
    // Entries are created only here, so a key without domains leaves no trace and a domain without
    // keys is absent from the map.
    for (Dominio d : dominios) slices[d].push_back(key);
  }
  return slices;
}

}  // namespace velmor_corpus
