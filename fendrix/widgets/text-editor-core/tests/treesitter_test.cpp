// Language names, and Rust and Python through tree-sitter: leaf classes,
// incremental reparses against fresh ones, threads, a refused grammar and the
// exported entry points.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fendrix_widget_text_editor_core/highlight.hpp"
#include "platform_unicode/utf8.hpp"
#include "oracle_tools.hpp"
#include "span_text.hpp"

namespace {

namespace hl = fendrix_widget_text_editor_core::highlight;
using hl::Language;
using hl::TokenClass;

using oracle_tools::kData;
using oracle_tools::slurp;

// Checks language detection by name, then the highlighter for Rust and Python, first at exact
// columns and then under random edits. A Session reports an edit before changing its own text, and
// check() sets the spans and tree of the edited owner against a parse under a second owner whose
// cached tree was just dropped. Owners keep the trees of several editors of one language apart.
// The thread test passes no owner and starts new threads for the refused grammar, because the
// effect of a refusal outlives the flag on the thread that met it. Fixed seeds make the random
// runs repeatable.
TEST(Languages, FileAndCellNames) {
  // A leading dot does not start an extension: ".rs" is plain text, while ".bashrc" is known as a
  // whole name and "x.bashrc" is not. Extensions ignore case, as "x.JSON" shows, and a name that
  // ends in a dot has no extension.
  const std::vector<std::pair<const char*, Language>> files = {
      {"Makefile", Language::Make},       {"GNUmakefile", Language::Make},      {"Justfile", Language::Make},
      {"Rakefile", Language::Make},       {"Makefile.am", Language::Make},      {"Dockerfile.prod", Language::Dockerfile},
      {"Containerfile", Language::Dockerfile}, {"x.dockerfile", Language::Dockerfile}, {"CMakeLists.txt", Language::CMake},
      {".env", Language::Ini},            {".env.local", Language::Text},       {".rs", Language::Text},
      {"name.", Language::Text},          {"x.JSON", Language::Json},           {"Cargo.lock", Language::Toml},
      {"a.gradle.kts", Language::Kotlin}, {"x.bashrc", Language::Text},         {".bashrc", Language::Shell},
      {"README", Language::Text},         {"main.rs", Language::Rust},
  };
  for (const auto& [name, lang] : files) EXPECT_EQ(hl::from_file_name(name), lang) << name;
  // Cell names ignore case as well, and an empty or unknown name falls back to Text.
  const std::vector<std::pair<const char*, Language>> cells = {
      {"PY", Language::Python},  {"Py", Language::Python}, {"py", Language::Python}, {"csharp", Language::Text},
      {"c#", Language::Text},    {"", Language::Text},     {"gradle.kts", Language::Xml},
      {"editorconfig", Language::Ini}, {"editorconfigxx", Language::Text}, {"c++", Language::Cpp},
  };
  for (const auto& [name, lang] : cells) EXPECT_EQ(hl::from_cell_language(name), lang) << name;
}

// The class of the span that covers a column.
TokenClass class_at(const hl::Lines& lines, std::size_t line, std::size_t col) {
  // at() throws when the line is missing, so a highlight with too few lines fails the test instead
  // of reading past the end.
  for (const hl::Span& s : lines.at(line)) {
    if (s.start <= col && col < s.end) return s.kind;
  }
  // A column in a gap between spans gets this value, so an expectation of a real class fails
  // there.
  return hl::kNoClass;
}

// Returns all spans of one class in line order. Comparing the whole vector pins the exact columns
// and also proves that the line has no second span of that class, which class_at cannot show.
std::vector<hl::Span> spans_of(const hl::Lines& lines, std::size_t line, TokenClass k) {
  std::vector<hl::Span> out;
  for (const hl::Span& s : lines.at(line)) {
    if (s.kind == k) out.push_back(s);
  }
  return out;
}

TEST(TreeSitterRust, LeafClasses) {
  const std::string text =
      "fn main() -> Result<(), String> {\n"  // 0
      "    let mut x = 1;\n"                   // 1
      "    x += std::cmp::max(2, 3);\n"        // 2
      "    println!(\"{}\", true);\n"          // 3
      "    let s = \"uno\n"                    // 4
      " dos\";\n"                              // 5
      "    let ñ = 1;\n"                       // 6
      "    // c\n"                             // 7
      "    let r = r#\"raw\"#;\n"              // 8
      "    Ok(())\n"                           // 9
      "}\n";
  // A new owner has no cached tree, so this parse starts from nothing whatever ran before it.
  const hl::Lines l = hl::Highlighter{Language::Rust}.highlight(text, hl::nuevo_propietario());
  EXPECT_EQ(class_at(l, 0, 3), TokenClass::Function);
  EXPECT_EQ(class_at(l, 0, 13), TokenClass::Type);  // Result
  EXPECT_EQ(class_at(l, 0, 0), TokenClass::Keyword);
  EXPECT_EQ(class_at(l, 3, 4), TokenClass::Function);  // println
  EXPECT_EQ(class_at(l, 2, 12), TokenClass::Punctuation);  // ::
  EXPECT_EQ(class_at(l, 2, 6), TokenClass::Operator);      // +=
  EXPECT_EQ(class_at(l, 3, 20), TokenClass::Constant);     // true
  // Every leaf of the two-line string: its first line to the line end, its second from 0.
  for (std::size_t c = 12; c < 16; ++c) EXPECT_EQ(class_at(l, 4, c), TokenClass::String) << c;
  // The line has 12 columns before the quote and 4 for the quote and "uno", so the string stops at
  // 16 and the line break is in no span.
  EXPECT_EQ(l[4].back().end, 16u);
  for (std::size_t c = 0; c < 5; ++c) EXPECT_EQ(class_at(l, 5, c), TokenClass::String) << c;
  // The name ñ is two bytes but one column, so it ends at 9 and the equals sign is at 10. Byte
  // columns would shift everything after it by one.
  EXPECT_EQ(spans_of(l, 6, TokenClass::Identifier), (std::vector<hl::Span>{{8, 9, TokenClass::Identifier}}));
  EXPECT_EQ(class_at(l, 6, 10), TokenClass::Operator);
  EXPECT_EQ(spans_of(l, 7, TokenClass::Comment), (std::vector<hl::Span>{{4, 8, TokenClass::Comment}}));
  // The prefix, the hashes, the quotes and the content come out as a single span of 8 columns.
  EXPECT_EQ(spans_of(l, 8, TokenClass::String), (std::vector<hl::Span>{{12, 20, TokenClass::String}}));
}

TEST(TreeSitterPython, LeafClasses) {
  const std::string text =
      "@decorador\n"                          // 0
      "class Año:\n"                          // 1
      "    def metodo(self):\n"               // 2
      "        print(f\"{x!r}\", Clave=1)\n"  // 3
      "        s = \"\"\"uno\n"               // 4
      "dos\"\"\"\n"                           // 5
      "        return True\n";                // 6
  const hl::Lines l = hl::Highlighter{Language::Python}.highlight(text, hl::nuevo_propietario());
  EXPECT_EQ(class_at(l, 0, 1), TokenClass::Function);
  EXPECT_EQ(spans_of(l, 1, TokenClass::Type), (std::vector<hl::Span>{{6, 9, TokenClass::Type}}));
  EXPECT_EQ(class_at(l, 2, 8), TokenClass::Function);
  EXPECT_EQ(class_at(l, 3, 8), TokenClass::Function);
  EXPECT_EQ(class_at(l, 3, 18), TokenClass::Type);  // !r
  // The name of a keyword argument stays an identifier in spite of its capital letter.
  EXPECT_EQ(class_at(l, 3, 24), TokenClass::Identifier);  // Clave=
  EXPECT_EQ(class_at(l, 4, 15), TokenClass::String);
  EXPECT_EQ(class_at(l, 5, 1), TokenClass::String);
  EXPECT_EQ(class_at(l, 6, 16), TokenClass::Constant);
  // Called directly with "True", the classifier answers Keyword, while the literal parsed from the
  // text above is a Constant.
  EXPECT_EQ(hl::python_kind("True", "", std::nullopt, "True"), TokenClass::Keyword);
}

// Searches the printed tree, where tree-sitter writes its recovery nodes as (ERROR and (MISSING.
// The parenthesis ties the match to the start of a node.
bool has_error(const std::string& tree) {
  return tree.find("(ERROR") != std::string::npos || tree.find("(MISSING") != std::string::npos;
}

// Replaces removed by inserted at one byte offset. The removed text must be exactly what stands
// there, since its length sets the replaced range, and swapping the two strings gives the edit
// that takes this one back.
struct Edit {
  std::size_t at;  // bytes
  std::string removed, inserted;
};

// Builds tree-sitter's description of an edit, which needs each position both as a byte offset and
// as a row with a byte column. Pass the text as it was before the edit. With "ab\ncd" and "x\ny"
// inserted at byte 4, the start is row 1, column 1; the new end is byte 7, and "ab\ncx\ny" has two
// line feeds and one byte after the last, so it is row 2, column 1.
hl::InputEdit input_edit(const std::string& before, const Edit& e) {
  const auto point = [&](std::size_t b, std::string_view extra) {
    std::string_view head = std::string_view(before).substr(0, b);
    std::string all(head);
    all += extra;
    const std::size_t nl = all.rfind('\n');
    return hl::Point{static_cast<std::uint32_t>(std::count(all.begin(), all.end(), '\n')),
                     static_cast<std::uint32_t>(nl == std::string::npos ? all.size() : all.size() - nl - 1)};
  };
  hl::InputEdit ie;
  ie.start_byte = static_cast<std::uint32_t>(e.at);
  ie.old_end_byte = static_cast<std::uint32_t>(e.at + e.removed.size());
  ie.new_end_byte = static_cast<std::uint32_t>(e.at + e.inserted.size());
  ie.start_point = point(e.at, "");
  ie.old_end_point = point(e.at, e.removed);
  ie.new_end_point = point(e.at, e.inserted);
  return ie;
}

// One editor's text with its owner: edits are applied, reported and checked
// against a fresh parse under a second owner.
struct Session {
  Language lang;
  std::string text;
  // Two owners, so that the parse from nothing in check() does not replace the tree that carries
  // the edits.
  hl::Owner owner = hl::nuevo_propietario();
  hl::Owner fresh = hl::nuevo_propietario();
  // Counts the checks that really compared something, so that a run full of syntax errors cannot
  // pass unnoticed.
  int compared = 0;

