// Opening catalogue files: header validation, the error texts, the header's
// display, and the per-pixel record blocks of intact, corrupt and hostile files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "detail/catalog_access.hpp"
#include "detail/file_bytes.hpp"
#include "support/catalog_writer.hpp"
#include "velmor_catalog/query/catalog.hpp"
#include "velmor_catalog/query/cone.hpp"
#include "velmor_catalog/query/escritura.hpp"

namespace {

using catalog_test::put;
using catalog_test::ScratchDir;
using velmor_catalog::query::catalog::Catalog;
using velmor_catalog::query::catalog::CatalogErrorKind;
using velmor_catalog::query::catalog::parse_header;
using velmor_catalog::query::catalog::StarRecord;

// A catalogue over a mapped copy that ends at a guard page: one byte read past
// the end faults at once (ASan does not watch mappings).
std::expected<Catalog, velmor_catalog::query::catalog::CatalogError> open_guarded(
    const std::vector<std::uint8_t>& bytes) {
  auto copy = velmor_catalog::detail::FileBytes::copy_of(std::as_bytes(std::span(bytes)));
  if (!copy) ADD_FAILURE() << copy.error().cause;
  return velmor_catalog::detail::CatalogAccess::from_bytes(std::move(*copy));
}

std::vector<std::uint8_t> header(std::uint32_t order, std::uint32_t nside, std::uint64_t npix,
                                 std::size_t file_size = 64) {
  std::vector<std::uint8_t> b(file_size, 0);
  std::memcpy(b.data(), "CCAT", 4);
  put(b, 4, std::uint32_t{1});
  put(b, 8, order);
  put(b, 12, nside);
  put(b, 16, npix);
  put(b, 24, std::uint64_t{0});
  put(b, 32, 2016.0);
  put(b, 40, 12.5f);
  return b;
}

// Cases: each row a file and the error it must give (texts as the format defines them;
// the 2^30 and 2^31 rows are the sizes computed exactly, not wrapped on 64 bits).
TEST(CatalogOpen, HeaderAndSizeErrors) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    CatalogErrorKind kind;
    const char* message;
  };
  auto magic = header(3, 8, 768, 12352);
  magic[3] = 'X';
  auto version = header(3, 8, 768, 12352);
  put(version, 4, std::uint32_t{2});
  const std::vector<Case> cases = {
      {"63 bytes", std::vector<std::uint8_t>(63, 0), CatalogErrorKind::TooSmall, "Catalog file too small: 63 bytes"},
      {"empty", {}, CatalogErrorKind::TooSmall, "Catalog file too small: 0 bytes"},
      {"magic CCAX", magic, CatalogErrorKind::BadMagic,
       "Invalid catalog magic: expected [67, 67, 65, 84], got [67, 67, 65, 88]"},
      {"version 2", version, CatalogErrorKind::UnsupportedVersion, "Unsupported catalog version: expected 1, got 2"},
      {"nside 16 at order 3", header(3, 16, 3072, 49216), CatalogErrorKind::InconsistentNside,
       "Inconsistent nside: order 3 implies nside 8, got 16"},
      {"npix 700", header(3, 8, 700, 11264), CatalogErrorKind::InconsistentNpix,
       "Inconsistent npix: nside 8 implies npix 768, got 700"},
      {"table past the end", header(3, 8, 768, 1000), CatalogErrorKind::TooSmallForOffsetTable,
       "Catalog file too small for offset table: 1000 bytes, expected at least 12352"},
      // A shift taken modulo 32 would read order 32 as nside 1 and accept it.
      {"order 32 as nside 1", header(32, 1, 12, 256), CatalogErrorKind::InconsistentNside,
       "Inconsistent nside: order 32 implies nside 4294967296, got 1"},
      {"order 200", header(200, 1, 12, 256), CatalogErrorKind::InconsistentNside,
       "Inconsistent nside: order 200 implies nside 2^200, got 1"},
      // 12·(2^31)² wraps to 0 on 64 bits.
      {"order 31 with npix 0", header(31, 0x80000000u, 0), CatalogErrorKind::InconsistentNpix,
       "Inconsistent npix: nside 2147483648 implies npix 55340232221128654848, got 0"},
      // Consistent, but finer than any catalogue: refused before its table is
      // even looked for (64 + 16·12·2^60 would wrap on 64 bits).
      {"order 30", header(30, 0x40000000u, 12ull << 60), CatalogErrorKind::UnsupportedOrder,
       "Unsupported HEALPix order: 30 (catalogues go up to 10)"},
      {"order 10 without its table", header(10, 1024, 12582912), CatalogErrorKind::TooSmallForOffsetTable,
       "Catalog file too small for offset table: 64 bytes, expected at least 201326656"},
  };
  const ScratchDir dir("header");
  for (const auto& c : cases) {
    const auto cat = Catalog::open(dir.write("c.bin", c.bytes));
    ASSERT_FALSE(cat.has_value()) << c.name;
    EXPECT_EQ(cat.error().kind, c.kind) << c.name;
    EXPECT_EQ(display(cat.error()), c.message) << c.name;
    EXPECT_FALSE(cat.error().cause.has_value()) << c.name;
    if (c.bytes.size() >= 64 && c.kind != CatalogErrorKind::TooSmallForOffsetTable) {
      const auto h = parse_header(std::as_bytes(std::span(c.bytes)));
      ASSERT_FALSE(h.has_value()) << c.name;
      EXPECT_EQ(display(h.error()), c.message) << c.name;
    }
  }
  EXPECT_EQ(debug(parse_header(std::as_bytes(std::span(version))).error()),
            "CatalogError { kind: UnsupportedVersion, message: \"Unsupported catalog version: expected 1, got 2\" }");
}

