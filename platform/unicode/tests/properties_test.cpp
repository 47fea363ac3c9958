// Letter, number and case properties against Perl's tables, lower-casing
// against Python's str.lower. Both carry Unicode 14 while ICU 72 carries 15,
// so the comparison covers the code points ICU assigns with age 14.0 or less.

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform_unicode/properties.hpp"
#include "platform_unicode/utf8.hpp"

namespace {

using namespace platform_unicode;

std::unique_ptr<FILE, int (*)(FILE*)> run(const char* command) { return {popen(command, "r"), pclose}; }

bool assigned_by_unicode_14(char32_t c) {
  if (u_charType(static_cast<UChar32>(c)) == U_UNASSIGNED) return false;
  UVersionInfo age;
  u_charAge(static_cast<UChar32>(c), age);
  return age[0] < 14 || (age[0] == 14 && age[1] == 0);
}

std::string encode(char32_t c) {
  std::string s;
  append_utf8(s, c);
  return s;
}

// Marks that Unicode 15.0 added to Other_Alphabetic (its DerivedCoreProperties
// change list): ICU 72 calls them Alphabetic, Unicode 14 did not.
bool became_alphabetic_in_15(char32_t c) {
  return c == 0x0C04 || c == 0x0F82 || c == 0x0F83 || c == 0x11080 || c == 0x11081;
}

TEST(Properties, AgreeWithPerl) {
  // One line per code point that has at least one of the three properties:
  // "code alphabetic uppercase numeric".
  auto pipe = run(
      "perl -le 'for (0..0x10FFFF) { my $c = chr($_); my @p = ($c =~ /\\p{Alphabetic}/ ? 1 : 0, "
      "$c =~ /\\p{Uppercase}/ ? 1 : 0, $c =~ /\\p{gc=Nd}|\\p{gc=Nl}|\\p{gc=No}/ ? 1 : 0); "
      "print qq($_ @p) if $p[0] + $p[1] + $p[2] }' 2>/dev/null");
  ASSERT_TRUE(pipe);
  struct Flags {
    bool alphabetic, uppercase, numeric;
  };
  std::map<char32_t, Flags> perl;
  unsigned long code = 0;
  int a = 0, u = 0, n = 0;
  while (std::fscanf(pipe.get(), "%lu %d %d %d", &code, &a, &u, &n) == 4) {
    perl[static_cast<char32_t>(code)] = {a == 1, u == 1, n == 1};
  }
  // Perl 5.36 counts 133,396 Alphabetic code points alone; a short read means
  // Perl did not run.
  ASSERT_GT(perl.size(), 130000u);
  std::size_t compared = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (!assigned_by_unicode_14(c)) continue;
    ++compared;
    const auto it = perl.find(c);
    const Flags expected = it == perl.end() ? Flags{false, false, false} : it->second;
    const bool alphabetic = expected.alphabetic || became_alphabetic_in_15(c);
    ASSERT_EQ(is_alphabetic(c), alphabetic) << std::hex << "U+" << static_cast<unsigned>(c);
    ASSERT_EQ(is_uppercase(c), expected.uppercase) << std::hex << "U+" << static_cast<unsigned>(c);
    ASSERT_EQ(is_numeric(c), expected.numeric) << std::hex << "U+" << static_cast<unsigned>(c);
  }
  EXPECT_GT(compared, 284000u);  // 284,278 with ICU 72: the whole of Unicode 14, private use included
}

TEST(ToLower, EachCharacterAgreesWithPython) {
  // Python prints only the code points whose lower case differs, as
  // "code c1 c2 ...".
  auto pipe = run(
      "python3 -c \"import sys\nfor c in range(0x110000):\n"
      " if 0xD800 <= c <= 0xDFFF: continue\n"
      " l = chr(c).lower()\n"
      " if l != chr(c): print(c, *[ord(x) for x in l])\"");
  ASSERT_TRUE(pipe);
  std::map<char32_t, std::string> python;
  char line[256];
  while (std::fgets(line, sizeof line, pipe.get())) {
    char* p = line;
    const char32_t c = static_cast<char32_t>(std::strtoul(p, &p, 10));
    std::string lower;
    for (;;) {
      char* q = nullptr;
      const unsigned long v = std::strtoul(p, &q, 10);
      if (q == p) break;
      append_utf8(lower, static_cast<char32_t>(v));
      p = q;
    }
    python[c] = lower;
  }
  ASSERT_GT(python.size(), 1400u);  // 1,433 in Python 3.11; fewer means Python did not run
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || !assigned_by_unicode_14(c)) continue;
    const auto it = python.find(c);
    const std::string expected = it == python.end() ? encode(c) : it->second;
    ASSERT_EQ(to_lower_char(c), expected) << std::hex << "U+" << static_cast<unsigned>(c);
    ASSERT_EQ(to_lower(encode(c)), expected) << std::hex << "U+" << static_cast<unsigned>(c);
  }
}

TEST(ToLower, ContextRulesOnWholeTexts) {
  struct Case {
    const char* text;
    const char* expected;  // Python 3.11's str.lower of the same text
  } cases[] = {
      {"ΣΑΣ ΟΔΟΣ.", "σας οδος."},  // final sigma before a space and before a full stop
      {"İstanbul", "i\u0307stanbul"},
      {"ẞ", "ß"},
      {"CLAUDE-CODE", "claude-code"},
      {"Ñandú ÁRBOL", "ñandú árbol"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(to_lower(c.text), c.expected) << c.text;
  // An ill-formed byte reads as U+FFFD, so the result is always well formed.
  EXPECT_EQ(to_lower("A\xFF" "B"), "a\uFFFD" "b");
}

TEST(ToUpper, FullMappingsOnWholeTexts) {
  struct Case {
    const char* text;
    const char* expected;  // Python 3.11's str.upper of the same text
  } cases[] = {
      {"Ajustes de ñandú", "AJUSTES DE ÑANDÚ"},
      {"straße", "STRASSE"},      // one character becomes two
      {"ŉ", "\u02BCN"},           // U+0149 → U+02BC U+004E
      {"ﬁ", "FI"},                // the ligature splits
      {"istanbul", "ISTANBUL"},   // the root locale: no Turkish dotted capital
      {"σας οδος.", "ΣΑΣ ΟΔΟΣ."},  // both sigmas fold to one capital
      {"claude-code 42", "CLAUDE-CODE 42"},
      {"Análisis", "ANÁLISIS"},   // the accents stay on the capitals
      {"Astronomía", "ASTRONOMÍA"},
      {"ß", "SS"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(to_upper(c.text), c.expected) << c.text;
  // Ill-formed bytes read as U+FFFD, as in to_lower.
  EXPECT_EQ(to_upper("a\xFF" "b"), "A\uFFFD" "B");
  EXPECT_EQ(to_upper("ñ\xC3"), "Ñ\uFFFD");  // a truncated sequence at the end
}

}  // namespace
