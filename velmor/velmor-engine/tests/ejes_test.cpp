// Foreign axes of chart facts and the natal corpus inputs of a render model.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "records.hpp"
#include "velmor_engine/corpus_inputs.hpp"
#include "velmor_engine/ejes.hpp"
#include "velmor_engine/engine.hpp"

namespace {

using namespace velmor_engine;
using velmor_corpus::Arquetipo;
using velmor_corpus::Perfil;
using velmor_corpus::TipoArquetipo;
using velmor_render::estructura::Hecho;

// House 0 is the "no house" value of casa: areas_de leaves it out, which is why a case built
// without a house expects an empty area list. valencia and peso stay at their defaults, since only
// the last part of the Annotate test needs other values.
Hecho fact(Hecho::Tipo tipo, std::uint8_t casa = 0, std::optional<std::string> nota = std::nullopt) {
  Hecho h;
  h.tipo = std::move(tipo);
  h.casa = casa;
  h.nota = std::move(nota);
  return h;
}

// A small set of archetypes shaped like the distilled ones: each profile's
// strongest axis at 1.0.
std::vector<Arquetipo> archetypes() {
  // Order matters here, because the first entry under a name wins: the first venus brings afecto
  // and vinculo. c12, moon and pluto are absent on purpose for the tests, which need a house and
  // bodies without a profile.
  return {
      {"c2", TipoArquetipo::casa, {{"material", 1.0f}}},
      {"c7", TipoArquetipo::casa, {{"vinculo", 1.0f}}},
      {"c9", TipoArquetipo::casa, {{"cuerpo", 1.0f}, {"mente", 0.49f}}},
      {"venus", TipoArquetipo::planeta, {{"afecto", 1.0f}, {"vinculo", 0.3f}}},
      {"venus", TipoArquetipo::planeta, {{"material", 1.0f}}},  // a later duplicate is never read
      {"mars", TipoArquetipo::signo, {{"impulso", 1.0f}, {"afecto", 0.27f}}},  // found by name, any kind
      {"saturn", TipoArquetipo::planeta, {{"limite", 1.0f}, {"cuerpo", 0.3f}}},
      {"sun", TipoArquetipo::planeta, {{"cuerpo", 1.0f}, {"mente", 0.49f}}},
  };
}

// Areas come back ascending and without repeats, whichever house the fact holds first: casa 10
// with a second house 3 gives {3, 10}. The bodies follow the same rule in byte order, so "Sun"
// stands before "mars".
TEST(Ejes, AreasAndForces) {
  struct Case {
    const char* what;
    Hecho hecho;
    std::vector<std::uint8_t> areas;
    std::vector<std::string> fuerzas;
  } cases[] = {
      {"kind 0, both houses 7: one area", fact(Hecho::RegenteEnCasa{"venus", 7}, 7), {7}, {"venus"}},
      {"kind 0, second house first", fact(Hecho::RegenteEnCasa{"mars", 3}, 10), {3, 10}, {"mars"}},
      {"kind 0, second house 0 is kept", fact(Hecho::RegenteEnCasa{"mars", 0}, 4), {0, 4}, {"mars"}},
      {"kind 4 without a house of its own", fact(Hecho::ALaVista{"moon", 10}), {10}, {"moon"}},
      {"kind 6", fact(Hecho::QuienGobierna{"sun", 5}, 1), {1, 5}, {"sun"}},
      {"kind 1, bodies sorted, no repeat", fact(Hecho::AreaCargada{{"venus", "mars", "venus", "Sun"}}, 2), {2},
       {"Sun", "mars", "venus"}},
      {"kind 2 without a house", fact(Hecho::Aspecto{"venus", "mars", false}), {}, {"mars", "venus"}},
      {"kind 5: a second house is not an area", fact(Hecho::DeRebote{"venus", "saturn", 10}, 3), {3},
       {"saturn", "venus"}},
      {"kind 8", fact(Hecho::Encuentro{"mars", "mars", true, velmor_render::estructura::Marco::Ahora}), {}, {"mars"}},
      {"kind 12", fact(Hecho::PegadaAngulo{"pluto", 3}, 10), {10}, {"pluto"}},
      {"kind 13: no bodies", fact(Hecho::Modo{4, 1}, 0), {}, {}},
      {"kind 17: no bodies", fact(Hecho::Forma{}, 6), {6}, {}},
  };
  // Both functions read the same fact, so each row pins how one kind of fact splits into houses
  // and bodies.
  for (const Case& c : cases) {
    EXPECT_EQ(ejes::areas_de(c.hecho), c.areas) << c.what;
    EXPECT_EQ(ejes::fuerzas_de(c.hecho), c.fuerzas) << c.what;
  }
  // A house is looked up under "c" plus its number: area 7 reads entry c7, and area 12 gives a
  // null pointer because the list has no c12. The ASSERT must come before the comparison that
  // dereferences the result.
  const std::vector<Arquetipo> arqs = archetypes();
  ASSERT_NE(ejes::perfil_de_area(arqs, 7), nullptr);
  EXPECT_EQ(*ejes::perfil_de_area(arqs, 7), (Perfil{{"vinculo", 1.0f}}));
  EXPECT_EQ(ejes::perfil_de_area(arqs, 12), nullptr);
}

// The foreign axis is the heaviest one left once the own axis is taken out, provided it weighs at
// least 0.5. Weights are not rescaled after the removal: with mente 1.0 as own axis, afecto at
// 0.49 stays too light although it is then the strongest. Ties go to the name that sorts first by
// bytes, not to the one listed first, as zeta and alfa at 0.8 show.
TEST(Ejes, ForeignAxis) {
  struct Case {
    const char* what;
    Perfil compuesto;
    // Without an own axis no candidate is excluded, so the strongest axis of the whole profile can
    // be the answer.
    std::optional<std::string> propio;
    std::optional<std::string> ajeno;
  } cases[] = {
      {"strongest", {{"afecto", 0.6f}, {"mente", 1.0f}}, std::nullopt, "mente"},
      {"own axis left out: the second", {{"afecto", 0.6f}, {"mente", 1.0f}}, "mente", "afecto"},
      {"0.5 passes", {{"afecto", 0.5f}, {"mente", 1.0f}}, "mente", "afecto"},
      {"0.49 does not", {{"afecto", 0.49f}, {"mente", 1.0f}}, "mente", std::nullopt},
      {"equal weights: first by bytes", {{"zeta", 0.8f}, {"alfa", 0.8f}, {"own", 1.0f}}, "own", "alfa"},
      {"bytes, not letters: capitals first", {{"alfa", 0.8f}, {"Zeta", 0.8f}}, std::nullopt, "Zeta"},
      {"bytes: accented after z", {{"\u00E9xito", 0.8f}, {"zona", 0.8f}}, std::nullopt, "zona"},
      {"only the own axis", {{"mente", 1.0f}}, "mente", std::nullopt},
      {"empty", {}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // The view borrows the characters of c.propio, which outlives the call. An empty optional must
    // stay empty here: it means no own axis, which is not the same as an axis with an empty name.
    const std::optional<std::string_view> propio =
        c.propio ? std::optional<std::string_view>(*c.propio) : std::nullopt;
    EXPECT_EQ(ejes::eje_ajeno(c.compuesto, propio), c.ajeno) << c.what;
  }
}

// A note is rewritten only when at least two profiles, from houses and bodies together, are found.
// Their weights are added and scaled so that the largest is 1, and the foreign axis of that sum
// becomes the note. For c7 with venus, vinculo 1.3 and afecto 1 become 1 and 0.77. For c9 with the
// sun the raw sums are 2 and 0.98; without the scaling, mente would pass the 0.5 limit and the
// note would not be cleared.
TEST(Ejes, Annotate) {
  using velmor_render::estructura::Marco;
  struct Case {
    const char* what;
    Hecho hecho;
    // The starting note "previa" tells two outcomes apart: it survives when too few profiles were
    // found, and it is erased when the profiles were combined but no axis passed.
    std::optional<std::string> nota;
  } cases[] = {
      // mars + venus: afecto 1.27, impulso 1, vinculo 0.3 → afecto; no own axis for kind 2.
      {"kind 2, both archetypes", fact(Hecho::Aspecto{"venus", "mars", true}, 0, "previa"), "afecto"},
      {"kind 2, one archetype: unchanged", fact(Hecho::Aspecto{"venus", "pluto", true}, 0, "previa"), "previa"},
      // c2 + venus: afecto 1, material 1, vinculo 0.3; venus's own afecto is left out.
      {"own axis also the strongest", fact(Hecho::EnSuTerreno{"venus", true}, 2), "material"},
      // c9 + sun: cuerpo 1, mente 0.49; the sun's own cuerpo left out, 0.49 is too light.
      {"0.49 clears the note", fact(Hecho::EnSuTerreno{"sun", true}, 9, "previa"), std::nullopt},
      // c7 + venus: vinculo 1, afecto 0.77; kind 0's own axis is c7's vinculo.
      {"kind 0, own axis of the house", fact(Hecho::RegenteEnCasa{"venus", 7}, 7), "afecto"},
      // saturn + venus: afecto 1, limite 1, …; own axis of the first body (venus), not the first sorted.
      {"kind 5, own axis of its first body", fact(Hecho::DeRebote{"venus", "saturn", 4}), "limite"},
      {"kind 8, own axis of the arriving body", fact(Hecho::Encuentro{"venus", "saturn", true, Marco::Ahora}),
       "limite"},
      // c7 alone: one profile.
      {"kind 17, no bodies", fact(Hecho::Forma{}, 7, "previa"), "previa"},
      // c2 + mars + venus: afecto 1.27, material 1, impulso 1, vinculo 0.3; own c2 material left out.
      {"kind 1, own axis of the house", fact(Hecho::AreaCargada{{"mars", "venus"}}, 2), "afecto"},
      // House 0 is no area: venus alone is one profile.
      {"kind 3 without a house", fact(Hecho::EnSuTerreno{"venus", false}, 0, "previa"), "previa"},
  };
  const std::vector<Arquetipo> arqs = archetypes();
  // All facts go through one call, so the rows also show that no fact's result leaks into the
  // next. The later comparison by index relies on anotar working in place and keeping the order.
  std::vector<Hecho> hechos;
  for (const Case& c : cases) hechos.push_back(c.hecho);
  ejes::anotar(hechos, arqs);
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(hechos[i].nota, cases[i].nota) << cases[i].what;

  // Everything else about a fact is left as it was.
  std::vector<Hecho> one = {fact(Hecho::Aspecto{"venus", "mars", true}, 0)};
  // Values other than the defaults are set before the copy is taken, so a reset of either field
  // would break the comparison of the whole record. The copy must be made before the call, with
  // just its note changed by hand.
  one[0].valencia = -0.5f;
  one[0].peso = 3.0f;
  Hecho expected = one[0];
  expected.nota = "afecto";
  ejes::anotar(one, arqs);
  EXPECT_EQ(one[0], expected);

  // No archetypes: nothing changes.
  std::vector<Hecho> untouched = {fact(Hecho::Aspecto{"venus", "mars", true}, 0, "previa")};
  // An empty archetype list finds no profile, so the old note has to survive rather than be
  // cleared.
  ejes::anotar(untouched, {});
  EXPECT_EQ(untouched[0].nota, "previa");
}

// The house stays optional because a missing house is an input of its own: corpus_inputs turns it
// into casa 0.
velmor_render::Glyph glyph(std::string key, float lon, std::optional<std::uint8_t> house) {
  return velmor_render::Glyph{std::move(key), {}, {}, lon, house, false};
}

TEST(CorpusInputs, NatalLayersOnly) {
  using velmor_render::Geometry;
  using velmor_render::Layer;
  using velmor_render::LayerKind;
  // A model without layers must give two empty lists.
  velmor_render::RenderModel m;
  EXPECT_EQ(corpus_inputs(m), CorpusInputs{});

  // The longitudes probe the wrap into 0–360 and the sign borders. −10 becomes 350, and 350 / 30
  // falls in index 11, Pisces; 360 becomes 0, Aries; 29.99 is still Aries while 30.0 opens Taurus;
  // 725 loses two full turns and lands at 5, Aries.
  m.layers.push_back(Layer{Geometry{Geometry::Points{}}, "natal",
                           {glyph("sun", -10.0f, 12), glyph("moon", 350.0f, std::nullopt), glyph("mars", 360.0f, 1),
                            glyph("venus", 29.99f, 1), glyph("jupiter", 30.0f, 2), glyph("saturn", 725.0f, 3)},
                           0.72f, 2, LayerKind::Bodies});
  // The same segments go into a natal and a transit layer further down. If the source were
  // ignored, the two expected aspects would appear twice.
  Geometry::Lines lines;
  lines.segments.push_back({"square", "sun", "mars", 0, 0, 0.5f, 1.0f});
  lines.segments.push_back({"trine", "sun", "", 0, 0, 0.5f, 1.0f});  // an unnamed end is left out
  lines.segments.push_back({"semi_sextile", "venus", "jupiter", 0, 0, 0.5f, 1.0f});
  m.layers.push_back(Layer{Geometry{lines}, "natal", {}, 0.58f, 3, LayerKind::Aspects});
  // Overlay bodies and aspects never reach the corpus.
  m.layers.push_back(Layer{Geometry{Geometry::Points{}}, "transit", {glyph("pluto", 100.0f, 4)}, 0.9f, 4,
                           LayerKind::Bodies});
  m.layers.push_back(Layer{Geometry{lines}, "transit", {}, 0.58f, 3, LayerKind::Aspects});
  // A natal layer of another kind adds nothing either.
  m.layers.push_back(Layer{Geometry{Geometry::Cusps{}}, "natal", {glyph("h1", 4.0f, 1)}, 0.86f, 1,
                           LayerKind::Houses});

  const auto [colocaciones, aspectos] = corpus_inputs(m);
  // Placements keep the glyph order of the layer. The moon, built without a house, is expected
  // with 0.
  const std::vector<velmor_corpus::Colocacion> want_placements = {
      {"sun", "pisces", 12}, {"moon", "pisces", 0},  {"mars", "aries", 1},
      {"venus", "aries", 1}, {"jupiter", "taurus", 2}, {"saturn", "aries", 3},
  };
  EXPECT_EQ(colocaciones, want_placements);
  // The order changes on the way: a segment lists the aspect first and then both bodies, while the
  // corpus record puts the aspect between them.
  const std::vector<velmor_corpus::AspectoEnCarta> want_aspects = {{"sun", "square", "mars"},
                                                                   {"venus", "semi_sextile", "jupiter"}};
  EXPECT_EQ(aspectos, want_aspects);
}

// The Lima chart of 4 March 1987: the Sun stands in Pisces (about 13°).
TEST(CorpusInputs, OfAComputedChart) {
  const auto m = compute(velmor_engine::testing::lima_chart());
  ASSERT_TRUE(m.has_value()) << display(m.error());
  const auto [colocaciones, aspectos] = corpus_inputs(*m);
  // The expected sizes are counted from the layers by a separate loop, so the test holds for any
  // number of bodies the default configuration yields.
  std::size_t bodies = 0;
  std::size_t named_lines = 0;
  for (const auto& layer : m->layers) {
    if (layer.source != "natal") continue;
    if (layer.kind == velmor_render::LayerKind::Bodies) bodies += layer.glyphs.size();
    if (layer.kind == velmor_render::LayerKind::Aspects) {
      for (const auto& s : std::get<velmor_render::Geometry::Lines>(layer.geometry.value).segments) {
        // The condition adds 1 for a segment with both ends named and 0 otherwise, the same rule
        // by which corpus_inputs drops segments.
        named_lines += !s.body_a.empty() && !s.body_b.empty();
      }
    }
  }
  EXPECT_EQ(colocaciones.size(), bodies);
  EXPECT_EQ(aspectos.size(), named_lines);
  // Must stop the test here, since the next checks read element 0.
  ASSERT_FALSE(colocaciones.empty());
  EXPECT_EQ(colocaciones[0].cuerpo, "sun");
  EXPECT_EQ(colocaciones[0].signo, "pisces");
  // In a computed chart each natal body has a real house; a 0, the mark of a missing one, would
  // fail the lower bound.
  for (const auto& c : colocaciones) {
    EXPECT_GE(c.casa, 1) << c.cuerpo;
    EXPECT_LE(c.casa, 12) << c.cuerpo;
  }
}

}  // namespace
