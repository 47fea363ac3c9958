// The chart sheet: archetype weights per body and axis, scaled by how
// strongly each body is aspected.

#include "velmor_corpus/sabana.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace velmor_corpus::sabana {

namespace {

// FLT_EPSILON: totals at or below it count as no aspect at all.
constexpr float kSinAspectos = 1.1920929e-7f;
constexpr float kPorGrado = 0.125f;  // an orb of 8 degrees or more weighs nothing

// Clamped to [0, 1]; a NaN reads as 0.
float unit(float x) {
  if (!(x > 0.0f)) return 0.0f;
  return std::min(x, 1.0f);
}

// When several records share a name and kind, the first in the list wins. The pointer refers into
// the caller's list and is null when nothing matches.
const Arquetipo* primero(std::span<const Arquetipo> arquetipos, std::string_view nombre, TipoArquetipo tipo) {
  for (const Arquetipo& a : arquetipos) {
    if (a.nombre == nombre && a.tipo == tipo) return &a;
  }
  return nullptr;
}

}  // namespace

// Each aspect adds 1 - |orb| / 8 to both its bodies, and the totals are divided by the largest.
// With a-b at orb 0 and a-c at orb 4, the totals 1.5, 1 and 0.5 become 1, 0.67 and 0.33.
std::vector<float> fuerzas_por_aspecto(std::span<const std::string> cuerpos, std::span<const AspectoConOrbe> aspectos) {
  std::map<std::string_view, float> total;  // repeated identifiers share one total
  for (const std::string& c : cuerpos) total[c] = 0.0f;
  for (const AspectoConOrbe& a : aspectos) {
    const float w = unit(1.0f - std::fabs(a.orbe) * kPorGrado);
    // Looked up with find, so a body outside cuerpos is ignored and cannot raise the maximum.
    if (auto it = total.find(a.cuerpo_a); it != total.end()) it->second += w;
    if (auto it = total.find(a.cuerpo_b); it != total.end()) it->second += w;
  }
  float m = 0.0f;
  for (const auto& [c, t] : total) m = std::max(m, t);
  std::vector<float> fuerzas;
  fuerzas.reserve(cuerpos.size());
  // Without effective aspects every body gets full strength, which leaves the archetype weights
  // unscaled and avoids dividing by zero.
  for (const std::string& c : cuerpos) fuerzas.push_back(m <= kSinAspectos ? 1.0f : total[c] / m);
  return fuerzas;
}

Sabana sabana(std::span<const Arquetipo> arquetipos, std::span<const Colocacion> colocaciones,
              std::span<const AspectoConOrbe> aspectos) {
  Sabana s;
  std::set<std::string> ejes;
  for (const Arquetipo& a : arquetipos) {
    for (const auto& [eje, peso] : a.perfil) ejes.insert(eje);
  }
  s.ejes.assign(ejes.begin(), ejes.end());
  for (const Colocacion& c : colocaciones) s.filas.push_back(c.cuerpo);
  // Leaves fuerzas and valores empty; pico tests for the same condition before it indexes
  // anything.
  if (s.ejes.empty() || s.filas.empty()) return s;
  s.fuerzas = fuerzas_por_aspecto(s.filas, aspectos);
  s.valores.assign(s.filas.size() * s.ejes.size(), 0.0f);
  for (std::size_t i = 0; i < colocaciones.size(); ++i) {
    const Colocacion& c = colocaciones[i];
    const Arquetipo* found[] = {primero(arquetipos, c.cuerpo, TipoArquetipo::planeta),
                                primero(arquetipos, c.signo, TipoArquetipo::signo),
                                primero(arquetipos, "c" + std::to_string(c.casa), TipoArquetipo::casa)};
    const auto n = static_cast<float>(std::count_if(std::begin(found), std::end(found), [](auto* a) { return a != nullptr; }));
    // The row keeps the zeros it was filled with, and the mean below never divides by zero.
    if (n == 0.0f) continue;
    for (std::size_t j = 0; j < s.ejes.size(); ++j) {
      float suma = 0.0f;
      for (const Arquetipo* a : found) {
        if (a == nullptr) continue;
        if (auto it = a->perfil.find(s.ejes[j]); it != a->perfil.end()) suma += it->second;
      }
      // Values lie row by row. An archetype lacking the axis still counts in n: weights 1 and none
      // average 0.5, and strength 0.5 makes that 0.25.
      s.valores[i * s.ejes.size() + j] = unit(suma / n * s.fuerzas[i]);
    }
  }
  return s;
}

std::optional<Sabana::Celda> Sabana::pico() const {
  if (filas.empty() || ejes.empty()) return std::nullopt;
  const auto celda = [&](std::size_t k) { return k < valores.size() ? valores[k] : 0.0f; };
  std::size_t best = 0;
  // The strict comparison keeps the earliest cell on ties. With 5 axes, index 7 is row 1, axis 2.
  for (std::size_t k = 1; k < filas.size() * ejes.size(); ++k) {
    if (celda(k) > celda(best)) best = k;
  }
  return Celda{filas[best / ejes.size()], ejes[best % ejes.size()], celda(best)};
}

// Sums each column without clamping, so a total may exceed 1. The names are views into ejes and
// last only as long as this sheet's strings.
std::vector<std::pair<std::string_view, float>> Sabana::por_dimension() const {
  std::vector<std::pair<std::string_view, float>> totals;
  for (std::size_t j = 0; j < ejes.size(); ++j) {
    float sum = 0.0f;
    for (std::size_t i = 0; i < filas.size(); ++i) {
      const std::size_t k = i * ejes.size() + j;
      sum += k < valores.size() ? valores[k] : 0.0f;
    }
    totals.emplace_back(ejes[j], sum);
  }
  return totals;
}

}  // namespace velmor_corpus::sabana