TEST(CatalogOpen, SystemErrorsCarryThePathAndTheCause) {
  const ScratchDir dir("system");
  const auto missing = dir.path / "nada \"x\".bin";
  const auto r = Catalog::open(missing);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().kind, CatalogErrorKind::OpenFailed);
  EXPECT_EQ(display(r.error()), "Failed to open catalog file: \"" + dir.path.string() + "/nada \\\"x\\\".bin\"");
  EXPECT_EQ(r.error().cause, "No such file or directory (os error 2)");
  // A directory opens but has no bytes to map.
  const auto d = Catalog::open(dir.path);
  ASSERT_FALSE(d.has_value());
  EXPECT_EQ(d.error().kind, CatalogErrorKind::MapFailed);
  EXPECT_EQ(display(d.error()), "Failed to memory-map catalog file: \"" + dir.path.string() + "\"");
  EXPECT_TRUE(d.error().cause.has_value());
  EXPECT_EQ(debug(d.error()), "CatalogError { kind: MapFailed, message: \"Failed to memory-map catalog file: \\\"" +
                                  dir.path.string() + "\\\"\", cause: \"Is a directory (os error 21)\" }");
  // A FIFO is refused at once instead of waiting for a writer.
  const auto fifo = dir.path / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto f = Catalog::open(fifo);
  ASSERT_FALSE(f.has_value());
  EXPECT_EQ(f.error().kind, CatalogErrorKind::MapFailed);
  EXPECT_EQ(f.error().cause, "No such device (os error 19)");
}

TEST(CatalogOpen, HeaderFieldsAndDisplay) {
  const auto stars = velmor_catalog::query::escritura::cielo_sintetico(1000, 7);
  const ScratchDir dir("display");
  const auto cat =
      Catalog::open(dir.write("c.bin", catalog_test::catalog_bytes(2, stars, {.epoch = 2016.0, .mag_limit = 18.25f})));
  ASSERT_TRUE(cat.has_value()) << display(cat.error());
  const auto& h = cat->header();
  EXPECT_EQ(h.order, 2u);
  EXPECT_EQ(h.nside, 4u);
  EXPECT_EQ(h.npix, 192u);
  EXPECT_EQ(h.total_stars, 1000u);
  EXPECT_EQ(display(h),
            "HEALPix order: 2\nnside: 4\nnpix: 192\nTotal stars: 1000\nEpoch: J2016.0\nMagnitude limit: 18.25\n"
            "Average stars per pixel: 5.2");
  // Every record lands in its own pixel's block, each exactly once.
  std::size_t seen = 0;
  for (std::uint64_t p = 0; p < h.npix; ++p) {
    for (const StarRecord& s : cat->stars_in_pixel(p)) {
      EXPECT_EQ(velmor_catalog::query::healpix::ang2pix_nest(2, s.ra, s.dec), p);
      EXPECT_EQ(s, stars[s.id - 1]);
      ++seen;
    }
  }
  EXPECT_EQ(seen, stars.size());
  EXPECT_TRUE(cat->stars_in_pixel(h.npix).empty());
  EXPECT_TRUE(cat->stars_in_pixel(~std::uint64_t{0}).empty());
}

