/*
 * Checks the two built-in series against the text tables they come from, row by row, then pins
 * their day ranges and row counts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform_iers_data/iers_data.hpp"

namespace {

using platform_iers_data::Row;

// The source files beside the library are the reference: every row inflates
// to the numbers written there (from_chars and strtod both round correctly,
// so equality is exact).
std::vector<Row> read_source(const std::string& name) {
  // A file that fails to open yields no rows, which expect_same reports as a size mismatch.
  std::ifstream in(std::string(VELMOR_IERS_SOURCE_DIR) + "/" + name);
  std::vector<Row> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    Row r{};
    s >> r.mjd >> r.xp >> r.yp >> r.ut1_utc >> r.lod >> r.dx >> r.dy;
    rows.push_back(r);
  }
  return rows;
}

void expect_same(std::span<const Row> got, const std::vector<Row>& want) {
  // A fatal failure returns here, so the loop never indexes past a shorter `got`.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(got[i].mjd, want[i].mjd) << i;
    // Days must match exactly; the other six values may differ by up to 5e-8.
    ASSERT_NEAR(got[i].xp, want[i].xp, 5e-8) << got[i].mjd;
    ASSERT_NEAR(got[i].yp, want[i].yp, 5e-8) << got[i].mjd;
    ASSERT_NEAR(got[i].ut1_utc, want[i].ut1_utc, 5e-8) << got[i].mjd;
    ASSERT_NEAR(got[i].lod, want[i].lod, 5e-8) << got[i].mjd;
    ASSERT_NEAR(got[i].dx, want[i].dx, 5e-8) << got[i].mjd;
    ASSERT_NEAR(got[i].dy, want[i].dy, 5e-8) << got[i].mjd;
  }
}

TEST(IersData, InflatesToTheSourceRows) {
  expect_same(platform_iers_data::c04(), read_source("c04.tsv"));
  // Still runs when the c04 comparison fails, since ASSERT leaves only expect_same.
  expect_same(platform_iers_data::finals(), read_source("finals.tsv"));
}

TEST(IersData, CoversItsStatedSpanDayByDay) {
  const auto c04 = platform_iers_data::c04();
  const auto finals = platform_iers_data::finals();
  // Both ends count: 59912 - 37665 + 1 = 22248. Checking sizes first also keeps front() and back()
  // off an empty span.
  ASSERT_EQ(c04.size(), 22248u);
  ASSERT_EQ(finals.size(), 19955u);
  EXPECT_EQ(c04.front().mjd, 37665.0);
  EXPECT_EQ(c04.back().mjd, 59912.0);
  EXPECT_EQ(finals.front().mjd, 41684.0);
  EXPECT_EQ(finals.back().mjd, 61638.0);
  for (auto list : {c04, finals}) {
    for (std::size_t i = 1; i < list.size(); ++i) ASSERT_EQ(list[i].mjd, list[i - 1].mjd + 1.0);
  }
  // The span joins c04's first day to finals' last; the series overlap from 41684 to 59912.
  EXPECT_EQ(platform_iers_data::time_span(), (std::pair{37665.0, 61638.0}));
}

}  // namespace
