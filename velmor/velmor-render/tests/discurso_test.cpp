// Chart discourse: one relation per fact, then the sort and the merging of
// relations that say the same of different elements.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "velmor_render/discurso.hpp"

namespace {

using namespace velmor_render::discurso;
using velmor_render::estructura::Configuracion;
using velmor_render::estructura::Hecho;
using velmor_render::estructura::Hemisferio;
using velmor_render::estructura::Marco;
using P = Predicado;
using Participantes = std::vector<std::pair<Rol, Elemento>>;

// Builds a fact from its variant plus the common fields. The defaults give a neutral valence,
// weight 1, house 0 and no frame or note, so a row spells out just what it tests.
Hecho hecho(Hecho::Tipo tipo, float valencia = 0.0f, float peso = 1.0f, std::uint8_t casa = 0,
            std::optional<Marco> marco = std::nullopt, std::optional<std::string> nota = std::nullopt) {
  Hecho h;
  h.tipo = std::move(tipo);
  h.valencia = valencia;
  h.peso = peso;
  h.casa = casa;
  h.marco = marco;
  h.nota = std::move(nota);
  return h;
}

// Builds an expected relation. The parameters are ordered by how often rows need them, whereas the
// braces below must follow the field order of Relacion; keep the two apart when adding a field.
// Left out, the nuance is Callado and the module kModuloPropio.
Relacion rel(Predicado p, std::vector<Elemento> elementos, float peso = 1.0f,
             Matiz matiz = Matiz::Callado, Participantes participantes = {},
             std::uint8_t modulo = kModuloPropio, std::optional<std::string> asunto = std::nullopt) {
  return Relacion{std::move(elementos), std::move(participantes), std::move(asunto), peso,
                  std::move(p), matiz, modulo};
}

// The threshold is 0.6 in both directions and belongs to the nuance, while 0.59 is still quiet.
// NaN must end up quiet as well.
TEST(RelacionDe, Nuance) {
  struct Case {
    float valencia;
    Matiz want;
  };
  const Case cases[] = {{0.6f, Matiz::Favorable},
                        {-0.6f, Matiz::Adverso},
                        {0.59f, Matiz::Callado},
                        {-0.59f, Matiz::Callado},
                        {std::numeric_limits<float>::quiet_NaN(), Matiz::Callado}};
  for (const Case& c : cases) {
    // The fact's kind stays the same in all rows, so a change of nuance can come from the valence
    // alone.
    const auto r = relacion_de(hecho(Hecho::LaMasAlta{"sun"}, c.valencia));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->matiz, c.want) << c.valencia;
  }
  // The two text forms of a nuance are checked on one value each.
  EXPECT_EQ(display(Matiz::Adverso), "Adverso");
  EXPECT_EQ(debug(Matiz::Callado), "Callado");
}

