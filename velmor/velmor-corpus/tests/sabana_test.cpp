// The chart sheet: cells, row strengths, the strongest cell and axis totals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmor_corpus/destilar.hpp"
#include "velmor_corpus/sabana.hpp"

namespace {

using namespace velmor_corpus::sabana;
using velmor_corpus::Arquetipo;
using velmor_corpus::Colocacion;
using velmor_corpus::TipoArquetipo;

// The columns expected below are the union of these dimension names in alphabetical order. The
// last entry would fill the sun's origen column if archetypes were matched by name without their
// kind.
const std::vector<Arquetipo> kArquetipos = {
    {"sun", TipoArquetipo::planeta, {{"cuerpo", 1.0f}, {"mente", 0.5f}}},
    {"moon", TipoArquetipo::planeta, {{"origen", 1.0f}}},
    {"mars", TipoArquetipo::planeta, {{"impulso", 0.8f}}},
    {"aries", TipoArquetipo::signo, {{"impulso", 1.0f}, {"cuerpo", 0.4f}}},
    {"c1", TipoArquetipo::casa, {{"cuerpo", 1.0f}}},
    {"sun", TipoArquetipo::signo, {{"origen", 9.0f}}},  // not the body: another kind
};

TEST(Sabana, Table) {
  struct Case {
    const char* what;
    std::vector<Arquetipo> arquetipos;
    std::vector<Colocacion> colocaciones;
    std::vector<AspectoConOrbe> aspectos;
    std::vector<std::string> ejes;
    // Cells run row by row, one per dimension, so three placements over four dimensions give
    // twelve. Each is the mean over the archetypes found for body, sign and house, times the row's
    // strength. For the sun in aries, house 1, cuerpo is (1.0 + 0.4 + 1.0) / 3 = 0.8; an archetype
    // lacking the dimension adds 0 but still counts in the divisor.
    std::vector<float> valores;
    // Strengths are relative to the strongest row. In the sun–moon case both get 1 and unaspected
    // mars gets 0, which wipes out its 0.8 in impulso. If no row has any aspect weight, all get 1
    // instead.
    std::vector<float> fuerzas;
  } cases[] = {
      {"no archetypes", {}, {{"sun", "aries", 1}}, {}, {}, {}, {}},
      {"no placements", kArquetipos, {}, {}, {"cuerpo", "impulso", "mente", "origen"}, {}, {}},
      {"no aspects: every strength 1, the plain mean",
       kArquetipos,
       {{"sun", "aries", 1}},
       {},
       {"cuerpo", "impulso", "mente", "origen"},
       {(1.0f + 0.4f + 1.0f) / 3, 1.0f / 3, 0.5f / 3, 0.0f},
       {1.0f}},
      {"aspects between bodies without a row",
       kArquetipos,
       {{"mars", "leo", 0}},
       {{"venus", "trine", "jupiter", 0.0f}},
       {"cuerpo", "impulso", "mente", "origen"},
       {0.0f, 0.8f, 0.0f, 0.0f},  // only the body's archetype: 0.8, not 0.8 / 3
       {1.0f}},
      {"sun–moon with orb 2 and mars unaspected",
       kArquetipos,
       {{"sun", "leo", 0}, {"moon", "leo", 0}, {"mars", "leo", 0}},
       {{"sun", "conjunction", "moon", 2.0f}},
       {"cuerpo", "impulso", "mente", "origen"},
       {1.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
       {1.0f, 1.0f, 0.0f}},
      {"a mean above 1 is clamped",
       {{"x", TipoArquetipo::planeta, {{"a", 1.4f}}}},
       {{"x", "", 0}},
       {},
       {"a"},
       {1.0f},
       {1.0f}},
      {"two placements of one body",
       kArquetipos,
       {{"mars", "aries", 5}, {"mars", "aries", 5}},
       {{"mars", "square", "sun", 4.0f}},
       {"cuerpo", "impulso", "mente", "origen"},
       {0.4f / 2, (0.8f + 1.0f) / 2, 0.0f, 0.0f, 0.4f / 2, (0.8f + 1.0f) / 2, 0.0f, 0.0f},
       {1.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    const Sabana s = sabana(c.arquetipos, c.colocaciones, c.aspectos);
    EXPECT_EQ(s.ejes, c.ejes) << c.what;
    // Floats are compared exactly, so the expected sums are written out as expressions; changing
    // the order or precision of the arithmetic can break them.
    EXPECT_EQ(s.valores, c.valores) << c.what;
    EXPECT_EQ(s.fuerzas, c.fuerzas) << c.what;
    // Each placement keeps its row, even a repeated body and even when there are no archetypes and
    // the strengths are empty.
    EXPECT_EQ(s.filas.size(), c.colocaciones.size()) << c.what;
  }
  // Without dimensions there are no cells, hence no strongest one and no totals, although a row
  // exists.
  const Sabana none = sabana({}, std::vector<Colocacion>{{"sun", "aries", 1}}, {});
  EXPECT_FALSE(none.pico().has_value());
  EXPECT_TRUE(none.por_dimension().empty());
  // The opposite case: dimensions without rows still give one total each, at 0.
  const Sabana empty_rows = sabana(kArquetipos, {}, {});
  ASSERT_EQ(empty_rows.por_dimension().size(), 4u);
  for (const auto& [eje, total] : empty_rows.por_dimension()) EXPECT_EQ(total, 0.0f) << eje;
}

TEST(Sabana, Strengths) {
  const std::vector<std::string> cuerpos = {"sun", "moon", "mars"};
  // The sign of the orb is ignored: 1 - 3/8 = 0.625 for either aspect. Mars gets its weight
  // although its partner x is not among the bodies.
  EXPECT_EQ(fuerzas_por_aspecto(cuerpos, std::vector<AspectoConOrbe>{{"sun", "", "moon", -3.0f}, {"mars", "", "x", 3.0f}}),
            (std::vector<float>{1.0f, 1.0f, 1.0f}));  // 0.625 each, all the greatest
  // Weights add up per body: the sun has 0.5 + 1.0 = 1.5, the moon 0.5 and mars 1.0, and all are
  // then divided by the greatest, 1.5.
  EXPECT_EQ(fuerzas_por_aspecto(cuerpos, std::vector<AspectoConOrbe>{{"sun", "", "moon", 4.0f}, {"sun", "", "mars", 0.0f}}),
            (std::vector<float>{1.0f, 0.5f / 1.5f, 1.0f / 1.5f}));
  EXPECT_EQ(fuerzas_por_aspecto(cuerpos, std::vector<AspectoConOrbe>{{"sun", "", "moon", 8.0f}}),
            (std::vector<float>{1.0f, 1.0f, 1.0f}));  // an orb of 8 weighs nothing
}

TEST(Sabana, StrongestCellPrefersTheEarlierOne) {
  Sabana s;
  s.filas = {"a", "b"};
  s.ejes = {"x", "y"};
  // Three cells tie at 0.9. The first in row order is the second cell of row a, so a later equal
  // value must not replace it.
  s.valores = {0.5f, 0.9f, 0.9f, 0.9f};
  EXPECT_EQ(s.pico()->fila, "a");
  EXPECT_EQ(s.pico()->eje, "y");
  s.valores = {0.2f};  // cells beyond the end read as 0
  EXPECT_EQ(s.pico()->valor, 0.2f);
  // Column y has no stored cell in either row, so its total is 0 rather than a read out of bounds.
  EXPECT_EQ(s.por_dimension()[1].second, 0.0f);
}

TEST(Sabana, BuiltInProfilesForTheSunInAries) {
  const auto built_in = velmor_corpus::destilar::arquetipos_destilados();
  const Sabana s = sabana(built_in, std::vector<Colocacion>{{"sun", "aries", 1}}, {});
  EXPECT_EQ(s.ejes, (std::vector<std::string>{"afecto", "cuerpo", "expansion", "impulso", "limite", "material", "mente",
                                              "origen", "publico", "transformacion", "vinculo"}));
  // No "aries" archetype: the mean is over sun and c1, and halving is exact.
  const std::vector<float> expected = {0.0f,           1.0f,          0.025700327f / 2, 0.3179101f / 2,
                                       0.0f,           0.0f,          0.25834578f / 2,  0.10569085f / 2,
                                       0.21279708f / 2, 0.012596812f / 2, 0.0f};
  // With no aspects the single row has strength 1, so the cells are the plain means of the two
  // profiles.
  EXPECT_EQ(s.valores, expected);
  ASSERT_TRUE(s.pico().has_value());
  // The row is named after the body, not its sign or house.
  EXPECT_EQ(s.pico()->fila, "sun");
  EXPECT_EQ(s.pico()->eje, "cuerpo");
  EXPECT_EQ(s.pico()->valor, 1.0f);
}

}  // namespace
