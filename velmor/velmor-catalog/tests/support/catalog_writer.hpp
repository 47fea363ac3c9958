/*
 * Builds a whole catalogue image in memory and gives tests a directory to put it in. catalog_bytes
 * first sorts star indices into pixels, which fixes the buffer's size, then fills header, table
 * and records at computed positions without growing it. The bytes can go to ScratchDir::write,
 * whose returned path is good only while that ScratchDir lives.
 */
#pragma once
// Test-side writer of complete catalogue files: header, offset table and the
// records grouped by pixel (ascending pixel, input order within a pixel).

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "velmor_catalog/query/catalog.hpp"
#include "velmor_catalog/query/escritura.hpp"
#include "velmor_catalog/query/healpix.hpp"

namespace catalog_test {

using velmor_catalog::query::catalog::StarRecord;

// Copies v in the host's byte order. T sets the width written, hence the casts at the calls, and
// at + sizeof v must lie within b.
template <class T>
void put(std::vector<std::uint8_t>& b, std::size_t at, T v) {
  std::memcpy(b.data() + at, &v, sizeof v);
}

struct HeaderFields {
  std::uint32_t version = 1;
  double epoch = 2016.0;
  float mag_limit = 18.0f;
};

// Writes no order past the reader's limit (kMaxCatalogOrder): such a file
// would be refused.
inline std::vector<std::uint8_t> catalog_bytes(std::uint32_t order, std::span<const StarRecord> stars,
                                               HeaderFields h = {}) {
  // Checked before the shift and the allocation, which grows fourfold per order: order 3 gives
  // nside 8 and 768 pixels.
  if (order > velmor_catalog::query::catalog::kMaxCatalogOrder) std::abort();
  const std::uint64_t nside = std::uint64_t{1} << order;
  const std::uint64_t npix = 12 * nside * nside;
  std::vector<std::vector<std::size_t>> by_pixel(npix);
  for (std::size_t i = 0; i < stars.size(); ++i) {
    by_pixel[velmor_catalog::query::healpix::ang2pix_nest(order, stars[i].ra, stars[i].dec)].push_back(i);
  }
  // Zero filling supplies the bytes no put reaches: header bytes 44 to 63 and the last four of
  // each 16-byte table entry.
  std::vector<std::uint8_t> b(64 + 16 * npix + 56 * stars.size(), 0);
  std::memcpy(b.data(), "CCAT", 4);
  put(b, 4, h.version);
  put(b, 8, order);
  put(b, 12, static_cast<std::uint32_t>(nside));
  put(b, 16, npix);
  put(b, 24, static_cast<std::uint64_t>(stars.size()));
  put(b, 32, h.epoch);
  put(b, 40, h.mag_limit);
  std::uint64_t offset = 0;
  const std::size_t area = 64 + 16 * npix;
  for (std::uint64_t p = 0; p < npix; ++p) {
    // Offsets count bytes from the start of the record area. With two stars in pixel 2 and one in
    // pixel 5, they get 0 and 112; an empty pixel also stores 0, so only the count tells it apart.
    put(b, 64 + 16 * p, by_pixel[p].empty() ? std::uint64_t{0} : offset);
    put(b, 64 + 16 * p + 8, static_cast<std::uint32_t>(by_pixel[p].size()));
    for (const std::size_t i : by_pixel[p]) {
      const auto rec = velmor_catalog::query::escritura::bytes_de(stars[i]);
      std::memcpy(b.data() + area + offset, rec.data(), rec.size());
      offset += 56;
    }
  }
  return b;
}

// A scratch directory of its own, removed with everything in it.
struct ScratchDir {
  std::filesystem::path path;
  // Instances alive together in one process need different tags, or they share a directory and the
  // first destroyed deletes it.
  explicit ScratchDir(const std::string& tag)
      : path(std::filesystem::temp_directory_path() /
             ("velmor-catalog-" + tag + "-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path);
  }
  ~ScratchDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing from the destructor.
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path write(const std::string& name, std::span<const std::uint8_t> bytes) const {
    const auto p = path / name;
    // The temporary stream closes at the end of this statement, so the file is flushed before its
    // path is returned.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
    return p;
  }
};

}  // namespace catalog_test
