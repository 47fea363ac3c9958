// Headers and offset tables a crafted file could use against the reader: an
// order far past any catalogue's (a cone search then took 28 s), blocks that
// overlap, run backwards or leave the star area, non-finite header values
// and a star count beyond the file. Each is refused at open with its text.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "detail/catalog_access.hpp"
#include "detail/file_bytes.hpp"
#include "support/catalog_writer.hpp"
#include "velmor_catalog/query/catalog.hpp"
#include "velmor_catalog/query/healpix.hpp"

namespace {

using catalog_test::put;
using velmor_catalog::query::catalog::CatalogErrorKind;
using velmor_catalog::query::catalog::StarRecord;
using velmor_catalog::query::healpix::ang2pix_nest;

// Each test builds a catalogue image in memory, damages chosen header fields or table entries, and
// hands the bytes to refusal, which copies them into a mapping and runs CatalogAccess::from_bytes
// on it. The result is the full error text, or "<opened>" on success, so a case checks which check
// fired as well as that one did. The offset and star-count cases start from the valid image of
// three_stars, so the single change made is what decides the outcome.
std::string refusal(const std::vector<std::uint8_t>& bytes) {
  auto copy = velmor_catalog::detail::FileBytes::copy_of(std::as_bytes(std::span(bytes)));
  // This text equals no expected string, so a failed copy fails the test instead of passing as a
  // refusal.
  if (!copy) return "copy failed";
  const auto cat = velmor_catalog::detail::CatalogAccess::from_bytes(std::move(*copy));
  return cat ? "<opened>" : display(cat.error());
}

TEST(CatalogFaults, OrdersPastTheLargestCatalogueAreRefused) {
  // A consistent header at order 11 and 12, the file as long as its table
  // claims: refused on the order alone.
  for (const std::uint32_t order : {11u, 12u}) {
    // The 64 header bytes are enough: parse_header rejects the order before from_bytes compares
    // the file size with the table's.
    std::vector<std::uint8_t> b(64, 0);
    std::memcpy(b.data(), "CCAT", 4);
    put(b, 4, std::uint32_t{1});
    put(b, 8, order);
    // nside and npix must match the order, since both are checked before the order limit; order 11
    // needs 2048 and 50331648.
    put(b, 12, std::uint32_t{1} << order);
    put(b, 16, std::uint64_t{12} << (2 * order));
    put(b, 32, 2016.0);
    EXPECT_EQ(refusal(b), "Unsupported HEALPix order: " + std::to_string(order) + " (catalogues go up to 10)");
  }
  EXPECT_EQ(velmor_catalog::query::catalog::kMaxCatalogOrder, 10u);
}

// Three stars in pixels 1, 4 and 9 of order 0 (blocks at 0, 56 and 112).
std::vector<std::uint8_t> three_stars() {
  const std::vector<StarRecord> stars = {StarRecord{.id = 1, .ra = 135.0, .dec = 45.0, .mag = 5.0f},
                                         StarRecord{.id = 2, .ra = 0.0, .dec = 0.0, .mag = 6.0f},
                                         StarRecord{.id = 3, .ra = 135.0, .dec = -45.0, .mag = 7.0f}};
  // The cases below edit entries 1, 4 and 9 by number, so the stars must really fall in those
  // pixels.
  EXPECT_EQ(ang2pix_nest(0, 135.0, 45.0), 1u);
  EXPECT_EQ(ang2pix_nest(0, 0.0, 0.0), 4u);
  EXPECT_EQ(ang2pix_nest(0, 135.0, -45.0), 9u);
  return catalog_test::catalog_bytes(0, stars);
}

// The offset counts from the start of the star area, not of the file. At order 0 pixel must stay
// below 12, because byte 256 already belongs to the first record.
void set_entry(std::vector<std::uint8_t>& b, std::uint64_t pixel, std::uint64_t offset, std::uint32_t count) {
  put(b, 64 + 16 * pixel, offset);
  put(b, 64 + 16 * pixel + 8, count);
}

TEST(CatalogFaults, OffsetBlocksMustFollowOneAnotherInsideTheStarArea) {
  const std::string table = "Invalid catalog offset table at pixel ";
  struct Case {
    const char* name;
    void (*change)(std::vector<std::uint8_t>&);
    std::string error;
  };
  // The area is 3 · 56 = 168 bytes. Offset 168 passes the offset test but leaves 0 bytes for a
  // record; offset 112 leaves 56, too few for two.
  const Case cases[] = {
      {"intact", [](std::vector<std::uint8_t>&) {}, "<opened>"},
      {"an empty pixel's offset is never read", [](std::vector<std::uint8_t>& b) { set_entry(b, 0, ~0ull, 0); },
       "<opened>"},
      {"overlap", [](std::vector<std::uint8_t>& b) { set_entry(b, 4, 0, 1); },
       table + "4: its block overlaps or precedes that of pixel 1"},
      {"backwards", [](std::vector<std::uint8_t>& b) {
         // Pixel 1 now ends at 168, so pixel 4, still at 56, is reported before the scan reaches
         // pixel 9.
         set_entry(b, 1, 112, 1);
         set_entry(b, 9, 0, 1);
       }, table + "4: its block overlaps or precedes that of pixel 1"},
      {"two pixels, one block", [](std::vector<std::uint8_t>& b) { set_entry(b, 4, 0, 2); },
       table + "4: its block overlaps or precedes that of pixel 1"},
      {"past the area", [](std::vector<std::uint8_t>& b) { set_entry(b, 9, 168, 1); },
       table + "9: its block leaves the star area"},
      {"reaching past it", [](std::vector<std::uint8_t>& b) { set_entry(b, 9, 112, 2); },
       table + "9: its block leaves the star area"},
  };
  for (const auto& c : cases) {
    auto b = three_stars();
    c.change(b);
    EXPECT_EQ(refusal(b), c.error) << c.name;
  }
}

TEST(CatalogFaults, NonFiniteHeaderValuesAndTooManyStarsAreRefused) {
  struct Case {
    std::size_t at;
    int width;  // 8: f64, 4: f32, 0: total_stars (u64)
    double value;
    const char* error;
  };
  const Case cases[] = {
      {32, 8, std::numeric_limits<double>::quiet_NaN(), "Invalid catalog header: epoch NaN is not finite"},
      {32, 8, -INFINITY, "Invalid catalog header: epoch -inf is not finite"},
      {40, 4, INFINITY, "Invalid catalog header: magnitude limit inf is not finite"},
      {24, 0, 4, "Invalid catalog header: 4 stars do not fit the 168 bytes of the star area"},
      {24, 0, 1e19, "Invalid catalog header: 10000000000000000000 stars do not fit the 168 bytes of the star area"},
  };
  for (const auto& c : cases) {
    auto b = three_stars();
    if (c.width == 8) put(b, c.at, c.value);
    if (c.width == 4) put(b, c.at, static_cast<float>(c.value));
    // 1e19 is below 2^64, so the conversion is exact and defined.
    if (c.width == 0) put(b, c.at, static_cast<std::uint64_t>(c.value));
    EXPECT_EQ(refusal(b), c.error);
  }
  // Three stars fill the area exactly (168 / 56 = 3), the largest count accepted.
  auto exact = three_stars();
  put(exact, 24, std::uint64_t{3});
  EXPECT_EQ(refusal(exact), "<opened>");
}

}  // namespace
