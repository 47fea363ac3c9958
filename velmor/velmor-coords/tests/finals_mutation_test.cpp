// Seeded structure-aware mutations of finals2000A rows: 100,000 lines, each a
// real row of the file with fields, digits, signs and lengths changed. Every
// accepted row must hold a whole MJD of 1960-2100 and values inside the
// record's checks (|xp|, |yp| ≤ 6″, |UT1−UTC| ≤ 1 s, |LOD| ≤ 0.01 s, |dX|,
// |dY| ≤ 1000 mas), all finite; every refusal a text of 1 to 200 bytes. Some
// of the lines are also read together by parse_finals: one record per day,
// in increasing order.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "velmor_coords/eop.hpp"

namespace {

namespace parse = velmor_coords::eop::parse;

std::vector<std::string> real_rows() {
  std::ifstream in(std::string(VELMOR_TEST_DATA_DIR) + "/finals2000A.txt", std::ios::binary);
  std::vector<std::string> rows;
  std::string line;
  for (int i = 0; std::getline(in, line); ++i) {
    if (i % 500 == 0 && line.size() >= 125) rows.push_back(line);
  }
  return rows;
}

TEST(FinalsMutation, HundredThousandRowsGiveCheckedRecordsOrReasons) {
  const auto rows = real_rows();
  ASSERT_GT(rows.size(), 30u);
  // Field starts (MJD, xp, yp, UT1−UTC, LOD, dX, dY) and what may land there.
  const std::size_t fields[] = {7, 18, 37, 58, 79, 97, 116};
  const char* const pieces[] = {"nan", "inf", "-inf", "1e400", "  ", "-", "+", ".", "9", "0", "57359.5",
                                "99999", "12345678", "\xC3\xA9", "\t", "5.0", "-7.0", "1000.5", "1e-320"};
  std::mt19937_64 rng(20261217);
  std::size_t accepted = 0;
  std::vector<std::string> batch;
  for (int i = 0; i < 100000; ++i) {
    std::string line = rows[rng() % rows.size()];
    const int edits = 1 + static_cast<int>(rng() % 3);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = rng() % 2 ? fields[rng() % std::size(fields)] + rng() % 9 : rng() % line.size();
      if (at >= line.size()) continue;
      switch (rng() % 4) {
        case 0: line.replace(at, std::min<std::size_t>(3, line.size() - at), pieces[rng() % std::size(pieces)]); break;
        case 1: line[at] = static_cast<char>('0' + rng() % 10); break;
        case 2: line.resize(rng() % (line.size() + 1)); break;
        default: line[at] = static_cast<char>(rng()); break;
      }
      if (line.empty()) break;
    }
    const auto r = parse::parse_finals_line(line);
    if (!r) {
      const std::string text = display(r.error());
      ASSERT_FALSE(text.empty());
      ASSERT_LE(text.size(), 200u) << text;
    } else {
      ++accepted;
      const auto p = r->decode(r->mjd);
      ASSERT_TRUE(r->mjd >= 36934.0 && r->mjd <= 88069.0 && r->mjd == std::floor(r->mjd)) << line;
      ASSERT_TRUE(std::fabs(p.xp) <= 6.0 && std::fabs(p.yp) <= 6.0) << line;
      ASSERT_TRUE(std::fabs(p.ut1_utc) <= 1.0 && std::fabs(p.lod) <= 0.01) << line;
      if (p.dx) {
        ASSERT_TRUE(std::fabs(*p.dx) <= 1000.0 && std::fabs(*p.dy) <= 1000.0) << line;
      }
    }
    batch.push_back(std::move(line));
    if (batch.size() == 50) {
      std::string text;
      for (const auto& l : batch) text += l + "\n";
      const auto all = parse::parse_finals(text);
      if (all) {
        for (std::size_t k = 1; k < all->size(); ++k) ASSERT_LT((*all)[k - 1].mjd, (*all)[k].mjd);
      }
      batch.clear();
    }
  }
  EXPECT_GT(accepted, 20000u);
  EXPECT_LT(accepted, 90000u);
}

}  // namespace
