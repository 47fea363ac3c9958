// Foldable blocks by indentation: the cases as a table, the on-demand forms
// against the whole-document one over random documents, enclosing headers.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fendrix_widget_text_editor_core/plegado.hpp"

namespace {

using namespace fendrix_widget_text_editor_core::plegado;

// Documents are small vectors of lines, read through a function that returns the line at an index,
// or nullopt past the end, and can count its calls. It refers to the vector instead of copying it,
// so the vector must outlive it. Block detection is checked on fixed cases, then the forms that
// read lines on demand are held against the result for the whole document.
FuenteDeLineas source(const std::vector<std::string>& lines, int* calls = nullptr) {
  return [&lines, calls](std::size_t i) -> std::optional<std::string> {
    if (calls) ++*calls;
    if (i >= lines.size()) return std::nullopt;
    return lines[i];
  };
}

TEST(Plegado, Indentation) {
  EXPECT_EQ(sangria("\t x"), 5u);
  // A tab goes on to the next multiple of 4: after two spaces it reaches column 4, not 6.
  EXPECT_EQ(sangria("  \tx"), 4u);
  EXPECT_EQ(sangria("\t\t"), std::nullopt);  // blank
  EXPECT_EQ(sangria("  \r\n"), std::nullopt);
  // A vertical tab is neither indentation nor blank, so the line has indentation 0, which is
  // different from the nullopt of a blank line.
  EXPECT_EQ(sangria("\vx"), 0u);
  EXPECT_EQ(sangria(""), std::nullopt);
}

TEST(Plegado, Blocks) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<Plegable> blocks;
  } cases[] = {
      {"no lines", {}, {}},
      {"one indentation everywhere", {"a", "b", "c"}, {}},
      {"0, 4, blank, 4, 0", {"a", "    b", "", "    c", "d"}, {{0, 3}}},
      {"a blank before the last stays out", {"a", "    b", "    c", "", "d"}, {{0, 2}}},
      {"0, 8, 4, 0", {"a", "        b", "    c", "d"}, {{0, 2}}},
      {"nested", {"a", "  b", "    c", "  d", "e"}, {{0, 3}, {1, 2}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plegables(c.lines), c.blocks) << c.what;
  }
  const std::vector<std::string> doc = {"a", "    b", "c", "  ", "d", "    e", "", "  "};
  EXPECT_FALSE(plegable_desde(4, source(doc)) == std::nullopt);
  EXPECT_EQ(plegable_desde(7, source(doc)), std::nullopt);  // the last line
  EXPECT_EQ(plegable_desde(3, source(doc)), std::nullopt);  // a blank line
  EXPECT_EQ(plegable_desde(5, source(doc)), std::nullopt);  // followed by blanks only
  EXPECT_EQ(plegable_en(plegables(doc), 4), (Plegable{4, 5}));
  EXPECT_EQ(plegable_en(plegables(doc), 1), std::nullopt);
}

TEST(Plegado, EnclosingHeaders) {
  const std::vector<std::string> doc = {"fn a() {", "  if x {", "    y", "  }", "}", "z"};
  EXPECT_EQ(cadena_de_bloques(2, 2000, source(doc)), (std::vector<std::size_t>{0, 1}));
  EXPECT_TRUE(cadena_de_bloques(5, 2000, source(doc)).empty());  // indentation 0
  // Lines above the limit are not read.
  std::vector<std::string> deep(3000, "    x");
  deep[0] = "top";
  int calls = 0;
  EXPECT_TRUE(cadena_de_bloques(2500, 100, source(deep, &calls)).empty());
  // The line itself and the 100 above it.
  EXPECT_LE(calls, 101);
}

TEST(Plegado, OnDemandFormsAgreeWithTheWholeDocument) {
  const char* indents[] = {"", " ", "  ", "    ", "\t", "\t  ", "        "};
  for (unsigned seed = 1; seed <= 200; ++seed) {
    std::mt19937 rng(seed);
    std::vector<std::string> doc;
    for (unsigned n = rng() % 40; n > 0; --n) {
      const unsigned kind = rng() % 8;
      // About one line in eight is blank, with up to two spaces.
      doc.push_back(kind == 0 ? std::string(indents[rng() % 3]) : std::string(indents[rng() % std::size(indents)]) + "x");
    }
    const std::vector<Plegable> all = plegables(doc);
    for (std::size_t h = 0; h < doc.size(); ++h) {
      // Every line is asked, blank ones and the last included, so both forms must also agree on
      // where there is no block.
      ASSERT_EQ(plegable_desde(h, source(doc)), plegable_en(all, h)) << "seed " << seed << " line " << h;
      ASSERT_EQ(hay_plegable_en(h, source(doc)), plegable_en(all, h).has_value()) << "seed " << seed << " line " << h;
    }
  }
}

}  // namespace
