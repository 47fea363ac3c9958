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
#include "platform_unicode/white_space.hpp"

namespace {

namespace hl = fendrix_widget_text_editor_core::highlight;
namespace sx = fendrix_widget_text_editor_core::sintaxis;

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string output_of(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  if (!pipe) return out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
  return out;
}

std::set<std::string> lines_of(const std::string& s) {
  std::set<std::string> out;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty()) out.insert(l);
  }
  return out;
}

// The characters from column a to b of a line.
std::string columns(std::string_view line, std::size_t a, std::size_t b) {
  std::string out;
  std::size_t col = 0;
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t len = platform_unicode::decode_utf8(line, i).length;
    if (col >= a && col < b) out.append(line.substr(i, len));
    i += len;
    ++col;
  }
  return out;
}

const std::filesystem::path kData = VELMOR_TEST_DATA_DIR;

// "section\tkey" for every key span, the section being the last header.
std::set<std::string> toml_keys(const std::string& text) {
  std::set<std::string> out;
  const hl::Lines spans = sx::toml(text, hl::Language::Toml);
  const std::vector<std::string_view> lines = hl::iterate_lines(text);
  std::string section;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    for (const hl::Span& s : spans[l]) {
      const std::string t = columns(lines[l], s.start, s.end);
      if (s.kind == hl::TokenClass::Type) section = t.substr(1, t.size() - 2);
      if (s.kind != hl::TokenClass::Function) continue;
      std::string key(platform_unicode::trim_white_space(t));
      if (key.size() >= 2 && key.front() == '"') key = key.substr(1, key.size() - 2);
      out.insert(section + "\t" + key);
    }
  }
  return out;
}

TEST(LexerOracles, TomlKeysAreTheKeysTomllibFinds) {
  const std::string script =
      "import re,sys,tomllib\n"
      "t=open(sys.argv[1],encoding='utf-8').read(); d=tomllib.loads(t)\n"
      "hs=[h.strip() for h in re.findall(r'^\\s*\\[([^\\]]+)\\]',t,re.M)]\n"
      "for h in hs:\n"
      "  v=d\n"
      "  for p in h.split('.'): v=v[p.strip()]\n"
      "  for k in v:\n"
      "    if h+'.'+k not in hs: print(h+'\\t'+k)\n";
  const std::filesystem::path py = std::filesystem::path(testing::TempDir()) / "toml_keys.py";
  std::ofstream(py) << script;
  for (const char* name : {"cargo_like.toml", "pyproject_like.toml"}) {
    SCOPED_TRACE(name);
    const std::set<std::string> expected = lines_of(output_of(std::string(VELMOR_PYTHON) + " " + py.string() + " " + (kData / name).string()));
    ASSERT_GT(expected.size(), 5u);
    EXPECT_EQ(toml_keys(slurp(kData / name)), expected);
  }
}

TEST(LexerOracles, JsonFunctionSpansAreTheObjectKeys) {
  const std::string text = slurp(kData / "sample.json");
  const hl::Lines spans = sx::json::json(text);
  const std::vector<std::string_view> lines = hl::iterate_lines(text);
  const std::filesystem::path dir = testing::TempDir();
  {
    std::ofstream out(dir / "json_functions.txt");
    for (std::size_t l = 0; l < lines.size(); ++l) {
      for (const hl::Span& s : spans[l]) {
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
  std::ofstream(dir / "json_keys.py") << script;
  EXPECT_EQ(output_of(std::string(VELMOR_PYTHON) + " " + (dir / "json_keys.py").string() + " " +
                      (kData / "sample.json").string() + " " + (dir / "json_functions.txt").string()),
            "equal\n");
}

TEST(LexerOracles, DiffOfTwoFiles) {
  const std::filesystem::path dir = testing::TempDir();
  std::ofstream(dir / "before.txt") << "uno\ndos\ntres\ncuatro\n";
  std::ofstream(dir / "after.txt") << "uno\nDOS\ntres\ncuatro\ncinco\n";
  const std::string text = output_of("diff -u " + (dir / "before.txt").string() + " " + (dir / "after.txt").string());
  const hl::Lines spans = sx::diff(text);
  const std::vector<std::string_view> lines = hl::iterate_lines(text);
  std::size_t headers = 0, hunks = 0, added = 0, removed = 0;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    ASSERT_EQ(spans[l].size(), 1u);
    const hl::TokenClass k = spans[l][0].kind;
    const std::string_view line = lines[l];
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
  EXPECT_EQ(headers, 2u);
  EXPECT_EQ(hunks, 1u);
  EXPECT_EQ(added, 2u);
  EXPECT_EQ(removed, 1u);
}

}  // namespace
