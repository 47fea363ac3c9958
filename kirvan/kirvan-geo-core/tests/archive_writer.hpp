/*
 * Builds archives and tiles in memory from the inside out. Features nest into layers and layers
 * into tiles, each as a length-prefixed field; archive_of then sorts and packs the tiles, derives
 * the directories and has archive lay the sections out behind the header. Values are written
 * without checks, so odd input gives an equally odd archive. Tiles can also be read from fixture
 * files on disk.
 */
#pragma once
// A small PMTiles v3 writer and vector-tile encoder for the tests: the header,
// delta-coded varint directories, leaf directories, gzip or no compression;
// protocol-buffer layers and features from command words.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "kirvan_geo_core/pmtiles.hpp"

namespace archive_writer {

using Bytes = std::vector<std::uint8_t>;
using kirvan_geo_core::pmtiles::Entry;

// Writes the low seven bits first and sets the high bit on all bytes but the last: 128 becomes 80
// 01, and 0 is a single zero byte.
inline void varint(Bytes& out, std::uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(v));
}

inline Bytes gzip(const Bytes& in) {
  z_stream zs{};
  // Adding 16 to the window bits makes zlib write a gzip wrapper instead of its own.
  deflateInit2(&zs, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound covers the worst case, which lets the single Z_FINISH call below complete the
  // stream.
  Bytes out(deflateBound(&zs, in.size()) + 32);
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// Offsets are written as given (a value v means offset v − 1; 0 means
// "follows the previous entry"), so tests can write the raw column.
inline Bytes directory(const std::vector<Entry>& entries, const std::vector<std::uint64_t>* raw_offsets = nullptr) {
  Bytes out;
  varint(out, entries.size());
  std::uint64_t last = 0;
  for (const auto& e : entries) {
    // Ids 5 and 7 are stored as 5 and 2. Entries must be in ascending order, or the unsigned
    // difference wraps.
    varint(out, e.tile_id - last);
    last = e.tile_id;
  }
  // The directory is stored by column: all run lengths follow all ids, then come all lengths and
  // all offsets.
  for (const auto& e : entries) varint(out, e.run_length);
  for (const auto& e : entries) varint(out, e.length);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // raw_offsets needs a value for each entry, as the index is not checked.
    varint(out, raw_offsets ? (*raw_offsets)[i] : entries[i].offset + 1);
  }
  return out;
}

// Bounds are west, south, east and north in ten-millionths of a degree, so -1'800'000'000 is -180.
// The compression codes only pick gzip (2) in archive_of; archive merely records them.
struct Header {
  std::uint8_t version = 3;
  std::uint8_t internal_compression = 1, tile_compression = 1, tile_type = 1;
  std::uint8_t min_zoom = 0, max_zoom = 14;
  std::int32_t bounds[4] = {-1'800'000'000, -850'511'287, 1'800'000'000, 850'511'287};
};

// Lowest byte first. The eight bytes from at must already exist in b.
inline void put64(Bytes& b, std::size_t at, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// An archive: header, root directory, leaf section, tile data.
inline Bytes archive(const Header& h, const Bytes& root, const Bytes& leaves, const Bytes& tiles) {
  // Header bytes not set below stay zero, among them the metadata offset and length at 24 to 39.
  Bytes b(127, 0);
  std::memcpy(b.data(), "PMTiles", 7);
  b[7] = h.version;
  // The sections follow each other without gaps: a 20-byte root and no leaves put the tile data at
  // 147.
  const std::uint64_t root_at = 127, leaf_at = root_at + root.size(), tiles_at = leaf_at + leaves.size();
  put64(b, 8, root_at);
  put64(b, 16, root.size());
  put64(b, 40, leaf_at);
  put64(b, 48, leaves.size());
  put64(b, 56, tiles_at);
  put64(b, 64, tiles.size());
  b[97] = h.internal_compression;
  b[98] = h.tile_compression;
  b[99] = h.tile_type;
  b[100] = h.min_zoom;
  b[101] = h.max_zoom;
  for (int i = 0; i < 4; ++i) {
    // Converted to unsigned first, so negative bounds are split into their two's complement bytes.
    const auto v = static_cast<std::uint32_t>(h.bounds[i]);
    for (int k = 0; k < 4; ++k) b[102 + 4 * i + k] = static_cast<std::uint8_t>(v >> (8 * k));
  }
  b.insert(b.end(), root.begin(), root.end());
  b.insert(b.end(), leaves.begin(), leaves.end());
  b.insert(b.end(), tiles.begin(), tiles.end());
  return b;
}

// --- vector tiles -----------------------------------------------------------

inline void field_bytes(Bytes& out, std::uint32_t field, const Bytes& payload) {
  // The key joins the field number and wire type 2, so field 3 gives 26.
  varint(out, (field << 3) | 2);
  varint(out, payload.size());
  out.insert(out.end(), payload.begin(), payload.end());
}

inline void field_varint(Bytes& out, std::uint32_t field, std::uint64_t v) {
  varint(out, field << 3);
  varint(out, v);
}

// Small values of either sign stay small: -1 becomes 1, 1 becomes 2. The right shift spreads the
// sign bit over the whole word.
inline std::uint32_t zz(std::int32_t v) { return (static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v >> 31); }
// One MoveTo is cmd(1, 1) = 9. Counts of 2 to the 29th or more lose their top bits.
inline std::uint32_t cmd(std::uint32_t id, std::uint32_t count) { return (count << 3) | id; }

inline Bytes feature(std::uint32_t type, const std::vector<std::uint32_t>& words) {
  Bytes f, packed;
  field_varint(f, 3, type);
  for (auto w : words) varint(packed, w);
  field_bytes(f, 4, packed);
  return f;
}

// extent < 0: no extent field.
inline Bytes layer(const std::string& name, const std::vector<Bytes>& features, std::int64_t extent = -1) {
  Bytes l;
  field_bytes(l, 1, Bytes(name.begin(), name.end()));
  for (const auto& f : features) field_bytes(l, 2, f);
  // Written after the features, so a reader has to finish the layer before it scales any geometry.
  // An extent of 0 is written too.
  if (extent >= 0) field_varint(l, 5, static_cast<std::uint64_t>(extent));
  return l;
}

inline Bytes tile(const std::vector<Bytes>& layers) {
  Bytes t;
  for (const auto& l : layers) field_bytes(t, 3, l);
  return t;
}

}  // namespace archive_writer

namespace archive_writer {

struct Tile {
  std::uint8_t z;
  std::uint32_t x, y;
  Bytes bytes;
};

// An archive of these tiles ordered by tile id. The header's compressions
// apply: gzip (2) packs each directory, and each tile, on its own. With
// per_leaf above 0 the root points to leaf directories of that many entries.
inline Bytes archive_of(std::vector<Tile> tiles, const Header& h = {}, std::size_t per_leaf = 0) {
  using kirvan_geo_core::pmtiles::zxy_to_tile_id;
  // The directory stores differences between ids, so the entries made below must come out in
  // ascending order.
  std::sort(tiles.begin(), tiles.end(),
            [](const Tile& a, const Tile& b) { return zxy_to_tile_id(a.z, a.x, a.y) < zxy_to_tile_id(b.z, b.x, b.y); });
  std::vector<Entry> entries;
  Bytes data;
  for (const auto& t : tiles) {
    const Bytes packed = h.tile_compression == 2 ? gzip(t.bytes) : t.bytes;
    // The offset is the size of the data before this tile is added, and the length is that of the
    // packed bytes.
    entries.push_back({zxy_to_tile_id(t.z, t.x, t.y), data.size(), packed.size(), 1});
    data.insert(data.end(), packed.begin(), packed.end());
  }
  const auto pack = [&](const std::vector<Entry>& dir) {
    return h.internal_compression == 2 ? gzip(directory(dir)) : directory(dir);
  };
  if (per_leaf == 0) return archive(h, pack(entries), {}, data);
  std::vector<Entry> root;
  Bytes leaves;
  // Nine entries with per_leaf 2 make five leaves, the last holding one entry.
  for (std::size_t i = 0; i < entries.size(); i += per_leaf) {
    const auto end = entries.begin() + static_cast<std::ptrdiff_t>(std::min(i + per_leaf, entries.size()));
    const Bytes leaf = pack({entries.begin() + static_cast<std::ptrdiff_t>(i), end});
    // A run length of 0 marks an entry that points to a leaf. It carries the leaf's first tile id,
    // and its offset counts from the start of the leaf section.
    root.push_back({entries[i].tile_id, leaves.size(), leaf.size(), 0});
    leaves.insert(leaves.end(), leaf.begin(), leaf.end());
  }
  return archive(h, pack(root), leaves, data);
}

// The tiles of one place of the mvt-fixtures package (files named Z-X-Y.mvt).
inline std::vector<Tile> fixture_tiles(const std::string& place) {
  std::vector<Tile> out;
  for (const auto& f : std::filesystem::directory_iterator(std::string(KIRVAN_NODE_MODULES) +
                                                           "/@mapbox/mvt-fixtures/real-world/" + place)) {
    Tile t{};
    // Scanned into a full unsigned, because %u would write past the one-byte z of the tile.
    unsigned z = 0;
    if (std::sscanf(f.path().filename().c_str(), "%u-%u-%u", &z, &t.x, &t.y) != 3) continue;
    t.z = static_cast<std::uint8_t>(z);
    std::ifstream in(f.path(), std::ios::binary);
    t.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    out.push_back(std::move(t));
  }
  // Directory iteration has no fixed order, so sorting makes the result repeatable. The zoom is
  // not compared.
  std::sort(out.begin(), out.end(), [](const Tile& a, const Tile& b) { return std::tie(a.x, a.y) < std::tie(b.x, b.y); });
  return out;
}

// One point layer at the tile's centre.
inline Bytes centre_point_tile() { return tile({layer("p", {feature(1, {cmd(1, 1), zz(2048), zz(2048)})})}); }

}  // namespace archive_writer
