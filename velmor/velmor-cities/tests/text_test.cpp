// Folding, and the reading of atlas and user-file lines.

#include <cmath>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "detail/text.hpp"

namespace {

using namespace velmor_cities::detail;

struct FoldCase {
  const char* input;
  const char* folded;
  const char* why;
};

TEST(Normalize, FoldsAsciiCapitalsAndTheLatin1LowerLetters) {
  // Expected folds: the folding table (ß → ss, à-å/ç/è-ë/ì-ï/ñ/ò-ö/ù-ü → base
  // letter, æ ð ÷ ø unchanged, nothing outside U+00DF..U+00FC changes).
  const FoldCase cases[] = {
      {"Bogotá", "bogota", "1: accent dropped, B lowered"},
      {"São Paulo", "sao paulo", "2: spaces stay"},
      {"STRASSE", "strasse", "3: ASCII capitals"},
      {"straße", "strasse", "4: ß is two letters"},
      {"Ürümqi", "Ürumqi", "5: capital Ü is neither lowered nor folded"},
      {"àáâãäåçèéêëìíîïñòóôõöùúûü", "aaaaaaceeeeiiiinooooouuuu", "6: every folded letter"},
      {"æðø÷ýÿÀÉÑÞ", "æðø÷ýÿÀÉÑÞ", "7: the range's other characters and its neighbours"},
      {"Łódź-Ōsaka, N.Y.", "Łodź-Ōsaka, n.y.", "8: only ó folds; punctuation stays"},
      {"\xC3\xA9\xC3", "e\xC3", "9: a cut-off sequence passes through"},
      {"", "", "10: empty"},
  };
  for (const FoldCase& c : cases) EXPECT_EQ(normalize(c.input), c.folded) << c.why;
  EXPECT_EQ(fold_char(U'ß'), "ss");
  EXPECT_EQ(fold_char(U'é'), "e");
  EXPECT_EQ(fold_char(U'É'), "É");
  EXPECT_EQ(fold_char(U'ø'), "ø");
}

struct FloatCase {
  const char* text;
  std::optional<double> value;
};

TEST(ParseFloat, TakesDecimalNumbersOnly) {
  // 1-7 numbers in the forms a decimal literal allows; 8-15 refused.
  const FloatCase cases[] = {
      {"-12.0464", -12.0464}, {"+10", 10.0}, {"5.", 5.0}, {".5", 0.5}, {"1e3", 1000.0},
      {"-0", -0.0},           {"31.2222", 31.2222},
      {"", std::nullopt},     {" 1", std::nullopt},   {"1 ", std::nullopt}, {"1,5", std::nullopt},
      {"+-1", std::nullopt},  {"0x10", std::nullopt}, {"abc", std::nullopt}, {"nan(1)", std::nullopt},
  };
  for (const FloatCase& c : cases) EXPECT_EQ(parse_float(c.text), c.value) << '"' << c.text << '"';
  EXPECT_TRUE(std::isnan(parse_float("NaN").value()));
  EXPECT_TRUE(std::isinf(parse_float("-inf").value()));
}

TEST(ParsePopulation, UnsignedThirtyTwoBitOrZero) {
  EXPECT_EQ(parse_population("24874500"), 24'874'500u);
  EXPECT_EQ(parse_population("+7"), 7u);
  EXPECT_EQ(parse_population("4294967295"), 4'294'967'295u);
  for (const char* zero : {"", "4294967296", "-1", "-0", "12a", " 1", "+", "++1", "1.0"}) {
    EXPECT_EQ(parse_population(zero), 0u) << '"' << zero << '"';
  }
}

TEST(ParseLine, SixColumnsNonEmptyNameAndZoneNumericCoordinates) {
  const auto lima = parse_line("Lima\tPE\t-12.0432\t-77.0282\t7737002\tAmerica/Lima");
  ASSERT_TRUE(lima.has_value());
  EXPECT_EQ(lima->name, "Lima");
  EXPECT_EQ(lima->lat, -12.0432);
  EXPECT_EQ(lima->population, 7'737'002u);
  EXPECT_EQ(lima->tz, "America/Lima");
  // Columns after the sixth are ignored; a bad population reads as 0.
  const auto extra = parse_line("X\tPE\t1\t2\t-5\tAmerica/Lima\tmore\tcolumns");
  ASSERT_TRUE(extra.has_value());
  EXPECT_EQ(extra->tz, "America/Lima");
  EXPECT_EQ(extra->population, 0u);
  // Refused: 1 five columns, 2 empty name, 3 empty zone, 4 latitude text,
  // 5 longitude with a space (columns are never trimmed), 6 empty line.
  for (const char* bad : {"Lima\tPE\t-12\t-77\t1", "\tPE\t-12\t-77\t1\tAmerica/Lima", "Lima\tPE\t-12\t-77\t1\t",
                          "Lima\tPE\tsur\t-77\t1\tAmerica/Lima", "Lima\tPE\t-12\t -77\t1\tAmerica/Lima", ""}) {
    EXPECT_FALSE(parse_line(bad).has_value()) << bad;
  }
}

TEST(ForEachLine, LineFeedEndsALineAndACarriageReturnBeforeItIsDropped) {
  std::vector<std::string> lines;
  for_each_line("a\r\nb\n\nc\rd\ne", [&](std::string_view line) { lines.emplace_back(line); });
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "", "c\rd", "e"}));
}

TEST(Utf8AndBlank, StrictValidityAndUnicodeWhiteSpace) {
  EXPECT_TRUE(is_valid_utf8("Ürümqi 北京 \xF0\x9F\x8C\x8D"));
  // 1 lone continuation, 2 overlong "/", 3 surrogate U+D800, 4 above U+10FFFF, 5 truncated, 6 Latin-1 byte.
  for (const char* bad : {"\x80", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "S\xE3o"}) {
    EXPECT_FALSE(is_valid_utf8(bad)) << bad;
  }
  EXPECT_TRUE(is_blank(""));
  EXPECT_TRUE(is_blank(" \t\u00A0\u3000"));
  EXPECT_FALSE(is_blank(" x "));
  EXPECT_FALSE(is_blank("\u200B"));  // zero width space is not White_Space
}

}  // namespace
