/*
 * Checks the base helpers against tables of exact texts, and the sort against std::stable_sort.
 * Number texts are also read back, with the C library or with parse_decimal, so that both the
 * spelling and the value are covered. The tests share no state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform_base/debug_text.hpp"
#include "platform_base/number_text.hpp"
#include "platform_base/stable_order.hpp"
#include "platform_base/stop.hpp"

namespace {

// A null `plain` marks a value whose text is too long to list. Such a case is checked only for
// having no exponent and for reading back exactly.
struct DecimalCase {
  double value;
  const char* plain;
  const char* debug;
};

TEST(PlainDecimal, ShortestRoundTripWithoutExponent) {
  const double inf = std::numeric_limits<double>::infinity();
  const DecimalCase cases[] = {
      {1.0, "1", "1.0"},
      {-0.0, "-0", "-0.0"},
      {0.1, "0.1", "0.1"},
      {0.5, "0.5", "0.5"},
      {1e-7, "0.0000001", "0.0000001"},
      {1e21, "1000000000000000000000", "1000000000000000000000.0"},
      {123456.789, "123456.789", "123456.789"},
      {-2.5e-3, "-0.0025", "-0.0025"},
      {1.0000000000000002, "1.0000000000000002", "1.0000000000000002"},
      {5e-324, nullptr, nullptr},
      {std::nan(""), "NaN", "NaN"},
      {inf, "inf", "inf"},
      {-inf, "-inf", "-inf"},
  };
  for (const auto& c : cases) {
    const std::string plain = platform_base::plain_decimal(c.value);
    EXPECT_EQ(plain.find('e'), std::string::npos) << plain;
    if (c.plain == nullptr) {
      // The smallest subnormal still reads back exactly.
      EXPECT_EQ(std::strtod(plain.c_str(), nullptr), c.value);
      continue;
    }
    EXPECT_EQ(plain, c.plain);
    EXPECT_EQ(platform_base::debug_decimal(c.value), c.debug);
    // NaN never equals itself, so the read-back comparison is limited to finite values. It cannot
    // tell -0.0 from 0.0 either; the text comparison above does that.
    if (std::isfinite(c.value)) {
      EXPECT_EQ(std::strtod(plain.c_str(), nullptr), c.value) << plain;
    }
  }
}

// The largest float has the eight digits 34028235 and exponent 38, so its text is those digits and
// 31 zeros. Widening to double before formatting would print more digits for 0.1f and fail the
// first row.
TEST(PlainDecimal, F32FormsUseTheFloatsOwnShortestDigits) {
  const std::tuple<float, const char*, const char*> cases[] = {
      {0.1f, "0.1", "0.1"},
      {110.0f, "110", "110.0"},
      {33.333f, "33.333", "33.333"},
      {16777216.0f, "16777216", "16777216.0"},
      {-0.0f, "-0", "-0.0"},
      // The RON reference writer's texts for these, measured with ron 0.7.1.
      {1.0f, "1", "1.0"},
      {1e-7f, "0.0000001", "0.0000001"},
      {std::numeric_limits<float>::max(), "340282350000000000000000000000000000000",
       "340282350000000000000000000000000000000.0"},
  };
  for (const auto& [v, plain, debug] : cases) {
    EXPECT_EQ(platform_base::plain_decimal_f32(v), plain);
    EXPECT_EQ(platform_base::debug_decimal_f32(v), debug);
    // Reads the expected text, not the output, which proves that the table entry itself names this
    // float.
    EXPECT_EQ(std::strtof(plain, nullptr), v);
  }
}

TEST(DebugQuote, EscapesLikeTheDebugForm) {
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"t\tn\nr\r", "\"t\\tn\\nr\\r\""},
      {"\x01\x7f", "\"\\u{1}\\u{7f}\""},
      {"45° π", "\"45° π\""},
      {"\xc2\x85", "\"\\u{85}\""},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(platform_base::debug_quote(in), want);
}

// EXPECT_EXIT runs the call in a child process, so the test program outlives it. Finding this
// file's name in the report shows that the default `where` is taken at the call; the line number
// is left open so that edits above do not break the test.
TEST(StopDeathTest, ExitsWith101AndReportsTheCaller) {
  EXPECT_EXIT(platform_base::stop("broken invariant"), testing::ExitedWithCode(101),
              "platform_base_test.cpp:[0-9]+:\nbroken invariant");
}

TEST(StableInsertionSort, AgreesWithStableSortAndToleratesNaN) {
  // Pairs (key, original index): ties on the key must keep index order.
  std::mt19937 rng(7);
  // Six keys over up to 16 items make ties frequent, and the fixed seed makes each run the same.
  // The lengths run from 0 to 16, so empty and single-item lists are covered too.
  std::uniform_int_distribution<int> key(0, 5);
  // Ignores the index, so two tied items that changed places show up only when the whole pairs are
  // compared.
  const auto by_key = [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; };
  for (int round = 0; round < 200; ++round) {
    std::vector<std::pair<int, int>> items;
    for (int i = 0; i < round % 17; ++i) items.emplace_back(key(rng), i);
    std::vector<std::pair<int, int>> expected = items;
    std::stable_sort(expected.begin(), expected.end(), by_key);
    platform_base::stable_insertion_sort(std::span(items), by_key);
    ASSERT_EQ(items, expected);
  }
  // NaN is equal to everything under a > b: nothing jumps over it.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 1.0 is compared with the NaN before it and stays, though it is greater than 0.5. Then 0.75
  // passes 0.25, stops at 1.0 and lands at index 3.
  std::vector<float> w = {0.5f, nan, 1.0f, 0.25f, 0.75f};
  platform_base::stable_insertion_sort(std::span(w), [](float a, float b) { return a > b; });
  EXPECT_EQ(w[0], 0.5f);
  EXPECT_TRUE(std::isnan(w[1]));
  EXPECT_EQ(w[2], 1.0f);
  EXPECT_EQ(w[3], 0.75f);
  EXPECT_EQ(w[4], 0.25f);
}

TEST(NumberText, ParseDecimalReadsWholeFieldsOnly) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"-12.0464", -12.0464}, {"5", 5.0},     {"+5", 5.0},       {"5.", 5.0},      {".5", 0.5},
      {"-0", -0.0},           {"1e3", 1e3},   {"1E-3", 1e-3},    {"2.5e+2", 250.0}, {"0.1", 0.1},
      {"", std::nullopt},     {"+", std::nullopt}, {".", std::nullopt}, {"inf", std::nullopt},
      {"nan", std::nullopt},  {"-inf", std::nullopt}, {"0x1p3", std::nullopt}, {"1e", std::nullopt},
      {" 5", std::nullopt},   {"5 ", std::nullopt}, {"5,0", std::nullopt}, {"1e400", std::nullopt},
      {"--5", std::nullopt},  {"+-5", std::nullopt},
  };
  for (const auto& [text, want] : cases) {
    const std::optional<double> got = platform_base::parse_decimal(text);
    // Must be an ASSERT: going on with an empty result would dereference it below.
    ASSERT_EQ(got.has_value(), want.has_value()) << text;
    if (want) {
      EXPECT_EQ(*got, *want) << text;
      // -0.0 == 0.0 holds, so only the sign bit shows that "-0" kept its sign.
      EXPECT_EQ(std::signbit(*got), std::signbit(*want)) << text;
    }
  }
  // What plain_decimal writes reads back to the same double.
  for (const double v : {-12.0464, 5.0, 1e-7, 1e21, 0.1 + 0.2, -77.0428}) {
    // 0.1 + 0.2 needs all 17 digits, 0.30000000000000004; a writer that rounded to fewer would
    // fail here.
    EXPECT_EQ(platform_base::parse_decimal(platform_base::plain_decimal(v)), v);
  }
}

}  // namespace
