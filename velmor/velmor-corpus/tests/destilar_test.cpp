// Dominant axis, peak, trust and composition of archetype profiles.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "velmor_corpus/destilar.hpp"

namespace {

using velmor_corpus::Perfil;
using namespace velmor_corpus::destilar;

// NaN appears only in input profiles. It compares unequal even to itself, so a NaN in an expected
// Perfil could never match under ==.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct AxisCase {
  const char* what;
  Perfil perfil;
  // Empty when no axis leads by enough. The function can still report a peak then, so the two
  // expectations are set independently.
  std::optional<std::string> dominante;
  bool picudo;
};

TEST(Perfiles, DominantAxisAndPeak) {
  const AxisCase cases[] = {
      {"empty", {}, std::nullopt, false},
      {"lone axis at 0.25", {{"mente", 0.25f}}, "mente", true},
      {"lone axis at 0.2", {{"mente", 0.2f}}, std::nullopt, true},
      {"lone negative axis", {{"mente", -0.5f}}, std::nullopt, false},
      {"margin exactly 0.25", {{"cuerpo", 1.0f}, {"mente", 0.75f}}, "cuerpo", true},
      {"margin 0.2", {{"cuerpo", 1.0f}, {"mente", 0.8f}}, std::nullopt, true},
      {"two at 1.0", {{"cuerpo", 1.0f}, {"mente", 1.0f}}, std::nullopt, true},
      {"strongest not first by name", {{"afecto", 0.3f}, {"vinculo", 1.0f}}, "vinculo", true},
      {"three reach half", {{"a", 1.0f}, {"b", 0.5f}, {"c", 0.5f}}, "a", false},
      {"third just below half", {{"a", 1.0f}, {"b", 0.5f}, {"c", 0.49f}}, "a", true},
      {"all zero or negative: a lead, no peak", {{"a", 0.0f}, {"b", -1.0f}}, "a", false},
      {"NaN second: no margin", {{"a", 1.0f}, {"b", kNaN}}, std::nullopt, true},
      {"NaN ignored by the peak", {{"a", kNaN}, {"b", 1.0f}, {"c", 0.6f}}, std::nullopt, true},
  };
  for (const AxisCase& c : cases) {
    const auto eje = eje_dominante(c.perfil);
    // The result is copied into an owning string so that both sides have the same optional type,
    // and an empty result compares as such without being dereferenced.
    EXPECT_EQ(eje ? std::optional<std::string>(*eje) : std::nullopt, c.dominante) << c.what;
    EXPECT_EQ(picudo(c.perfil), c.picudo) << c.what;
    // Trust needs both properties, so the expectation is derived from the other two columns. A
    // lone 0.2 is peaked without a dominant axis, and 1.0, 0.5, 0.5 has a dominant axis without a
    // peak; neither is trusted.
    EXPECT_EQ(confiable(c.perfil), c.dominante.has_value() && c.picudo) << c.what;
  }
  // The axis returned is the profile's own key.
  const Perfil p = {{"origen", 1.0f}};
  // Comparing addresses rather than text proves that nothing was copied. The result therefore
  // borrows from the profile and must not outlive it, which is why p is a named local here.
  EXPECT_EQ(eje_dominante(p)->data(), p.begin()->first.data());
}

