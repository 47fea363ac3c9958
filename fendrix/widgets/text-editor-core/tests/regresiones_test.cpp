// Inputs that once broke the highlighter, rebuilt here: brackets nested past
// tree-sitter's depth, long lines of openers without their closers, and span
// lists that covered a column twice.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fendrix_hal/aviso_testing.hpp"
#include "fendrix_widget_text_editor_core/highlight.hpp"
#include "openers.hpp"
#include "platform_unicode/utf8.hpp"
#include "span_text.hpp"

namespace {

namespace hl = fendrix_widget_text_editor_core::highlight;
using hl::Language;

// Every line's spans in order from column 0 to its length in characters,
// none empty unless the line is, none overlapping.
::testing::AssertionResult tiles(std::string_view text, const hl::Lines& got) {
  const std::vector<std::string_view> lines = hl::iterate_lines(text);
  if (got.size() != lines.size()) {
    return ::testing::AssertionFailure() << got.size() << " span lists for " << lines.size() << " lines";
  }
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const std::size_t n = platform_unicode::scalar_count(lines[l]);
    if (got[l].empty()) return ::testing::AssertionFailure() << "line " << l << " has no span";
    std::size_t c = 0;
    for (const hl::Span& s : got[l]) {
      if (s.start != c || (s.end <= s.start && n > 0)) {
        return ::testing::AssertionFailure() << "line " << l << ": " << span_text::render({got[l]});
      }
      c = s.end;
    }
    if (c != n) return ::testing::AssertionFailure() << "line " << l << " ends at " << c << " of " << n;
  }
  return ::testing::AssertionSuccess();
}

