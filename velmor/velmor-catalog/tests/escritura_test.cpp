// Synthetic star records and the 56-byte record form.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "support/catalog_writer.hpp"
#include "velmor_catalog/query/catalog.hpp"
#include "velmor_catalog/query/escritura.hpp"

namespace {

using velmor_catalog::query::catalog::StarRecord;
using velmor_catalog::query::escritura::bytes_de;
using velmor_catalog::query::escritura::cielo_sintetico;

TEST(Escritura, SyntheticSkyIsReproducible) {
  EXPECT_TRUE(cielo_sintetico(0, 123).empty());
  const auto a = cielo_sintetico(5000, 0x1234);
  EXPECT_EQ(a, cielo_sintetico(5000, 0x1234));
  EXPECT_EQ(a, cielo_sintetico(5000, 0x1235));  // only the lowest bit differs
  EXPECT_EQ(cielo_sintetico(0, 0), cielo_sintetico(0, 1));
  EXPECT_EQ(cielo_sintetico(10, 0), cielo_sintetico(10, 1));
  EXPECT_NE(a, cielo_sintetico(5000, 0x1236));
  // The first two stars from state 0x1235, the xorshift64* steps evaluated in
  // Python's unbounded integers masked to 64 bits (catches lost wrap-around).
  EXPECT_NEAR(a[0].ra, 79.78806796119767, 1e-12);
  EXPECT_NEAR(a[0].dec, -44.586011263522806, 1e-12);
  EXPECT_NEAR(a[0].mag, 5.4951715f, 1e-6f);
  EXPECT_NEAR(a[1].ra, 18.695668636411853, 1e-12);
  EXPECT_NEAR(a[1].dec, 9.481617264046358, 1e-12);
  EXPECT_NEAR(a[1].mag, 2.0000751f, 1e-6f);
  double mean_sin_dec = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const StarRecord& s = a[i];
    EXPECT_EQ(s.id, i + 1);
    EXPECT_GE(s.ra, 0.0);
    EXPECT_LT(s.ra, 360.0);
    EXPECT_LE(std::fabs(s.dec), 90.0);
    EXPECT_GE(s.mag, 2.0f);
    EXPECT_LE(s.mag, 18.0f);
    EXPECT_EQ(s.pm_ra, 0.0);
    EXPECT_EQ(s.pm_dec, 0.0);
    EXPECT_EQ(s.aux_value, 0.0);
    EXPECT_EQ(s.aux_code, 0);
    mean_sin_dec += std::sin(s.dec * M_PI / 180.0) / static_cast<double>(a.size());
  }
  // Uniform over the sphere: sin(dec) is uniform on [−1, 1], mean 0 with σ = 0.0082 for 5000 stars.
  EXPECT_LT(std::fabs(mean_sin_dec), 0.035);
}

TEST(Escritura, RecordBytesInFileOrder) {
  const StarRecord r{.id = 0x0102030405060708ull, .ra = 1.5, .dec = -2.25, .pm_ra = 3.0, .pm_dec = -4.0,
                     .aux_value = 5.5, .mag = 6.5f, .aux_code = 0xBEEF, .padding = {0xAA, 0xBB}};
  const auto b = bytes_de(r);
  const std::uint8_t id_le[8] = {8, 7, 6, 5, 4, 3, 2, 1};
  EXPECT_EQ(std::memcmp(b.data(), id_le, 8), 0);
  const double doubles[] = {1.5, -2.25, 3.0, -4.0, 5.5};
  for (int k = 0; k < 5; ++k) {
    double v;
    std::memcpy(&v, b.data() + 8 + 8 * k, 8);
    EXPECT_EQ(v, doubles[k]) << "field at " << 8 + 8 * k;
  }
  float mag;
  std::memcpy(&mag, b.data() + 48, 4);
  EXPECT_EQ(mag, 6.5f);
  EXPECT_EQ(b[52], 0xEF);
  EXPECT_EQ(b[53], 0xBE);
  EXPECT_EQ(b[54], 0);  // padding is written as 0 whatever the record held
  EXPECT_EQ(b[55], 0);
}

}  // namespace