// The built-in profiles, in the order arquetipos_destilados gives them, with
// every weight compared to the f32 of the table's decimal (the compiler's
// correctly rounded literal): each is trustworthy with the dominant axis
// listed beside it.
TEST(Perfiles, BuiltInProfilesAreTrustworthy) {
  // The closest call among these rows is c12: 1.0 against 0.67977554 leaves a margin of about
  // 0.32, and only those two axes reach half of the maximum.
  struct Row {
    const char* nombre;
    Perfil perfil;
    const char* dominante;
  } rows[] = {
      {"c1", {{"cuerpo", 1.0f}}, "cuerpo"},
      {"c10", {{"publico", 1.0f}}, "publico"},
      {"c11", {{"vinculo", 0.31726852f}, {"limite", 0.17921989f}, {"publico", 1.0f}}, "publico"},
      {"c12",
       {{"material", 0.3110226f}, {"vinculo", 0.14092952f}, {"transformacion", 1.0f}, {"origen", 0.67977554f}},
       "transformacion"},
      {"c2", {{"material", 1.0f}}, "material"},
      {"c3", {{"vinculo", 0.16826563f}, {"mente", 1.0f}}, "mente"},
      {"c4", {{"origen", 1.0f}}, "origen"},
      {"c5", {{"vinculo", 0.26313275f}, {"afecto", 1.0f}}, "afecto"},
      {"c6", {{"cuerpo", 1.0f}, {"limite", 0.57229125f}, {"publico", 0.03198179f}}, "cuerpo"},
      {"c7", {{"vinculo", 1.0f}}, "vinculo"},
      {"c8", {{"transformacion", 1.0f}}, "transformacion"},
      {"c9", {{"expansion", 1.0f}}, "expansion"},
      {"mars",
       {{"vinculo", 0.09226819f}, {"limite", 0.079188354f}, {"afecto", 0.27312005f}, {"impulso", 1.0f}},
       "impulso"},
      {"mercury", {{"mente", 1.0f}, {"transformacion", 0.017391775f}}, "mente"},
      {"moon",
       {{"vinculo", 0.14833558f},
        {"cuerpo", 0.06888626f},
        {"mente", 0.32213277f},
        {"limite", 0.23535125f},
        {"expansion", 0.16177522f},
        {"transformacion", 0.11572202f},
        {"origen", 1.0f},
        {"afecto", 0.62584543f},
        {"impulso", 0.09178455f}},
       "origen"},
      {"sun",
       {{"cuerpo", 1.0f},
        {"mente", 0.25834578f},
        {"expansion", 0.025700327f},
        {"transformacion", 0.012596812f},
        {"origen", 0.10569085f},
        {"publico", 0.21279708f},
        {"impulso", 0.3179101f}},
       "cuerpo"},
      {"uranus",
       {{"mente", 0.6455744f}, {"transformacion", 1.0f}, {"afecto", 0.062109705f}, {"impulso", 0.36322632f}},
       "transformacion"},
      {"venus",
       {{"material", 0.06833276f},
        {"vinculo", 0.10418712f},
        {"mente", 0.010376846f},
        {"limite", 0.041544955f},
        {"origen", 0.12572457f},
        {"afecto", 1.0f}},
       "afecto"},
      {"jupiter", {{"material", 0.3f}, {"expansion", 1.0f}, {"publico", 0.35f}}, "expansion"},
      {"saturn", {{"cuerpo", 0.3f}, {"limite", 1.0f}, {"publico", 0.25f}}, "limite"},
      {"neptune", {{"expansion", 0.3f}, {"transformacion", 1.0f}, {"afecto", 0.4f}}, "transformacion"},
      {"pluto", {{"limite", 0.35f}, {"transformacion", 1.0f}}, "transformacion"},
  };
  const std::vector<velmor_corpus::Arquetipo> built_in = velmor_corpus::destilar::arquetipos_destilados();
  // Fatal on purpose: the loop indexes rows by the position in built_in, and a longer list would
  // read past the array.
  ASSERT_EQ(built_in.size(), std::size(rows));
  for (std::size_t i = 0; i < built_in.size(); ++i) {
    const Row& r = rows[i];
    EXPECT_EQ(built_in[i].nombre, r.nombre);
    // The kind depends on position alone: the first 12 rows are houses, in text order (c1, c10,
    // c11, c12, c2), and the rest are planets. Adding a house means moving this bound.
    EXPECT_EQ(built_in[i].tipo, i < 12 ? velmor_corpus::TipoArquetipo::casa : velmor_corpus::TipoArquetipo::planeta);
    EXPECT_EQ(built_in[i].perfil, r.perfil) << r.nombre;
    // Must stop the test on failure, because the next line dereferences the optional.
    ASSERT_TRUE(eje_dominante(built_in[i].perfil).has_value()) << r.nombre;
    EXPECT_EQ(*eje_dominante(built_in[i].perfil), r.dominante) << r.nombre;
    EXPECT_TRUE(confiable(built_in[i].perfil)) << r.nombre;
  }
}

