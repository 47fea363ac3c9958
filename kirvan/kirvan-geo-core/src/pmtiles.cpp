/*
 * Reads tiles out of a PMTiles v3 archive held in memory. from_bytes checks the header and keeps
 * the section offsets; tile turns z, x and y into one id, searches the root directory and, where
 * needed, leaf directories, and unpacks the bytes found. Each directory or tile range passes
 * through slice before it is read, so offsets are checked on use and not when the archive is
 * opened. Damaged data and absent tiles both come back as an empty optional.
 */
#include "kirvan_geo_core/pmtiles.hpp"

#include "detail/lookups.hpp"

#include <zlib.h>

#include <atomic>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kirvan_geo_core::pmtiles {

namespace {

// Relaxed order is enough, since the counter orders no other data between threads.
std::atomic<std::size_t> g_tile_lookups{0};

std::uint64_t le64(const Bytes& b, std::size_t at) {
  std::uint64_t v = 0;
  // Little-endian, so it starts at the highest byte: 10 01 followed by zeros (hex) gives 0x0110,
  // or 272. The caller makes sure that eight bytes are there.
  for (int i = 7; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  return v;
}

double le32_degrees(const Bytes& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  // Degrees are stored as signed integers times ten million, 21000000 for 2.1; the cast to int32
  // restores the sign of western and southern values.
  return static_cast<double>(static_cast<std::int32_t>(v)) / 10'000'000.0;
}

// The range [offset, offset + length) of the archive, when it lies inside it.
std::optional<std::span<const std::uint8_t>> slice(const Bytes& data, std::uint64_t offset, std::uint64_t length) {
  std::uint64_t end = 0;
  // Without the overflow test, a huge offset plus length could wrap round to a small end and pass.
  if (__builtin_add_overflow(offset, length, &end) || end > data.size()) return std::nullopt;
  return std::span<const std::uint8_t>(data.data() + offset, static_cast<std::size_t>(length));
}

std::optional<Bytes> gunzip(std::span<const std::uint8_t> in) {
  z_stream zs{};
  // Adding 16 to the window bits makes zlib expect a gzip header and trailer.
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
  Bytes out;
  std::uint8_t chunk[65536];
  zs.next_in = const_cast<Bytef*>(in.data());
  std::size_t left = in.size();
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    // avail_in is narrower than size_t, so large input is handed over in pieces; next_in moves on
    // by itself.
    if (zs.avail_in == 0 && left > 0) {
      const auto take = static_cast<uInt>(std::min<std::size_t>(left, 1u << 30));
      zs.avail_in = take;
      left -= take;
    }
    zs.next_out = chunk;
    zs.avail_out = sizeof chunk;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;  // corrupt, or truncated (Z_BUF_ERROR)
    const std::size_t got = sizeof chunk - zs.avail_out;
    // Checked before the append, so a small input cannot grow past kMaxInflated in memory. The
    // error code set here makes the function return nothing after the cleanup.
    if (out.size() + got > kMaxInflated) {
      rc = Z_MEM_ERROR;
      break;
    }
    out.insert(out.end(), chunk, chunk + got);
  }
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) return std::nullopt;
  return out;
}

}  // namespace

std::size_t detail::tile_lookups() { return g_tile_lookups.load(std::memory_order_relaxed); }

// Each byte carries 7 bits, lowest first, and its top bit says that more follow: AC 02 (hex) gives
// 44 + 2 * 128 = 300. Input that ends inside a number gives nothing.
std::optional<std::uint64_t> VarintReader::read() {
  std::uint64_t v = 0;
  for (int k = 0; k < 10; ++k) {
    if (pos_ >= bytes_.size()) return std::nullopt;
    const std::uint8_t b = bytes_[pos_++];
    // Nine bytes have filled 63 bits, so the tenth can add just one and may not announce another.
    if (k == 9) {
      if (b >= 0x80) return std::nullopt;
      return v | (static_cast<std::uint64_t>(b & 1) << 63);
    }
    v |= static_cast<std::uint64_t>(b & 0x7F) << (7 * k);
    if (b < 0x80) return v;
  }
  return std::nullopt;
}

std::optional<Bytes> decompress(std::span<const std::uint8_t> bytes, std::uint8_t code) {
  if (code == 1) return Bytes(bytes.begin(), bytes.end());
  if (code == 2) return gunzip(bytes);
  return std::nullopt;
}

std::uint64_t zxy_to_tile_id(std::uint8_t z, std::uint32_t x, std::uint32_t y) {
  if (z == 0) return 0;
  if (z > kMaxTileZoom) return ~std::uint64_t{0};
  // Ids number the levels one after another, so this skips all tiles of the lower ones: (4^z - 1)
  // / 3, which is 5 at zoom 2.
  std::uint64_t acc = ((std::uint64_t{1} << (2 * z)) - 1) / 3;
  const std::uint64_t n = std::uint64_t{1} << z;
  std::uint64_t tx = x, ty = y;
  for (std::uint64_t s = n / 2; s > 0; s /= 2) {
    const std::uint64_t rx = (tx & s) ? 1 : 0;
    const std::uint64_t ry = (ty & s) ? 1 : 0;
    // Inside a level the tiles follow a Hilbert curve, and s * s is the size of one quadrant. At
    // zoom 1, x = 1 and y = 0 give 1 + 1 * 3 = 4.
    acc += s * s * ((3 * rx) ^ ry);
    // Turns the coordinates to match the curve's direction in this quadrant. The flip changes
    // higher bits too, but later rounds test only lower ones.
    if (ry == 0) {
      if (rx == 1) {
        tx = n - 1 - tx;
        ty = n - 1 - ty;
      }
      std::swap(tx, ty);
    }
  }
  return acc;
}

