// Cone search against a brute-force selection with ERFA's eraSeps, on a
// 200,000-star synthetic sky, plus the limits, maximum and proper motion.

#include <gtest/gtest.h>

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include "support/catalog_writer.hpp"
#include "velmor_catalog/query/catalog.hpp"
#include "velmor_catalog/query/cone.hpp"
#include "velmor_catalog/query/escritura.hpp"

namespace {

using catalog_test::ScratchDir;
using velmor_catalog::query::catalog::Catalog;
using velmor_catalog::query::catalog::StarRecord;
using velmor_catalog::query::cone::cone_search;
using velmor_catalog::query::cone::ConeQuery;

double seps_deg(double ra1, double dec1, double ra2, double dec2) {
  return eraSeps(ra1 * ERFA_DD2R, dec1 * ERFA_DD2R, ra2 * ERFA_DD2R, dec2 * ERFA_DD2R) * ERFA_DR2D;
}

Catalog open_bytes(const ScratchDir& dir, const std::vector<std::uint8_t>& bytes) {
  auto cat = Catalog::open(dir.write("c.bin", bytes));
  if (!cat) ADD_FAILURE() << display(cat.error());
  return std::move(cat.value());
}

class SyntheticSky : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    stars_ = new std::vector<StarRecord>(velmor_catalog::query::escritura::cielo_sintetico(200000, 2016));
    dir_ = new ScratchDir("sky");
    // Order 6: 49,152 pixels of about 0.9°, four stars each on average.
    catalog_ = new Catalog(open_bytes(*dir_, catalog_test::catalog_bytes(6, *stars_)));
  }
  static void TearDownTestSuite() {
    delete catalog_;
    delete dir_;
    delete stars_;
  }
  static std::vector<StarRecord>* stars_;
  static ScratchDir* dir_;
  static Catalog* catalog_;
};
std::vector<StarRecord>* SyntheticSky::stars_ = nullptr;
ScratchDir* SyntheticSky::dir_ = nullptr;
Catalog* SyntheticSky::catalog_ = nullptr;

// Each centre with radii 0, 1, 10 and 90: the poles, both sides of RA 0/360,
// a star's own position. Expected: every star whose eraSeps distance is within
// the radius, nearest first. The distances agree with eraSeps to 1e-12 rad
// (measured 1.6e-15 rad; both are atan2 forms, differing in rounding only).
TEST_F(SyntheticSky, EqualsBruteForceSelection) {
  const StarRecord& s = (*stars_)[12345];
  const double centres[][2] = {{0, 90},     {200, -90},   {359.8, 5},   {0.1, -20}, {0, 0},
                               {180, 89.9}, {45, -89.95}, {s.ra, s.dec}};
  for (const auto& c : centres) {
    for (const double radius : {0.0, 1.0, 10.0, 90.0}) {
      std::vector<std::pair<double, std::uint64_t>> expected;
      for (const StarRecord& st : *stars_) {
        const double d = seps_deg(c[0], c[1], st.ra, st.dec);
        if (d <= radius) expected.emplace_back(d, st.id);
      }
      std::sort(expected.begin(), expected.end());
      const auto got = cone_search(*catalog_, {.ra = c[0], .dec = c[1], .radius = radius});
      ASSERT_EQ(got.size(), expected.size()) << "centre " << c[0] << " " << c[1] << " r " << radius;
      for (std::size_t i = 0; i < got.size(); ++i) {
        const auto& g = got[i];
        // Same star at each rank, unless two distances tie within the tolerance.
        if (g.record.id != expected[i].second) {
          EXPECT_NEAR(g.distance, expected[i].first, 1e-12 * ERFA_DR2D) << "rank " << i;
        }
        EXPECT_NEAR(g.distance * ERFA_DD2R, seps_deg(c[0], c[1], g.ra, g.dec) * ERFA_DD2R, 1e-12)
            << "id " << g.record.id;
        EXPECT_EQ(g.ra, g.record.ra);
        EXPECT_EQ(g.dec, g.record.dec);
        if (i > 0) {
          EXPECT_LE(got[i - 1].distance, g.distance);
        }
      }
      if (c[0] == s.ra && c[1] == s.dec) {
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got[0].record.id, s.id);
        EXPECT_EQ(got[0].distance, 0.0);
      }
    }
  }
}