// The joining rule over substitute documents.
TEST(Perfiles, HandWrittenRecordsJoinTheDistilledOnes) {
  using velmor_corpus::destilar::arquetipos_destilados_de;
  const char* destilado = R"((arquetipos: [(nombre: "mars", tipo: planeta, perfil: {"impulso": 1.0})]))";
  // Only the name decides whether a record is a duplicate, not its kind. The first saturn leads by
  // just 0.1 and fails, which leaves the name free for the second, leading by 0.7. When the
  // distilled document is unreadable, mars is no longer taken, so the signo record enters and the
  // count is still two.
  const char* propio = R"(
    // a name already present, under another kind: dropped
    (arquetipos: [(nombre: "mars", tipo: signo, perfil: {"limite": 1.0}),
      (nombre: "saturn", tipo: planeta, perfil: {"limite": 1.0, "cuerpo": 0.9}),   // no margin: dropped
      (nombre: "saturn", tipo: planeta, perfil: {"limite": 1.0, "cuerpo": 0.3}),   // the first that passes
      (nombre: "saturn", tipo: planeta, perfil: {"publico": 1.0}),                 // its name is in: dropped
    ]))";
  const auto lista = arquetipos_destilados_de(destilado, propio);
  ASSERT_EQ(lista.size(), 2u);
  EXPECT_EQ(lista[0].nombre, "mars");
  EXPECT_EQ(lista[0].tipo, velmor_corpus::TipoArquetipo::planeta);
  EXPECT_EQ(lista[1].nombre, "saturn");
  // This weight tells which saturn record got in: the rejected one has 0.9 and the last has no
  // such axis.
  EXPECT_EQ(lista[1].perfil.at("cuerpo"), 0.3f);
  // An unreadable first document still lets the second through; an
  // unreadable second adds nothing.
  EXPECT_EQ(arquetipos_destilados_de("(arquetipos: [", propio).size(), 2u);
  EXPECT_EQ(arquetipos_destilados_de(destilado, "Otro(arquetipos: [])").size(), 1u);
  EXPECT_EQ(arquetipos_destilados_de(R"((arquetipos: [], nota: [1, 2]))", "").size(), 0u);
}

// Composition adds the profiles axis by axis and divides by the largest sum. For example, cuerpo 1
// + 1 and mente 0 + 1 give 2 and 1, hence 1.0 and 0.5. Without a positive sum there is nothing to
// scale by, and the result is empty.
TEST(Perfiles, Composition) {
  const Perfil cuerpo = {{"cuerpo", 1.0f}};
  const Perfil cuerpo_mente = {{"cuerpo", 1.0f}, {"mente", 1.0f}};
  const Perfil negativo = {{"cuerpo", 1.0f}, {"mente", -0.5f}};
  const Perfil solo_negativo = {{"cuerpo", -1.0f}};
  const Perfil escalar = {{"afecto", 2.0f}, {"mente", 0.5f}};
  const Perfil vacio = {};
  struct Case {
    const char* what;
    // Pointers let one profile be listed several times without copies; the locals above have to
    // stay alive while the cases run.
    std::vector<const Perfil*> perfiles;
    Perfil esperado;
  } cases[] = {
      {"none", {}, {}},
      {"only empty", {&vacio, &vacio}, {}},
      {"one, scaled to its maximum", {&escalar}, {{"afecto", 1.0f}, {"mente", 0.25f}}},
      {"sums over the maximum", {&cuerpo, &cuerpo_mente}, {{"cuerpo", 1.0f}, {"mente", 0.5f}}},
      {"a profile given twice counts twice", {&cuerpo, &cuerpo, &cuerpo_mente}, {{"cuerpo", 1.0f}, {"mente", 1.0f / 3.0f}}},
      {"negative axes kept", {&negativo}, {{"cuerpo", 1.0f}, {"mente", -0.5f}}},
      {"no positive sum", {&solo_negativo}, {}},
      {"a sum of zero is kept", {&negativo, &solo_negativo, &cuerpo}, {{"cuerpo", 1.0f}, {"mente", -0.5f}}},
  };
  // Weights are compared exactly. In the last case cuerpo runs through 1, 0 and back to 1, so an
  // axis whose running sum touches zero must not be lost.
  for (const Case& c : cases) EXPECT_EQ(componer(c.perfiles), c.esperado) << c.what;

  // Checked outside the table because a NaN weight would make the map comparison fail. Had the NaN
  // become the divisor, b would be NaN too instead of 1.0.
  const Perfil con_nan = {{"a", kNaN}, {"b", 1.0f}};
  const Perfil compuesto = componer(std::vector<const Perfil*>{&con_nan});
  EXPECT_EQ(compuesto.at("b"), 1.0f);  // the maximum ignores NaN
  EXPECT_TRUE(std::isnan(compuesto.at("a")));
}

}  // namespace
