/*
 * Feeds damaged and oversized GeoJSON to the reader and checks that it either returns a
 * well-formed map or fails with a position in the text. Valid seed documents are mutated by a
 * seeded generator, and each document that still reads goes through the shared map invariants.
 * Separate cases cover nesting depth and a document with far more vertices than the budget.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "kirvan_geo_core/parsers.hpp"
#include "map_invariants.hpp"

namespace {

// Between them the seeds hold every geometry type, nested collections, several name keys, an empty
// polygon, a huge number and a coordinate of the wrong type, so small edits reach many branches of
// the reader.
const char* const kSeeds[] = {
    R"({"type":"FeatureCollection","features":[
      {"type":"Feature","properties":{"name":"A","n":1,"f":-2.5e3,"b":false,"z":null,"a":[1],"o":{"k":"v"}},
       "geometry":{"type":"Point","coordinates":[1,2,3]}},
      {"type":"Feature","properties":{"título":"B"},"geometry":{"type":"MultiPoint","coordinates":[[0,0],[1,1]]}},
      {"type":"Feature","properties":null,"geometry":{"type":"LineString","coordinates":[[0,0],[1,1],[2,0]]}},
      {"type":"Feature","properties":{"Name":"C"},"geometry":{"type":"MultiLineString","coordinates":[[[0,0],[1,1]],[[2,2],[3,3]]]}},
      {"type":"Feature","properties":{"NAME":"D"},"geometry":{"type":"Polygon","coordinates":[[[0,0],[4,0],[4,4],[0,0]],[[1,1],[2,1],[2,2]]]}},
      {"type":"Feature","properties":{"label":"E"},"geometry":{"type":"MultiPolygon","coordinates":[[[[0,0],[1,0],[1,1]]],[]]}},
      {"type":"Feature","properties":{"nombre":"F"},"geometry":{"type":"GeometryCollection","geometries":[
        {"type":"GeometryCollection","geometries":[{"type":"Point","coordinates":[5,5]}]},
        {"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[6,6]}}]}}]})",
    R"({"type":"GeometryCollection","geometries":[{"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1],[0,1]]]},
      {"type":"LineString","coordinates":[[0,0],[1e308,1],["x",2]]}]})",
};

// Deletes, duplicates, swaps or replaces bytes with JSON punctuation.
std::string mutate(std::string s, std::mt19937& rng) {
  // The last two bytes form one UTF-8 character. Written singly, they also produce broken
  // sequences.
  static constexpr char kBytes[] = "[]{},:\"0123456789-.eE ntfal\\\xC3\xA9";
  const int edits = 1 + static_cast<int>(rng() % 6);
  // Erasing can empty the text, and the remainder by its size below would then divide by zero.
  for (int e = 0; e < edits && !s.empty(); ++e) {
    const std::size_t at = rng() % s.size();
    switch (rng() % 4) {
      // erase stops at the end of the string, so a count that runs past it is harmless.
      case 0: s.erase(at, 1 + rng() % 8); break;
      case 1: s.insert(at, s.substr(rng() % s.size(), 1 + rng() % 40)); break;
      case 2: std::swap(s[at], s[rng() % s.size()]); break;
      // The -1 leaves out the terminating null of the literal.
      default: s[at] = kBytes[rng() % (sizeof kBytes - 1)]; break;
    }
  }
  return s;
}

TEST(GeoJsonFuzz, MutatedDocumentsReadOrFailWithAPlace) {
  // A fixed seed lets a failing document be produced again by a rerun.
  std::mt19937 rng(20261217);
  int read = 0;
  for (int i = 0; i < 4000; ++i) {
    const std::string doc = mutate(kSeeds[i % 2], rng);
    // Seeds alternate by 2 and budgets by 3, so both seeds meet the small budget: i = 0 uses the
    // first seed, i = 3 the second.
    const std::size_t budget = i % 3 == 0 ? 7 : 200'000;
    auto r = kirvan_geo_core::parsers::parse_into(doc, budget);
    if (!r) {
      EXPECT_NE(r.error().find(" at line "), std::string::npos) << r.error();
      EXPECT_NE(r.error().find(" column "), std::string::npos) << r.error();
      continue;
    }
    ++read;
    map_invariants::expect_kept(r->map, budget);
  }
  // Without this floor the loop could pass with every document rejected and no map checked.
  EXPECT_GT(read, 200);  // the mutations leave enough readable documents
}

TEST(GeoJsonFuzz, DepthAndSize) {
  // Too much nesting has to end as an ordinary error with a position, not as exhausted stack.
  auto deep = kirvan_geo_core::parsers::parse_into(
      R"({"type":"GeometryCollection","geometries":)" + std::string(129, '[') + std::string(129, ']') + "}", 100);
  ASSERT_FALSE(deep);
  EXPECT_NE(deep.error().find("at line 1 column"), std::string::npos);

  std::string many = R"({"type":"MultiPoint","coordinates":[)";
  // A million points of 5 bytes and their commas take about 6,000,000 bytes, so the text grows
  // without reallocating.
  many.reserve(6'100'000);
  for (int i = 0; i < 1'000'000; ++i) many += i ? ",[1,2]" : "[1,2]";
  many += "]}";
  auto r = kirvan_geo_core::parsers::parse_into(many, 200'000);
  // Going over the budget is not a failure: the read succeeds, keeps the first 200,000 points and
  // sets the flag.
  ASSERT_TRUE(r);
  EXPECT_EQ(r->map.points.size(), 200'000u);
  EXPECT_TRUE(r->truncated);
}

}  // namespace
