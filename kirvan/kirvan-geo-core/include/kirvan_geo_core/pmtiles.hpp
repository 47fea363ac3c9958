#pragma once
// kirvan_geo_core::pmtiles — tiles out of a PMTiles version 3 archive held in
// memory: a 127-byte header, varint-coded directories (gzip or plain), tile
// data addressed by Hilbert-curve tile ids.
//
//   PmTiles::from_bytes(bytes)  the archive, or "pmtiles: archivo más corto que
//                               la cabecera" / "pmtiles: magic inválido" /
//                               "pmtiles: versión N no soportada (sólo v3)" /
//                               "pmtiles: zoom mínimo A mayor que el máximo B" /
//                               "pmtiles: zoom máximo B mayor que 31"
//   PmTiles::open(path)         the file read whole, then from_bytes; a read
//                               failure gives the system's text
//   tile(z, x, y)               the tile's decompressed bytes, or nothing; at
//                               most the root and three levels of leaves
//   read_dir(offset, length)    one directory's entries, or nothing
//   VarintReader                unsigned LEB128, at most 10 bytes
//   decompress(bytes, code)     1 none, 2 gzip (read to its end); others and
//                               corrupt data give nothing, and so does output
//                               past kMaxInflated (a small member may claim
//                               gigabytes)
//   zxy_to_tile_id(z, x, y)     (4^z − 1) / 3 plus the Hilbert distance (all
//                               ones above kMaxTileZoom)
//
// Lookups never change the archive and cache nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kirvan_geo_core::pmtiles {

inline constexpr std::size_t kHeaderSize = 127;
inline constexpr std::uint64_t kMaxEntries = 10'000'000;
inline constexpr std::size_t kMaxInflated = std::size_t{16} << 20;
inline constexpr int kMaxLevels = 4;
// Deeper levels do not fit the 64-bit tile id: no tile lives there.
inline constexpr std::uint8_t kMaxTileZoom = 31;

using Bytes = std::vector<std::uint8_t>;

struct Entry {
  std::uint64_t tile_id = 0;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  std::uint32_t run_length = 0;  // 0: a leaf directory
  bool operator==(const Entry&) const = default;
};

class VarintReader {
 public:
  explicit VarintReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::optional<std::uint64_t> read();
  std::size_t position() const { return pos_; }
  std::size_t remaining() const { return bytes_.size() - pos_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

std::optional<Bytes> decompress(std::span<const std::uint8_t> bytes, std::uint8_t code);
std::uint64_t zxy_to_tile_id(std::uint8_t z, std::uint32_t x, std::uint32_t y);

struct PmTiles {
  Bytes data;
  std::uint64_t root_offset = 0, root_length = 0;
  std::uint64_t leaf_offset = 0;
  std::uint64_t tile_data_offset = 0;
  std::array<double, 4> bounds{};  // min lon, min lat, max lon, max lat
  std::uint8_t min_zoom = 0, max_zoom = 0;
  std::uint8_t internal_compression = 0, tile_compression = 0, tile_type = 0;

  static std::expected<PmTiles, std::string> from_bytes(Bytes bytes);
  static std::expected<PmTiles, std::string> open(const std::filesystem::path& path);

  std::optional<Bytes> tile(std::uint8_t z, std::uint32_t x, std::uint32_t y) const;
  std::optional<std::vector<Entry>> read_dir(std::uint64_t offset, std::uint64_t length) const;
};

}  // namespace kirvan_geo_core::pmtiles
