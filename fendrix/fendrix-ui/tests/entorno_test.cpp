/*
 * Pins down how environment variables turn into settings. The rules take an optional string, so
 * they are tested without touching the environment; the last test alone sets a real variable and
 * reads it through leer.
 */
#include "fendrix_ui/entorno.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fendrix_ui::entorno {
namespace {

using V = std::optional<std::string>;

TEST(Entorno, IntervalRule) {
  struct Row {
    V v;
    std::optional<std::uint64_t> expected;
  };
  // Unset, empty and "0" give no interval. "1" asks for the default of 60, other whole numbers
  // count as themselves, and a negative, spaced, malformed or overflowing value falls back to 60.
  const Row rows[] = {
      {std::nullopt, std::nullopt}, {"", std::nullopt}, {"0", std::nullopt}, {"1", 60}, {"5", 5}, {"+5", 5},
      {"-3", 60}, {"abc", 60}, {"+", 60}, {" 5", 60}, {"99999999999999999999999", 60},
  };
  for (const Row& r : rows) EXPECT_EQ(regla_intervalo(r.v, 60), r.expected) << '"' << r.v.value_or("<unset>") << '"';
  EXPECT_EQ(regla_intervalo("letras", 120), 120u);  // FENDRIX_BOUNDARY_HINT's fallback
}

TEST(Entorno, OnOffRules) {
  EXPECT_FALSE(regla_salvo_apagado("off"));
  EXPECT_FALSE(regla_salvo_apagado("no"));
  EXPECT_FALSE(regla_salvo_apagado("0"));
  // The comparison is case sensitive, so "OFF" does not switch it off.
  EXPECT_TRUE(regla_salvo_apagado("OFF"));
  EXPECT_TRUE(regla_salvo_apagado(std::nullopt));
  EXPECT_TRUE(regla_presente(""));
  EXPECT_FALSE(regla_presente(std::nullopt));
  EXPECT_FALSE(regla_sonda("0"));
  EXPECT_TRUE(regla_sonda("00"));
  EXPECT_FALSE(regla_sonda(std::nullopt));
}

TEST(Entorno, ThresholdRule) {
  struct Row {
    V v;
    double expected;
  };
  // 100 is also the fallback, so the rows giving 0, -5, 250 and 2.5 are the ones that show a
  // parsed number. Negative thresholds are kept.
  const Row rows[] = {
      {"0", 0.0}, {"-5", -5.0}, {" 100", 100.0}, {"abc", 100.0}, {"", 100.0}, {std::nullopt, 100.0}, {"250", 250.0},
      {"+2.5", 2.5}, {"100 ", 100.0},
  };
  for (const Row& r : rows) EXPECT_EQ(regla_umbral(r.v, 100.0), r.expected) << '"' << r.v.value_or("<unset>") << '"';
}

TEST(Entorno, InvalidUtf8ReadsAsUnset) {
  ::setenv("FENDRIX_UI_TEST_VAR", "\xff\xfe", 1);
  EXPECT_EQ(leer("FENDRIX_UI_TEST_VAR"), std::nullopt);
  ::setenv("FENDRIX_UI_TEST_VAR", " x ", 1);
  // Surrounding spaces survive reading; dealing with them is left to the rules.
  EXPECT_EQ(leer("FENDRIX_UI_TEST_VAR"), " x ");
  ::unsetenv("FENDRIX_UI_TEST_VAR");
}

}  // namespace
}  // namespace fendrix_ui::entorno
