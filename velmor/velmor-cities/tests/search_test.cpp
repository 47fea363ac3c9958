// Search: folding, the three ranks, population order, own cities first.
//
// Own cities persist for the whole process (and the test binary may run all
// tests in one process), so cases look only at atlas results or at own
// cities they registered themselves.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "temp_dir.hpp"
#include "velmor_cities/cities.hpp"

namespace {

using velmor_cities::all;
using velmor_cities::City;
using velmor_cities::CityRef;
using velmor_cities::search;

bool in_atlas(const City& city) {
  const auto atlas = all();
  return &city >= atlas.data() && &city < atlas.data() + atlas.size();
}

std::vector<std::string> atlas_labels(const std::vector<CityRef>& found) {
  std::vector<std::string> labels;
  for (const City& c : found) {
    if (in_atlas(c)) labels.push_back(c.label());
  }
  return labels;
}

struct SearchCase {
  const char* query;
  std::size_t limit;
  std::vector<std::string> expected;
  const char* why;
};

TEST(Search, RanksExactThenPrefixThenSubstringInPopulationOrder) {
  // Expected lists: the atlas rows ranked independently with Python
  // (unicodedata NFD for the folded letters), atlas order within a rank.
  const SearchCase cases[] = {
      {"bogota", 8, {"Bogotá, CO"}, "1: accent-insensitive, rank 0"},
      {"sao", 2, {"São Paulo, BR", "São Luís, BR"}, "2: rank 1, most populous first"},
      {"paulo", 3, {"Paulo Afonso, BR", "Paulo Ramos, BR", "São Paulo, BR"}, "3: rank 1 before rank 2"},
      {"lima", 8,
       {"Lima, PE", "Lima, US", "Limassol, CY", "Limão, BR", "Limay, PH", "Limache, CL", "Limay, FR",
        "Lima Duarte, BR"},
       "4: exact, then prefix, population order within each"},
      {"urumqi", 8, {}, "5: capital Ü does not fold"},
      {"Ürümqi", 8, {"Ürümqi, CN"}, "6: the query as written hits rank 0"},
      {"STRASSE", 2, {"Landstraße, AT", "Neustadt an der Weinstraße, DE"}, "7: ß and SS fold alike"},
      {"straße", 3, {"Landstraße, AT", "Neustadt an der Weinstraße, DE", "Heppenheim an der Bergstrasse, DE"},
       "8: and match ss"},
      {" york", 2, {"New York City, US", "East New York, US"}, "9: a leading space is kept"},
      {"new york", 2, {"New York City, US", "East New York, US"}, "10: prefix with a space"},
      {"KZ", 8, {}, "11: names only, never the country (KZ has cities, no name has kz)"},
      {"asia/shanghai", 8, {}, "12: nor the zone"},
      {"lima", 0, {}, "13: limit 0"},
      {"zzzz", 8, {}, "14: no match"},
  };
  for (const SearchCase& c : cases) {
    // Own cities from other tests may lead; the limit leaves room for them.
    auto got = atlas_labels(search(c.query, c.limit == 0 ? 0 : c.limit + velmor_cities::propias()));
    got.resize(std::min(got.size(), c.limit));
    EXPECT_EQ(got, c.expected) << c.why << " (query \"" << c.query << "\")";
  }
}

TEST(Search, OwnLimaComesBeforeTheAtlasLima) {
  TempDir dir;
  const auto own = velmor_cities::agregar_propia(dir / "velmor-cities.tsv",
                                                 {"Lima", "PE", "America/Lima", -12.0464, -77.0428});
  ASSERT_TRUE(own.has_value());
  const auto found = search("lima", 100);
  ASSERT_FALSE(found.empty());
  // Own cities named Lima lead (rank 0, own first), this one among them, then
  // the atlas's Lima, PE.
  std::size_t i = 0;
  bool saw_ours = false;
  while (i < found.size() && !in_atlas(found[i])) {
    EXPECT_EQ(found[i].get().name, "Lima");
    saw_ours = saw_ours || &found[i].get() == &own->get();
    ++i;
  }
  EXPECT_TRUE(saw_ours);
  ASSERT_LT(i, found.size());
  EXPECT_EQ(found[i].get().label(), "Lima, PE");
}

TEST(Search, EmptyQueryGivesOwnCitiesThenTheMostPopulous) {
  TempDir dir;
  ASSERT_TRUE(velmor_cities::agregar_propia(dir / "c.tsv", {"Casa", "PE", "America/Lima", -12, -77}).has_value());
  const std::size_t own = velmor_cities::propias();
  ASSERT_GE(own, 1u);
  const auto found = search("", own + 3);
  ASSERT_EQ(found.size(), own + 3);
  for (std::size_t i = 0; i < own; ++i) EXPECT_FALSE(in_atlas(found[i])) << i;
  EXPECT_EQ(found[own - 1].get().name, "Casa");  // the latest registration is last
  EXPECT_EQ(found[own].get().label(), "Shanghai, CN");
  EXPECT_EQ(found[own + 1].get().label(), "Beijing, CN");
  EXPECT_EQ(found[own + 2].get().label(), "Shenzhen, CN");
  EXPECT_EQ(search("", 3).size(), 3u);
  EXPECT_TRUE(search("", 0).empty());
}

}  // namespace
