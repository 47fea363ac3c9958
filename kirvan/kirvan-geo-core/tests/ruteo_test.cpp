/*
 * Checks route finding over map lines: which line ends join, which node a request snaps to, how
 * long the path is, and when there is none. Small maps built by lines() go into ruteo::route,
 * whose optional result has to be tested before its path or length is read. Distances are held
 * against ERFA, and whole routes against a Python script that gets the same edges through run().
 * The generators have fixed seeds, so a failing case can be repeated.
 */
#include <gtest/gtest.h>

#include <erfa.h>

#include <array>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "kirvan_geo_core/ruteo.hpp"

namespace {

namespace ruteo = kirvan_geo_core::ruteo;
using kirvan_geo_core::tipos::LonLat;
using kirvan_geo_core::tipos::MapData;

// line_feature runs parallel to lines, so each line gets an entry; all of them point at the single
// feature, index 0.
MapData lines(std::vector<kirvan_geo_core::tipos::Ring> ls) {
  MapData m;
  m.lines = std::move(ls);
  m.features.resize(1);
  m.line_feature.assign(m.lines.size(), 0);
  return m;
}

TEST(Routing, EdgeCases) {
  // Both requests snap to the nearest node, (0, 0), which lies 0.1° from one and 1° from the
  // other, so the path is that single node.
  const auto one = ruteo::route(lines({{{0, 0}, {1, 0}}}), {0.1, 0}, {-1, 0});
  ASSERT_TRUE(one);
  EXPECT_EQ(one->path, (std::vector<LonLat>{{0, 0}}));
  EXPECT_EQ(one->length, 0);

  const auto unit = ruteo::route(lines({{{0, 0}, {1, 0}}}), {0, 0}, {1, 0});
  ASSERT_TRUE(unit);
  EXPECT_NEAR(unit->length, 111'194.9, 0.05);
  EXPECT_EQ(unit->path.size(), 2u);

  // Ends equal to the sixth decimal join; 0.000002° apart they do not.
  const auto joined = ruteo::route(lines({{{0, 0}, {1.0000001, 0}}, {{1.0000004, 0}, {2, 0}}}), {0, 0}, {2, 0});
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->path.size(), 3u);
  EXPECT_FALSE(ruteo::route(lines({{{0, 0}, {1, 0}}, {{1.000002, 0}, {2, 0}}}), {0, 0}, {2, 0}));

  // Lines of one point have no segment, so they give the graph nothing to route on.
  EXPECT_FALSE(ruteo::route(lines({{{0, 0}}, {{1, 1}}}), {0, 0}, {1, 1}));
  EXPECT_FALSE(ruteo::route(MapData{}, {0, 0}, {1, 1}));
}

TEST(Routing, NodeKeys) {
  // A key counts millionths of a degree: ±0.5 rounds away from zero to ±1, values beyond the
  // 64-bit range saturate, and NaN becomes 0.
  EXPECT_EQ(ruteo::node_key({0.0000005, -0.0000005}), (ruteo::NodeKey{1, -1}));
  EXPECT_EQ(ruteo::node_key({1e300, -1e300}),
            (ruteo::NodeKey{std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}));
  EXPECT_EQ(ruteo::node_key({std::nan(""), 2}), (ruteo::NodeKey{0, 2'000'000}));
  EXPECT_FALSE(ruteo::nearest_node({}, 0, 0));
  // On a tie the lowest index wins, here 1 rather than 2.
  EXPECT_EQ(ruteo::nearest_node({{5, 5}, {1, 1}, {1, 1}}, 0, 0), 1u);
}

TEST(Routing, HaversineAgainstErfa) {
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> lon(-180, 180), lat(-90, 90);
  constexpr double rad = 3.14159265358979323846 / 180.0;
  for (int i = 0; i < 2000; ++i) {
    const LonLat a{lon(rng), lat(rng)}, b{lon(rng), lat(rng)};
    // eraSeps takes and returns radians, so multiplying by the sphere's radius gives metres.
    const double want = 6'371'000.0 * eraSeps(a[0] * rad, a[1] * rad, b[0] * rad, b[1] * rad);
    // The haversine form loses relative precision near the antipode (asin
    // near 1); ERFA uses atan2. Pairs closer than that agree to 1e-9.
    if (want > 19'000'000.0) continue;
    EXPECT_NEAR(ruteo::haversine(a, b), want, want * 1e-9 + 1e-6);
  }
}

std::string run(const std::string& command) {
  // pclose runs when p goes out of scope; if popen fails, p is null, the loop is skipped and the
  // result is empty.
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(command.c_str(), "r"), pclose);
  std::string out;
  std::array<char, 4096> buf;
  while (p && std::fgets(buf.data(), buf.size(), p.get())) out += buf.data();
  return out;
}

TEST(Routing, RandomGridsAgainstNetworkx) {
  std::mt19937 rng(2026);
  for (int g = 0; g < 4; ++g) {
    // A 6 × 6 grid of roads near (−77, −12) with about a third of the segments left out.
    std::vector<kirvan_geo_core::tipos::Ring> segs;
    std::string edges;
    auto node = [](int i, int j) { return LonLat{-77.0 + 0.01 * i, -12.0 + 0.013 * j}; };
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) {
        for (auto [di, dj] : {std::pair{1, 0}, std::pair{0, 1}}) {
          if (i + di >= 6 || j + dj >= 6) continue;
          // The two ends always have a road, so both are nodes of the graph.
          const bool end = (i == 0 && j == 0 && di == 1) || (i == 4 && j == 5 && di == 1);
          // Without a road at an end, route would snap to another node and its length would no
          // longer answer the question put to the script.
          if (!end && rng() % 3 == 0) continue;
          const LonLat a = node(i, j), b = node(i + di, j + dj);
          segs.push_back({a, b});
          char line[128];
          // Seventeen significant digits bring a double back exactly, so both sides add up the
          // same weights. Node (i, j) is numbered i * 6 + j, from 0 to 35.
          std::snprintf(line, sizeof line, "%d %d %.17g\n", i * 6 + j, (i + di) * 6 + j + dj,
                        ruteo::haversine(a, b));
          edges += line;
        }
      }
    }
    const auto r = ruteo::route(lines(segs), node(0, 0), node(5, 5));
    const std::string cmd = "printf '%s' '" + edges + "' | " VELMOR_ORACLE_PYTHON " " + KIRVAN_TEST_DIR +
                            "/data/route_oracle.py";
    const std::string want = run(cmd);
    ASSERT_FALSE(want.empty());
    if (want.starts_with("none")) {
      EXPECT_FALSE(r) << g;
    } else {
      ASSERT_TRUE(r) << g;
      EXPECT_NEAR(r->length, std::stod(want), 1e-6) << g;
      EXPECT_EQ(r->path.front(), node(0, 0));
      EXPECT_EQ(r->path.back(), node(5, 5));
    }
  }
}

}  // namespace