// Each row turns one fact into a whole relation, or into none. Comparing complete relations also
// pins what is left out, such as the ruling body in the first row, where just the two houses
// remain.
TEST(RelacionDe, Variants) {
  using C = Configuracion;
  struct Case {
    const char* what;
    Hecho fact;
    // Empty means that the fact yields no relation at all, which differs from a relation without
    // elements such as the hemisphere row.
    std::optional<Relacion> want;
  };
  // Weights pass through unchanged and the nuance follows the valence, so 1.0 is Favorable and
  // −1.5 Adverso. The flag of an aspect picks the predicate: true gives Traban, false Potencian. A
  // frame sets the module, 2 for Anio and 4 for Compuesta, and without one it stays kModuloPropio.
  // A T-square or a lone body speaks about its house, so without a house there is nothing to say;
  // a stellium wrapped as a shape gives nothing even with one.
  const Case cases[] = {
      {"ruler in a house", hecho(Hecho::RegenteEnCasa{"mars", 4}, 1.0f, 3.0f, 1),
       rel({P::Via{}}, {casa(1)}, 3.0f, Matiz::Favorable, {{Rol::Via, casa(4)}})},
      {"crowded house", hecho(Hecho::AreaCargada{{"sun", "moon"}}, 0.0f, 1.0f, 3),
       rel({P::Concentra{}}, {casa(3)}, 1.0f, Matiz::Callado,
           {{Rol::Parte, fuerza("sun")}, {Rol::Parte, fuerza("moon")}})},
      {"tense aspect", hecho(Hecho::Aspecto{"sun", "mars", true}, -1.5f),
       rel({P::Traban{}}, {fuerza("sun"), fuerza("mars")}, 1.0f, Matiz::Adverso)},
      {"easy aspect", hecho(Hecho::Aspecto{"sun", "venus", false}, 1.5f),
       rel({P::Potencian{}}, {fuerza("sun"), fuerza("venus")}, 1.0f, Matiz::Favorable)},
      {"indirect contact", hecho(Hecho::DeRebote{"venus", "mars", 7}, 0.0f, 1.0f, 7),
       rel({P::Rebote{}}, {fuerza("venus")}, 1.0f, Matiz::Callado,
           {{Rol::Parte, casa(7)}, {Rol::Via, fuerza("mars")}})},
      {"a contact from this year's chart, referred and with a subject",
       hecho(Hecho::Encuentro{"saturn", "sun", true, Marco::Anio}, -1.5f, 4.0f, 0, Marco::Anio,
             "material"),
       rel({P::Encuentro{true, 2}}, {fuerza("saturn")}, 4.0f, Matiz::Adverso,
           {{Rol::Parte, fuerza("sun")}}, 2, "material")},
      {"hemisphere", hecho(Hecho::HemisferioDominante{5, Hemisferio::Oriental}),
       rel({P::Hemisferio{2}}, {})},
      {"composite module", hecho(Hecho::PegadaAngulo{"moon", 3}, 0.0f, 1.0f, 10, Marco::Compuesta),
       rel({P::Angulo{3}}, {fuerza("moon")}, 1.0f, Matiz::Callado, {}, 4)},
      {"grand trine", hecho(Hecho::Forma{{C::GranTrigono{"sun", "moon", "jupiter"}}}, 2.0f),
       rel({P::Prestan{}}, {fuerza("sun"), fuerza("moon"), fuerza("jupiter")}, 1.0f, Matiz::Favorable)},
      {"T-square with a house", hecho(Hecho::Forma{{C::TCuadrada{"mars", "sun", "moon", 10}}}, -2.0f, 1.0f, 10),
       rel({P::Descarga{}}, {casa(10)}, 1.0f, Matiz::Adverso)},
      {"T-square without a house", hecho(Hecho::Forma{{C::TCuadrada{"mars", "sun", "moon", {}}}}, -2.0f),
       std::nullopt},
      {"unaspected body with a house", hecho(Hecho::Forma{{C::Suelto{"uranus", 4}}}, 0.0f, 1.0f, 4),
       rel({P::Suelto{}}, {casa(4)}, 1.0f, Matiz::Callado, {{Rol::Parte, fuerza("uranus")}})},
      {"unaspected body without a house", hecho(Hecho::Forma{{C::Suelto{"uranus", {}}}}), std::nullopt},
      {"a stellium wrapped as a shape", hecho(Hecho::Forma{{C::Stellium{{"a", "b", "c"}, 2}}}, 0.0f, 1.0f, 2),
       std::nullopt},
  };
  // The label is printed on failure, since the rows share one assertion.
  for (const Case& c : cases) EXPECT_EQ(relacion_de(c.fact), c.want) << c.what;
}

