#include <gtest/gtest.h>

#include "kirvan_geo_core/busqueda.hpp"

namespace {

namespace busqueda = kirvan_geo_core::busqueda;
using kirvan_geo_core::tipos::MapData;
using Ids = std::vector<std::size_t>;

MapData named(std::initializer_list<const char*> names) {
  MapData m;
  for (const char* n : names) m.features.push_back({{}, {}, n});
  return m;
}

TEST(PlaceSearch, ScoresAndOrder) {
  const MapData m = named({"Perú", "Peruibe", "San Pedro de Lloc"});
  EXPECT_EQ(busqueda::match_score("Perú", "peru"), 3u);
  EXPECT_EQ(busqueda::match_score("Peruibe", "peru"), 2u);
  EXPECT_EQ(busqueda::match_score("San Pedro de Lloc", "peru"), 0u);
  EXPECT_EQ(busqueda::search(m, "PERÚ", 10), (Ids{0, 1}));
  EXPECT_EQ(busqueda::search(m, "ru", 10), (Ids{0, 1}));
  EXPECT_EQ(busqueda::match_score("Perú", "ru"), 1u);
  EXPECT_EQ(busqueda::search(m, " \t ", 10), Ids{});
  EXPECT_EQ(busqueda::search(m, "pe", 1), (Ids{0}));
  EXPECT_EQ(busqueda::search(m, "pe", 0), Ids{});
  EXPECT_EQ(busqueda::search(m, "  lloc ", 10), (Ids{2}));
}

TEST(PlaceSearch, PropertyEqualBeatsNameContaining) {
  // The second scores 3 (its value equals the query) over its name's 2, so it
  // comes before the first, whose name only contains the query (2).
  MapData m = named({"La Lima", "Gran Lima"});
  m.features[1].fields = {{"ciudad", "LIMA"}};
  EXPECT_EQ(busqueda::search(m, "lima", 10), (Ids{1, 0}));
}

TEST(PlaceSearch, FoldTable) {
  EXPECT_EQ(busqueda::fold("àáâãä ç èéêë ìíîï ñ òóôõö ùúûü"), "aaaaa c eeee iiii n ooooo uuuu");
  EXPECT_EQ(busqueda::fold("å æ ð ø ÷ ý ÿ ß"), "å æ ð ø ÷ ý ÿ ß");
  EXPECT_EQ(busqueda::fold("ÀÉ"), "ÀÉ");  // upper case is lowered before folding, not by it
  EXPECT_EQ(busqueda::match_score("ÀRBOL", "arbol"), 3u);
  EXPECT_EQ(busqueda::fold("\xC3"), "\xC3");  // a cut character stays as it is
}

}  // namespace
