/*
 * Feeds hand-built tiles to the vector tile decoder and checks the geometry that comes out, then
 * checks the arithmetic between degrees, zoom levels and tile numbers. decode_one() wraps a single
 * feature's command words in a layer and decodes it as tile 0/0/0, while at() gives the expected
 * position through the decoder's own conversion, so results can be compared exactly. Coordinates
 * in the command words are zigzag-coded steps from the previous position, not absolute positions.
 * A last group damages a tile at random and checks only that the minimum sizes still hold.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "archive_writer.hpp"
#include "kirvan_geo_core/vt.hpp"

namespace {

namespace vt = kirvan_geo_core::vt;
namespace aw = archive_writer;
using aw::cmd;
using aw::zz;
using kirvan_geo_core::tipos::LonLat;
using kirvan_geo_core::tipos::Ring;

std::vector<vt::TileFeature> decode_one(std::uint32_t type, const std::vector<std::uint32_t>& words,
                                        std::int64_t extent = -1) {
  const auto t = aw::tile({aw::layer("roads", {aw::feature(type, words)}, extent)});
  return vt::decode_mvt_tile(t, 0, 0, 0);
}

LonLat at(double px, double py, double extent = 4096) { return vt::tile_to_lonlat(0, 0, 0, extent, px, py); }

TEST(VectorTile, Points) {
  // Two steps of (1, 1) from the origin put the points at (1, 1) and (2, 2), and each becomes a
  // feature of its own.
  const auto f = decode_one(1, {cmd(1, 2), zz(1), zz(1), zz(1), zz(1)});
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(std::get<vt::TileGeom::Point>(f[0].geom.v).c[0], 1.0 / 4096 * 360 - 180);
  EXPECT_EQ(std::get<vt::TileGeom::Point>(f[1].geom.v).c[0], 2.0 / 4096 * 360 - 180);
  EXPECT_EQ(f[0].layer, "roads");
  // A count claiming 2^29 pairs with one pair present costs one pair.
  EXPECT_EQ(decode_one(1, {cmd(1, (1u << 29) - 1), zz(3), zz(4)}).size(), 1u);
}

TEST(VectorTile, LinesAndPolygons) {
  // The closing MoveTo starts a second part at (15, 15) that never gets a second point, so it is
  // dropped and one line remains.
  const auto line = decode_one(2, {cmd(1, 1), zz(0), zz(0), cmd(2, 2), zz(10), zz(0), zz(0), zz(10), cmd(1, 1),
                                   zz(5), zz(5)});
  ASSERT_EQ(line.size(), 1u);
  EXPECT_EQ(std::get<vt::TileGeom::Line>(line[0].geom.v).coords,
            (Ring{at(0, 0), at(10, 0), at(10, 10)}));

  // The corners are (0, 0), (8, 0), (8, 8) and (0, 8). ClosePath repeats the first one, which
  // makes five points.
  const auto open = decode_one(3, {cmd(1, 1), zz(0), zz(0), cmd(2, 3), zz(8), zz(0), zz(0), zz(8), zz(-8), zz(0),
                                   cmd(7, 1)});
  ASSERT_EQ(open.size(), 1u);
  const auto& rings = std::get<vt::TileGeom::Polygon>(open[0].geom.v).rings;
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_EQ(rings[0].size(), 5u);
  EXPECT_EQ(rings[0].back(), rings[0].front());

  // The last step already returns to (0, 0), so ClosePath must not add the point again and the
  // ring stays at four. The second ring steps on from there to (1, 1).
  const auto closed = decode_one(3, {cmd(1, 1), zz(0), zz(0), cmd(2, 3), zz(8), zz(0), zz(0), zz(8), zz(-8), zz(-8),
                                     cmd(7, 1),
                                     // a second ring without ClosePath, kept unclosed
                                     cmd(1, 1), zz(1), zz(1), cmd(2, 2), zz(2), zz(0), zz(0), zz(2)});
  const auto& two = std::get<vt::TileGeom::Polygon>(closed[0].geom.v).rings;
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].size(), 4u);
  EXPECT_EQ(two[1], (Ring{at(1, 1), at(3, 1), at(3, 3)}));

  // An unknown command ends the geometry; two-point rings are dropped.
  EXPECT_TRUE(decode_one(3, {cmd(1, 1), zz(0), zz(0), cmd(2, 1), zz(1), zz(1), cmd(7, 1), cmd(5, 1)}).empty());
  // Geometry type 4 is not a point, line or polygon, so the feature yields nothing.
  EXPECT_TRUE(decode_one(4, {cmd(1, 1), zz(0), zz(0)}).empty());
}

TEST(VectorTile, ExtentsAndEmpty) {
  // With no extent passed, units count as 4096ths of the tile, so 2048 is the middle: longitude
  // 0.5 * 360 - 180 = 0.
  const auto def = decode_one(1, {cmd(1, 1), zz(2048), zz(2048)});
  EXPECT_EQ(std::get<vt::TileGeom::Point>(def[0].geom.v).c, at(2048, 2048));
  EXPECT_NEAR(std::get<vt::TileGeom::Point>(def[0].geom.v).c[0], 0.0, 1e-12);
  const auto small = decode_one(1, {cmd(1, 1), zz(1), zz(0)}, 512);
  EXPECT_EQ(std::get<vt::TileGeom::Point>(small[0].geom.v).c, at(1, 0, 512));
  // An extent of 0 would divide by zero, so it is treated as 1, and x = 1 lands on the right edge
  // at 180°.
  const auto zero = decode_one(1, {cmd(1, 1), zz(1), zz(0)}, 0);
  EXPECT_EQ(std::get<vt::TileGeom::Point>(zero[0].geom.v).c[0], 180.0);  // extent 1
  EXPECT_TRUE(vt::decode_mvt_tile({}, 0, 0, 0).empty());
}

TEST(VectorTile, MutatedTilesNeverFault) {
  // Holds a polygon, a line and a point, in two layers with different extents, so that damage can
  // reach each kind of geometry.
  const auto base = aw::tile({aw::layer("a", {aw::feature(3, {cmd(1, 1), zz(0), zz(0), cmd(2, 3), zz(8), zz(0),
                                                                  zz(0), zz(8), zz(-8), zz(0), cmd(7, 1)}),
                                              aw::feature(2, {cmd(1, 1), zz(0), zz(0), cmd(2, 1), zz(3), zz(3)})}),
                              aw::layer("b", {aw::feature(1, {cmd(1, 1), zz(5), zz(5)})}, 256)});
  std::mt19937 rng(7);
  for (int i = 0; i < 3000; ++i) {
    auto t = base;
    // The limit is drawn again on each pass: the first edit always happens, later ones are less
    // and less likely, and there are at most four.
    for (int e = 0; e < 1 + static_cast<int>(rng() % 4); ++e) {
      const std::size_t k = rng() % t.size();
      if (rng() % 3 == 0) {
        t.erase(t.begin() + static_cast<std::ptrdiff_t>(k));
        // With no bytes left, the next rng() % t.size() would divide by zero. The empty tile is
        // still decoded.
        if (t.empty()) break;
      } else {
        t[k] = static_cast<std::uint8_t>(rng());
      }
    }
    // Whatever the damage, a line that is returned has at least two points and a ring at least
    // three, which callers can rely on.
    for (const auto& f : vt::decode_mvt_tile(t, 3, 2, 5)) {
      if (const auto* l = std::get_if<vt::TileGeom::Line>(&f.geom.v)) {
        EXPECT_GE(l->coords.size(), 2u);
      }
      if (const auto* p = std::get_if<vt::TileGeom::Polygon>(&f.geom.v)) {
        for (const auto& r : p->rings) EXPECT_GE(r.size(), 3u);
      }
    }
  }
}

TEST(TileMaths, ZoomAndTiles) {
  EXPECT_EQ(vt::zoom_for_span(-180, 180, 512), 0u);
  // One degree across 1024 pixels fits log2(360 * 1024 / 512) = 9.49, taken down to 9.
  EXPECT_EQ(vt::zoom_for_span(0, 1, 1024), 9u);
  // A span of zero, or one so small that the ratio overflows, ends at the highest level, 22,
  // instead of giving an infinite zoom.
  EXPECT_EQ(vt::zoom_for_span(0, 0, 4096), 22u);
  EXPECT_EQ(vt::zoom_for_span(0, 1e-300, 1e300), 22u);
  EXPECT_EQ(vt::lonlat_to_tile(1, 10, 10), (std::pair<std::uint32_t, std::uint32_t>{1, 0}));
  // Web Mercator ends near 85.05° of latitude, so positions beyond it are held to the first or
  // last row. Rows count from the north.
  EXPECT_EQ(vt::lonlat_to_tile(1, 10, 89).second, 0u);
  EXPECT_EQ(vt::lonlat_to_tile(1, 10, -89).second, 1u);
  // 180° would compute to column 8, but level 3 has columns 0 to 7, so it is held to the last one.
  EXPECT_EQ(vt::lonlat_to_tile(3, 180, 0).first, 7u);
  for (std::uint32_t z : {1u, 5u, 12u}) {
    for (std::uint32_t x : {0u, 1u, (1u << z) - 1}) {
      for (std::uint32_t y : {0u, (1u << z) / 2, (1u << z) - 1}) {
        // The exact corner is shared with neighbouring tiles, where rounding could pick one of
        // those; one unit of 4096 inwards leaves only this tile as the answer.
        const auto c = vt::tile_to_lonlat(z, x, y, 4096, 1, 1);  // just inside the top-left corner
        EXPECT_EQ(vt::lonlat_to_tile(z, c[0], c[1]), (std::pair<std::uint32_t, std::uint32_t>{x, y}))
            << z << " " << x << " " << y;
      }
    }
  }
}

}  // namespace
