// Highlighting: lines, gap filling, and span lists that cover every line of
// any text in every language.

#include "fendrix_widget_text_editor_core/highlight.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform_unicode/utf8.hpp"

namespace {

namespace hl = fendrix_widget_text_editor_core::highlight;
using hl::Span;
using hl::TokenClass;

// Checks that highlighting returns one span list per line and that the spans of a line join up
// from column 0 to its end. Fixed cases pin down line splitting, gap filling and the result for
// empty text. Random texts, rich in unclosed openers, then go through every language, where only
// this coverage is checked and not the token classes.
TEST(Highlight, LinesAndGaps) {
  EXPECT_EQ(hl::iterate_lines(""), (std::vector<std::string_view>{""}));
  EXPECT_EQ(hl::iterate_lines("a\n"), (std::vector<std::string_view>{"a", ""}));
  // Only an LF splits here, and a CR just before it is dropped. A lone CR stays inside its line,
  // although the buffer counts it as a break.
  EXPECT_EQ(hl::iterate_lines("a\r\nb\rc"), (std::vector<std::string_view>{"a", "b\rc"}));
  for (std::size_t i = 0; i < hl::kLanguageCount; ++i) {
    const hl::Highlighter h{static_cast<hl::Language>(i)};
    // Empty text still has one line with one zero-width span, not an empty list.
    EXPECT_EQ(h.highlight(""), (hl::Lines{{Span{0, 0, TokenClass::Plain}}})) << i;
  }
  const std::vector<Span> in = {{0, 5, TokenClass::Keyword}, {3, 8, TokenClass::String},
                                {4, 6, TokenClass::Comment}, {10, 12, TokenClass::Constant}};
  // The earlier span wins an overlap: 3 to 8 is cut to start at 5, and 4 to 6 disappears because 8
  // is already covered. The holes at 8 to 10 and from 12 to the line length 15 become Plain.
  EXPECT_EQ(hl::fill_gaps(in, 15), (std::vector<Span>{{0, 5, TokenClass::Keyword},
                                                      {5, 8, TokenClass::String},
                                                      {8, 10, TokenClass::Plain},
                                                      {10, 12, TokenClass::Constant},
                                                      {12, 15, TokenClass::Plain}}));
  EXPECT_EQ(hl::rotulo(hl::Language::Cpp), "C++");
  EXPECT_EQ(hl::rotulo(hl::Language::CSharp), "C#");
  EXPECT_EQ(hl::rotulo(hl::Language::Wat), "WAT");
}

// Random valid UTF-8 rich in the characters the lexers treat specially.
std::string random_text(std::mt19937& rng) {
  // Openers and closers are drawn independently, so many stay unclosed or meet in the wrong order.
  static const std::vector<std::string> pieces = {
      "\"", "'", "`", "\"\"\"", "'''", "/*", "*/", "//", "#", "--", "--[[", "]]", "<!--", "-->", "<", ">",
      "$", "@", "\\", "\t", " ", "  ", "\n", "\n", "{", "}", "(", ")", "[", "]", ":", ";", "=", "-", "+",
      "*", "_", "~~~", "```", "0x1F", "1.5", ".5", "12)", "ñ", "日本", "\u00A0", "\u2028", "é", "a",
      "palabra_muy_larga_sin_fin", "fn", "if", "true", "null", "key", "@@ -1 +1 @@", "+++ ", "--- ",
      "&amp;", "&", "%", "!", "?", ",", ".", "\r\n", "\r",
  };
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> len(0, 40);
  std::string t;
  // The count may be 0, so empty text occurs too.
  for (int i = len(rng); i > 0; --i) t += pieces[pick(rng)];
  return t;
}

TEST(Highlight, EveryLanguageCoversEveryLine) {
  std::mt19937 rng(20261217);
  for (int round = 0; round < 60; ++round) {
    const std::string text = random_text(rng);
    const std::vector<std::string_view> lines = hl::iterate_lines(text);
    for (std::size_t i = 0; i < hl::kLanguageCount; ++i) {
      const auto lang = static_cast<hl::Language>(i);
      // Each text is new to the highlighter: a fresh owner, so no tree of an
      // unrelated text is taken as the old one.
      const hl::Lines got = hl::Highlighter{lang}.highlight(text, hl::nuevo_propietario());
      // This must stop the test on a mismatch, since the loop below indexes got by line number.
      ASSERT_EQ(got.size(), lines.size()) << hl::rotulo(lang) << ": " << text;
      for (std::size_t l = 0; l < lines.size(); ++l) {
        // The column where the next span has to start; requiring equality rules out both gaps and
        // overlaps.
        std::size_t c = 0;
        for (const Span& s : got[l]) {
          ASSERT_EQ(s.start, c) << hl::rotulo(lang) << " line " << l << ": " << text;
          ASSERT_LE(s.start, s.end);
          c = s.end;
        }
        // Columns count scalars, not bytes: "日本" is 2 columns wide but 6 bytes long.
        ASSERT_EQ(c, platform_unicode::scalar_count(lines[l])) << hl::rotulo(lang) << ": " << text;
      }
    }
  }
}

}  // namespace