// One corrupt offset-table entry at a time: a block that leaves the star
// area refuses the file at open; a misaligned block inside it, and a count of
// 0, give the pixel no stars.
TEST(CatalogPixels, CorruptEntries) {
  const std::vector<StarRecord> one = {StarRecord{.id = 1, .ra = 10.0, .dec = 20.0, .mag = 5.0f}};
  const auto pixel = velmor_catalog::query::healpix::ang2pix_nest(0, 10.0, 20.0);
  auto good = catalog_test::catalog_bytes(0, one);
  good.resize(good.size() + 56, 0);  // room for a misaligned block inside the star area
  const std::size_t entry = 64 + 16 * pixel;
  struct Case {
    const char* name;
    std::uint64_t offset;
    std::uint32_t count;
    std::size_t truncate_to;  // 0: keep the length
    std::size_t expected;     // stars of the pixel when the file opens
    const char* refusal;      // nullptr: opens
  };
  const std::string at = "Invalid catalog offset table at pixel " + std::to_string(pixel) + ": ";
  const std::string leaves = at + "its block leaves the star area";
  const Case cases[] = {
      {"intact", 0, 1, 0, 1, nullptr},
      {"count 0", 0, 0, 0, 0, nullptr},
      {"misaligned offset", 4, 1, 0, 0, nullptr},
      {"offset past the end", 112, 1, 0, 0, leaves.c_str()},
      {"offset u64 max", ~std::uint64_t{0} & ~std::uint64_t{7}, 1, 0, 0, leaves.c_str()},
      {"start + length wraps", ~std::uint64_t{0} - 255, 0xFFFFFFFFu, 0, 0, leaves.c_str()},
      {"count past the end", 0, 3, 0, 0, leaves.c_str()},
      {"count u32 max", 0, 0xFFFFFFFFu, 0, 0, leaves.c_str()},
      {"block cut by one byte", 56, 1, good.size() - 1, 0, leaves.c_str()},
  };
  for (const auto& c : cases) {
    auto bytes = good;
    put(bytes, entry, c.offset);
    put(bytes, entry + 8, c.count);
    if (c.truncate_to != 0) bytes.resize(c.truncate_to);
    const auto cat = open_guarded(bytes);
    if (c.refusal != nullptr) {
      ASSERT_FALSE(cat.has_value()) << c.name;
      EXPECT_EQ(cat.error().kind, CatalogErrorKind::BadOffsetTable) << c.name;
      EXPECT_EQ(display(cat.error()), c.refusal) << c.name;
      continue;
    }
    ASSERT_TRUE(cat.has_value()) << c.name << ": " << display(cat.error());
    EXPECT_EQ(cat->stars_in_pixel(pixel).size(), c.expected) << c.name;
    const auto found = velmor_catalog::query::cone::cone_search(cat.value(), {.ra = 10.0, .dec = 20.0, .radius = 1.0});
    EXPECT_EQ(found.size(), c.expected) << c.name;
  }
}

// Random damage to a small valid catalogue (truncation, bytes overwritten in
// the header and table, offsets and counts set to edge values). Every outcome
// must be an error value or a search over in-bounds records; each copy ends
// at a guard page, so a stray read past the end faults.
TEST(CatalogPixels, FuzzedFilesNeverReadOutOfBounds) {
  const auto stars = velmor_catalog::query::escritura::cielo_sintetico(300, 99);
  const auto good = catalog_test::catalog_bytes(1, stars);  // 48 pixels
  const std::size_t area = 64 + 16 * 48;
  const std::uint64_t edges[] = {0, 1, 7, 8, 55, 56, 57, 0xFFFFFFFFull, 0x100000000ull, ~std::uint64_t{0},
                                 ~std::uint64_t{0} - 7, std::uint64_t{1} << 63, good.size(), good.size() - area};
  std::mt19937_64 rng(20261216);
  int opened = 0;
  for (int round = 0; round < 1000; ++round) {
    auto bytes = good;
    const int mutations = 1 + static_cast<int>(rng() % 4);
    for (int m = 0; m < mutations; ++m) {
      switch (rng() % 5) {
        case 0:  // truncate anywhere
          bytes.resize(rng() % (bytes.size() + 1));
          break;
        case 1:  // a random byte anywhere in header and table
          if (bytes.size() > 0) bytes[rng() % std::min(bytes.size(), area)] = static_cast<std::uint8_t>(rng());
          break;
        case 2:  // an entry's offset set to an edge value
          if (bytes.size() >= area) put(bytes, 64 + 16 * (rng() % 48), edges[rng() % std::size(edges)]);
          break;
        case 3:  // an entry's count set to an edge value
          if (bytes.size() >= area) {
            put(bytes, 64 + 16 * (rng() % 48) + 8, static_cast<std::uint32_t>(edges[rng() % std::size(edges)]));
          }
          break;
        case 4:  // a record's position made non-finite or absurd
          if (bytes.size() >= area + 56) {
            const double junk[] = {std::nan(""), 1e308, -1e308, std::numeric_limits<double>::infinity()};
            put(bytes, area + 56 * (rng() % ((bytes.size() - area) / 56)) + 8 * (1 + rng() % 4), junk[rng() % 4]);
          }
          break;
      }
    }
    const auto cat = open_guarded(bytes);
    if (!cat) {
      EXPECT_FALSE(display(cat.error()).empty());
      continue;
    }
    ++opened;
    const auto& h = cat->header();
    std::uint64_t records = 0;
    for (std::uint64_t p = 0; p < h.npix + 2; ++p) {
      for (const StarRecord& s : cat->stars_in_pixel(p)) records += (s.id != 0) + (s.mag == s.mag);  // every byte read
    }
    EXPECT_LE(records, 2 * h.npix * 0xFFFFFFFFull);
    const double radius = static_cast<double>(rng() % 91);
    const auto found = velmor_catalog::query::cone::cone_search(
        cat.value(), {.mag_limit = 15.0, .max_results = 50, .ra = static_cast<double>(rng() % 360), .dec = 0.0,
                      .radius = radius});
    EXPECT_LE(found.size(), 50u);
  }
  EXPECT_GT(opened, 100);  // the damage must leave many files openable, or the searches were never tried
}

}  // namespace