// Near the pole the band above dec 89 is sampled in full circles: a cone of
// radius 1 at dec 89.9 finds the stars on the far side of the pole.
TEST_F(SyntheticSky, PolarCapReachesAcrossThePole) {
  const auto got = cone_search(*catalog_, {.ra = 0.0, .dec = 89.9, .radius = 1.0});
  ASSERT_FALSE(got.empty());
  const bool far_side = std::any_of(got.begin(), got.end(), [](const auto& r) {
    return std::fabs(std::remainder(r.ra - 180.0, 360.0)) < 60.0;
  });
  EXPECT_TRUE(far_side);
}

TEST_F(SyntheticSky, MaximumKeepsTheNearest) {
  const auto all = cone_search(*catalog_, {.ra = 100.0, .dec = 30.0, .radius = 5.0});
  const auto five = cone_search(*catalog_, {.max_results = 5, .ra = 100.0, .dec = 30.0, .radius = 5.0});
  ASSERT_GE(all.size(), 12u);
  ASSERT_EQ(five.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(five[i].distance, all[i].distance);
}

StarRecord star(std::uint64_t id, double ra, double dec, float mag, double pm_ra = 0.0, double pm_dec = 0.0) {
  return StarRecord{.id = id, .ra = ra, .dec = dec, .pm_ra = pm_ra, .pm_dec = pm_dec, .mag = mag};
}

// Twelve stars at 0.1°, 0.2°, … 1.2° from (50, 10) and one outside: the maximum
// of 5 keeps the five nearest, in order.
TEST(ConeSearch, MaximumOfFiveOutOfTwelve) {
  std::vector<StarRecord> stars;
  for (int k = 12; k >= 1; --k) stars.push_back(star(static_cast<std::uint64_t>(k), 50.0, 10.0 + 0.1 * k, 8.0f));
  stars.push_back(star(99, 50.0, 15.0, 1.0f));
  const ScratchDir dir("max");
  const Catalog cat = open_bytes(dir, catalog_test::catalog_bytes(3, stars));
  EXPECT_EQ(cone_search(cat, {.ra = 50.0, .dec = 10.0, .radius = 1.25}).size(), 12u);
  const auto got = cone_search(cat, {.max_results = 5, .ra = 50.0, .dec = 10.0, .radius = 1.25});
  ASSERT_EQ(got.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(got[i].record.id, i + 1);
}

// mag 6.0 is not above a limit of 6; 6.01 (as f32, 6.0100002) is.
TEST(ConeSearch, MagnitudeLimitIsInclusive) {
  const std::vector<StarRecord> stars = {star(1, 120.0, -40.0, 6.0f), star(2, 120.0, -40.0, 6.01f),
                                         star(3, 120.0, -40.0, 5.99f)};
  const ScratchDir dir("mag");
  const Catalog cat = open_bytes(dir, catalog_test::catalog_bytes(4, stars));
  const auto got = cone_search(cat, {.mag_limit = 6.0, .ra = 120.0, .dec = -40.0, .radius = 0.0});
  std::vector<std::uint64_t> ids;
  for (const auto& r : got) ids.push_back(r.record.id);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::uint64_t>{1, 3}));
  EXPECT_EQ(cone_search(cat, {.ra = 120.0, .dec = -40.0, .radius = 0.0}).size(), 3u);
}

