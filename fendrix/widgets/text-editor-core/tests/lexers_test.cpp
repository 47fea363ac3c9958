// The hand-written lexers on small lines, each case with its spans.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fendrix_widget_text_editor_core/highlight.hpp"
#include "span_text.hpp"

namespace {

namespace hl = fendrix_widget_text_editor_core::highlight;
using hl::Language;

// Runs the lexers on short texts and compares all their spans, written as one string, with the
// expected one. In that string a span is a letter for its token class followed by its start and
// end columns, the end excluded, and a bar separates lines. Since plain stretches are listed too,
// a span that is missing, extra or shifted by one column makes the case fail.
struct LexCase {
  Language lang;
  const char* text;
  const char* spans;
};

TEST(Lexers, EachRuleOnSmallLines) {
  // Many cases differ from a neighbour in one detail. In YAML, # opens a comment after a space but
  // not in "a#b". In TOML ";" is plain, in INI it starts a comment. In CSS, "#12g" ends its number
  // at column 10, where the g begins. Some rows carry state over lines: an XML or CSS comment goes
  // on until its closer, and a Markdown fence opened with backticks runs until the "~~~" line. In
  // diff, "--- a" must be recognised before the single "-" of a removed line.
  const std::vector<LexCase> cases = {
      // WAT
      {Language::Wat, "(func $f (param i32) (result i32)",
       "U0-1 K1-5 P5-6 I6-8 P8-9 U9-10 K10-15 P15-16 T16-19 U19-20 P20-21 U21-22 K22-28 P28-29 T29-32 U32-33"},
      {Language::Wat, "i32.add nop", "F0-7 P7-8 I8-11"},
      {Language::Wat, ";; c\n; x", "C0-4 | O0-1 P1-2 I2-3"},
      {Language::Wat, "-5 1_000", "N0-2 P2-3 N3-4 I4-8"},
      // TOML and INI
      {Language::Toml, "[a] # c", "T0-3 P3-4 C4-7"},
      {Language::Toml, "  key = 1", "F0-6 O6-7 P7-8 N8-9"},
      {Language::Toml, "d = 1979-05-27T07:32:00Z", "F0-2 O2-3 P3-4 N4-24"},
      {Language::Toml, "t = {x = 1, on = true}", "F0-2 O2-3 P3-4 U4-5 I5-6 P6-9 N9-10 U10-11 P11-12 I12-14 P14-17 N17-21 U21-22"},
      {Language::Toml, "; c", "P0-2 I2-3"},
      {Language::Ini, "; c", "C0-3"},
      // YAML
      {Language::Yaml, "key:", "F0-3 O3-4"},
      {Language::Yaml, "http://x", "P0-4 P4-7 P7-8"},
      {Language::Yaml, "a#b\na #b", "P0-1 P1-2 P2-3 | P0-1 P1-2 C2-4"},
      {Language::Yaml, "x: True\nx: true", "F0-1 O1-2 P2-3 P3-7 | F0-1 O1-2 P2-3 N3-7"},
      {Language::Yaml, "---\n...", "U0-3 | U0-3"},
      {Language::Yaml, "- - a: &x 'q' # c", "U0-1 P1-2 U2-3 P3-4 F4-5 O5-6 P6-7 T7-9 P9-10 S10-13 P13-14 C14-17"},
      // Markdown
      {Language::Markdown, "# T\n> q", "K0-3 | C0-3"},
      {Language::Markdown, "```rust\na\n\nb\n~~~\nc", "C0-7 | S0-1 | P0-0 | S0-1 | C0-3 | P0-1"},
      {Language::Markdown, "--\n- - -\n3x\n12) a", "P0-2 | U0-5 | P0-2 | U0-3 P3-5"},
      {Language::Markdown, "*a* b *c\n**d**", "T0-3 P3-8 | T0-5"},
      {Language::Markdown, "[t](u) `c` | `d", "F0-3 S3-6 P6-7 S7-10 P10-11 U11-12 P12-13 S13-15"},
      // HTML and XML
      {Language::Html, "<!DOCTYPE html>", "U0-2 K2-9 P9-10 F10-14 U14-15"},
      {Language::Html, "<td width=100>", "U0-1 K1-3 P3-4 F4-9 O9-10 P10-13 U13-14"},
      {Language::Html, "&amp; &averyverylong;", "N0-5 P5-21"},
      {Language::Xml, "a <!-- x\ny --> b", "P0-2 C2-8 | C0-5 P5-7"},
      {Language::Xml, "<a\n  href=\"u\"/>", "U0-1 K1-2 | P0-2 F2-6 O6-7 S7-10 O10-11 U11-12"},
      // CSS
      {Language::Css, "a { color: #fff; }", "T0-1 P1-2 U2-3 P3-4 F4-9 U9-10 P10-11 N11-15 U15-16 P16-17 U17-18"},
      {Language::Css, "color", "T0-5"},
      {Language::Css, "b { c: #12g 50% }", "T0-1 P1-2 U2-3 P3-4 F4-5 U5-6 P6-7 N7-10 I10-11 P11-12 N12-15 P15-16 U16-17"},
      {Language::Css, "@media x { a { b: c } d }",
       "K0-6 P6-7 T7-8 P8-9 U9-10 P10-11 I11-12 P12-13 U13-14 P14-15 F15-16 U16-17 P17-18 I18-19 P19-20 U20-21 P21-22 "
       "T22-23 P23-24 U24-25"},
      {Language::Css, "/* a\nb */ c // d", "C0-4 | C0-4 P4-5 T5-6 P6-7 C7-11"},
      // diff
      {Language::Diff, "diff --git a b\nindex 1..2\n--- a\n+++ b\n@@ -1 +1 @@\n-x\n+y\n z\n",
       "T0-14 | T0-10 | K0-5 | K0-5 | F0-11 | N0-2 | S0-2 | P0-2 | P0-0"},
  };
  for (const LexCase& c : cases) {
    // Each case uses a new highlighter, and the message names the language and the text because
    // the table has no labels.
    EXPECT_EQ(span_text::render(hl::Highlighter{c.lang}.highlight(c.text)), c.spans)
        << hl::rotulo(c.lang) << ": " << c.text;
  }
}

}  // namespace