TEST(Regresiones, GapFillingNeverCoversAColumnTwice) {
  struct Case {
    Language lang;
    std::string text;
    const char* spans;
  };
  const std::vector<Case> cases = {
      // The empty key before ":" no longer repeats the blank before it.
      {Language::Yaml, " :", "P0-1 O1-2"},
      {Language::Yaml, "  :  x", "P0-2 O2-3 P3-5 P5-6"},
      {Language::Yaml, "- :", "U0-1 P1-2 O2-3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(span_text::render(hl::Highlighter{c.lang}.highlight(c.text)), c.spans) << c.text;
  }
  using K = hl::TokenClass;
  // Empty spans, spans behind the cursor and spans past the line's end.
  EXPECT_EQ(hl::fill_gaps({{1, 1, K::Function}, {1, 2, K::Operator}}, 2),
            (std::vector<hl::Span>{{0, 1, K::Plain}, {1, 2, K::Operator}}));
  EXPECT_EQ(hl::fill_gaps({{0, 0, K::String}}, 0), (std::vector<hl::Span>{{0, 0, K::Plain}}));
  EXPECT_EQ(hl::fill_gaps({{2, 9, K::String}, {4, 4, K::Comment}, {12, 15, K::Type}}, 6),
            (std::vector<hl::Span>{{0, 2, K::Plain}, {2, 6, K::String}}));
}

// The fuzz campaign's seeds: the pieces every lexer treats specially, in
// random order, with text that is not valid UTF-8 among them.
std::string seed_text(std::mt19937& rng) {
  static const std::vector<std::string> pieces = {
      " :", ":", " ", "\"", "'", "`", "\"\"\"", "/*", "*/", "//", "#", "--", "<!--", "-->", "<", ">", "&", "[", "]",
      "(", ")", "{", "}", "*", "**", "_", "__", "- ", "@@", "+", "\t", "\n", "\r\n", "ñ", "日本", "a", "fn", "def",
      "\xff", "\xc3", "\xe2\x82", "\x80", "\xf0\x9f\x98", "\xed\xa0\x80", "é\xa9", "x = \"\xff\"", "#[a]", "@a",
  };
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::string t;
  for (int i = static_cast<int>(rng() % 48); i > 0; --i) t += pieces[pick(rng)];
  return t;
}

TEST(Regresiones, EveryLanguageTilesEverySeed) {
  std::mt19937 rng(180);
  std::vector<std::string> texts = {" :", "\xff(\xff)", "x = '\xe2\x82'\nfn a() {\"\xc3\"}", "é\xa9 :"};
  for (int i = 0; i < 150; ++i) texts.push_back(seed_text(rng));
  for (const std::string& text : texts) {
    for (std::size_t i = 0; i < hl::kLanguageCount; ++i) {
      const auto lang = static_cast<Language>(i);
      ASSERT_TRUE(tiles(text, hl::Highlighter{lang}.highlight(text, hl::nuevo_propietario())))
          << hl::rotulo(lang) << ": " << text;
    }
  }
}

std::string nested(std::size_t levels) { return std::string(levels, '(') + "x" + std::string(levels, ')'); }

class ParserDepth : public ::testing::TestWithParam<Language> {};

// The parser's own fault lies at 65,535 levels of brackets or of prefix
// operators: such text must never reach it, while text at the limit still
// gets its tree.
TEST_P(ParserDepth, TextNestedPastItGoesToTheTokenizer) {
  const Language lang = GetParam();
  fendrix_hal::aviso::CapturaAvisos captura;
  const hl::Owner owner = hl::nuevo_propietario();
  const hl::Highlighter h{lang};
  // A tree is cached first, so that a deep text replaces one, and the
  // owner's tree is invalidated after it: the two paths of the old fault.
  h.highlight("x = (1)\n", owner);
  ASSERT_NE(hl::tree_string(lang, owner), "");
  // ("*/" repeated is a Python chain of operators; in Rust its second
  // character opens one nested comment, as the parser reads it too.)
  std::vector<std::string> deep = {std::string(65'535, '('), nested(65'535), "x = " + std::string(65'535, '*') + "y",
                                   openers::repeated("<", 65'536)};
  if (lang == Language::Python) deep.push_back(openers::repeated("*/", 65'536));
  for (const std::string& text : deep) {
    ASSERT_TRUE(tiles(text, h.highlight(text, owner))) << text.substr(0, 8);
    EXPECT_EQ(hl::tree_string(lang, owner), "");
  }
  hl::invalidate_tree_cache(lang, owner);
  // One notice per owner and language, however often its text is coloured.
  const std::vector<std::string> lines = captura.lineas();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "text-editor-core: " + std::string(hl::rotulo(lang)) +
                          ": 65535 bytes con 65535 niveles de anidamiento superan lo que el analizador admite "
                          "(4194304 bytes, 10000 niveles); se colorea con el tokenizador");
}

// Right-associative chains and keywords that take an operand keep every
// operand on the parser's stack too; each keyword chain is at the length
// where the parser first fails on it.
TEST_P(ParserDepth, ChainsGoToTheTokenizer) {
  const Language lang = GetParam();
  fendrix_hal::aviso::CapturaAvisos captura;
  const std::vector<std::string> chains = {
      openers::repeated("a=", 140'000) + "a", openers::repeated("a**", 210'000) + "a",
      lang == Language::Python ? "(" + openers::repeated("not ", 65'533 * 4) + "x"
                               : openers::repeated("return ", 65'534 * 7) + "x",
      lang == Language::Python ? "x = (" + openers::repeated("not ", 65'531 * 4) + "x"
                               : openers::repeated("break ", 65'534 * 6) + "x"};
  for (const std::string& text : chains) {
    const hl::Owner owner = hl::nuevo_propietario();
    ASSERT_TRUE(tiles(text, hl::Highlighter{lang}.highlight(text, owner))) << text.substr(0, 12);
    EXPECT_EQ(hl::tree_string(lang, owner), "") << text.substr(0, 12);
  }
  EXPECT_EQ(captura.lineas().size(), chains.size());
}

TEST_P(ParserDepth, TextAtTheLimitStillParses) {
  const Language lang = GetParam();
  fendrix_hal::aviso::CapturaAvisos captura;
  const hl::Owner owner = hl::nuevo_propietario();
  const hl::Highlighter h{lang};
  // The brackets and the word inside them: 10,000 entries on the stack.
  const std::string at_limit = nested(hl::kMaxTreeSitterNesting - 1);
  ASSERT_TRUE(tiles(at_limit, h.highlight(at_limit, owner)));
  EXPECT_NE(hl::tree_string(lang, owner), "") << "at the limit the parser still runs";
  const std::string past = nested(hl::kMaxTreeSitterNesting);
  ASSERT_TRUE(tiles(past, h.highlight(past, owner)));
  EXPECT_EQ(hl::tree_string(lang, owner), "");
  // Every word counts: 9,999 keywords and their operand are 10,000 entries.
  const std::string keywords =
      openers::repeated(lang == Language::Rust ? "return " : "not ", (lang == Language::Rust ? 7 : 4) * 9'999) + "x";
  ASSERT_TRUE(tiles(keywords, h.highlight(keywords, owner)));
  EXPECT_NE(hl::tree_string(lang, owner), "");
  // Operators count per line: 18,000 of them on 6,000 comment lines still parse.
  const std::string sums = openers::repeated(lang == Language::Rust ? "// a+b\n" : "# a+-b\n", 48'000);
  ASSERT_TRUE(tiles(sums, h.highlight(sums, owner)));
  EXPECT_NE(hl::tree_string(lang, owner), "");
  hl::invalidate_tree_cache(lang, owner);
  ASSERT_EQ(captura.lineas().size(), 1u);
  EXPECT_TRUE(captura.lineas()[0].find(": 20001 bytes con 10001 niveles") != std::string::npos) << captura.lineas()[0];
}

// What the parser has to recover from counts as nesting: pairs of brackets
// of different kinds, closers that match nothing and operators without an
// operand kept its error-recovery stack growing past 65,535 entries (and
// the process aborted in ts_tree_delete) while the brackets' depth stayed 1.
TEST_P(ParserDepth, WhatTheParserRecoversFromGoesToTheTokenizer) {
  const Language lang = GetParam();
  const bool python = lang == Language::Python;
  fendrix_hal::aviso::CapturaAvisos captura;
  const std::vector<std::string> texts = {
      openers::repeated("(]", 2 * 10'000), openers::repeated("(]", 2 * 35'000), openers::repeated("(]", 2 * 200'000),
      openers::repeated("[)", 2 * 70'000), openers::repeated("{)", 2 * 70'000), openers::repeated("(\n]", 3 * 70'000),
      openers::repeated("[(])", 4 * 40'000), openers::repeated("(-)", 3 * 20'000),
      // Chains that go on across lines: the grammars skip a line break
      // after an operator, a keyword or a comment's operator.
      openers::repeated(python ? "not\n" : "yield\n", (python ? 4 : 6) * 70'000),
      openers::repeated(python ? "-#a\n" : "-//a\n", (python ? 4 : 5) * 70'000),
      openers::repeated(python ? "**\"\"\"\n\"\"\"" : "=\"\n\"", (python ? 9 : 4) * 70'000),
      openers::repeated(python ? "lambda a,:" : "|a,|", (python ? 10 : 4) * 70'000)};
  for (const std::string& text : texts) {
    const hl::Owner owner = hl::nuevo_propietario();
    ASSERT_TRUE(tiles(text, hl::Highlighter{lang}.highlight(text, owner))) << text.substr(0, 8);
    EXPECT_EQ(hl::tree_string(lang, owner), "") << text.substr(0, 8);
  }
  const std::vector<std::string> lines = captura.lineas();
  ASSERT_EQ(lines.size(), texts.size());
  // "(]" 10,000 times: 10,000 openers left open and 10,000 closers that
  // match nothing.
  EXPECT_EQ(lines[0], "text-editor-core: " + std::string(hl::rotulo(lang)) +
                          ": 20000 bytes con 20000 niveles de anidamiento superan lo que el analizador admite "
                          "(4194304 bytes, 10000 niveles); se colorea con el tokenizador");
}

// Error recovery on a few kilobytes can run for minutes without growing
// deep ("-;" 3,000 times: 12 s in Python; "**," 3,000 times: 46 s in Rust):
// the parse is cut short and the tokenizer colours the text.
TEST_P(ParserDepth, AParseThatRunsTooLongGoesToTheTokenizer) {
  const Language lang = GetParam();
  fendrix_hal::aviso::CapturaAvisos captura;
  const std::string text = openers::repeated(lang == Language::Python ? "-;" : "**,", (lang == Language::Python ? 2 : 3) * 3'000);
  const hl::Owner owner = hl::nuevo_propietario();
  ASSERT_TRUE(tiles(text, hl::Highlighter{lang}.highlight(text, owner)));
  EXPECT_EQ(hl::tree_string(lang, owner), "");
  // The parser starts afresh on the next text.
  const hl::Owner other = hl::nuevo_propietario();
  EXPECT_EQ(span_text::render(hl::Highlighter{lang}.highlight("x", other)), "I0-1");
  EXPECT_NE(hl::tree_string(lang, other), "");
  hl::invalidate_tree_cache(lang, other);
  ASSERT_EQ(captura.lineas().size(), 1u);
  EXPECT_TRUE(captura.lineas()[0].starts_with("text-editor-core: " + std::string(hl::rotulo(lang)) + ": el analizador no terminó los " +
                                              std::to_string(text.size()) + " bytes en 10"))
      << captura.lineas()[0];
}

INSTANTIATE_TEST_SUITE_P(RustAndPython, ParserDepth, ::testing::Values(Language::Rust, Language::Python),
                         [](const auto& info) { return std::string(hl::rotulo(info.param)); });

TEST(Regresiones, TextPastTheParsersSizeGoesToTheTokenizer) {
  fendrix_hal::aviso::CapturaAvisos captura;
  const hl::Owner owner = hl::nuevo_propietario();
  // One comment, which the parser reads in one token.
  std::string text = "//" + std::string(hl::kMaxTreeSitterBytes - 3, 'a') + "\n";
  const hl::Highlighter h{Language::Rust};
  ASSERT_TRUE(tiles(text, h.highlight(text, owner)));
  EXPECT_NE(hl::tree_string(Language::Rust, owner), "");
  text += "fn";
  ASSERT_EQ(span_text::render(h.highlight(text, owner)), "C0-4194303 | K0-2");
  EXPECT_EQ(hl::tree_string(Language::Rust, owner), "");
  ASSERT_EQ(captura.lineas().size(), 1u);
  EXPECT_TRUE(captura.lineas()[0].starts_with("text-editor-core: Rust: 4194306 bytes con 1 niveles"))
      << captura.lineas()[0];
  hl::invalidate_tree_cache(Language::Rust, owner);
}

// Deep but legal nesting in a file of nearly 4 MiB: measured below the limit,
// so the parser still colours it, and neither notice is written.
TEST(Regresiones, ALargeWellFormedFileStillParses) {
  fendrix_hal::aviso::CapturaAvisos captura;
  std::string text = "x = " + nested(9'000) + "\n";
  for (int i = 0; text.size() < hl::kMaxTreeSitterBytes - 1'000; ++i) {
    text += "def f" + std::to_string(i) + "(a, b):\n    x = " + nested(400) +
            "\n    return [a, b, {'k': (x + 2) * 3}]  # (see f0\n\n";
  }
  const hl::Owner owner = hl::nuevo_propietario();
  const hl::Lines got = hl::Highlighter{Language::Python}.highlight(text, owner);
  ASSERT_TRUE(tiles(text, got));
  EXPECT_TRUE(captura.lineas().empty()) << captura.lineas()[0];
  // "def" and the function's name as the grammar classes them.
  ASSERT_GT(got.size(), 2u);
  EXPECT_EQ(span_text::render({got[1]}).substr(0, 10), "K0-3 P3-4 ") << span_text::render({got[1]});
  hl::invalidate_tree_cache(Language::Python, owner);
}

class Openers : public ::testing::TestWithParam<std::size_t> {};

// 16 KiB of one opener per language and piece (the benchmarks time 64 KiB):
// a lexer that searched the rest of the line once per opener would take
// seconds here; the spans still tile.
TEST_P(Openers, LongLinesOfOneOpenerTile) {
  const auto lang = static_cast<Language>(GetParam());
  for (const std::string& piece : openers::of(lang)) {
    const std::string line = openers::repeated(piece, 16 * 1024);
    ASSERT_TRUE(tiles(line, hl::Highlighter{lang}.highlight(line, hl::nuevo_propietario()))) << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, Openers, ::testing::Range(std::size_t{0}, hl::kLanguageCount),
                         [](const auto& info) { return "L" + std::to_string(info.param); });

}  // namespace
