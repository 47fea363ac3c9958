// The table-driven tokenizer: its rules on small lines, the transcribed word
// lists, and span lists that cover every line whatever the input.

#include "fendrix_widget_text_editor_core/sintaxis.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform_unicode/utf8.hpp"
#include "span_text.hpp"

namespace {

namespace sx = fendrix_widget_text_editor_core::sintaxis;
namespace hl = fendrix_widget_text_editor_core::highlight;
using span_text::render;

// Runs the tokenizer over small source texts and compares its output as compact strings, so that a
// failure prints both span lists in readable form. A row holds the text, the language descriptor
// and the expected spans, and stands alone without state from earlier rows. A second table lists
// the descriptors with the sizes of their three word lists, and its test then tokenizes the listed
// words one at a time. JSON and RON go through their own entry functions, since keys and fields
// take their class from what follows them.
struct TokCase {
  const char* text;
  const sx::Descriptor* d;
  const char* spans;
};

TEST(Tokenizer, RulesOnSmallLines) {
  // Columns count characters, not bytes, and restart at 0 on every line. In "Foo año" the second
  // word is I4-7, three columns, although ñ takes two bytes in UTF-8. Blanks are spans too (P), so
  // the spans of a line join without gaps, while the line break itself belongs to none. Numbers
  // show how far a token reaches: "1.5.3" is one constant, but "1..2" gives N0-1 O1-2 N2-4,
  // because the second dot starts the number ".2".
  const std::vector<TokCase> cases = {
      // calls, operators, punctuation
      {"foo (a == b)", &sx::JS, "F0-3 P3-4 U4-5 I5-6 P6-7 O7-8 O8-9 P9-10 I10-11 U11-12"},
      {"foo\t(a)", &sx::JS, "I0-3 P3-4 U4-5 I5-6 U6-7"},
      // comments and strings
      {"x /* a\nmid\nb */ y", &sx::JS, "I0-1 P1-2 C2-6 | C0-3 | C0-4 P4-5 I5-6"},
      {"/**/", &sx::JS, "C0-4"},
      {"// a // b", &sx::JS, "C0-9"},
      {"\"a\\\"b\" x", &sx::JS, "S0-6 P6-7 I7-8"},
      {"\"abc\nd", &sx::JS, "S0-4 | I0-1"},
      {"`ab\nc", &sx::JS, "S0-3 | I0-1"},
      {"\"a\\", &sx::JS, "S0-3"},
      // numbers
      {" .5", &sx::JS, "P0-1 N1-3"},
      {"0x1F 1e10 1_000 1.5.3", &sx::JS, "N0-4 P4-5 N5-9 P9-10 N10-15 P15-16 N16-21"},
      {"1..2", &sx::JS, "N0-1 O1-2 N2-4"},
      {"x.5", &sx::JS, "I0-1 O1-2 N2-3"},
      // directives
      {"#include <a>", &sx::C, "K0-8 P8-9 O9-10 I10-11 O11-12"},
      {"  #include", &sx::C, "P0-2 K2-10"},
      {"/* c */#include", &sx::C, "C0-7 K7-15"},
      {"\"s\" #if", &sx::C, "S0-3 P3-4 K4-7"},
      {"1 #if", &sx::C, "N0-1 P1-2 K2-5"},
      {"a #b", &sx::C, "I0-1 P1-2 O2-3 I3-4"},
      {"#", &sx::C, "K0-1"},
      // case folding, exact markers
      {"SELECT select Select", &sx::SQL, "K0-6 P6-7 K7-13 P13-14 K14-20"},
      {"'a''b'", &sx::SQL, "S0-3 S3-6"},
      {"rem x", &sx::BATCH, "C0-5"},
      {"REM x", &sx::BATCH, "I0-3 P3-4 I4-5"},
      {"ECHO x", &sx::BATCH, "K0-4 P4-5 I5-6"},
      // identifier characters
      {"empty? @x $y :a", &sx::RUBY, "I0-6 P6-7 I7-9 P9-10 I10-12 P12-13 O13-14 I14-15"},
      // block comments of other shapes
      {"--[[ a\nb ]] x", &sx::LUA, "C0-6 | C0-4 P4-5 I5-6"},
      {"-- x", &sx::LUA, "C0-4"},
      {"#[ a\nb ]# x", &sx::NIM, "C0-4 | C0-4 P4-5 I5-6"},
      {"#= a\nb =# x", &sx::JULIA, "C0-4 | C0-4 P4-5 I5-6"},
      // triple quotes
      {"\"\"\"a\nb\"\"\" x", &sx::SCALA, "S0-4 | S0-4 P4-5 I5-6"},
      {"\"\"x", &sx::SCALA, "S0-2 I2-3"},
      // decorators, "$", capitals, non-ASCII letters
      {"@dec", &sx::JS, "F0-4"},
      {"@ x", &sx::JS, "O0-1 P1-2 I2-3"},
      {"$", &sx::JS, "I0-1"},
      {"Foo año", &sx::JS, "T0-3 P3-4 I4-7"},
      // entries that cannot begin an identifier
      {"(-> x)", &sx::CLOJURE, "U0-1 O1-2 O2-3 P3-4 I4-5 U5-6"},
      {"()", &sx::RHAI, "U0-1 U1-2"},
      {"()", &sx::OCAML, "U0-1 U1-2"},
      {"-include x", &sx::MAKE, "O0-1 K1-8 P8-9 I9-10"},
  };
  for (const TokCase& c : cases) {
    EXPECT_EQ(render(sx::tokenizar(c.text, *c.d)), c.spans) << c.text;
  }
}

TEST(Tokenizer, JsonKeysAndRonFields) {
  // The colon turns a string into a key even when a blank stands between them, so "k" is F1-4
  // while the value "v" stays a string at 7-10.
  EXPECT_EQ(render(sx::json::json("{\"k\" : \"v\", \"t\": true}")),
            "U0-1 F1-4 P4-5 O5-6 P6-7 S7-10 U10-11 P11-12 F12-15 O15-16 P16-17 N17-21 U21-22");
  EXPECT_EQ(render(sx::json::json("[false, null]")), "U0-1 N1-6 U6-7 P7-8 N8-12 U12-13");
  // Some is expected as a constant at 15-19 although an opening parenthesis follows it, which in
  // the JS rows above would make a word a function.
  EXPECT_EQ(render(sx::ron::ron("(name: \"x\", v: Some(1))")),
            "U0-1 F1-5 O5-6 P6-7 S7-10 U10-11 P11-12 F12-13 O13-14 P14-15 N15-19 U19-20 N20-21 U21-22 U22-23");
}

// The three sizes are literals, not read from the descriptor. A word added to or dropped from a
// list fails the test until the number here is changed as well.
struct Lists {
  const char* name;
  const sx::Descriptor* d;
  std::size_t keywords, types, constants;
};

const std::vector<Lists>& all_descriptors() {
  // Built on the first call and kept for the life of the process, so the returned reference stays
  // valid. A new descriptor is checked by the word list test once it has a row here, with its
  // counts in the order keywords, types, constants.
  static const std::vector<Lists> v = {
      {"JS", &sx::JS, 47, 17, 6},           {"GO", &sx::GO, 25, 21, 4},
      {"C", &sx::C, 43, 20, 4},             {"JAVA", &sx::JAVA, 52, 23, 5},
      {"RUBY", &sx::RUBY, 34, 8, 4},        {"PHP", &sx::PHP, 54, 10, 7},
      {"SWIFT", &sx::SWIFT, 45, 11, 3},     {"LUA", &sx::LUA, 19, 7, 4},
      {"ZIG", &sx::ZIG, 33, 21, 4},         {"HASKELL", &sx::HASKELL, 22, 10, 4},
      {"SHELL", &sx::SHELL, 26, 24, 2},     {"SQL", &sx::SQL, 64, 22, 3},
      {"RHAI", &sx::RHAI, 21, 8, 3},        {"CSHARP", &sx::CSHARP, 69, 18, 4},
      {"SCALA", &sx::SCALA, 43, 20, 6},     {"DART", &sx::DART, 60, 15, 3},
      {"NIM", &sx::NIM, 65, 21, 4},         {"ELIXIR", &sx::ELIXIR, 37, 10, 3},
      {"ERLANG", &sx::ERLANG, 27, 10, 5},   {"CLOJURE", &sx::CLOJURE, 44, 0, 3},
      {"ERRE", &sx::ERRE, 14, 9, 8},        {"PERL", &sx::PERL, 40, 4, 6},
      {"JULIA", &sx::JULIA, 33, 20, 6},     {"OCAML", &sx::OCAML, 46, 10, 5},
      {"ELISP", &sx::ELISP, 32, 0, 2},      {"VIMSCRIPT", &sx::VIMSCRIPT, 46, 7, 3},
      {"ASM", &sx::ASM, 55, 36, 0},         {"POWERSHELL", &sx::POWERSHELL, 32, 13, 6},
      {"BATCH", &sx::BATCH, 27, 0, 3},      {"MAKE", &sx::MAKE, 30, 0, 0},
      {"CMAKE", &sx::CMAKE, 35, 8, 7},      {"DOCKERFILE", &sx::DOCKERFILE, 19, 0, 0},
      {"NIX", &sx::NIX, 14, 0, 3},          {"HCL", &sx::HCL, 19, 9, 3},
      {"PROTO", &sx::PROTO, 20, 15, 2},     {"GRAPHQL", &sx::GRAPHQL, 16, 5, 3},
      {"TEX", &sx::TEX, 29, 0, 0},          {"GROOVY", &sx::GROOVY, 45, 15, 4},
      {"CRYSTAL", &sx::CRYSTAL, 51, 19, 3}, {"json::JSON", &sx::json::JSON, 0, 0, 3},
      {"ron::RON", &sx::ron::RON, 0, 0, 4}, {"RUST", &sx::RUST, 38, 29, 6},
      {"PYTHON", &sx::PYTHON, 33, 10, 5},
  };
  return v;
}

TEST(Tokenizer, WordListsAsTranscribed) {
  for (const Lists& l : all_descriptors()) {
    SCOPED_TRACE(l.name);
    EXPECT_EQ(l.d->palabras_clave.size(), l.keywords);
    EXPECT_EQ(l.d->tipos.size(), l.types);
    EXPECT_EQ(l.d->constantes.size(), l.constants);
    // The order matters: the search for the expected class below walks this vector from the front,
    // so keywords win over types and types over constants. The spans view the descriptor's own
    // lists and copy nothing.
    const std::vector<std::pair<std::span<const std::string_view>, hl::TokenClass>> lists = {
        {l.d->palabras_clave, hl::TokenClass::Keyword},
        {l.d->tipos, hl::TokenClass::Type},
        {l.d->constantes, hl::TokenClass::Constant}};
    for (const auto& [list, cls] : lists) {
      for (std::string_view w : list) {
        const char32_t first = platform_unicode::decode_utf8(w, 0).scalar;
        // An entry whose first character cannot begin an identifier does not come back as one
        // word. The Clojure row above splits "->" into two operators, so the single span expected
        // below could not hold for it.
        if (!sx::inicio_ident(first, l.d->extra_inicio)) continue;
        // The earliest list that holds the word gives its class.
        hl::TokenClass expected = cls;
        // The comparison uses the descriptor's own case rule, so where case is folded, a word also
        // counts as found in an earlier list that spells it with other capitals. The walk always
        // ends at the word's own list at the latest.
        for (const auto& [earlier, ecls] : lists) {
          if (sx::clasificar(l.d->sin_mayusculas, w, earlier)) {
            expected = ecls;
            break;
          }
        }
        const hl::Lines got = sx::tokenizar(w, *l.d);
        // Span columns are characters, so the expected end is the character count and not
        // w.size(), which would be too large for a word with non-ASCII letters.
        const std::size_t n = platform_unicode::scalar_count(w);
        EXPECT_EQ(got, (hl::Lines{{hl::Span{0, n, expected}}})) << w;
      }
    }
  }
  // The loop computes its expectation through clasificar; this line states one answer outright.
  EXPECT_EQ(render(sx::tokenizar("this", sx::JAVA)), "K0-4");
}

TEST(Tokenizer, SmallHelpers) {
  const std::u32string line = U"abcabc";
  // The result is a column of the whole line, not an offset from the start column: searching from
  // 1 skips the match at 0 and gives 3. From 4 just "bc" is left, so nothing is found.
  EXPECT_EQ(sx::buscar(line, 1, "abc"), 3u);
  EXPECT_EQ(sx::buscar(line, 4, "abc"), std::nullopt);
  // An empty marker matches nowhere, unlike std::string::find, which would return the start
  // position.
  EXPECT_EQ(sx::buscar(line, 0, ""), std::nullopt);
  const std::vector<std::string_view> list = {"Select", "ñ"};
  // The list entry is in mixed case too, so the match needs both sides folded, not just the word.
  EXPECT_TRUE(sx::clasificar(true, "sELECT", list));
  EXPECT_FALSE(sx::clasificar(false, "select", list));
  EXPECT_FALSE(sx::clasificar(true, "Ñ", list));  // only ASCII letters fold
  EXPECT_TRUE(sx::inicio_ident(U'ß', U""));
  EXPECT_FALSE(sx::inicio_ident(U'\u00B2', U""));  // numeric: a body character only
  EXPECT_TRUE(sx::cuerpo_ident(U'\u00B2', sx::JS));
  EXPECT_TRUE(sx::inicio_ident(U'$', sx::JS.extra_inicio));
}

}  // namespace
