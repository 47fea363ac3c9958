// Emoji presentation table against ICU, and the emoji ranges of texts.

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/uversion.h>

#include <set>
#include <string>
#include <vector>

#include "fendrix_text/emoji.hpp"

namespace ft = fendrix_text;

TEST(EmojiTable, ShapeAndIcuAgreement) {
  const auto t = ft::emoji::tabla();
  ASSERT_EQ(t.size(), 81u);
  std::size_t points = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    EXPECT_LE(t[i].first, t[i].second);
    if (i > 0) {
      EXPECT_GT(t[i].first, t[i - 1].second + 1) << "ranges touch or overlap at " << i;
    }
    points += t[i].second - t[i].first + 1;
  }
  EXPECT_EQ(points, 1208u);

  // ICU 72 (Unicode 15.0) Emoji_Presentation: every code point is in the
  // table except 1F9B0–1F9B3, which the table leaves out; the table's 7
  // others are newer emoji that ICU 72 does not know yet.
  UVersionInfo v;
  u_getUnicodeVersion(v);
  ASSERT_EQ(v[0], 15) << "the counts below are those of Unicode 15.0 (ICU 72)";
  std::vector<std::uint32_t> icu_only, table_only;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const bool icu = u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EMOJI_PRESENTATION);
    const bool ours = ft::emoji::presentacion_emoji(c);
    if (icu && !ours) icu_only.push_back(c);
    if (ours && !icu) table_only.push_back(c);
  }
  EXPECT_EQ(icu_only, (std::vector<std::uint32_t>{0x1F9B0, 0x1F9B1, 0x1F9B2, 0x1F9B3}));
  EXPECT_EQ(table_only.size(), 7u);
  for (std::uint32_t c : table_only) EXPECT_EQ(u_charType(static_cast<UChar32>(c)), U_UNASSIGNED) << std::hex << c;
}

TEST(EmojiRanges, Cases) {
  struct Case {
    const char* text;
    std::vector<ft::RangoEmoji> want;
  } cases[] = {
      {"", {}},
      {"abc", {}},
      {"a😀b", {{1, 5}}},
      {"😀😀", {{0, 8}}},
      {"😀 😀", {{0, 4}, {5, 9}}},
      {"1", {}},
      {"❤", {}},
      {"❤️", {{0, 6}}},
      {"♈︎", {}},  // U+2648 with U+FE0E: text presentation
      {"👍🏽", {{0, 8}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ft::rangos_emoji(c.text), c.want) << c.text;
}
