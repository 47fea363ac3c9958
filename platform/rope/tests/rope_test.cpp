// The rope's tree invariants under random edits, line breaks split across
// chunks, sharing between copies and ill-formed input. The character and
// line conversions are checked against a plain-string model by the editor
// buffer's differential test, which runs over this rope.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "detail/node.hpp"
#include "platform_rope/rope.hpp"

namespace {

using platform_rope::Rope;
using platform_rope::detail::Node;
using platform_rope::detail::NodePtr;
using platform_rope::detail::RopeAccess;

// Checks invariants 2 to 4 of rope.hpp below n against a recount from the
// chunks; returns the subtree's text.
std::string check(const NodePtr& n, std::size_t cap) {
  if (n->leaf()) {
    EXPECT_FALSE(n->text.empty());
    EXPECT_LE(n->text.size(), cap);
    const NodePtr fresh = platform_rope::detail::make_leaf(n->text);
    EXPECT_EQ(n->chars, fresh->chars);
    EXPECT_EQ(n->breaks, fresh->breaks);
    return n->text;
  }
  const int hl = n->left->height, hr = n->right->height;
  EXPECT_LE(std::abs(hl - hr), 1);
  EXPECT_EQ(n->height, 1 + std::max(hl, hr));
  const std::string text = check(n->left, cap) + check(n->right, cap);
  EXPECT_EQ(n->bytes, text.size());
  // The same text in one chunk must count the same breaks.
  const NodePtr whole = platform_rope::detail::make_leaf(text);
  EXPECT_EQ(n->chars, whole->chars);
  EXPECT_EQ(n->breaks, whole->breaks);
  EXPECT_EQ(n->starts_lf, whole->starts_lf);
  EXPECT_EQ(n->ends_cr, whole->ends_cr);
  return text;
}

void check(const Rope& r) {
  const NodePtr& root = RopeAccess::root(r);
  if (root) {
    EXPECT_EQ(check(root, r.chunk_bytes()), r.text());
  }
}

TEST(Rope, EmptyRope) {
  const Rope r;
  EXPECT_EQ(r.len_bytes(), 0u);
  EXPECT_EQ(r.len_chars(), 0u);
  EXPECT_EQ(r.len_lines(), 1u);
  EXPECT_EQ(r.text(), "");
  EXPECT_EQ(r.line(0), "");
  EXPECT_EQ(r.line_to_char(1), 0u);
  EXPECT_EQ(r.char_to_line(0), 0u);
}

// 1. A CR ending one chunk and an LF opening the next are one break;
// 2. inserting between them makes two; 3. removing either half leaves one.
TEST(Rope, CarriageReturnLineFeedAcrossChunks) {
  Rope r("abc\r\ndef", 4);  // chunks "abc\r" and "\ndef"
  ASSERT_EQ(RopeAccess::root(r)->left->text, "abc\r");
  EXPECT_EQ(r.len_lines(), 2u);
  EXPECT_EQ(r.line(0), "abc\r\n");
  EXPECT_EQ(r.line_to_char(1), 5u);
  EXPECT_EQ(r.char_to_line(4), 0u);  // between CR and LF: still the first line
  EXPECT_EQ(r.char_to_line(5), 1u);

  Rope split_pair = r;
  split_pair.insert(4, "x");
  EXPECT_EQ(split_pair.len_lines(), 3u);
  EXPECT_EQ(split_pair.line(1), "x\n");
  check(split_pair);

  Rope no_cr = r, no_lf = r;
  no_cr.remove(3, 4);
  no_lf.remove(4, 5);
  EXPECT_EQ(no_cr.len_lines(), 2u);
  EXPECT_EQ(no_lf.len_lines(), 2u);
  EXPECT_EQ(no_lf.line(0), "abc\r");
  EXPECT_EQ(r.len_lines(), 2u);  // the original is untouched
}

TEST(Rope, IllFormedBytesBecomeReplacementCharacters) {
  Rope r("a\xFF" "b", 4);
  EXPECT_EQ(r.text(), "a\uFFFD" "b");
  EXPECT_EQ(r.len_chars(), 3u);
  r.insert(1, "\xC3");  // a cut two-byte sequence
  EXPECT_EQ(r.text(), "a\uFFFD\uFFFD" "b");
  EXPECT_EQ(r.char_at(1), U'\uFFFD');
}

TEST(Rope, ChunksCoverTheTextInOrder) {
  const std::string text = "línea uno\nlínea dos\r\nlínea tres\u2029fin";
  const Rope r(text, 5);
  std::string joined;
  r.for_each_chunk([&](std::string_view c) { joined.append(c); });
  EXPECT_EQ(joined, text);
  for (std::size_t b = 0; b < text.size(); ++b) {
    const auto [chunk, start] = r.chunk_at_byte(b);
    ASSERT_LE(start, b);
    ASSERT_LT(b, start + chunk.size());
    ASSERT_EQ(text.substr(start, chunk.size()), chunk);
  }
}

TEST(Rope, RandomEditsKeepTheInvariants) {
  const char* pieces[] = {"a", "bc", "ñ", "€", "😀", "\n", "\r", "\r\n", "\u0085", "\u2028", "\v", "texto largo, más que un trozo\n"};
  for (const std::size_t cap : {std::size_t{4}, std::size_t{7}, std::size_t{64}}) {
    std::mt19937 rng(static_cast<unsigned>(cap));
    Rope r("", cap);
    for (int step = 0; step < 3000; ++step) {
      const std::size_t len = r.len_chars();
      if (len > 0 && rng() % 3 == 0) {
        const std::size_t s = rng() % len;
        r.remove(s, std::min(len, s + 1 + rng() % 12));
      } else {
        r.insert(len ? rng() % (len + 1) : 0, pieces[rng() % std::size(pieces)]);
      }
      if (step % 100 == 0) check(r);
    }
    check(r);
  }
}

TEST(Rope, CopiesShareAndKeepTheirText) {
  std::mt19937 rng(7);
  Rope r(std::string(20000, 'x') + "\n" + std::string(20000, 'y'), 16);
  const Rope before = r;
  const std::string old_text = r.text();
  std::string model = old_text;
  for (int i = 0; i < 1000; ++i) {
    const std::size_t at = rng() % (model.size() + 1);
    if (i % 2 == 0 || model.empty()) {
      r.insert(at, "ab\r");
      model.insert(at, "ab\r");
    } else {
      const std::size_t end = std::min(model.size(), at + 5);
      r.remove(at, end);
      model.erase(at, end - at);
    }
  }
  EXPECT_EQ(before.text(), old_text);
  EXPECT_EQ(before.len_lines(), 2u);
  EXPECT_EQ(r.text(), model);
  check(r);
  check(before);
}

TEST(RopeDeathTest, OutOfRangeStops) {
  const Rope r("abc");
  EXPECT_EXIT(r.char_at(3), testing::ExitedWithCode(101), "char_at: offset 3 beyond len_chars 3");
  EXPECT_EXIT(Rope("x", 3), testing::ExitedWithCode(101), "chunk size 3");
}

}  // namespace
