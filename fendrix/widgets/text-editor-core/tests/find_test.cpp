// Find, replace and bracket matching, with case folding that changes lengths.

#include <gtest/gtest.h>

#include <string>

#include "fendrix_widget_text_editor_core/buffer.hpp"
#include "fendrix_widget_text_editor_core/find.hpp"

namespace {

using namespace fendrix_widget_text_editor_core;
using buffer::Buffer;
using cursor::Cursor;
using cursor::Pos;
using find::FindQuery;
using find::Match;

// Checks searching, replacing and bracket pairing on short texts. Matches are half-open ranges of
// character offsets, while the next and previous searches and the bracket pairs answer with line
// and column positions. The searches start from the cursor's head and wrap around the text.
// Replacing edits the buffer, moves the cursor and returns a value only if something was replaced.
Cursor caret(std::size_t col) { return Cursor{std::nullopt, {0, col}, col}; }

TEST(Find, Matches) {
  const Buffer b = Buffer::from_str("aaaa");
  // The search resumes at the end of a match, so the overlapping "aa" at offset 1 isn't reported.
  EXPECT_EQ(find::all_matches(b, {"aa", true}), (std::vector<Match>{{0, 2}, {2, 4}}));
  Buffer empty_needle = Buffer::from_str("abc");
  Cursor c;
  // An empty needle matches nowhere, not at every offset, and the replacing calls below must leave
  // the text as it was.
  EXPECT_TRUE(find::all_matches(empty_needle, {"", false}).empty());
  EXPECT_FALSE(find::find_next(empty_needle, {"", false}, c).has_value());
  EXPECT_FALSE(find::find_prev(empty_needle, {"", false}, c).has_value());
  EXPECT_FALSE(find::replace_next(empty_needle, {"", false}, c, "x").has_value());
  EXPECT_FALSE(find::replace_all(empty_needle, {"", false}, c, "x").has_value());
  EXPECT_EQ(empty_needle.text(), "abc");

  const Buffer words = Buffer::from_str("Hola hola HOLA");
  EXPECT_EQ(find::all_matches(words, {"HOLA", false}).size(), 3u);
  EXPECT_EQ(find::all_matches(words, {"HOLA", true}), (std::vector<Match>{{10, 14}}));
}

TEST(Find, NextAndPreviousWrap) {
  // The matches start at 0, 6 and 12; the expected values below follow from these.
  const Buffer b = Buffer::from_str("ab xx ab xx ab");
  const FindQuery q{"ab", true};
  using F = std::pair<Pos, Pos>;
  EXPECT_EQ(find::find_next(b, q, caret(6)), (F{{0, 6}, {0, 8}}));     // at a match's start: that match
  EXPECT_EQ(find::find_next(b, q, caret(8)), (F{{0, 12}, {0, 14}}));   // at its end: the next
  EXPECT_EQ(find::find_next(b, q, caret(13)), (F{{0, 0}, {0, 2}}));    // after the last: wraps
  EXPECT_EQ(find::find_prev(b, q, caret(8)), (F{{0, 0}, {0, 2}}));     // at a match's end: skips it
  EXPECT_EQ(find::find_prev(b, q, caret(1)), (F{{0, 12}, {0, 14}}));   // before the first: wraps

  Buffer r = Buffer::from_str("ab xx ab");
  Cursor last{Pos{0, 6}, {0, 8}, 8};  // the last match selected, head at its end
  // The search starts at the head, offset 8, which is already past the selected match at 6. It
  // therefore wraps, and the match at 0 is replaced.
  ASSERT_TRUE(find::replace_next(r, q, last, "Z").has_value());
  EXPECT_EQ(r.text(), "Z xx ab");
}

TEST(Find, ReplaceAllIsOneRecord) {
  Buffer b = Buffer::from_str("uno, dos, tres");
  Cursor c = caret(3);
  const auto all = find::replace_all(b, {", ", true}, c, "");
  ASSERT_TRUE(all.has_value());
  EXPECT_EQ(all->second, 2u);
  EXPECT_EQ(b.text(), "unodostres");
  // The second separator stood at 8, and removing the first took 2 characters before it, which
  // gives 6.
  EXPECT_EQ(c.head, (Pos{0, 6}));  // after the new text "dos"
  // A single undo must bring back both separators.
  all->first.undo(b);
  EXPECT_EQ(b.text(), "uno, dos, tres");
}

TEST(Find, CaseFoldingThatChangesLengths) {
  const Buffer b = Buffer::from_str("xİy");
  // Lowercasing turns İ into two characters, i and U+0307, so a match in the lowered text must be
  // mapped back to the one original character at offset 1.
  EXPECT_EQ(find::all_matches(b, {"i\u0307", false}), (std::vector<Match>{{1, 2}}));
  EXPECT_EQ(find::all_matches(b, {"i", false}), (std::vector<Match>{{1, 2}}));  // widened to the whole İ
  // Lowercasing leaves ß alone, so "ss" isn't found in it.
  EXPECT_TRUE(find::all_matches(Buffer::from_str("straße"), {"SS", false}).empty());
  EXPECT_EQ(find::all_matches(Buffer::from_str("ΟΔΟΣ οδος"), {"οδοσ", false}).size(), 0u);  // final sigma both ways
  // Here the needle's last letter is lowered to a final sigma as well, so it matches both words.
  EXPECT_EQ(find::all_matches(Buffer::from_str("ΟΔΟΣ οδος"), {"ΟΔΟΣ", false}), (std::vector<Match>{{0, 4}, {5, 9}}));

  Buffer r = Buffer::from_str("aİbİc");
  Cursor c;
  const auto all = find::replace_all(r, {"i", false}, c, "[i]");
  ASSERT_TRUE(all.has_value());
  EXPECT_EQ(all->second, 2u);
  // Each İ is replaced whole; no combining dot is left behind.
  EXPECT_EQ(r.text(), "a[i]b[i]c");
}

TEST(Bracket, Pairs) {
  const Buffer b = Buffer::from_str("f(a[1], {b})");
  using P = std::pair<Pos, Pos>;
  const auto pair_at = [&](std::size_t col) { return bracket::find_bracket_pair(b, caret(col)); };
  // The first position is the bracket at the caret and the second its partner, so starting from a
  // closing bracket gives a descending pair, as in the next check.
  EXPECT_EQ(pair_at(1), (P{{0, 1}, {0, 11}}));   // on "("
  EXPECT_EQ(pair_at(10), (P{{0, 10}, {0, 8}}));  // on "}"
  EXPECT_EQ(pair_at(11), (P{{0, 11}, {0, 1}}));  // after "}", on ")": the character at the caret wins
  EXPECT_EQ(pair_at(4), (P{{0, 3}, {0, 5}}));    // after "[", on "1"
  const Buffer nested = Buffer::from_str("((x))");
  // The ")" at 3 closes the inner bracket, so nesting has to be counted to reach the one at 4.
  EXPECT_EQ(bracket::find_bracket_pair(nested, caret(0)), (P{{0, 0}, {0, 4}}));
  const Buffer between = Buffer::from_str("(a)(b)");
  EXPECT_EQ(bracket::find_bracket_pair(between, caret(3)), (P{{0, 3}, {0, 5}}));
  // An opening bracket without a partner gives no pair.
  EXPECT_FALSE(bracket::find_bracket_pair(Buffer::from_str("x(y"), caret(1)).has_value());
  EXPECT_FALSE(bracket::find_bracket_pair(Buffer::from_str("xy"), caret(1)).has_value());
}

}  // namespace
