#pragma once
// Small kernels and byte surgery shared by the kernel-reader tests.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform_mmap/read_only_map.hpp"
#include "velmor_ephemeris/jpl/daf.hpp"
#include "velmor_ephemeris/jpl/spk.hpp"
#include "velmor_ephemeris_testkit/spk_writer.hpp"

namespace jpl_fixtures {

namespace w = velmor_ephemeris_testkit::spk_writer;
using Bytes = std::vector<std::byte>;
using velmor_ephemeris::jpl::SpkError;
using velmor_ephemeris::jpl::daf::DafFile;
using velmor_ephemeris::jpl::spk::SpkFile;

inline const std::filesystem::path kData = std::filesystem::path(VELMOR_TEST_DATA_DIR) / "spk";

inline Bytes read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::vector<char> c((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Bytes out(c.size());
  if (!c.empty()) std::memcpy(out.data(), c.data(), c.size());
  return out;
}

inline std::expected<DafFile, SpkError> daf_of(const Bytes& b) {
  auto map = platform_mmap::ReadOnlyMap::copy_of(b);
  if (!map) return std::unexpected(SpkError::io(map.error().message));
  return DafFile::from_mmap(std::move(*map));
}

inline std::expected<SpkFile, SpkError> spk_of(const Bytes& b) {
  auto daf = daf_of(b);
  if (!daf) return std::unexpected(daf.error());
  return SpkFile::from_daf(std::move(*daf));
}

inline void put_i32(Bytes& b, std::size_t offset, std::int32_t v, bool big = false) {
  auto u = std::bit_cast<std::uint32_t>(v);
  if (big) u = std::byteswap(u);
  std::memcpy(b.data() + offset, &u, 4);
}
inline void put_f64(Bytes& b, std::size_t offset, double v, bool big = false) {
  auto u = std::bit_cast<std::uint64_t>(v);
  if (big) u = std::byteswap(u);
  std::memcpy(b.data() + offset, &u, 8);
}
// Byte offset of 1-based word `address`.
inline std::size_t word_at(std::int64_t address) { return static_cast<std::size_t>(address - 1) * 8; }

// A type 2 segment whose record i holds the degree-0 series x = values[i],
// y = 2 values[i], z = −values[i]: the position names the record used.
inline w::RawSegment constant_type2(std::int32_t target, std::int32_t center, double start, double end, double init,
                                    double intlen, const std::vector<double>& values) {
  w::Type2Segment s{target, center, 1, start, end, init, intlen, {}, {}};
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double mid = init + (static_cast<double>(i) + 0.5) * intlen;
    s.records.push_back({mid, intlen / 2, {values[i]}, {2 * values[i]}, {-values[i]}});
  }
  return w::to_raw(s);
}

// A type 21 segment with `numrec` records of the given MAXDIM (words filled
// with small numbers), final epochs 0, 100, 200, ..., then MAXDIM and NUMREC.
inline w::RawSegment type21(std::int32_t target, std::int32_t center, double maxdim, double numrec,
                            std::size_t records, std::size_t dim) {
  w::RawSegment s{target, center, 1, 21, -1000.0, 1000.0, {}, "type 21"};
  for (std::size_t r = 0; r < records * (4 * dim + 11); ++r) s.words.push_back(static_cast<double>(r % 7));
  for (std::size_t r = 0; r < records; ++r) s.words.push_back(100.0 * static_cast<double>(r));
  s.words.push_back(maxdim);
  s.words.push_back(numrec);
  return s;
}

}  // namespace jpl_fixtures
