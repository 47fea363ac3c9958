#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform_base/debug_text.hpp"
#include "platform_base/number_text.hpp"
#include "platform_base/stop.hpp"

namespace {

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
    if (std::isfinite(c.value)) {
      EXPECT_EQ(std::strtod(plain.c_str(), nullptr), c.value) << plain;
    }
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

TEST(StopDeathTest, ExitsWith101AndReportsTheCaller) {
  EXPECT_EXIT(platform_base::stop("broken invariant"), testing::ExitedWithCode(101),
              "platform_base_test.cpp:[0-9]+:\nbroken invariant");
}

}  // namespace
