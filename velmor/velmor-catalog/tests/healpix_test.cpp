// Nested HEALPix pixel numbers against the HEALPix C library (ang2pix_nest64)
// and astropy-healpix, two independent implementations of Górski et al. 2005.

#include <gtest/gtest.h>

#include <chealpix.h>
#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/catalog_writer.hpp"
#include "velmor_catalog/query/healpix.hpp"

namespace {

using velmor_catalog::query::healpix::ang2pix_nest;

TEST(Healpix, OrderZeroFaces) {
  // The three order-0 rows of the format's own table: directions near RA 360
  // are numbered like the rest of their face. Cross-checked with ang2pix_nest64.
  struct Case {
    double ra, dec;
    std::uint64_t pixel;
  };
  const Case cases[] = {{338.1, -13.7, 4}, {298.8, 19.9, 3}, {309.7, -32.4, 11}};
  for (const auto& c : cases) {
    EXPECT_EQ(ang2pix_nest(0, c.ra, c.dec), c.pixel) << c.ra << " " << c.dec;
  }
}

// The poles, both sides of the belt edges |z| = 2/3, RA just below 360,
// negative RA: each row against ang2pix_nest64 at orders 0, 5 and 12.
// Rows lie off pixel boundaries: exactly on one, the library's own input
// (cos θ with θ = π/2 − dec) differs from sin(dec) in the last bit and either
// neighbour is right. RA exactly 360 is such a boundary too (in the south
// cap, between faces 11 and 8: the formulas put it on face 11's edge).
TEST(Healpix, EdgesMatchTheHealpixLibrary) {
  const double belt_edge = std::asin(2.0 / 3.0) * 180.0 / std::numbers::pi;
  const double rows[][2] = {{0, 90},
                            {123.4, 90},
                            {0, -90},
                            {359.9, -90},
                            {10, belt_edge + 1e-9},
                            {10, belt_edge - 1e-9},
                            {200, -belt_edge + 1e-9},
                            {200, -belt_edge - 1e-9},
                            {359.9999999, 0.3},
                            {359.99999999, 41.8},
                            {359.99999999, -70.1},
                            {-10, 5},
                            {-359.5, -60},
                            {180, 89.999999},
                            {270, -89.99999999},
                            {44.999999, 30}};
  for (const auto& r : rows) {
    for (const std::uint32_t order : {0u, 5u, 12u}) {
      const double theta = std::numbers::pi / 2 - r[1] * std::numbers::pi / 180.0;
      double phi = r[0] * std::numbers::pi / 180.0;
      if (phi < 0) phi += 2 * std::numbers::pi;
      int64_t expected = -1;
      ang2pix_nest64(int64_t{1} << order, theta, phi, &expected);
      EXPECT_EQ(ang2pix_nest(order, r[0], r[1]), static_cast<std::uint64_t>(expected))
          << "ra " << r[0] << " dec " << r[1] << " order " << order;
    }
  }
}

TEST(Healpix, RandomDirectionsMatchTheHealpixLibrary) {
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int compared = 0;
  for (int i = 0; i < 100000; ++i) {
    const double ra = 360.0 * unit(rng);
    const double dec = std::asin(2.0 * unit(rng) - 1.0) * 180.0 / std::numbers::pi;
    const double theta = std::numbers::pi / 2 - dec * std::numbers::pi / 180.0;
    const double phi = ra * std::numbers::pi / 180.0;
    for (std::uint32_t order = 0; order <= 12; ++order) {
      int64_t expected = -1;
      ang2pix_nest64(int64_t{1} << order, theta, phi, &expected);
      const auto got = ang2pix_nest(order, ra, dec);
      if (got != static_cast<std::uint64_t>(expected)) {
        ADD_FAILURE() << "ra " << ra << " dec " << dec << " order " << order << ": " << got << " vs " << expected;
        return;
      }
      ++compared;
    }
  }
  EXPECT_EQ(compared, 1300000);
}

// Pixel centres against the library's pix2ang_nest64: every pixel of orders
// 0 to 3, and random pixels up to order 12. Tolerance 1e-9°: both are the
// same closed forms, differing only in rounding (measured below 1e-12°).
TEST(Healpix, PixelCentresMatchTheHealpixLibrary) {
  std::mt19937_64 rng(11);
  for (std::uint32_t order = 0; order <= 12; ++order) {
    const std::uint64_t npix = 12ull << (2 * order);
    for (int i = 0; i < 2000; ++i) {
      const std::uint64_t p = order <= 3 ? static_cast<std::uint64_t>(i) % npix : rng() % npix;
      double theta = 0.0, phi = 0.0;
      pix2ang_nest64(int64_t{1} << order, static_cast<int64_t>(p), &theta, &phi);
      const auto c = velmor_catalog::query::healpix::pix2ang_nest(order, p);
      const double dec = 90.0 - theta * 180.0 / std::numbers::pi;
      const double ra = phi * 180.0 / std::numbers::pi;
      ASSERT_NEAR(c.dec, dec, 1e-9) << order << " " << p;
      ASSERT_NEAR(std::remainder(c.ra - ra, 360.0), 0.0, 1e-9) << order << " " << p;
      EXPECT_EQ(ang2pix_nest(order, c.ra, c.dec), p);  // a centre lies in its own pixel
    }
  }
}

// The bound the cone search prunes with: no point of a pixel lies farther from
// its centre than pixel_radius. Random directions at orders 0 to 8; the
// largest ratio of distance to bound is reported (measured 0.907: the 10 %
// widening covers the edges' curvature with room to spare).
TEST(Healpix, NoPointOfAPixelLiesOutsideItsRadius) {
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  double worst = 0.0;
  for (int i = 0; i < 200000; ++i) {
    const double ra = 360.0 * unit(rng);
    const double dec = std::asin(2.0 * unit(rng) - 1.0) * 180.0 / std::numbers::pi;
    const std::uint32_t order = static_cast<std::uint32_t>(i % 9);
    const auto p = ang2pix_nest(order, ra, dec);
    const auto c = velmor_catalog::query::healpix::pix2ang_nest(order, p);
    const double d = eraSeps(ra * ERFA_DD2R, dec * ERFA_DD2R, c.ra * ERFA_DD2R, c.dec * ERFA_DD2R) * ERFA_DR2D;
    worst = std::max(worst, d / velmor_catalog::query::healpix::pixel_radius(order, p));
  }
  EXPECT_LT(worst, 1.0);
  std::printf("largest distance / pixel_radius: %.4f\n", worst);
}

// astropy_healpix.lonlat_to_healpix(order="nested") for 2000 directions at orders 0–12.
TEST(Healpix, RandomDirectionsMatchAstropyHealpix) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<std::pair<double, double>> dirs;
  for (int i = 0; i < 2000; ++i) {
    dirs.emplace_back(360.0 * unit(rng), std::asin(2.0 * unit(rng) - 1.0) * 180.0 / std::numbers::pi);
  }
  const catalog_test::ScratchDir dir("astropy");
  {
    std::ofstream in(dir.path / "dirs.txt");
    in.precision(17);
    for (const auto& [ra, dec] : dirs) in << ra << ' ' << dec << '\n';
  }
  const std::string script =
      "import sys, numpy as np, astropy.units as u\n"
      "from astropy_healpix import lonlat_to_healpix\n"
      "d = np.loadtxt(sys.argv[1]).reshape(-1, 2)\n"
      "for k in range(13):\n"
      "    p = lonlat_to_healpix(d[:, 0] * u.deg, d[:, 1] * u.deg, 2 ** k, order='nested')\n"
      "    print(' '.join(str(int(x)) for x in p))\n";
  {
    std::ofstream(dir.path / "oracle.py") << script;
  }
  const std::string cmd = std::string(VELMOR_ORACLE_PYTHON) + " " + (dir.path / "oracle.py").string() + " " +
                          (dir.path / "dirs.txt").string() + " > " + (dir.path / "out.txt").string();
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream out(dir.path / "out.txt");
  for (std::uint32_t order = 0; order <= 12; ++order) {
    std::string line;
    ASSERT_TRUE(std::getline(out, line)) << "order " << order;
    std::istringstream row(line);
    for (const auto& [ra, dec] : dirs) {
      std::uint64_t expected = 0;
      ASSERT_TRUE(row >> expected);
      ASSERT_EQ(ang2pix_nest(order, ra, dec), expected) << "ra " << ra << " dec " << dec << " order " << order;
    }
  }
}

TEST(HealpixDeath, OrderAboveTheLimitStops) {
  EXPECT_EXIT(ang2pix_nest(30, 0.0, 0.0), testing::ExitedWithCode(101), "HEALPix order 30 is above 29");
  EXPECT_EXIT(ang2pix_nest(3, std::nan(""), 0.0), testing::ExitedWithCode(101), "not finite");
}

}  // namespace
