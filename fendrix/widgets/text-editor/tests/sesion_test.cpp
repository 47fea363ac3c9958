// Highlighting through the editor state stays right while the text is
// edited: seeded sessions of random keys on a Rust and a Python text, each
// step compared with a fresh state holding the same text.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor_keys.hpp"
#include "fendrix_widget_text_editor/state.hpp"

namespace {

using namespace editor_keys;
using fendrix_entrada::ImeEvent;
using fendrix_widget_text_editor::state::EditorState;
using fendrix_widget_text_editor::state::EditOutcome;
using fendrix_widget_text_editor::state::Language;
namespace hl = fendrix_widget_text_editor_core::highlight;

const char* const kRust =
    "use std::fmt;\n"
    "\n"
    "/// Un punto.\n"
    "pub struct Punto<'a> {\n"
    "    nombre: &'a str,\n"
    "    x: f64,\n"
    "}\n"
    "\n"
    "impl<'a> fmt::Display for Punto<'a> {\n"
    "    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {\n"
    "        write!(f, \"{} ({:.1})\", self.nombre, self.x) // año\n"
    "    }\n"
    "}\n"
    "\n"
    "fn main() {\n"
    "    let p = Punto { nombre: \"sol\", x: 1.5 };\n"
    "    let s = r#\"crudo\"#;\n"
    "    println!(\"{p} {s}\");\n"
    "}\n";

const char* const kPython =
    "import math\n"
    "\n"
    "\n"
    "class Punto:\n"
    "    \"\"\"Un punto con nombre.\"\"\"\n"
    "\n"
    "    def __init__(self, nombre, x=0.0):\n"
    "        self.nombre = nombre\n"
    "        self.x = x\n"
    "\n"
    "    @property\n"
    "    def norma(self):\n"
    "        return math.fabs(self.x)  # año\n"
    "\n"
    "\n"
    "def main():\n"
    "    p = Punto(\"sol\", x=1.5)\n"
    "    print(f\"{p.nombre!r}: {p.norma:.1f}\")\n";

bool has_errors(Language lang, const EditorState& s) {
  const std::string tree = hl::tree_string(lang, s.owner());
  return tree.find("(ERROR") != std::string::npos || tree.find("(MISSING") != std::string::npos;
}

// The spans of a fresh state holding the text, or none when it does not parse cleanly.
std::optional<std::vector<std::vector<hl::Span>>> fresh_spans(Language lang, const std::string& text) {
  EditorState f;
  f.set_text(text);
  auto spans = f.highlighted_spans(lang);
  if (has_errors(lang, f)) return std::nullopt;
  return spans;
}

// One random step of the session; some steps are several keys or events.
void random_step(EditorState& s, fendrix_widget_text_editor_core::clipboard::MemClipboard& cb, std::mt19937& rng) {
  static const std::vector<std::string> words = {"x", "a1", "ñ", "valor", " ", "  ", "日本", "0", ".", ",", "_"};
  static const std::vector<std::string> pairs = {"(", "[", "{", "\"", "'", ")", "]", "}"};
  const auto key = [&](const KeyEvent& k) { s.apply_key_with_clipboard(k, cb); };
  switch (rng() % 16) {
    case 0: case 1: case 2: key(typed(words[rng() % words.size()])); break;
    case 3: key(typed(pairs[rng() % pairs.size()])); break;
    case 4: key(named(NamedKey::Enter)); break;
    case 5: key(named(NamedKey::Tab, rng() % 2 ? kShift : kNone)); break;
    case 6: key(named(NamedKey::Backspace, rng() % 3 ? kNone : kCtrl)); break;
    case 7:
      key(named(NamedKey::ArrowLeft, kShift));
      key(named(NamedKey::ArrowLeft, kShift));
      key(ctrl("x"));
      break;
    case 8: key(ctrl("v")); break;
    case 9: key(ctrl("z")); break;
    case 10: key(ctrl("y")); break;
    case 11: key(named(rng() % 2 ? NamedKey::ArrowUp : NamedKey::ArrowDown, kAlt)); break;
    case 12:  // two cursors typing, then back to one
      key(named(NamedKey::ArrowDown, kCtrlAlt));
      key(typed(words[rng() % words.size()]));
      key(named(NamedKey::Escape));
      break;
    case 13: s.apply_ime_event({ImeEvent::Preedit{"ka", std::nullopt}}); s.apply_ime_event({ImeEvent::Commit{"か"}}); break;
    case 14: s.reemplazar_todo({"x", true}, "equis"); break;
    default: {  // move somewhere
      const std::size_t line = rng() % s.line_count();
      s.set_caret_at(line, rng() % (s.buffer.line_len_chars(line) + 1));
      break;
    }
  }
}

void run_session(Language lang, const char* text, std::uint32_t seed) {
  EditorState s;
  s.set_text(text);
  const auto first = s.highlighted_spans(lang);
  ASSERT_FALSE(has_errors(lang, s));
  fendrix_widget_text_editor_core::clipboard::MemClipboard cb;
  cb.set("let z = 2;\n");
  std::mt19937 rng(seed);
  int compared = 0;
  const auto compare = [&](int step) {
    const auto got = s.highlighted_spans(lang);
    const auto want = fresh_spans(lang, s.text());
    if (!want) return false;
    ++compared;
    EXPECT_EQ(got, *want) << "step " << step << ":\n" << s.text();
    return true;
  };
  // Texts with errors are exempt; mostly the session undoes its way back
  // to a text that parses, which keeps most steps comparable.
  for (int i = 0; i < 200 && !testing::Test::HasFailure(); ++i) {
    random_step(s, cb, rng);
    if (compare(i) || rng() % 4 == 0) continue;
    while (s.apply_key(ctrl("z")) != EditOutcome::Ignored && !compare(i)) {
    }
  }
  EXPECT_GT(compared, 120);
  int undos = 0;
  while (s.apply_key(ctrl("z")) != EditOutcome::Ignored) ++undos;
  EXPECT_EQ(s.text(), text) << undos << " undos";
  EXPECT_EQ(s.highlighted_spans(lang), first);
}

TEST(EditorHighlightSession, RustText) { run_session(Language::Rust, kRust, 2026); }
TEST(EditorHighlightSession, PythonText) { run_session(Language::Python, kPython, 1217); }

}  // namespace