  hl::Lines highlight() const { return hl::Highlighter{lang}.highlight(text, owner); }
  void apply(const Edit& e) {
    // Report first, replace second: input_edit measures its points in the text before the edit.
    // The report also has to come before the next highlight, or the cached tree would be reused
    // with offsets that no longer fit.
    hl::apply_pending_edits(lang, {input_edit(text, e)}, owner);
    text.replace(e.at, e.removed.size(), e.inserted);
  }
  // False when the text has errors: tree-sitter's error recovery may then
  // differ between an incremental and a fresh parse, so nothing is compared.
  bool check() {
    const hl::Lines got = highlight();
    // The tree left by the previous check was never told about the edits made since, so it must go
    // before this owner parses the new text.
    hl::invalidate_tree_cache(lang, fresh);
    const hl::Lines want = hl::Highlighter{lang}.highlight(text, fresh);
    const std::string fresh_tree = hl::tree_string(lang, fresh);
    // By now the edited owner has parsed the current text as well, so its tree is up to date even
    // when the comparison is skipped.
    if (has_error(fresh_tree)) return false;
    ++compared;
    EXPECT_EQ(got, want) << text;
    // Different trees can give equal spans, so the trees are compared too.
    EXPECT_EQ(hl::tree_string(lang, owner), fresh_tree);
    return true;
  }
};

// Moves back over UTF-8 continuation bytes (10xxxxxx) to the start of a character. In "añ" offset
// 2 is inside ñ and becomes 1. The end of the string counts as a boundary and is returned
// unchanged.
std::size_t boundary_at_or_before(const std::string& s, std::size_t b) {
  while (b > 0 && b < s.size() && (static_cast<unsigned char>(s[b]) & 0xC0) == 0x80) --b;
  return b;
}

// Makes an insertion about half the time and otherwise a deletion of one to four whole characters,
// fewer near the end of the text. Both ends fall on character boundaries, so the text stays valid
// UTF-8. A deletion drawn at the very end removes nothing, and an empty text always gets an
// insertion.
Edit random_edit(const std::string& text, std::mt19937& rng) {
  static const std::vector<std::string> inserts = {"\n", "ñ", "日", "x", " ", "(", ")", "{", "}", "\"", "'",
                                                   ":", "fn ", "def ", "\n    ", "é\n", "#", "//", "1"};
  std::uniform_int_distribution<std::size_t> pos(0, text.size());
  const std::size_t at = boundary_at_or_before(text, pos(rng));
  if (rng() % 2 == 0 || text.empty()) return {at, "", inserts[rng() % inserts.size()]};
  std::size_t end = at;
  for (std::size_t n = 1 + rng() % 4; n > 0 && end < text.size(); --n) {
    end += platform_unicode::decode_utf8(text, end).length;
  }
  return {at, text.substr(at, end - at), ""};
}

void run_session(Language lang, const char* fixture, std::uint32_t seed) {
  Session s{lang, slurp(kData / fixture)};
  const hl::Lines first = s.highlight();
  const std::string first_tree = hl::tree_string(lang, s.owner);
  // A fixture that already had errors would make check() skip its comparisons.
  ASSERT_FALSE(has_error(first_tree));
  std::mt19937 rng(seed);
  std::vector<Edit> done;
  // An edit that leaves errors is taken back again by another reported edit,
  // so that the text stays comparable.
  for (int i = 0; i < 500 && !testing::Test::HasFailure(); ++i) {
    const Edit e = random_edit(s.text, rng);
    s.apply(e);
    done.push_back(e);
    if (!s.check()) {
      // The same offset serves for the way back, because the inserted text now stands where the
      // removed one was. The second check then compares a tree that was reparsed out of an error
      // state.
      const Edit back{e.at, e.inserted, e.removed};
      s.apply(back);
      done.push_back(back);
      s.check();
    }
  }
  EXPECT_GT(s.compared, 400);
  // Newest first, because an offset is valid just for the text that its edit left behind. No
  // highlight runs in between, so the reports pile up on one tree and the highlight below handles
  // them in a single reparse.
  for (auto it = done.rbegin(); it != done.rend(); ++it) s.apply({it->at, it->inserted, it->removed});
  EXPECT_EQ(s.highlight(), first);
  EXPECT_EQ(hl::tree_string(lang, s.owner), first_tree);
}

TEST(TreeSitterIncremental, RustEditsMatchFreshParses) { run_session(Language::Rust, "modulo.rs", 7); }
TEST(TreeSitterIncremental, PythonEditsMatchFreshParses) { run_session(Language::Python, "modulo.py", 11); }

// Alternates edits between two owners. If the cache told trees apart by language alone, one editor
// would reparse from the other's tree. Edits that leave errors are not taken back here, so later
// ones may start from a broken tree or mend it.
TEST(TreeSitterIncremental, TwoEditorsOfOneLanguageOnOneThread) {
  Session a{Language::Rust, slurp(kData / "modulo.rs")};
  Session b{Language::Rust, "fn f() {}\nstruct S { a: u8 }\n"};
  // Both trees are cached before the first edit, so the edits have a tree to apply to from the
  // start.
  a.highlight();
  b.highlight();
  std::mt19937 rng(3);
  for (int i = 0; i < 60; ++i) {
    Session& s = i % 2 == 0 ? a : b;
    s.apply(random_edit(s.text, rng));
    s.check();
  }
}

TEST(TreeSitterFixtures, DefinitionsFromPythonsAst) {
  // Python's own parser serves as an independent source for the definitions. It counts lines from
  // 1, hence the subtraction, and prints one line number, tab and name per definition.
  const std::string script =
      "import ast,sys\n"
      "for n in ast.walk(ast.parse(open(sys.argv[1],encoding='utf-8').read())):\n"
      "  if isinstance(n,(ast.FunctionDef,ast.AsyncFunctionDef,ast.ClassDef)):\n"
      "    print(f'{n.lineno-1}\\t{n.name}')\n";
  const std::string text = slurp(kData / "modulo.py");
  const std::vector<std::string_view> lines = hl::iterate_lines(text);
  const hl::Owner owner = hl::nuevo_propietario();
  const hl::Lines spans = hl::Highlighter{Language::Python}.highlight(text, owner);
  std::istringstream rows(oracle_tools::run_python("definitions.py", script, (kData / "modulo.py").string()));
  int found = 0;
  for (std::string row; std::getline(rows, row);) {
    const std::size_t tab = row.find('\t');
    const std::size_t line = std::stoul(row.substr(0, tab));
    const std::string name = row.substr(tab + 1);
    bool named = false;
    for (const hl::Span& s : spans.at(line)) {
      // One span must match the name exactly; a longer span that merely contains it does not
      // count.
      named = named || (oracle_tools::columns(lines[line], s.start, s.end) == name &&
                        (s.kind == TokenClass::Function || s.kind == TokenClass::Type));
    }
    EXPECT_TRUE(named) << name << " on line " << line;
    ++found;
  }
  // Without this, a script that printed nothing would pass, since the loop would not run at all.
  EXPECT_GT(found, 20);
  EXPECT_FALSE(has_error(hl::tree_string(Language::Python, owner)));
}

TEST(TreeSitterThreads, FourThreadsAndARefusedGrammar) {
  const std::string rust = slurp(kData / "modulo.rs");
  const std::string python = slurp(kData / "modulo.py");
  const hl::Lines want_rust = hl::Highlighter{Language::Rust}.highlight(rust, hl::nuevo_propietario());
  const hl::Lines want_python = hl::Highlighter{Language::Python}.highlight(python, hl::nuevo_propietario());
  std::vector<hl::Lines> got(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      // Every thread writes its own two slots, 2t and 2t+1, of a vector sized beforehand, so no
      // lock is needed. The index t is captured by value because the loop changes it while threads
      // run.
      got[2 * t] = hl::Highlighter{Language::Rust}.highlight(rust);
      got[2 * t + 1] = hl::Highlighter{Language::Python}.highlight(python);
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(got[2 * t], want_rust);
    EXPECT_EQ(got[2 * t + 1], want_python);
  }

  hl::Lines refused, refused_later, other;
  // A new thread has not parsed Rust yet, so the refusal meets its first attempt. The result is
  // plain lines, and it stays so on this thread after the flag is lifted, while the next new
  // thread gets real highlighting. The joins make the results readable here.
  std::thread([&] {
    hl::set_refuse_parsers(true);
    refused = hl::Highlighter{Language::Rust}.highlight(rust);
    hl::set_refuse_parsers(false);
    refused_later = hl::Highlighter{Language::Rust}.highlight(rust);
  }).join();
  std::thread([&] { other = hl::Highlighter{Language::Rust}.highlight(rust); }).join();
  EXPECT_EQ(refused, hl::plain_lines(rust));
  EXPECT_EQ(refused_later, hl::plain_lines(rust));
  EXPECT_EQ(other, want_rust);
}

TEST(TreeSitterExports, EntryPointsAreDynamicSymbols) {
  // dlsym finds a symbol only if it is exported dynamically; one that was merely linked in with
  // hidden visibility would give null.
  EXPECT_NE(dlsym(RTLD_DEFAULT, "tree_sitter_python"), nullptr);
  EXPECT_NE(dlsym(RTLD_DEFAULT, "tree_sitter_rust"), nullptr);
}

}  // namespace
