// House tension: the lists read out of a render model, the state of one
// house and its verdict. Scores are worked by hand: occupants ±2, each row
// ±1.5 × (1 − min(orb ÷ 8, 1)), the cusp ruler's valence × 0.75 or × 1.5.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "velmor_render/tension.hpp"

namespace {

using namespace velmor_render;
using namespace velmor_render::tension;

using Cuerpos = std::vector<Cuerpo>;
using Claves = std::vector<std::string>;

// Checks, on render models and charts built by hand, how natal and per-module bodies, retrogrades
// and cusps are read from layers, then how one house is scored and judged. The small builders
// supply layers, glyphs, cusp lists and aspect rows to every test that needs them. The extraction
// test covers the lists that the house test then writes out directly. The verdict test in turn
// sets a score by hand, so a failure points to one stage rather than to the chain.
Layer capa(LayerKind kind, std::string source, std::vector<Glyph> glyphs,
           std::vector<float> cusps = {}) {
  Layer l;
  l.kind = kind;
  l.source = std::move(source);
  l.glyphs = std::move(glyphs);
  if (!cusps.empty()) l.geometry.value = Geometry::Cusps{std::move(cusps)};
  return l;
}

Glyph glifo(std::string key, float lon, bool retro = false) {
  Glyph g;
  g.key = std::move(key);
  g.longitude = lon;
  g.retrograde = retro;
  return g;
}

std::vector<float> cuspides(float first, std::size_t n = 12) {
  std::vector<float> c;
  // Longitudes are not wrapped at 360: cuspides(270) runs from 270 to 600, so the Capricorn case
  // also feeds in cusps beyond a full turn.
  for (std::size_t i = 0; i < n; ++i) c.push_back(first + 30.0f * static_cast<float>(i));
  return c;
}

AspectSummary fila(std::string a, std::string b, std::string aspect, double orb,
                   std::string source = "natal") {
  return AspectSummary{std::move(source), std::move(a), std::move(b), std::move(aspect), orb, {}};
}

TEST(Extraccion, LayersByKindAndSource) {
  RenderModel m;
  // Layer order matters here: the bodies are expected in it, and the incomplete planetary_return
  // houses stand before the complete ones.
  m.layers = {
      capa(LayerKind::Houses, "topocentric", {}, cuspides(1)),
      capa(LayerKind::Houses, "natal", {}, cuspides(0)),
      capa(LayerKind::Bodies, "natal", {glifo("sun", 10), glifo("mercury", 20, true)}),
      capa(LayerKind::Bodies, "topocentric", {glifo("moon", 30, true)}),
      capa(LayerKind::Outer, "transit", {glifo("saturn", 40, true)}),
      capa(LayerKind::Bodies, "natal", {glifo("venus", 50, true)}),  // a second natal layer
      capa(LayerKind::Houses, "planetary_return", {}, cuspides(5, 11)),
      capa(LayerKind::Houses, "planetary_return", {}, cuspides(5)),
  };
  // Both natal layers are joined in layer order, while the topocentric Moon and the Outer Saturn
  // stay out.
  EXPECT_EQ(cuerpos_de(m), (Cuerpos{{"sun", 10}, {"mercury", 20}, {"venus", 50}}));
  // Four glyphs are retrograde, but the Moon is topocentric and Saturn is in an Outer layer, so
  // two keys remain.
  EXPECT_EQ(retrogrados_de(m), (Claves{"mercury", "venus"}));
  EXPECT_EQ(cuerpos_de_modulo(m, "transit"), (Cuerpos{{"saturn", 40}}));
  EXPECT_EQ(cuerpos_de_modulo(m, "topocentric"), (Cuerpos{{"moon", 30}}));
  EXPECT_EQ(cuspides_de(m), cuspides(0));  // the topocentric houses are skipped
  EXPECT_EQ(cuspides_de_modulo(m, "topocentric"), cuspides(1));
  EXPECT_EQ(cuspides_de_modulo(m, "planetary_return"), std::nullopt);  // first has 11
  EXPECT_EQ(cuspides_de_modulo(m, "composite"), std::nullopt);

  RenderModel topo;
  // The natal houses come first and have 11 cusps, so the complete transit list after them must
  // not be taken instead.
  topo.layers = {capa(LayerKind::Bodies, "topocentric", {glifo("moon", 30, true)}),
                 capa(LayerKind::Houses, "natal", {}, cuspides(0, 11)),
                 capa(LayerKind::Houses, "transit", {}, cuspides(0))};
  EXPECT_TRUE(cuerpos_de(topo).empty());
  EXPECT_TRUE(retrogrados_de(topo).empty());
  EXPECT_EQ(cuspides_de(topo), std::nullopt);  // later layers are not searched
}

TEST(EstadoDeCasa, Cases) {
  const std::vector<float> aries = cuspides(0);       // cusp 1 in aries: ruler Mars
  const std::vector<float> capricornio = cuspides(270);  // cusp 1 in capricorn: ruler Saturn
  // The want column reads: occupants, tense rows, favourable rows, score, house number as passed
  // in. Houses 0 and 13 therefore come back unchanged, although the ruler is taken from cusp 1 or
  // 12.
  struct Case {
    const char* what;
    std::uint8_t casa;
    std::vector<float> cusps;
    Cuerpos bodies;
    std::vector<AspectSummary> rows;
    EstadoCasa want;
  };
  // The ruler's valence counts × 0.75 beside occupants and × 1.5 in a house without them. With
  // Saturn ruling its own house, −2 − 1.5 − 0.75 gives −4.25. For Saturn and Venus together, −2 +
  // 2 − 1.5 gives −1.5.
  const Case cases[] = {
      {"Saturn alone, square the Moon at orb 0; ruler Mars has valence 0: −2 − 1.5",
       1, aries, {{"saturn", 5}, {"moon", 95}}, {fila("moon", "saturn", "square", 0)},
       {{"saturn"}, 1, 0, -3.5f, 1}},
      {"the same with ruler Saturn (valence −1): −2 − 1.5 + 0.75 × −1",
       1, capricornio, {{"saturn", 275}, {"moon", 5}}, {fila("moon", "saturn", "square", 0)},
       {{"saturn"}, 1, 0, -4.25f, 1}},
      {"eleven cusps: no body in any house", 1, cuspides(0, 11), {{"saturn", 5}},
       {fila("moon", "saturn", "square", 0)}, {{}, 0, 0, 0.0f, 1}},
      {"orb 8 weighs nothing but counts", 1, aries, {{"saturn", 5}},
       {fila("saturn", "moon", "square", 8, "transit")}, {{"saturn"}, 1, 0, -2.0f, 1}},
      {"conjunction with the Sun changes nothing", 1, aries, {{"saturn", 5}},
       {fila("saturn", "sun", "conjunction", 0)}, {{"saturn"}, 0, 0, -2.0f, 1}},
      {"conjunction with Jupiter at 4°: favourable, +1.5 × 0.5", 1, aries, {{"saturn", 5}},
       {fila("saturn", "jupiter", "conjunction", 4)}, {{"saturn"}, 0, 1, -1.25f, 1}},
      {"a row between two occupants counts once", 1, aries, {{"saturn", 5}, {"venus", 10}},
       {fila("saturn", "venus", "semi_square", 0)}, {{"saturn", "venus"}, 1, 0, -1.5f, 1}},
      {"house 0: no occupants, the ruler of cusp 1 (Mars, +1) × 1.5", 0, aries, {{"mars", 5}},
       {fila("mars", "sun", "trine", 0)}, {{}, 0, 0, 1.5f, 0}},
      {"house 13: the ruler of cusp 12 (Jupiter, +1) × 1.5", 13, aries, {{"jupiter", 5}},
       {fila("jupiter", "sun", "sextile", 0)}, {{}, 0, 0, 1.5f, 13}},
  };
  // The whole state is compared with ==, score included; the expected scores are multiples of
  // 0.25, which a float holds exactly.
  for (const Case& c : cases)
    EXPECT_EQ(estado_de_casa(c.casa, c.cusps, c.bodies, c.rows), c.want) << c.what;
}

TEST(Veredicto, Cases) {
  struct Case {
    float puntaje;
    bool negativa;
    Veredicto want;
  };
  // The threshold of 1 is inclusive on both sides, and negativa swaps the two outcomes: −1 is
  // Favor when it is true, Contra when false. NaN must end as Muda.
  const Case cases[] = {
      {-0.99f, true, Veredicto::Muda},  {-0.99f, false, Veredicto::Muda},
      {-1.0f, true, Veredicto::Favor},  {-1.0f, false, Veredicto::Contra},
      {1.0f, false, Veredicto::Favor},  {1.0f, true, Veredicto::Contra},
      {0.99f, false, Veredicto::Muda},
      {std::numeric_limits<float>::quiet_NaN(), true, Veredicto::Muda},
  };
  for (const Case& c : cases) {
    // Only the score is set; the occupants and counts keep their defaults, so the verdict must
    // follow from puntaje and negativa alone.
    EstadoCasa e;
    e.puntaje = c.puntaje;
    EXPECT_EQ(veredicto(c.negativa, e), c.want) << c.puntaje << " " << c.negativa;
  }
}

TEST(Naturaleza, Keys) {
  EXPECT_EQ(naturaleza("venus"), Naturaleza::Benefica);
  EXPECT_EQ(naturaleza("pluto"), Naturaleza::Malefica);
  EXPECT_EQ(naturaleza("Venus"), Naturaleza::Neutra);  // keys are exact
  // Agrees with the house case above, where a conjunction with the Sun adds to neither count and
  // leaves the score at −2.
  EXPECT_EQ(naturaleza("sun"), Naturaleza::Neutra);
}

}  // namespace
