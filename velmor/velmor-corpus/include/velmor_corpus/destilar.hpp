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

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <span>
#include <string_view>
#include <vector>

#include "velmor_corpus/corpus.hpp"
#include "velmor_corpus/semantica.hpp"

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

// --- axis keyword distillation --------------------------------------------
//
//   Dimension::nueva(nombre, raices)   an axis: its stems sorted by bytes, repeats removed
//   ejes_sin_impulso()                 the ten axes material … afecto (afecto with 20 stems)
//   ejes_por_defecto()                 the eleven, afecto with 16 and impulso (25) last
//   normalizar(t)                      the statement semantics' normalisation
//   cuenta_eje(words, axis)            words that begin with some stem, each once
//   cuenta_palabra(t, w)               pieces of t (cut at every character that is
//                                      no letter or number, t not normalised)
//                                      equal to w byte for byte
//   perfil_de_texto(t, axes)           counts over the greatest, axes without any left out
//   destilar_crudo(corpus, axes)       a raw profile per archetype a passage names
//                                      (Planeta, Casa as "c"+house, PlanetaSigno as its sign)
//   descontar_la_linea_base(list)      each axis's mean over all profiles taken away,
//                                      positive residuals rescaled to their greatest
//   destilar(corpus, axes)             the two steps above
//   a_ron(list)                        an Envoltura in pretty RON at depth limit 4, "\n";
//                                      empty when a text is not well-formed UTF-8
//   repartir_por_planeta(t)            paragraphs of 120 characters or more given to
//                                      the planet they clearly name most
//   por_que(corpus, name, axes)        per axis, the stems found in the name's
//                                      passages and how often

struct Dimension {
  std::string nombre{};
  std::vector<std::string> raices{};

  static Dimension nueva(std::string_view nombre, std::vector<std::string> raices);
  bool operator==(const Dimension&) const = default;
};

std::vector<Dimension> ejes_sin_impulso();
std::vector<Dimension> ejes_por_defecto();

using semantica::normalizar;
std::size_t cuenta_eje(std::span<const std::string> palabras, const Dimension& eje);
std::size_t cuenta_palabra(std::string_view texto, std::string_view palabra);
Perfil perfil_de_texto(std::string_view texto, std::span<const Dimension> ejes);
std::vector<Arquetipo> destilar_crudo(const Corpus& corpus, std::span<const Dimension> ejes);
std::vector<Arquetipo> descontar_la_linea_base(std::vector<Arquetipo> arquetipos);
std::vector<Arquetipo> destilar(const Corpus& corpus, std::span<const Dimension> ejes);
std::string a_ron(std::span<const Arquetipo> arquetipos);
std::vector<std::pair<std::string, std::string>> repartir_por_planeta(std::string_view texto);

using PorQue = std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::size_t>>>>;
PorQue por_que(const Corpus& corpus, std::string_view nombre, std::span<const Dimension> ejes);

}  // namespace velmor_corpus::destilar
