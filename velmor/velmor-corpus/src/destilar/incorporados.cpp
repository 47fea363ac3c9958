// The built-in archetype profiles: the distilled document, then the
// hand-written records that it lacks and that can be trusted.

#include "embedded/arquetipos.hpp"
#include "embedded/arquetipos_propios.hpp"
#include "ron_forms.hpp"
#include "velmor_corpus/destilar.hpp"

namespace velmor_corpus::destilar {

namespace {

// A document that does not read contributes nothing, silently.
std::vector<Arquetipo> leer(std::string_view documento) {
  auto envoltura = platform_ron::from_text<Envoltura>(documento);
  if (!envoltura) return {};
  return std::move(envoltura->arquetipos);
}

}  // namespace

std::vector<Arquetipo> arquetipos_destilados_de(std::string_view destilado, std::string_view propio) {
  std::vector<Arquetipo> lista = leer(destilado);
  for (Arquetipo& a : leer(propio)) {
    bool presente = false;
    for (const Arquetipo& b : lista) presente = presente || b.nombre == a.nombre;  // whatever the kind
    if (!presente && confiable(a.perfil)) lista.push_back(std::move(a));
  }
  return lista;
}

std::vector<Arquetipo> arquetipos_destilados() {
  return arquetipos_destilados_de(velmor_embedded::arquetipos(), velmor_embedded::arquetipos_propios());
}

}  // namespace velmor_corpus::destilar
