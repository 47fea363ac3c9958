// Dominant axis, peak and composition of archetype profiles.

#include <cmath>
#include <utility>
#include <vector>

#include "platform_base/stable_order.hpp"
#include "velmor_corpus/destilar.hpp"

namespace velmor_corpus::destilar {

namespace {

// Greatest weight first; equal weights, and weights a NaN makes unorderable,
// by axis name. The map already gives name order, so a stable sort by weight
// alone leaves ties in name order.
std::vector<const Perfil::value_type*> por_peso(const Perfil& perfil) {
  std::vector<const Perfil::value_type*> entries;
  entries.reserve(perfil.size());
  for (const auto& entry : perfil) entries.push_back(&entry);
  platform_base::stable_insertion_sort(std::span(entries),
                                       [](const auto* a, const auto* b) { return a->second > b->second; });
  return entries;
}

}  // namespace

std::optional<std::string_view> eje_dominante(const Perfil& perfil) {
  const auto entries = por_peso(perfil);
  if (entries.empty()) return std::nullopt;
  const float second = entries.size() > 1 ? entries[1]->second : 0.0f;
  const float margen = entries[0]->second - second;
  if (!(margen >= 0.25f)) return std::nullopt;  // NaN fails too
  return std::string_view(entries[0]->first);
}

bool picudo(const Perfil& perfil) {
  float maximo = -INFINITY;
  for (const auto& [eje, peso] : perfil) {
    if (peso > maximo) maximo = peso;  // NaN never replaces
  }
  if (!(maximo > 0.0f)) return false;
  const float umbral = maximo * 0.5f;
  int alcanzan = 0;
  for (const auto& [eje, peso] : perfil) alcanzan += peso >= umbral ? 1 : 0;
  return alcanzan < 3;
}

bool confiable(const Perfil& perfil) { return eje_dominante(perfil).has_value() && picudo(perfil); }

Perfil componer(std::span<const Perfil* const> perfiles) {
  Perfil sumas;
  for (const Perfil* perfil : perfiles) {
    for (const auto& [eje, peso] : *perfil) sumas[eje] += peso;
  }
  float maximo = 0.0f;
  for (const auto& [eje, suma] : sumas) {
    if (suma > maximo) maximo = suma;
  }
  if (!(maximo > 0.0f)) return {};
  for (auto& [eje, suma] : sumas) suma /= maximo;
  return sumas;
}

}  // namespace velmor_corpus::destilar
