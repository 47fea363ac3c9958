// Seeded structure-aware mutations of a small catalogue (order 1, 300 stars):
// 100,000 files with header fields, offset-table entries and records set to
// edge values or random bytes, or cut short. Every file either is refused
// with a text of 1 to 200 bytes, or opens with a header inside its stated
// ranges (order ≤ 10, finite epoch and magnitude limit, its stars fitting
// the file), pixel blocks inside the star area, and cone searches that
// return no more stars than the file holds, none farther than the radius.
// Each copy ends at a guard page: a read past the end faults.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "detail/catalog_access.hpp"
#include "detail/file_bytes.hpp"
#include "support/catalog_writer.hpp"
#include "velmor_catalog/query/cone.hpp"
#include "velmor_catalog/query/escritura.hpp"

namespace {

using catalog_test::put;

TEST(CatalogMutation, HundredThousandFilesAreRefusedOrSearchedSafely) {
  const auto stars = velmor_catalog::query::escritura::cielo_sintetico(300, 5);
  const auto good = catalog_test::catalog_bytes(1, stars);
  const std::size_t area = 64 + 16 * 48;
  const std::uint64_t edges[] = {0, 1, 2, 7, 8, 10, 11, 12, 31, 32, 48, 55, 56, 300, 301, 0xFFFFFFFFull,
                                 ~std::uint64_t{0}, std::uint64_t{1} << 63, good.size() - area};
  const double values[] = {std::numeric_limits<double>::quiet_NaN(), INFINITY, -INFINITY, 1e308, -0.0, 2016.0};
  std::mt19937_64 rng(20261217);
  int opened = 0;
  for (int round = 0; round < 100000; ++round) {
    auto bytes = good;
    const int edits = 1 + static_cast<int>(rng() % 3);
    for (int e = 0; e < edits; ++e) {
      const auto edge = edges[rng() % std::size(edges)];
      switch (rng() % 8) {
        case 0: put(bytes, 8, static_cast<std::uint32_t>(edge)); break;    // order
        case 1: put(bytes, 12, static_cast<std::uint32_t>(edge)); break;   // nside
        case 2: put(bytes, 16, edge); break;                              // npix
        case 3: put(bytes, 24, edge); break;                              // total_stars
        case 4: rng() % 2 ? put(bytes, 32, values[rng() % std::size(values)])
                          : put(bytes, 40, static_cast<float>(values[rng() % std::size(values)])); break;
        case 5: put(bytes, 64 + 16 * (rng() % 48) + (rng() % 2 ? 8 : 0), rng() % 2 ? edge : rng() % 400 * 56); break;
        case 6: bytes.resize(rng() % (bytes.size() + 1)); break;
        default:
          if (!bytes.empty()) bytes[rng() % bytes.size()] = static_cast<std::uint8_t>(rng());
          break;
      }
      if (bytes.size() < 64) break;
    }
    auto copy = velmor_catalog::detail::FileBytes::copy_of(std::as_bytes(std::span(bytes)));
    ASSERT_TRUE(copy.has_value());
    const auto cat = velmor_catalog::detail::CatalogAccess::from_bytes(std::move(*copy));
    if (!cat) {
      const std::string text = display(cat.error());
      ASSERT_FALSE(text.empty());
      ASSERT_LE(text.size(), 200u) << text;
      continue;
    }
    ++opened;
    const auto& h = cat->header();
    ASSERT_LE(h.order, velmor_catalog::query::catalog::kMaxCatalogOrder);
    ASSERT_TRUE(std::isfinite(h.epoch) && std::isfinite(h.mag_limit));
    const std::uint64_t area_bytes = bytes.size() - (64 + 16 * h.npix);
    ASSERT_LE(h.total_stars, area_bytes / 56);
    std::uint64_t records = 0;
    for (std::uint64_t p = 0; p < h.npix; ++p) records += cat->stars_in_pixel(p).size();
    ASSERT_LE(records, area_bytes / 56);
    const double radius = static_cast<double>(rng() % 60);
    const auto found = velmor_catalog::query::cone::cone_search(
        cat.value(), {.ra = static_cast<double>(rng() % 360), .dec = static_cast<double>(rng() % 180) - 90.0,
                      .radius = radius});
    ASSERT_LE(found.size(), records);
    for (const auto& f : found) ASSERT_FALSE(f.distance > radius);  // NaN (a damaged record) is kept, last
  }
  EXPECT_GT(opened, 10000);  // measured 13,981: both outcomes are common
}

}  // namespace
