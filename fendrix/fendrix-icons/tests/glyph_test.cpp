// One-symbol texts to icons.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "fendrix_icons/icon.hpp"
#include "platform_unicode/utf8.hpp"

namespace fi = fendrix_icons;

namespace {
// Unwraps the icon to its plain enum value so that results can be compared directly with
// enumerators and with none.
std::optional<fi::Icon::Value> glyph(std::string_view s) {
  const auto i = fi::Icon::from_glyph(s);
  return i ? std::optional<fi::Icon::Value>(*i) : std::nullopt;
}
}  // namespace

TEST(Glyphs, CheckMarkAndItsSurroundings) {
  for (const char* s : {"✓", " ✓ ", "\t✓\n", "\r\n✓", "✓\uFE0F", "✓\uFE0F\uFE0F", "\u00A0✓\u3000", "✔"})
    EXPECT_EQ(glyph(s), fi::Icon::check) << s;
  // U+200B has no width but does not count as white space, so it stays and makes a second symbol.
  for (const char* s : {"✓✓", "", "\uFE0F", "✓ \uFE0F", "✓\u200B", "   ", "\xFF"}) EXPECT_EQ(glyph(s), std::nullopt) << s;
}

TEST(Glyphs, QuotedSymbols) {
  const std::pair<const char*, std::optional<fi::Icon::Value>> cases[] = {
      {"💾", fi::Icon::save},   {"💾\uFE0F", fi::Icon::save}, {"x", std::nullopt},
      {"×", fi::Icon::x},       {"★", fi::Icon::sparkle},     {"☆", fi::Icon::sparkle},
      {"+", fi::Icon::plus},    {"𐩕", fi::Icon::grid},       {"⚙\uFE0F", fi::Icon::settings},
      {"›", fi::Icon::chevron_right}, {"⎉", fi::Icon::duplicate}, {"🕒", fi::Icon::clock},
  };
  for (const auto& [s, want] : cases) EXPECT_EQ(glyph(s), want) << s;
}

// Every scalar value: the table holds 170 symbols for 62 icons.
TEST(Glyphs, TableSize) {
  std::size_t symbols = 0;
  std::set<int> icons;
  std::string s;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Surrogates are not scalar values and have no valid UTF-8 form.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    s.clear();
    platform_unicode::append_utf8(s, c);
    if (const auto i = fi::Icon::from_glyph(s)) {
      // Counts symbols found through the search itself, so an entry the search cannot reach lowers
      // the total even though the table's size is right.
      ++symbols;
      icons.insert(static_cast<int>(fi::Icon::Value(*i)));
    }
  }
  EXPECT_EQ(symbols, 170u);
  EXPECT_EQ(icons.size(), 62u);
  // The star symbols U+2605 and U+2606 lead to sparkle, so the star icon is not reachable from
  // text.
  EXPECT_FALSE(icons.contains(fi::Icon::star));
}
