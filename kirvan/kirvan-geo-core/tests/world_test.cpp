/*
 * Checks the world base map: that concurrent callers share one parsed instance, and that its
 * content matches what a Python script reports for KIRVAN_WORLD_FILE. run captures the script's
 * output and split cuts it into lines and tab-separated columns. Features are matched by position,
 * so both sides must list them in the same order, with the totals on the script's last line.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "detail/world.hpp"
#include "kirvan_geo_core/basemap.hpp"

namespace {

namespace basemap = kirvan_geo_core::basemap;

// The exit status is dropped, so a command that fails shows up as short or empty output rather
// than as an error.
std::string run(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(command.c_str(), "r"), pclose);
  std::string out;
  if (!p) return out;
  std::array<char, 65536> buf;
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p.get())) out.append(buf.data(), n);
  return out;
}

// A separator at the very end adds no empty field: output ending in a newline gives no extra line,
// and "a\t\t" gives two fields, not three.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  std::istringstream in(s);
  while (std::getline(in, cur, sep)) out.push_back(cur);
  return out;
}

// Must be the first world-map call of its process (CTest runs each case in a
// process of its own; a whole-binary run reaches this case first): the stats call
// is what initialises the map, and two threads racing on it share one parse.
TEST(WorldMap, StatsInitialiseOnceAcrossThreads) {
  ASSERT_EQ(basemap::detail::world_parse_count(), 0u);
  EXPECT_EQ(basemap::world_base_stats(), std::make_tuple(288u, 10654u, 177u));
  // Each thread writes its own element and both are joined before the comparison, so the array
  // needs no lock.
  const kirvan_geo_core::tipos::MapData* seen[2] = {};
  std::thread a([&] { seen[0] = &basemap::world_base(); });
  std::thread b([&] { seen[1] = &basemap::world_base(); });
  a.join();
  b.join();
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(basemap::detail::world_parse_count(), 1u);
}

TEST(WorldMap, AgreesWithPython) {
  const auto& w = basemap::world_base();
  const std::string out =
      run(std::string(VELMOR_ORACLE_PYTHON) + " " + KIRVAN_TEST_DIR + "/data/world_oracle.py " + KIRVAN_WORLD_FILE);
  auto lines = split(out, '\n');
  // 177 features and the totals line; on a mismatch the start of the output is printed, which may
  // show why the script failed.
  ASSERT_EQ(lines.size(), 178u) << out.substr(0, 400);
  const auto total = split(lines.back(), '\t');
  ASSERT_EQ(total.size(), 4u);
  EXPECT_EQ(std::to_string(w.features.size()), total[1]);
  EXPECT_EQ(std::to_string(w.polygons.size()), total[2]);
  EXPECT_EQ(std::to_string(w.vertex_count()), total[3]);
  EXPECT_TRUE(w.points.empty());
  EXPECT_TRUE(w.lines.empty());
  EXPECT_FALSE(w.bounds);
  ASSERT_EQ(w.polygon_feature.size(), w.polygons.size());
  for (std::size_t f : w.polygon_feature) EXPECT_LT(f, w.features.size());

  int named_field = 0, closed_checked = 0;
  for (std::size_t i = 0; i < w.features.size(); ++i) {
    const auto cols = split(lines[i], '\t');
    ASSERT_EQ(cols.size(), 3u);
    const auto& f = w.features[i];
    EXPECT_EQ(f.name, cols[0]);
    std::string keys;
    for (const auto& [k, v] : f.fields) {
      keys += (keys.empty() ? "" : ",") + k;
      if (k == "name") ++named_field;
    }
    EXPECT_EQ(keys, cols[1]) << cols[0];
    EXPECT_EQ(w.labels[i].text, cols[0]);
    // A dash means the script gives no position to compare. Other positions must match exactly,
    // with no tolerance, and the count after the loop ensures that enough of them were compared.
    if (cols[2] != "-") {
      const auto xy = split(cols[2], ' ');
      EXPECT_EQ(w.labels[i].pos[0], std::strtod(xy[0].c_str(), nullptr)) << cols[0];
      EXPECT_EQ(w.labels[i].pos[1], std::strtod(xy[1].c_str(), nullptr)) << cols[0];
      ++closed_checked;
    }
  }
  EXPECT_EQ(named_field, 172);  // the nulls skipped let "name" into most lists
  EXPECT_GT(closed_checked, 100);
  bool costa_rica = false;
  for (const auto& f : w.features) costa_rica = costa_rica || f.name == "Costa Rica";
  EXPECT_TRUE(costa_rica);
}

}  // namespace
