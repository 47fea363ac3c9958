/*
 * Checks the text made for angles and for body keys, each from a table whose failing input is
 * printed.
 */
#include "velmor_app_fendrix/format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

namespace f = velmor_app_fendrix::format;

// Minutes round with a carry into degrees: 59.9999° is 3599.994 minutes, so 3600, or 60°00'. The
// sign is dropped.
TEST(Format, DegreesAndMinutes) {
  struct Caso {
    double deg;
    const char* text;
  };
  // NaN reads as zero; infinity is held at 2^63 - 1 minutes, which is 153722867280912930 × 60 + 7.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Caso& c : {Caso{12.5, "12°30'"}, Caso{5.0, " 5°00'"}, Caso{-3.25, " 3°15'"}, Caso{59.9999, "60°00'"},
                        Caso{123.25, "123°15'"}, Caso{nan, " 0°00'"}, Caso{0.5 / 60.0, " 0°01'"},
                        Caso{std::numeric_limits<double>::infinity(), "153722867280912930°07'"}})
    EXPECT_EQ(f::fmt_dms(c.deg), c.text) << c.deg;
}

TEST(Format, BodySymbols) {
  struct Caso {
    const char* key;
    const char* abbr;
  };
  // Keys are case-sensitive: "Sun" gets the same dot as the empty key.
  for (const Caso& c : {Caso{"sun", "Sol"}, Caso{"Sun", "·"}, Caso{"true_node", "·"}, Caso{"", "·"},
                        Caso{"mean_node", "NoN"}, Caso{"north_node", "NoN"}, Caso{"descending_node", "NoS"},
                        Caso{"desc", "Dsc"}, Caso{"chiron", "Qui"}, Caso{"ic", "IC"}, Caso{"earth", "Tie"}})
    EXPECT_EQ(f::simbolo_cuerpo(c.key), c.abbr) << c.key;
}

}  // namespace
