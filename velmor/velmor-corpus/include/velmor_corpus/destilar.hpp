#pragma once
// velmor_corpus::destilar — archetype profiles: the built-in ones, whether
// one can be trusted, and several composed into one.
//
//   Envoltura          the document form of a list of archetypes:
//                      (arquetipos: [ … ]), `arquetipos` required
//   arquetipos_destilados()
//                      the built-in profiles, read anew on every call: the
//                      distilled document's records, then each hand-written
//                      record whose name is not in the list yet and whose
//                      profile is confiable; a document that does not read
//                      contributes nothing, silently
//   arquetipos_destilados_de(destilado, propio)
//                      the same rule over two given document texts
//
//   eje_dominante(p)   the strongest axis when it leads the next by at least
//                      0.25 (a lone axis needs 0.25); none otherwise, for an
//                      empty profile and for a NaN margin
//   picudo(p)          at most two axes reach half of the greatest weight,
//                      which must be above 0
//   confiable(p)       eje_dominante gives an axis and picudo holds
//   componer(ps)       the axis-by-axis sums divided by the greatest of 0 and
//                      the sums (strongest axis 1.0, others may be ≤ 0); empty
//                      when that greatest value is not above 0
//
// Pure functions; nothing fails. The view returned by eje_dominante points at
// a key of the given profile.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "velmor_corpus/corpus.hpp"

namespace velmor_corpus::destilar {

struct Envoltura {
  std::vector<Arquetipo> arquetipos{};
  bool operator==(const Envoltura&) const = default;
};

std::vector<Arquetipo> arquetipos_destilados();
std::vector<Arquetipo> arquetipos_destilados_de(std::string_view destilado, std::string_view propio);

std::optional<std::string_view> eje_dominante(const Perfil& perfil);
bool picudo(const Perfil& perfil);
bool confiable(const Perfil& perfil);

// Each pointer counts once (a profile given twice counts twice); none may be null.
Perfil componer(std::span<const Perfil* const> perfiles);

}  // namespace velmor_corpus::destilar