// Relations merge when predicate, predicate arguments, nuance and module agree, provided the
// predicate is of a merging kind. The output is sorted by falling weight, then by element.
TEST(Agregar, Cases) {
  // At equal weight mars sorts before venus. Several inputs list venus first, so returning them in
  // the order given would fail.
  const auto mars = fuerza("mars");
  const auto venus = fuerza("venus");
  const auto terreno = Predicado{P::Terreno{}};
  struct Case {
    const char* what;
    std::vector<Relacion> in;
    std::vector<Relacion> want;
  };
  // In the Ascendant row venus stays ahead of mars because weight 6.5 sorts before 5.0, and the
  // merged relation keeps 6.5. In the duplicate row the relation of weight 2 comes first with mars
  // and saturn, and the lighter one adds nothing, as mars is already there. The two Prestan rows
  // are equal in every field and still stay apart, and Sola differs by its argument, 0 against 3.
  const Case cases[] = {
      {"two Terreno merge, elements in sort order",
       {rel(terreno, {venus}, 4.9f, Matiz::Favorable), rel(terreno, {mars}, 4.9f, Matiz::Favorable)},
       {rel(terreno, {mars, venus}, 4.9f, Matiz::Favorable)}},
      {"different nuances stay two",
       {rel(terreno, {venus}, 4.9f, Matiz::Favorable), rel(terreno, {mars}, 4.9f, Matiz::Adverso)},
       {rel(terreno, {mars}, 4.9f, Matiz::Adverso), rel(terreno, {venus}, 4.9f, Matiz::Favorable)}},
      {"other modules never merge",
       {rel(terreno, {venus}, 4.9f), rel(terreno, {mars}, 4.9f, Matiz::Callado, {}, 2)},
       {rel(terreno, {mars}, 4.9f, Matiz::Callado, {}, 2), rel(terreno, {venus}, 4.9f)}},
      {"two identical Prestan stay two",
       {rel({P::Prestan{}}, {mars, venus}, 4.0f), rel({P::Prestan{}}, {mars, venus}, 4.0f)},
       {rel({P::Prestan{}}, {mars, venus}, 4.0f), rel({P::Prestan{}}, {mars, venus}, 4.0f)}},
      {"lone fire and lone water stay two",
       {rel({P::Sola{0}}, {mars}, 4.4f), rel({P::Sola{3}}, {venus}, 4.4f)},
       {rel({P::Sola{0}}, {mars}, 4.4f), rel({P::Sola{3}}, {venus}, 4.4f)}},
      {"two on the Ascendant merge; the heavier keeps its weight",
       {rel({P::Angulo{0}}, {venus}, 6.5f), rel({P::Angulo{0}}, {mars}, 5.0f)},
       {rel({P::Angulo{0}}, {venus, mars}, 6.5f)}},
      {"merging never duplicates an element",
       {rel(terreno, {mars}, 1.0f), rel(terreno, {mars, fuerza("saturn")}, 2.0f)},
       {rel(terreno, {mars, fuerza("saturn")}, 2.0f)}},
      {"houses sort before forces at equal weight",
       {rel({P::MasAlta{}}, {mars}, 1.0f), rel({P::Via{}}, {casa(9)}, 1.0f)},
       {rel({P::Via{}}, {casa(9)}, 1.0f), rel({P::MasAlta{}}, {mars}, 1.0f)}},
  };
  // Vectors compare element by element, so the order of relations and of their elements is part of
  // the result.
  for (const Case& c : cases) EXPECT_EQ(agregar(c.in), c.want) << c.what;
}

// Runs the whole path, from facts through relacion_de to agregar.
TEST(Discurso, CollectsAndMerges) {
  EXPECT_TRUE(discurso({}).empty());
  // Both shapes lack a house and so give no relation; a list made of nothing else must come out
  // empty, just like an empty input.
  const std::vector<Hecho> sin_relacion = {hecho(Hecho::Forma{{Configuracion::Suelto{"uranus", {}}}}),
                                           hecho(Hecho::Forma{{Configuracion::TCuadrada{"a", "b", "c", {}}}})};
  EXPECT_TRUE(discurso(sin_relacion).empty());

  // A fact without a relation sits between the two that should merge, so dropping it must not
  // disturb the rest. The houses 2 and 1 of the Terreno facts differ but do not reach the
  // relation, and therefore do not keep them apart.
  const std::vector<Hecho> facts = {
      hecho(Hecho::EnSuTerreno{"venus", true}, 1.5f, 4.9f, 2), sin_relacion[0],
      hecho(Hecho::Modo{6, 1}, 0.0f, 3.1f), hecho(Hecho::EnSuTerreno{"mars", true}, 1.5f, 4.9f, 1)};
  // Venus and mars share weight 4.9 and a valence of 1.5, so they become one Favorable relation
  // with mars first. The Modo fact follows with 3.1, carrying just the second of its two numbers.
  const std::vector<Relacion> want = {
      rel({P::Terreno{}}, {fuerza("mars"), fuerza("venus")}, 4.9f, Matiz::Favorable),
      rel({P::Modo{1}}, {}, 3.1f)};
  EXPECT_EQ(discurso(facts), want);
}

}  // namespace
