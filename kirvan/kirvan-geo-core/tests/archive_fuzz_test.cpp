#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "archive_writer.hpp"
#include "kirvan_geo_core/basemap.hpp"
#include "kirvan_geo_core/pmtiles.hpp"
#include "kirvan_geo_core/vt.hpp"
#include "map_invariants.hpp"

namespace {

namespace pm = kirvan_geo_core::pmtiles;
namespace bm = kirvan_geo_core::basemap;
namespace aw = archive_writer;
using aw::Bytes;

// Small valid fixture tiles: every geometry type, properties of every value
// type, a clipped square and a gigantic MoveTo.
std::vector<aw::Tile> small_tiles() {
  std::vector<aw::Tile> out;
  std::uint32_t at = 0;
  for (const char* id : {"017", "018", "019", "020", "021", "022", "038", "053", "057"}) {
    std::ifstream in(std::string(KIRVAN_NODE_MODULES) + "/@mapbox/mvt-fixtures/fixtures/" + id + "/tile.mvt",
                     std::ios::binary);
    Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    out.push_back({2, at % 4, at / 4, std::move(b)});
    ++at;
  }
  return out;
}

// One to three edits aimed at the parts of an archive: header bytes and
// fields, directory bytes and their varint continuation bits, and the tile
// section (gzip members or plain tiles), or a cut anywhere.
Bytes mutate(Bytes b, std::mt19937& rng) {
  const pm::PmTiles layout = *pm::PmTiles::from_bytes(b);
  const std::size_t dirs = layout.root_offset, tiles = layout.tile_data_offset;
  const auto in = [&](std::size_t from, std::size_t to) { return from + rng() % (to - from); };
  const int edits = 1 + static_cast<int>(rng() % 3);
  for (int e = 0; e < edits && b.size() > tiles; ++e) {
    switch (rng() % 6) {
      case 0: b[in(0, pm::kHeaderSize)] = static_cast<std::uint8_t>(rng()); break;
      case 1: {
        const std::size_t field = 8 + 8 * (rng() % 8);  // the offsets and lengths
        const std::uint64_t v = rng() % 2 ? rng() : (std::uint64_t{rng()} << 32 | rng());
        aw::put64(b, field, rng() % 2 ? v : v % (b.size() + 16));
        break;
      }
      case 2: b[in(dirs, tiles)] = static_cast<std::uint8_t>(rng()); break;
      case 3: b[in(dirs, tiles)] |= rng() % 2 ? 0x80 : 0xFF; break;
      case 4: b[in(tiles, b.size())] ^= static_cast<std::uint8_t>(1 + rng() % 255); break;
      default: b.resize(in(tiles / 2, b.size())); break;
    }
  }
  return b;
}

TEST(ArchiveFuzz, MutatedArchivesGiveTilesOrNothing) {
  const auto tiles = small_tiles();
  aw::Header plain, gz;
  plain.min_zoom = gz.min_zoom = 0;
  plain.max_zoom = gz.max_zoom = 2;
  for (auto* h : {&plain, &gz}) {
    h->bounds[0] = h->bounds[1] = h->bounds[2] = h->bounds[3] = 0;  // the extent comes from the tiles
  }
  gz.internal_compression = gz.tile_compression = 2;
  const Bytes seeds[] = {aw::archive_of(tiles, plain), aw::archive_of(tiles, gz, 2), aw::archive_of(tiles, plain, 3)};
  kirvan_geo_core::tipos::MapView view;
  view.record_rect({0, 0, 640, 480});
  std::mt19937 rng(101);
  std::size_t opened = 0, found = 0;
  for (int i = 0; i < 2500; ++i) {
    const Bytes b = mutate(seeds[i % 3], rng);
    const auto p = pm::PmTiles::from_bytes(b);
    if (!p) continue;
    ++opened;
    for (std::uint8_t z = 0; z <= 2; ++z) {
      for (std::uint32_t x = 0; x < (1u << z); ++x) {
        for (std::uint32_t y = 0; y < (1u << z); ++y) {
          const auto t = p->tile(z, x, y);
          if (!t) continue;
          ++found;
          (void)kirvan_geo_core::vt::decode_mvt_tile(*t, z, x, y);
          map_invariants::expect_kept(bm::mvt_tile_to_mapdata(*t, z, x, y), bm::kTileBudget);
        }
      }
    }
    if (auto base = bm::Basemap::open(b)) {
      map_invariants::expect_kept(base->viewport(view), bm::kTilesPerView * bm::kTileBudget);
    }
    if (HasFailure()) return;
  }
  // The edits leave enough archives and tiles readable to exercise the decoders.
  EXPECT_GT(opened, 900u);
  EXPECT_GT(found, 3500u);
}

}  // namespace
