// The TOML, JSON and diff lexers against real parsers and tools: Python's
// tomllib and json modules, and diff -u.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fendrix_widget_text_editor_core/highlight.hpp"
#include "fendrix_widget_text_editor_core/sintaxis.hpp"
#include "platform_unicode/utf8.hpp"
#include "oracle_tools.hpp"
#include "platform_unicode/white_space.hpp"

namespace {

namespace hl = fendrix_widget_text_editor_core::highlight;
namespace sx = fendrix_widget_text_editor_core::sintaxis;

using oracle_tools::columns;
using oracle_tools::kData;
using oracle_tools::slurp;

// Lexer spans are turned back into text and compared with what an independent tool says about the
// same input. For TOML and JSON, the spans classed as Function must be the keys that Python's
// parsers find; for a diff, each line's class must follow from its first characters. Python and
// diff run as separate processes whose standard output is the only thing read back, so a failed
// run shows up as missing output, which the size check, the comparison or the final counts then
// catch.
std::set<std::string> lines_of(const std::string& s) {
  std::set<std::string> out;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty()) out.insert(l);
  }
  return out;
}

// "section\tkey" for every key span, the section being the last header.
std::set<std::string> toml_keys(const std::string& text) {
  std::set<std::string> out;
  const hl::Lines spans = sx::toml(text, hl::Language::Toml);
  const std::vector<std::string_view> lines = hl::iterate_lines(text);
  std::string section;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    for (const hl::Span& s : spans[l]) {
      const std::string t = columns(lines[l], s.start, s.end);
      // The header's span includes its brackets: "[package]" has 9 characters, and the 7 from the
      // second on give "package". Keys before any header get an empty section.
      if (s.kind == hl::TokenClass::Type) section = t.substr(1, t.size() - 2);
      if (s.kind != hl::TokenClass::Function) continue;
      std::string key(platform_unicode::trim_white_space(t));
      // Quotes are taken off because tomllib returns bare names; the size check keeps a lone quote
      // from being cut.
      if (key.size() >= 2 && key.front() == '"') key = key.substr(1, key.size() - 2);
      out.insert(section + "\t" + key);
    }
  }
  return out;
}

TEST(LexerOracles, TomlKeysAreTheKeysTomllibFinds) {
  // The script follows each header's dotted path into the parsed tables and prints the keys found
  // there. A key that has a header of its own, such as b in [a] when [a.b] exists, is skipped,
  // since no key line names it. Keys outside every header are not printed, so the data files must
  // not have them.
  const std::string script =
      "import re,sys,tomllib\n"
      "t=open(sys.argv[1],encoding='utf-8').read(); d=tomllib.loads(t)\n"
      "hs=[h.strip() for h in re.findall(r'^\\s*\\[([^\\]]+)\\]',t,re.M)]\n"
      "for h in hs:\n"
      "  v=d\n"
      "  for p in h.split('.'): v=v[p.strip()]\n"
      "  for k in v:\n"
      "    if h+'.'+k not in hs: print(h+'\\t'+k)\n";
  for (const char* name : {"cargo_like.toml", "pyproject_like.toml"}) {
    SCOPED_TRACE(name);
    const std::set<std::string> expected = lines_of(oracle_tools::run_python("toml_keys.py", script, (kData / name).string()));
    // An interpreter that did not run gives an empty set and stops here, before a misleading
    // comparison.
    ASSERT_GT(expected.size(), 5u);
    EXPECT_EQ(toml_keys(slurp(kData / name)), expected);
  }
}

TEST(LexerOracles, JsonFunctionSpansAreTheObjectKeys) {
  const std::string text = slurp(kData / "sample.json");
  const hl::Lines spans = sx::json::json(text);
  const std::vector<std::string_view> lines = hl::iterate_lines(text);
  const std::filesystem::path dir = oracle_tools::own_dir();
  {
    // The stream lives in a block of its own so that it is closed, and its content written out,
    // before Python opens the file.
    std::ofstream out(dir / "json_functions.txt");
    for (std::size_t l = 0; l < lines.size(); ++l) {
      for (const hl::Span& s : spans[l]) {
        // The key is written with its quotes: the script decodes each line as a JSON string, so an
        // escaped key compares by its value.
        if (s.kind == hl::TokenClass::Function) out << columns(lines[l], s.start, s.end) << "\n";
      }
    }
  }
  // Every key occurrence against every decoded Function span, as multisets.
  const std::string script =
      "import json,sys\n"
      "keys=[]\n"
      "def hook(pairs):\n"
      "  keys.extend(k for k,_ in pairs); return dict(pairs)\n"
      "json.load(open(sys.argv[1],encoding='utf-8'),object_pairs_hook=hook)\n"
      "spans=[json.loads(l) for l in open(sys.argv[2],encoding='utf-8').read().splitlines()]\n"
      "print('equal' if sorted(keys)==sorted(spans) else repr((sorted(keys),sorted(spans))))\n";
  // The hook receives every object's pairs before they become a dict, so a key repeated within one
  // object still counts twice.
  EXPECT_EQ(oracle_tools::run_python("json_keys.py", script,
                                     (kData / "sample.json").string() + " " + (dir / "json_functions.txt").string()),
            "equal\n");
}

TEST(LexerOracles, DiffOfTwoFiles) {
  const std::filesystem::path dir = oracle_tools::own_dir();
  std::ofstream(dir / "before.txt") << "uno\ndos\ntres\ncuatro\n";
  std::ofstream(dir / "after.txt") << "uno\nDOS\ntres\ncuatro\ncinco\n";
  // The changed second line and the added fifth are close enough for their context to meet, which
  // gives a single hunk.
  const std::string text = oracle_tools::output_of("diff -u " + (dir / "before.txt").string() + " " + (dir / "after.txt").string());
  const hl::Lines spans = sx::diff(text);
  const std::vector<std::string_view> lines = hl::iterate_lines(text);
  std::size_t headers = 0, hunks = 0, added = 0, removed = 0;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    ASSERT_EQ(spans[l].size(), 1u);
    const hl::TokenClass k = spans[l][0].kind;
    const std::string_view line = lines[l];
    // File headers have to be tested first, since "--- " and "+++ " also start with the signs of
    // removed and added lines.
    if (line.starts_with("--- ") || line.starts_with("+++ ")) {
      EXPECT_EQ(k, hl::TokenClass::Keyword);
      ++headers;
    } else if (line.starts_with("@@")) {
      EXPECT_EQ(k, hl::TokenClass::Function);
      ++hunks;
    } else if (line.starts_with("+")) {
      EXPECT_EQ(k, hl::TokenClass::String);
      ++added;
    } else if (line.starts_with("-")) {
      EXPECT_EQ(k, hl::TokenClass::Constant);
      ++removed;
    } else {
      EXPECT_EQ(k, hl::TokenClass::Plain);
    }
  }
  // The counts prove that each branch was reached; with empty output from diff the loop alone
  // could pass.
  EXPECT_EQ(headers, 2u);
  EXPECT_EQ(hunks, 1u);
  EXPECT_EQ(added, 2u);
  EXPECT_EQ(removed, 1u);
}

}  // namespace
