/*
 * Compares the vector tile decoder with a JavaScript reference run under Node, over fixture tiles
 * and real-world ones. One Node process gets the paths of the tiles to compare and prints a line
 * of JSON for each, in the same order. ours() and reference() then reduce both results to lists of
 * Shape, which must be equal in content and order. Tiles not marked valid for version 2 are only
 * decoded, with no claim about the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "kirvan_geo_core/pmtiles.hpp"
#include "kirvan_geo_core/vt.hpp"
#include "platform_json/json.hpp"

namespace {

namespace fs = std::filesystem;
namespace vt = kirvan_geo_core::vt;
using platform_json::Value;
using kirvan_geo_core::tipos::LonLat;
using kirvan_geo_core::tipos::Ring;

const fs::path kModules = KIRVAN_NODE_MODULES;
const fs::path kFixtures = kModules / "@mapbox/mvt-fixtures";

// Gzipped tiles are recognised by their first two bytes, 1f 8b. If they can't be decompressed, the
// bytes are returned as read.
std::vector<std::uint8_t> tile_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() > 2 && b[0] == 0x1f && b[1] == 0x8b) return kirvan_geo_core::pmtiles::decompress(b, 2).value_or(b);
  return b;
}

// A feature reduced to what both decoders must agree on: its kind, its layer
// and its coordinates; a polygon's rings without repeated closing points and
// only rings of three or more ends (the two decoders close rings differently).
struct Shape {
  // 1 is a point, 2 a line and 3 a polygon, the same numbers the tile format uses for geometry
  // types.
  int kind;
  std::string layer;
  std::vector<Ring> parts;
  bool operator==(const Shape&) const = default;
};

// Stopping at one point keeps front() and back() valid; a ring made of one repeated point shrinks
// to that point and is then dropped by the callers' size check.
Ring open_ring(Ring r) {
  while (r.size() > 1 && r.back() == r.front()) r.pop_back();
  return r;
}

std::vector<Shape> ours(const std::vector<vt::TileFeature>& fs) {
  std::vector<Shape> out;
  for (const auto& f : fs) {
    if (const auto* p = std::get_if<vt::TileGeom::Point>(&f.geom.v)) {
      out.push_back({1, f.layer, {{p->c}}});
    } else if (const auto* l = std::get_if<vt::TileGeom::Line>(&f.geom.v)) {
      out.push_back({2, f.layer, {l->coords}});
    } else {
      Shape s{3, f.layer, {}};
      for (const auto& r : std::get<vt::TileGeom::Polygon>(f.geom.v).rings) {
        if (auto o = open_ring(r); o.size() >= 3) s.parts.push_back(std::move(o));
      }
      // A polygon left without rings is dropped here and in reference(), so that neither list
      // holds an entry the other lacks.
      if (!s.parts.empty()) out.push_back(std::move(s));
    }
  }
  return out;
}

// Whole numbers and fractions are held as different types. Anything else gives NaN, which equals
// nothing and so makes a comparison of coordinates fail.
double num(const Value& v) {
  if (const auto* i = v.get<std::int64_t>()) return static_cast<double>(*i);
  if (const auto* d = v.get<double>()) return *d;
  return std::nan("");
}

// Turns the script's JSON into shapes. The getters' results are used without a check, so the
// document must have the expected nesting: layers, features, parts, points, and x and y within a
// point.
std::vector<Shape> reference(const Value& doc, std::uint32_t z, std::uint32_t x, std::uint32_t y) {
  std::vector<Shape> out;
  for (const auto& m : *doc.get<Value::Object>()) {
    if (m.key != "layers") continue;
    for (const auto& layer : *m.value.get<Value::Array>()) {
      std::string name;
      // 4096 is the format's default extent, used when the layer names none. Name, extent and
      // features are gathered before any feature is read, because the keys may come in any order.
      double extent = 4096;
      const Value* features = nullptr;
      for (const auto& lm : *layer.get<Value::Object>()) {
        if (lm.key == "name") name = *lm.value.get<std::string>();
        if (lm.key == "extent") extent = num(lm.value);
        if (lm.key == "features") features = &lm.value;
      }
      for (const auto& f : *features->get<Value::Array>()) {
        int type = 0;
        std::vector<Ring> parts;
        for (const auto& fm : *f.get<Value::Object>()) {
          if (fm.key == "type") type = static_cast<int>(num(fm.value));
          if (fm.key != "parts") continue;
          for (const auto& part : *fm.value.get<Value::Array>()) {
            Ring r;
            for (const auto& pt : *part.get<Value::Array>()) {
              const auto& xy = *pt.get<Value::Array>();
              // Both sides turn tile units into degrees with the same function, so equal tile
              // coordinates give identical doubles and need no tolerance. An extent of 0 counts as
              // 1, as in the decoder.
              r.push_back(vt::tile_to_lonlat(z, x, y, extent == 0 ? 1 : extent, num(xy[0]), num(xy[1])));
            }
            parts.push_back(std::move(r));
          }
        }
        if (type == 1) {
          for (const auto& p : parts) {
            // The decoder returns one feature per point, so a multipoint is split up in the same
            // way.
            for (const auto& c : p) out.push_back({1, name, {{c}}});
          }
        } else if (type == 2) {
          for (auto& p : parts) {
            if (p.size() >= 2) out.push_back({2, name, {std::move(p)}});
          }
        } else if (type == 3) {
          Shape s{3, name, {}};
          for (auto& p : parts) {
            if (auto o = open_ring(std::move(p)); o.size() >= 3) s.parts.push_back(std::move(o));
          }
          if (!s.parts.empty()) out.push_back(std::move(s));
        }
      }
    }
  }
  return out;
}

// Searches the text instead of parsing it: the first colon after "v2" must be followed by one
// space and true. A missing file or key counts as not valid.
bool valid_v2(const fs::path& info) {
  std::ifstream in(info);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto v2 = text.find("\"v2\"");
  return v2 != std::string::npos && text.compare(text.find(':', v2) + 1, 5, " true") == 0;
}

TEST(VectorTileReference, AgreesWithLoadGeometry) {
  ASSERT_TRUE(fs::exists(kFixtures)) << "run scripts/npm-tools.sh";
  std::vector<fs::path> valid, invalid;
  std::size_t valid_fixtures = 0;
  for (const auto& d : fs::directory_iterator(kFixtures / "fixtures")) {
    const bool ok = valid_v2(d.path() / "info.json");
    // Counted before the two exclusions below, so the expected 46 covers the whole fixture set.
    valid_fixtures += ok;
    // 049 and 050 move the cursor past the 32-bit range: ours wraps as a
    // signed 32-bit cursor does, the reference's doubles do not.
    const auto id = d.path().filename();
    if (id == "049" || id == "050") continue;
    (ok ? valid : invalid).push_back(d.path() / "tile.mvt");
  }
  // Real-world tiles: z12 Bangkok and the gzipped z14 ones.
  for (const char* place : {"bangkok", "compressed"}) {
    for (const auto& f : fs::directory_iterator(kFixtures / "real-world" / place)) valid.push_back(f.path());
  }
  // Directory order is unspecified. Sorting before the command is built makes the order
  // repeatable, and the list must not change afterwards, since output lines are matched to paths
  // by position.
  std::sort(valid.begin(), valid.end());
  EXPECT_EQ(valid_fixtures, 46u);
  EXPECT_EQ(invalid.size(), 28u);

  std::string cmd = "KIRVAN_NODE_MODULES=" + kModules.string() + " node " + KIRVAN_TEST_DIR + "/data/mvt_reference.mjs";
  for (const auto& p : valid) cmd += " " + p.string();
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  ASSERT_TRUE(pipe);
  std::string out;
  char buf[65536];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe.get())) out.append(buf, n);

  std::size_t compared = 0, start = 0;
  for (const auto& p : valid) {
    const auto nl = out.find('\n', start);
    // A missing line means the script stopped early; the path shown is the first tile without an
    // answer.
    ASSERT_NE(nl, std::string::npos) << p;
    const auto doc = platform_json::parse(std::string_view(out).substr(start, nl - start));
    start = nl + 1;
    ASSERT_TRUE(doc) << p;
    std::uint32_t z = 0, x = 0, y = 0;
    // A name such as 12-5-7.mvt gives z 12, x 5, y 7. Fixtures are called tile.mvt, match nothing
    // and stay at 0/0/0.
    std::sscanf(p.filename().c_str(), "%u-%u-%u", &z, &x, &y);
    const auto mine = vt::decode_mvt_tile(tile_bytes(p), z, x, y);
    // The reference keys layers by name; tiles that repeat a name are left out.
    std::vector<std::string> names;
    // Records a name whenever the layer changes, so features from a, b, a give three names but a
    // set of two, and the tile is skipped.
    for (const auto& f : mine) {
      if (names.empty() || names.back() != f.layer) names.push_back(f.layer);
    }
    if (std::set<std::string>(names.begin(), names.end()).size() != names.size()) continue;
    EXPECT_EQ(ours(mine), reference(*doc, z, x, y)) << p;
    ++compared;
  }
  // Keeps the skips above from quietly emptying the comparison.
  EXPECT_GE(compared, 60u);

  // Passes as long as the decoder returns from each malformed tile.
  for (const auto& p : invalid) (void)vt::decode_mvt_tile(tile_bytes(p), 0, 0, 0);
}

}  // namespace
