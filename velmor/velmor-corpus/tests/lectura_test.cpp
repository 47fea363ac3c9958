// Reading the corpus: passages by key, a chart's keys and their domains, and
// neighbouring evidence.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmor_corpus/lectura.hpp"

namespace {

using velmor_corpus::AspectoEnCarta;
using velmor_corpus::Colocacion;
using velmor_corpus::CombinacionId;
using velmor_corpus::Corpus;
using velmor_corpus::Dominio;
using velmor_corpus::Pasaje;
using K = CombinacionId;

// Every passage gets the same source "f" and leaves its last two fields empty, so these tests can
// tell passages apart only by key, text or address.
Pasaje pasaje_lectura(CombinacionId key, std::string texto = "t") { return {std::move(key), std::move(texto), "f", {}, std::nullopt}; }

// Renders keys through display, keeping order and repeats, so that a failed comparison prints
// readable keys and a duplicate still counts.
std::vector<std::string> written(const std::vector<CombinacionId>& keys) {
  std::vector<std::string> out;
  for (const auto& k : keys) out.push_back(display(k));
  return out;
}

TEST(Lectura, KeysOfAChart) {
  using velmor_corpus::combinaciones_de_carta;
  const std::vector<std::string> houses = {"@c1", "@c2", "@c3", "@c4", "@c5", "@c6",
                                           "@c7", "@c8", "@c9", "@c10", "@c11", "@c12"};
  // With no placements and no aspects the twelve house keys are still produced, in order from 1 to
  // 12.
  EXPECT_EQ(written(combinaciones_de_carta({}, {})), houses);

  // The same body and sign twice, the second time in house 0, to show that neither the repeat nor
  // the zero is filtered out.
  const std::vector<Colocacion> mars = {{"mars", "virgo", 6}, {"mars", "virgo", 0}};
  const std::vector<AspectoEnCarta> aspect = {{"saturn", "square", "mars"}};
  const auto keys = combinaciones_de_carta(mars, aspect);
  // Twelve houses, two keys for each of the two placements (sign, then house) and one for the
  // aspect: 12 + 4 + 1 = 17. It is an ASSERT because the tail below is cut at begin() + 12.
  ASSERT_EQ(keys.size(), 12u + 2 * 2 + 1);
  const std::vector<std::string> all = written(keys);
  const std::vector<std::string> tail(all.begin() + 12, all.end());
  // Repeats stay: mars·virgo appears once per placement, and house 0 still yields mars@c0. The
  // aspect went in as saturn square mars and comes out with its ends swapped.
  EXPECT_EQ(tail, (std::vector<std::string>{"mars·virgo", "mars@c6", "mars·virgo", "mars@c0", "mars square saturn"}));
  // The swap is in the key itself and not just in its displayed text, so lookups by key see the
  // same order of ends.
  EXPECT_EQ(std::get<K::Aspecto>(keys.back().value).extremo_a, "mars");
}

TEST(Lectura, PassagesOfKeys) {
  Corpus c;
  // Passages "a" and "c" share a key with "b" between them, so a lookup has to gather passages
  // that are not adjacent.
  c.pasajes = {pasaje_lectura(K::planeta_signo("mars", "virgo"), "a"), pasaje_lectura({K::Casa{6}}, "b"),
               pasaje_lectura(K::planeta_signo("mars", "virgo"), "c")};
  const std::vector<CombinacionId> keys = {K::planeta_signo("mars", "virgo"), {K::Casa{7}},
                                           K::planeta_signo("mars", "virgo")};
  const auto read = c.interpretar(keys);
  ASSERT_EQ(read.size(), 4u);  // the key twice gives its passages twice
  // Addresses are compared, not texts: the result points into c.pasajes, so the corpus must
  // outlive it and the vector must not be reallocated while it is in use. Passages under one key
  // keep corpus order, here index 0 and then 2.
  EXPECT_EQ(read[0], &c.pasajes[0]);
  EXPECT_EQ(read[1], &c.pasajes[2]);
  EXPECT_EQ(read[2], &c.pasajes[0]);
  EXPECT_TRUE(c.interpretar({}).empty());
  // A gap is a key with no passage at all. Of the three keys only house 7 qualifies, as the corpus
  // covers house 6 but not 7.
  EXPECT_EQ(written(c.huecos(keys)), std::vector<std::string>{"@c7"});
  // An empty corpus makes every key a gap, and mars·virgo is listed twice because gaps keep the
  // order and repeats of the input.
  EXPECT_EQ(written(Corpus{}.huecos(keys)), written(keys));
}

TEST(Lectura, BodiesOfEveryVariant) {
  using velmor_corpus::combinacion_usa_planeta;
  // Keys with two ends are tried with mars at either end where the table has both, so checking
  // only the first end would fail, for instance on sun–mars contacts. The last row is a key
  // without mars whose sign and house are partly unset.
  struct Case {
    CombinacionId key;
    bool mars;
  } cases[] = {
      {K::planeta_signo("mars", "virgo"), true}, {{K::PlanetaCasa{"mars", 6}}, true},
      {{K::Casa{6}}, false},                     {{K::Planeta{"mars"}}, true},
      {K::aspecto("venus", "trine", "mars"), true},
      {K::direccion_gr("mars", true, "sun"), true},
      {K::direccion_gr("sun", false, "moon"), false},
      {{K::ContactoGr{"sun", "mars"}}, true},
      {K::vector("sun", 90, "mars"), true},
      {K::vector("mars", 90, "sun"), true},
      {{K::Ascensional{"mars", "leo", std::nullopt}}, true},
      {{K::Ascensional{"leo", std::nullopt, 5}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(combinacion_usa_planeta(c.key, "mars"), c.mars) << display(c.key);
}

TEST(Lectura, KeysByDomain) {
  using velmor_corpus::rebanar_por_dominio;
  // One key per case, with the placements supplying the houses of its bodies. A house written in
  // the key takes precedence: mars@c6 is social although mars is placed in house 1, which is
  // vital. A body that is unplaced or in house 0 contributes no domain.
  struct Case {
    const char* what;
    std::vector<Colocacion> colocaciones;
    CombinacionId key;
    std::vector<Dominio> dominios;
  } cases[] = {
      {"mars@c6 by its own house", {{"mars", "virgo", 1}}, {K::PlanetaCasa{"mars", 6}}, {Dominio::social}},
      {"mars·virgo by mars's house", {{"mars", "virgo", 4}}, K::planeta_signo("mars", "virgo"), {Dominio::psiquico}},
      {"mars·virgo without mars", {}, K::planeta_signo("mars", "virgo"), {}},
      {"mars·virgo with mars in house 0", {{"mars", "virgo", 0}}, K::planeta_signo("mars", "virgo"), {}},
      {"the last placement wins", {{"mars", "virgo", 4}, {"mars", "virgo", 5}}, {K::Planeta{"mars"}}, {Dominio::vital}},
      {"ends in houses 1 and 5", {{"mars", "", 1}, {"sun", "", 5}}, K::aspecto("mars", "trine", "sun"), {Dominio::vital}},
      {"ends in houses 1 and 4", {{"mars", "", 1}, {"sun", "", 4}}, K::aspecto("mars", "square", "sun"),
       {Dominio::vital, Dominio::psiquico}},
      {"an unplaced first end", {{"sun", "", 10}}, K::aspecto("mars", "square", "sun"), {Dominio::social}},
      {"a direction's two ends", {{"mars", "", 2}, {"sun", "", 8}}, K::direccion_gr("mars", true, "sun"),
       {Dominio::social, Dominio::psiquico}},
      {"ascensional with house 4", {{"mars", "", 1}}, {K::Ascensional{"mars", std::nullopt, 4}}, {Dominio::psiquico}},
      {"ascensional with leo", {{"mars", "", 9}}, {K::Ascensional{"mars", "leo", std::nullopt}}, {Dominio::vital}},
  };
  for (const Case& c : cases) {
    const auto slices = rebanar_por_dominio(c.colocaciones, std::vector<CombinacionId>{c.key});
    std::vector<Dominio> got;
    // A slice must hold the key exactly once. With ends in houses 1 and 5, both vital, there is
    // one slice with one key; with houses 1 and 4 there are two slices, each holding the same key.
    for (const auto& [d, keys] : slices) {
      ASSERT_EQ(keys.size(), 1u) << c.what;
      got.push_back(d);
    }
    EXPECT_EQ(got, c.dominios) << c.what;
  }
  // Unlike the slices above, which are absent when no key falls in them, the passages by domain
  // have all three entries even for an empty corpus. The at() calls below depend on that.
  const auto empty = Corpus{}.interpretar_por_dominio(std::vector<Colocacion>{{"mars", "virgo", 6}}, {});
  ASSERT_EQ(empty.size(), 3u);
  for (const auto& [d, pasajes] : empty) EXPECT_TRUE(pasajes.empty());

  Corpus c;
  c.pasajes = {pasaje_lectura({K::Casa{1}}), pasaje_lectura(K::aspecto("mars", "square", "sun"))};
  // The chart gives sun square mars while the passage is stored under mars square sun, and they
  // still meet. Mars in house 1 puts the passage in vital and the sun in house 4 puts it in
  // psiquico, so it is read twice.
  const auto read = c.interpretar_por_dominio(std::vector<Colocacion>{{"mars", "aries", 1}, {"sun", "cancer", 4}},
                                              std::vector<AspectoEnCarta>{{"sun", "square", "mars"}});
  EXPECT_EQ(read.at(Dominio::vital), (std::vector<const Pasaje*>{&c.pasajes[0], &c.pasajes[1]}));
  EXPECT_TRUE(read.at(Dominio::social).empty());
  EXPECT_EQ(read.at(Dominio::psiquico), std::vector<const Pasaje*>{&c.pasajes[1]});
}

// The labels and passage texts of each group.
std::vector<std::pair<std::string, std::vector<std::string>>> groups(const Corpus& c, const CombinacionId& key) {
  std::vector<std::pair<std::string, std::vector<std::string>>> out;
  // Groups are copied in the order returned, with no merging of equal labels, so the expectations
  // below also fix order and repetition.
  for (const auto& e : c.evidencia_relacionada(key)) {
    std::vector<std::string> texts;
    for (const Pasaje* p : e.pasajes) texts.push_back(p->texto);
    out.emplace_back(e.etiqueta, texts);
  }
  return out;
}

using Groups = std::vector<std::pair<std::string, std::vector<std::string>>>;

TEST(Evidencia, NeighboursOfAGap) {
  Corpus c;
  c.pasajes = {pasaje_lectura({K::PlanetaCasa{"mars", 6}}, "marte en la sexta"), pasaje_lectura(K::planeta_signo("venus", "virgo"), "venus en virgo")};
  // The whole run of groups is expected twice over, planeta then signo and again, so dropping or
  // regrouping the repeats fails here.
  EXPECT_EQ(groups(c, K::planeta_signo("mars", "virgo")),
            (Groups{{"planeta mars", {"marte en la sexta"}}, {"signo virgo", {"venus en virgo"}},
                    {"planeta mars", {"marte en la sexta"}}, {"signo virgo", {"venus en virgo"}}}));
  EXPECT_TRUE(groups(c, {K::PlanetaCasa{"mars", 6}}).empty());  // a key with passages of its own
  // With nothing to show there are no groups at all, rather than labelled groups with empty lists.
  EXPECT_TRUE(groups(Corpus{}, K::planeta_signo("mars", "virgo")).empty());
  EXPECT_EQ(groups(c, {K::Planeta{"venus"}}), (Groups{{"planeta venus", {"venus en virgo"}}, {"planeta venus", {"venus en virgo"}}}));
  // A Casa key's own passages are excluded by the gap rule; its PlanetaCasa neighbours are found.
  EXPECT_EQ(groups(c, {K::Casa{6}}), (Groups{{"casa 6", {"marte en la sexta"}}, {"casa 6", {"marte en la sexta"}}}));
}

TEST(Evidencia, VectorsDirectionsAndAscensional) {
  Corpus c;
  // The bodies of the vector queries, jupiter and saturn, occur in no passage, so a match there
  // can come only from the angle. The direction queries likewise separate the flag from the order
  // of the ends.
  c.pasajes = {pasaje_lectura(K::vector("mars", 0, "sun"), "v0"),        pasaje_lectura(K::vector("moon", 180, "venus"), "v180"),
               pasaje_lectura(K::vector("moon", 90, "venus"), "v90"),     pasaje_lectura(K::vector("moon", 45, "venus"), "v45"),
               pasaje_lectura(K::direccion_gr("mars", true, "sun"), "d>"), pasaje_lectura(K::direccion_gr("mars", false, "sun"), "d<"),
               pasaje_lectura(K::direccion_gr("sun", true, "mars"), "s>"),  pasaje_lectura({K::Ascensional{"moon", "leo", std::nullopt}}, "a")};
  // at(0) throws when there is no group, which fails the test instead of reading past the end.
  const auto first = [&](const CombinacionId& key) { return groups(c, key).at(0); };
  EXPECT_EQ(first(K::vector("jupiter", 180, "saturn")),
            (std::pair<std::string, std::vector<std::string>>{"vectores externalizables (0 y 180)", {"v0", "v180"}}));
  EXPECT_EQ(first(K::vector("jupiter", 90, "saturn")),
            (std::pair<std::string, std::vector<std::string>>{"vectores de vida interior", {"v90", "v45"}}));
  // Only the flag is matched, since no passage shares a body with the key: "d<" is the one
  // direction stored with false.
  EXPECT_EQ(first(K::direccion_gr("jupiter", false, "saturn")),
            (std::pair<std::string, std::vector<std::string>>{"dirección GR conversa", {"d<"}}));
  // Both flags count but the order of the ends matters, so "s>", which runs from sun to mars, is
  // left out.
  EXPECT_EQ(first({K::ContactoGr{"mars", "sun"}}),
            (std::pair<std::string, std::vector<std::string>>{"las dos mitades de mars\u2192sun", {"d>", "d<"}}));
  // Three vector passages name the moon too, yet this group holds only the ascensional one.
  EXPECT_EQ(groups(c, {K::Ascensional{"moon", std::nullopt, std::nullopt}}),
            (Groups{{"planeta moon (ascensional)", {"a"}}, {"planeta moon (ascensional)", {"a"}}}));
  // No ascensional passage has the sun or house 3, so the sign alone produces a group.
  EXPECT_EQ(groups(c, {K::Ascensional{"sun", "leo", 3}}),
            (Groups{{"signo ascensional leo", {"a"}}, {"signo ascensional leo", {"a"}}}));
}

}  // namespace