// Proper motion from J2016.0 = JD 2457389.0: (pm · years / 3.6e6)° in dec, and
// the same over cos(dec) in RA. Rows: (jd1, jd2) → expected position.
TEST(ConeSearch, ProperMotionFromJ2016) {
  const std::vector<StarRecord> stars = {star(1, 10.0, 60.0, 3.0f, 1800000.0, -3600000.0)};
  const ScratchDir dir("pm");
  const Catalog cat = open_bytes(dir, catalog_test::catalog_bytes(2, stars));
  struct Case {
    double jd1, jd2, ra, dec;
  };
  const Case cases[] = {
      {2457389.0, 0.0, 10.0, 60.0},            // the epoch itself: the stored position exactly
      {2457389.0, 365.25, 11.0, 59.0},         // one year: 0.5° / cos 60° in RA, −1° in dec
      {2457024.25, -0.5, 9.0, 61.0},  // one year before, split unevenly
  };
  for (const auto& c : cases) {
    const auto got = velmor_catalog::query::cone::cone_search_at_epoch(cat, 10.0, 60.0, 5.0, {c.jd1, c.jd2});
    ASSERT_EQ(got.size(), 1u) << c.jd1 << " + " << c.jd2;
    EXPECT_NEAR(got[0].ra, c.ra, 1e-12);
    EXPECT_NEAR(got[0].dec, c.dec, 1e-12);
    EXPECT_NEAR(got[0].distance, seps_deg(10.0, 60.0, c.ra, c.dec), 1e-12);
  }
  const auto same = cone_search(cat, {.epoch = velmor_catalog::query::cone::Epoch{2457389.0, 0.0}, .ra = 10.0,
                                      .dec = 60.0, .radius = 0.0});
  ASSERT_EQ(same.size(), 1u);
  EXPECT_EQ(same[0].ra, 10.0);
  EXPECT_EQ(same[0].dec, 60.0);
}

// Regression: with the row half-width r / cos(dec) alone, a cone of 1° about
// the north pole sampled the row at dec 89.0 only within RA ±57° and lost this
// star (pixel 12286 at order 6, across the pole from the samples).
TEST(ConeSearch, PoleInsideTheConeIsSampledAllAround) {
  const std::vector<StarRecord> stars = {star(1, 184.26716995784625, 89.126553575927602, 9.0f)};
  const ScratchDir dir("pole");
  const Catalog cat = open_bytes(dir, catalog_test::catalog_bytes(6, stars));
  const auto got = cone_search(cat, {.ra = 0.0, .dec = 90.0, .radius = 1.0});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_NEAR(got[0].distance, 90.0 - 89.126553575927602, 1e-12);
}

// Degenerate queries give empty lists, never a hang or a stop.
TEST(ConeSearch, DegenerateQueriesAreEmpty) {
  const std::vector<StarRecord> stars = {star(1, 0.0, 0.0, 3.0f)};
  const ScratchDir dir("degenerate");
  const Catalog cat = open_bytes(dir, catalog_test::catalog_bytes(2, stars));
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::nan("");
  const ConeQuery empty_rows[] = {
      {.ra = inf, .dec = 0.0, .radius = 10.0},  {.ra = nan, .dec = 0.0, .radius = 10.0},
      {.ra = 0.0, .dec = nan, .radius = 10.0},  {.ra = 0.0, .dec = 0.0, .radius = nan},
      {.ra = 0.0, .dec = 0.0, .radius = -1.0},  {.ra = 0.0, .dec = 0.0, .radius = -inf},
      {.ra = 0.0, .dec = 95.0, .radius = 1.0},
  };
  for (const auto& q : empty_rows) EXPECT_TRUE(cone_search(cat, q).empty()) << q.ra << " " << q.dec << " " << q.radius;
  // A centre so large that RA steps vanish against it still ends the sample grid.
  EXPECT_LE(cone_search(cat, {.ra = 1e300, .dec = 0.0, .radius = 10.0}).size(), 1u);
  EXPECT_EQ(cone_search(cat, {.ra = 0.0, .dec = 0.0, .radius = inf}).size(), 1u);
}

}  // namespace
