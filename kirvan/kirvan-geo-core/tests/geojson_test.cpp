/*
 * Checks how GeoJSON text becomes map data, along with the geometry helpers that labels and hit
 * tests rest on. Most cases pass a small document through a shared reading helper and compare the
 * resulting points, lines, polygons, features and labels exactly. The rules covered are which
 * property gives the name, which shapes are dropped while their feature stays, and where the
 * vertex, label and field limits cut. Error cases separate unreadable text from a readable
 * document with nothing to draw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kirvan_geo_core/geom.hpp"
#include "kirvan_geo_core/parsers.hpp"

namespace {

using kirvan_geo_core::parsers::parse_into;
using kirvan_geo_core::tipos::LonLat;
using kirvan_geo_core::tipos::MapData;
using Fields = std::vector<std::pair<std::string, std::string>>;

// A failed read is recorded and gives an empty map, so the calling test goes on. Callers therefore
// assert a size before they index. The flag behind truncated is written only on success.
MapData read(const std::string& text, std::size_t budget = 200'000, bool* truncated = nullptr) {
  auto r = parse_into(text, budget);
  EXPECT_TRUE(r) << (r ? "" : r.error());
  if (!r) return {};
  if (truncated) *truncated = r->truncated;
  return std::move(r->map);
}

// Both arguments are pasted in as raw JSON without escaping, so each must be a complete value,
// such as {} or null.
std::string feature(const std::string& props, const std::string& geometry) {
  return R"({"type":"Feature","properties":)" + props + R"(,"geometry":)" + geometry + "}";
}

TEST(GeoJson, BarePoint) {
  const auto m = read(R"({"type":"Point","coordinates":[1,2]})");
  EXPECT_EQ(m.points, (std::vector<LonLat>{{1, 2}}));
  // A bare geometry still gets a feature of its own, so that its point has an index to refer to.
  ASSERT_EQ(m.features.size(), 1u);
  EXPECT_TRUE(m.features[0].fields.empty());
  EXPECT_FALSE(m.features[0].name);
  EXPECT_TRUE(m.labels.empty());
}

TEST(GeoJson, NamesFieldsAndNumbers) {
  const auto lima = read(feature(R"({"name":"  Lima "})", R"({"type":"Point","coordinates":[-77,-12]})"));
  ASSERT_EQ(lima.features.size(), 1u);
  EXPECT_EQ(lima.features[0].name, "Lima");
  // Trimming applies to the name and the label, while the field keeps its text with the spaces.
  EXPECT_EQ(lima.features[0].fields, (Fields{{"name", "  Lima "}}));
  ASSERT_EQ(lima.labels.size(), 1u);
  EXPECT_EQ(lima.labels[0].text, "Lima");
  EXPECT_EQ(lima.labels[0].pos, (LonLat{-77, -12}));

  const auto t = read(feature(R"({"title":"T","name":5,"ok":true,"x":null,"y":[1],"f":2.5})",
                              R"({"type":"Point","coordinates":[0,0]})"));
  ASSERT_EQ(t.features.size(), 1u);
  // "name" holds the number 5, and only text can name a feature, so the title is used.
  EXPECT_EQ(t.features[0].name, "T");
  // Null and the array are left out, and the rest comes sorted by key, not in document order.
  EXPECT_EQ(t.features[0].fields, (Fields{{"f", "2.5"}, {"name", "5"}, {"ok", "true"}, {"title", "T"}}));
  EXPECT_EQ(t.features[0].number("name"), 5.0);
  // Numbers count as numeric fields. The boolean does not, although it is kept as a field.
  EXPECT_EQ(kirvan_geo_core::parsers::numeric_fields(t), (std::vector<std::string>{"f", "name"}));

  // Priority: "nombre" beats "name"; blank texts are passed over.
  const auto n = read(feature(R"({"name":"B","nombre":"  ","título":"A"})", R"({"type":"Point","coordinates":[0,0]})"));
  // "nombre" is blank, so the choice falls to "name", which ranks above "título".
  EXPECT_EQ(n.features[0].name, "B");
}

TEST(GeoJson, GeometryRules) {
  const auto ring = read(R"({"type":"Polygon","coordinates":[[[0,0],[4,0],[4,4],[0,4],[0,0]]]})");
  ASSERT_EQ(ring.polygons.size(), 1u);
  EXPECT_TRUE(ring.labels.empty());  // no name, no label
  // The ring repeats its first point at the end. A plain mean of the five points would give (1.6,
  // 1.6), so the repeated corner must not count twice.
  EXPECT_EQ(kirvan_geo_core::geom::centroid(ring.polygons[0][0]), (LonLat{2, 2}));

  const auto named = read(feature(R"({"name":"Sq"})",
                                  R"({"type":"Polygon","coordinates":[[[0,0],[4,0],[4,4],[0,4],[0,0]]]})"));
  ASSERT_EQ(named.labels.size(), 1u);
  EXPECT_EQ(named.labels[0].pos, (LonLat{2, 2}));

  const auto thin = read(feature("{}", R"({"type":"Polygon","coordinates":[[[0,0],[1,1]]]})"));
  EXPECT_TRUE(thin.polygons.empty());
  // The two-point ring draws nothing, but its feature is kept with its properties.
  EXPECT_EQ(thin.features.size(), 1u);

  const auto lone = read(R"({"type":"LineString","coordinates":[[0,0]]})");
  EXPECT_TRUE(lone.lines.empty());

  const auto multi = read(feature(R"({"name":"M"})", R"({"type":"MultiPolygon","coordinates":[[],[[[0,0],[2,0],[2,2]]]]})"));
  ASSERT_EQ(multi.labels.size(), 1u);
  // The empty first polygon is passed over and the label goes to the triangle: x = (0 + 2 + 2) /
  // 3, y = (0 + 0 + 2) / 3.
  EXPECT_EQ(multi.labels[0].pos, (LonLat{4.0 / 3.0, 2.0 / 3.0}));

  const auto coll = read(feature(R"({"name":"G"})", R"({"type":"GeometryCollection","geometries":[
      {"type":"Point","coordinates":[1,1]},{"type":"LineString","coordinates":[[0,0],[1,0],[2,0]]},
      {"type":"GeometryCollection","geometries":[{"type":"Point","coordinates":[5,5]}]}]})"));
  EXPECT_EQ(coll.features.size(), 1u);
  // Nested collections are flattened into the feature that holds them, so both points refer to
  // feature 0. Each of the three parts gets its own label.
  EXPECT_EQ(coll.point_feature, (std::vector<std::size_t>{0, 0}));
  EXPECT_EQ(coll.line_feature, (std::vector<std::size_t>{0}));
  ASSERT_EQ(coll.labels.size(), 3u);
  EXPECT_EQ(coll.labels[1].pos, (LonLat{1, 0}));  // a line's middle point

  const auto coords = read(R"({"type":"MultiPoint","coordinates":[[1,"2"],[1],[1,2,300],[true,0]]})");
  // A position that is too short, [1], or has the wrong type, [true,0], is skipped by itself and
  // does not fail the document.
  EXPECT_EQ(coords.points, (std::vector<LonLat>{{1, 2}}));
}

TEST(GeoJson, BudgetStopsTheRead) {
  const std::string line = R"({"type":"Feature","properties":{},"geometry":{"type":"LineString","coordinates":
      [[0,0],[1,0],[2,0],[3,0],[4,0],[5,0],[6,0],[7,0]]}})";
  bool truncated = false;
  const auto m = read(R"({"type":"FeatureCollection","features":[)" + line + "," + line + "]}", 5, &truncated);
  ASSERT_EQ(m.lines.size(), 1u);
  // The line has 8 points and the budget is 5, so it is cut short instead of being dropped.
  EXPECT_EQ(m.lines[0].size(), 5u);
  EXPECT_TRUE(truncated);
  EXPECT_EQ(m.features.size(), 1u);  // the second feature is not read at all

  // A ring is cut to the budget; one left with 2 points is dropped for free.
  MapData p;
  // The budget is passed by reference and shrinks as vertices are stored. The first ring takes 3
  // and leaves 2, the second is cut to 2 points and dropped, and those 2 are not charged.
  std::size_t budget = 5;
  kirvan_geo_core::geom::push_polygon(p, {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 0}, {1, 1}}}, budget, 0);
  ASSERT_EQ(p.polygons.size(), 1u);
  EXPECT_EQ(p.polygons[0].size(), 1u);
  EXPECT_EQ(budget, 2u);
}

TEST(GeoJson, LabelAndFieldCaps) {
  std::string points;
  // One feature more than the label limit. All 201 points stay, and the labels kept are the first
  // 200, p0 to p199.
  for (int i = 0; i < 201; ++i) {
    if (i) points += ",";
    points += feature(R"({"name":"p)" + std::to_string(i) + R"("})", R"({"type":"Point","coordinates":[0,0]})");
  }
  const auto m = read(R"({"type":"FeatureCollection","features":[)" + points + "]}");
  EXPECT_EQ(m.points.size(), 201u);
  ASSERT_EQ(m.labels.size(), 200u);
  EXPECT_EQ(m.labels.back().text, "p199");

  std::string props = "{";
  // Keys are written from k099 down to k000. Keeping k000 to k079 therefore shows that sorting
  // comes before the cut to 80. The zero padding makes text order match number order.
  for (int i = 99; i >= 0; --i) {
    // Room for any int, so no build can warn of a cut key.
    char key[16];
    std::snprintf(key, sizeof key, "k%03d", i);
    props += std::string(i == 99 ? "" : ",") + "\"" + key + "\":\"v\"";
  }
  props += "}";
  const auto f = read(feature(props, "null"));
  ASSERT_EQ(f.features[0].fields.size(), 80u);
  EXPECT_EQ(f.features[0].fields.front().first, "k000");
  EXPECT_EQ(f.features[0].fields.back().first, "k079");
}

TEST(GeoJson, Errors) {
  using kirvan_geo_core::parsers::LoadError;
  // The repeated key stands after the line break, so the reported line must be 2, the place of the
  // duplicate and not the start of the object.
  const auto dup = kirvan_geo_core::parsers::parse_geojson("{\"type\":\"Point\",\n\"type\":\"Point\"}");
  ASSERT_FALSE(dup);
  EXPECT_EQ(dup.error().kind, LoadError::Kind::Message);
  EXPECT_NE(dup.error().message.find("at line 2 column"), std::string::npos) << dup.error().message;
  // The text is valid but has no geometry, which callers can tell from a syntax error by the kind.
  const auto empty = kirvan_geo_core::parsers::parse_geojson(R"({"type":"Feature","properties":{"name":"x"}})");
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().kind, LoadError::Kind::Empty);
  const auto deep = parse_into(std::string(129, '[') + std::string(129, ']'), 10);
  ASSERT_FALSE(deep);
  EXPECT_NE(deep.error().find("line 1 column"), std::string::npos) << deep.error();
}

TEST(Geometry, DistancePointSegment) {
  using kirvan_geo_core::geom::dist_point_seg;
  // Both ends coincide, so there is no direction to project onto, and the distance to that single
  // point is used: 3, 4, 5.
  EXPECT_DOUBLE_EQ(dist_point_seg(3, 4, 0, 0, 0, 0), 5);
  EXPECT_DOUBLE_EQ(dist_point_seg(5, 3, 0, 0, 10, 0), 3);
  EXPECT_DOUBLE_EQ(dist_point_seg(-3, 4, 0, 0, 10, 0), 5);  // clamped to a
}

TEST(Geometry, PointInRingOnScreen) {
  using kirvan_geo_core::geom::FittedProjection;
  // Bounds [0,0,10,10] at the equator-ish fitted into 112 × 112: k = cos(5°).
  const auto proj = FittedProjection::fit({0, 0, 10, 10}, {0, 0, 112, 112}, 1.0, {0, 0});
  const kirvan_geo_core::tipos::Ring square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const auto tl = proj.screen({0, 10});
  const auto br = proj.screen({10, 0});
  // Screen y grows downwards, so latitude 10 is at the top. The 10 degrees of latitude span 100
  // px, with 6 px left free at either end.
  EXPECT_DOUBLE_EQ(tl[1], 6);
  EXPECT_DOUBLE_EQ(br[1], 106);
  const double mx = (tl[0] + br[0]) / 2;
  EXPECT_TRUE(point_in_ring_screen(mx, 50, square, proj));
  // On the top edge y = 6: that edge is horizontal and never counts; the two
  // sides count because 6 < y of their lower ends — inside.
  EXPECT_TRUE(point_in_ring_screen(mx, tl[1], square, proj));
  // On the bottom edge: no side has an end strictly below — outside.
  EXPECT_FALSE(point_in_ring_screen(mx, br[1], square, proj));
  EXPECT_FALSE(point_in_ring_screen(br[0] + 1, 50, square, proj));
  // Two points enclose no area, so the answer is outside for any position.
  EXPECT_FALSE(point_in_ring_screen(mx, 50, {{0, 0}, {1, 1}}, proj));
  // The vertical middle is (6 + 106) / 2 = 56, which must map back to latitude 5.
  const auto back = proj.unproject(mx, 56);
  EXPECT_NEAR(back[0], 5, 1e-12);
  EXPECT_NEAR(back[1], 5, 1e-12);
}

}  // namespace