std::expected<PmTiles, std::string> PmTiles::from_bytes(Bytes bytes) {
  // Comes first, because the fixed header positions below are read without a check of their own.
  if (bytes.size() < kHeaderSize) return std::unexpected(std::string("pmtiles: archivo más corto que la cabecera"));
  if (std::memcmp(bytes.data(), "PMTiles", 7) != 0) return std::unexpected(std::string("pmtiles: magic inválido"));
  if (bytes[7] != 3) {
    return std::unexpected("pmtiles: versión " + std::to_string(bytes[7]) + " no soportada (sólo v3)");
  }
  // A zoom range that is empty or reaches past the deepest level a tile id
  // can address would have every later zoom choice work from nonsense.
  if (bytes[100] > bytes[101]) {
    return std::unexpected("pmtiles: zoom mínimo " + std::to_string(bytes[100]) + " mayor que el máximo " +
                           std::to_string(bytes[101]));
  }
  if (bytes[101] > kMaxTileZoom) {
    return std::unexpected("pmtiles: zoom máximo " + std::to_string(bytes[101]) + " mayor que " +
                           std::to_string(kMaxTileZoom));
  }
  PmTiles p;
  p.root_offset = le64(bytes, 8);
  p.root_length = le64(bytes, 16);
  p.leaf_offset = le64(bytes, 40);
  p.tile_data_offset = le64(bytes, 56);
  p.internal_compression = bytes[97];
  p.tile_compression = bytes[98];
  p.tile_type = bytes[99];
  p.min_zoom = bytes[100];
  p.max_zoom = bytes[101];
  p.bounds = {le32_degrees(bytes, 102), le32_degrees(bytes, 106), le32_degrees(bytes, 110), le32_degrees(bytes, 114)};
  // Moved last, after all header fields have been read from bytes.
  p.data = std::move(bytes);
  return p;
}

std::expected<PmTiles, std::string> PmTiles::open(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected(std::string(std::strerror(errno)));
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::unexpected(std::string(std::strerror(errno)));
  return from_bytes(std::move(bytes));
}

std::optional<std::vector<Entry>> PmTiles::read_dir(std::uint64_t offset, std::uint64_t length) const {
  const auto range = slice(data, offset, length);
  if (!range) return std::nullopt;
  const auto raw = decompress(*range, internal_compression);
  if (!raw) return std::nullopt;
  VarintReader r(*raw);
  const auto n = r.read();
  if (!n || *n > kMaxEntries) return std::nullopt;
  // Four columns of at least one byte each: a count the bytes cannot hold is
  // refused before anything is sized from it.
  if (*n > r.remaining() / 4) return std::nullopt;
  std::vector<Entry> entries(static_cast<std::size_t>(*n));
  std::uint64_t id = 0;
  for (auto& e : entries) {
    const auto d = r.read();
    if (!d) return std::nullopt;
    // Ids are stored as differences: 5, 2, 3 stands for 5, 7, 10.
    id += *d;
    e.tile_id = id;
  }
  for (auto& e : entries) {
    const auto v = r.read();
    if (!v) return std::nullopt;
    e.run_length = static_cast<std::uint32_t>(*v);
  }
  for (auto& e : entries) {
    const auto v = r.read();
    if (!v) return std::nullopt;
    e.length = *v;
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto v = r.read();
    if (!v) return std::nullopt;
    // Offsets are stored plus one, and 0 means directly after the previous entry: after offset 100
    // and length 40 it stands for 140. The first entry has no predecessor, so 0 is refused there.
    if (*v > 0) {
      entries[i].offset = *v - 1;
    } else if (i == 0) {
      return std::nullopt;
    } else {
      entries[i].offset = entries[i - 1].offset + entries[i - 1].length;
    }
  }
  return entries;
}

std::optional<Bytes> PmTiles::tile(std::uint8_t z, std::uint32_t x, std::uint32_t y) const {
  // Counted before any check, so failed lookups count as well.
  g_tile_lookups.fetch_add(1, std::memory_order_relaxed);
  if (z > kMaxTileZoom) return std::nullopt;
  const std::uint64_t id = zxy_to_tile_id(z, x, y);
  auto dir = read_dir(root_offset, root_length);
  // Each round goes down one directory; the limit ends a chain of leaves that point back at each
  // other. An unreadable directory ends the loop too.
  for (int level = 0; level < kMaxLevels && dir; ++level) {
    if (dir->empty() || id < dir->front().tile_id) return std::nullopt;
    std::size_t lo = 0, hi = dir->size();  // last entry with tile_id <= id
    // Entry lo stays at or below id, and hi is past it or at the end, so lo is the answer once
    // they are neighbours.
    while (hi - lo > 1) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if ((*dir)[mid].tile_id <= id) lo = mid; else hi = mid;
    }
    const Entry e = (*dir)[lo];
    if (e.run_length > 0) {
      // A run shares one tile among consecutive ids: tile_id 10 with run_length 3 covers 10 to 12,
      // and 13 is absent.
      if (id - e.tile_id >= e.run_length) return std::nullopt;
      std::uint64_t start = 0;
      if (__builtin_add_overflow(tile_data_offset, e.offset, &start)) return std::nullopt;
      const auto range = slice(data, start, e.length);
      if (!range) return std::nullopt;
      return decompress(*range, tile_compression);
    }
    // A run length of 0 marks a pointer to a leaf directory, whose offset counts from leaf_offset
    // and not from the tile data.
    std::uint64_t start = 0;
    if (__builtin_add_overflow(leaf_offset, e.offset, &start)) return std::nullopt;
    dir = read_dir(start, e.length);
  }
  return std::nullopt;
}

}  // namespace kirvan_geo_core::pmtiles
