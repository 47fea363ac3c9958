// The text buffer: its edge cases as one table, the eight line breaks, a
// differential run against a plain-string model over ropes with small
// chunks, sharing between copies, and the core's stop on a bad index.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fendrix_widget_text_editor_core/buffer.hpp"
#include "platform_unicode/utf8.hpp"

namespace {

using fendrix_widget_text_editor_core::buffer::Buffer;
using fendrix_widget_text_editor_core::buffer::nucleo::Nucleo;
using fendrix_widget_text_editor_core::cursor::Pos;

// Tests the text buffer against fixed expectations and against a naive model of the same text. The
// show overloads turn results of several types into strings, so one table can hold them all and
// the operation log can be printed. In the random run each edit goes to both Buffer and Model,
// then line starts and byte offsets are computed afresh from the model and compared with the
// buffer's answers. Offsets count characters, not bytes. Buffer clamps the out-of-range offsets
// tried here, while the last test expects Nucleo underneath to end the process on such an index.
std::string show(std::size_t v) { return std::to_string(v); }
std::string show(const Pos& p) { return "(" + show(p.line) + ", " + show(p.col) + ")"; }
// The value after "U+" is decimal, not hexadecimal: 'a' prints as U+97. The table needs only
// "none".
std::string show(const std::optional<char32_t>& c) { return c ? "U+" + show(static_cast<std::size_t>(*c)) : "none"; }
std::string show(const std::vector<std::size_t>& v) {
  std::string s;
  // The separator depends on what s holds before the append, so there is no leading blank, and an
  // empty vector gives an empty string.
  for (std::size_t x : v) s += (s.empty() ? "" : " ") + show(x);
  return s;
}
std::string show(const std::pair<std::size_t, std::string>& p) { return "(" + show(p.first) + ", \"" + p.second + "\")"; }

// The call field is only a label for the failure message and nothing checks it against run. The
// function takes the buffer by mutable reference, so a row can edit first and return the text
// afterwards.
struct EdgeCase {
  const char* text;
  const char* call;
  std::function<std::string(Buffer&)> run;
  const char* expected;
};

TEST(Buffer, EdgeCases) {
  // A line's length leaves out a final LF only: "ab\r\n" has 4 characters and length 3, so column
  // 9 clamps to 3, after the CR. Text ending in a break has one more, empty line. Bytes and
  // characters part where a letter takes two bytes: "añ\nz" is 4 characters but 5 bytes, hence 5
  // for a line index at or past the line count. The is_empty row expects "1" because the bool
  // converts to a number before printing.
  const EdgeCase cases[] = {
      {"", "len_chars", [](Buffer& b) { return show(b.len_chars()); }, "0"},
      {"", "len_lines", [](Buffer& b) { return show(b.len_lines()); }, "1"},
      {"", "line(0)", [](Buffer& b) { return b.line(0); }, ""},
      {"", "line_len_chars(0)", [](Buffer& b) { return show(b.line_len_chars(0)); }, "0"},
      {"", "char_at(0)", [](Buffer& b) { return show(b.char_at(0)); }, "none"},
      {"", "pos_to_offset(5, 5)", [](Buffer& b) { return show(b.pos_to_offset(5, 5)); }, "0"},
      {"", "offset_to_pos(9)", [](Buffer& b) { return show(b.offset_to_pos(9)); }, "(0, 0)"},
      {"", "is_empty", [](Buffer& b) { return show(b.is_empty()); }, "1"},
      {"ab\n", "len_lines", [](Buffer& b) { return show(b.len_lines()); }, "2"},
      {"ab\n", "line(0)", [](Buffer& b) { return b.line(0); }, "ab\n"},
      {"ab\n", "line_len_chars(0)", [](Buffer& b) { return show(b.line_len_chars(0)); }, "2"},
      {"ab\n", "line(1)", [](Buffer& b) { return b.line(1); }, ""},
      {"ab\n", "offset_to_pos(3)", [](Buffer& b) { return show(b.offset_to_pos(3)); }, "(1, 0)"},
      {"ab\n", "pos_to_offset(0, 9)", [](Buffer& b) { return show(b.pos_to_offset(0, 9)); }, "2"},
      {"ab\r\n", "line_len_chars(0)", [](Buffer& b) { return show(b.line_len_chars(0)); }, "3"},
      {"ab\r\n", "pos_to_offset(0, 9)", [](Buffer& b) { return show(b.pos_to_offset(0, 9)); }, "3"},
      {"a\rb", "len_lines", [](Buffer& b) { return show(b.len_lines()); }, "2"},
      {"a\rb", "pos_to_offset(0, 2)", [](Buffer& b) { return show(b.pos_to_offset(0, 2)); }, "2"},
      {"a\rb", "pos_to_offset(1, 0)", [](Buffer& b) { return show(b.pos_to_offset(1, 0)); }, "2"},
      {"x\n\ny", "line_lens", [](Buffer& b) { return show(b.line_lens()); }, "1 0 1"},
      {"abc", "slice(5, 2)", [](Buffer& b) { return b.slice(5, 2); }, ""},
      {"abc", "slice(1, 2)", [](Buffer& b) { return b.slice(1, 2); }, "b"},
      {"abc", "delete_range(5, 2)", [](Buffer& b) { b.delete_range(5, 2); return b.text(); }, "abc"},
      {"abc", "insert(999, \"d\")", [](Buffer& b) { b.insert(999, "d"); return b.text(); }, "abcd"},
      {"abc", "delete_range(1, 999)", [](Buffer& b) { b.delete_range(1, 999); return b.text(); }, "a"},
      {"añ\nz", "line_to_byte(len_lines)", [](Buffer& b) { return show(b.line_to_byte(b.len_lines())); }, "5"},
      {"añ\nz", "line_to_byte(len_lines + 7)", [](Buffer& b) { return show(b.line_to_byte(b.len_lines() + 7)); }, "5"},
      {"año", "char_to_byte(2)", [](Buffer& b) { return show(b.char_to_byte(2)); }, "3"},
      {"año", "len_chars", [](Buffer& b) { return show(b.len_chars()); }, "3"},
      {"ab", "char_to_line(2)", [](Buffer& b) { return show(b.char_to_line(2)); }, "0"},
      {"let foo_bar", "current_word_prefix(0, 11)", [](Buffer& b) { return show(b.current_word_prefix(0, 11)); }, "(4, \"foo_bar\")"},
      {"let foo_bar", "current_word_prefix(0, 99)", [](Buffer& b) { return show(b.current_word_prefix(0, 99)); }, "(4, \"foo_bar\")"},
      {"let foo_bar", "current_word_prefix(0, 4)", [](Buffer& b) { return show(b.current_word_prefix(0, 4)); }, "(4, \"\")"},
      {"x = año²\n", "current_word_prefix(0, 9)", [](Buffer& b) { return show(b.current_word_prefix(0, 9)); }, "(4, \"año²\")"},
      {"abc", "set_text(\"z\\n\")", [](Buffer& b) { b.set_text("z\n"); return show(b.len_lines()); }, "2"},
  };
  for (const EdgeCase& c : cases) {
    // Each row gets its own buffer, so the rows that edit can't affect later ones.
    Buffer b = Buffer::from_str(c.text);
    EXPECT_EQ(c.run(b), c.expected) << "text \"" << c.text << "\", " << c.call;
  }
}

TEST(Buffer, EachOfTheEightBreaksSeparatesLines) {
  const char* breaks[] = {"\n", "\r\n", "\r", "\v", "\f", "\u0085", "\u2028", "\u2029"};
  for (const char* br : breaks) {
    const Buffer b = Buffer::from_str(std::string("uno") + br + "dos");
    EXPECT_EQ(b.len_lines(), 2u) << br;
    EXPECT_EQ(b.line(1), "dos") << br;
    EXPECT_EQ(b.line(0), std::string("uno") + br);
  }
  EXPECT_EQ(Buffer::from_str("a\r\nb").len_lines(), 2u);  // one break
  // An LF followed by a CR isn't a pair, so the lines are "a\n", "\r" and "b".
  EXPECT_EQ(Buffer::from_str("a\n\rb").len_lines(), 3u);  // two
  // NEL ends a line but is no line feed, so it counts in the line's length.
  const Buffer nel = Buffer::from_str("año\u0085x");
  EXPECT_EQ(nel.len_lines(), 2u);
  EXPECT_EQ(nel.line_len_chars(0), 4u);
  EXPECT_EQ(nel.line_lens(), (std::vector<std::size_t>{4, 1}));
}

// The model: the text as characters, read by naive scans.
struct Model {
  // One element per Unicode scalar, so an index here is the same thing as a character offset in
  // the buffer.
  std::u32string chars;

  // Tells whether a line ends right after index i, which must lie inside the text. In a CR LF pair
  // only the LF answers true, so "a\r\nb" has one break, at index 2.
  static bool ends_break(const std::u32string& t, std::size_t i) {
    switch (t[i]) {
      case U'\n': case U'\v': case U'\f': case U'\u0085': case U'\u2028': case U'\u2029':
        return true;
      case U'\r':
        // A CR that is the last character has no LF after it and ends a line by itself.
        return i + 1 == t.size() || t[i + 1] != U'\n';
      default:
        return false;
    }
  }
  // Gives the offset of each line's first character. It begins with 0, so even empty text has one
  // line, and a break at the very end adds a start equal to the text's length: "a\n" gives 0 and
  // 2.
  std::vector<std::size_t> starts() const {
    std::vector<std::size_t> s{0};
    for (std::size_t i = 0; i < chars.size(); ++i) {
      if (ends_break(chars, i)) s.push_back(i + 1);
    }
    return s;
  }
  // Doesn't clamp: the caller must pass a range inside the text.
  std::string utf8(std::size_t from, std::size_t to) const {
    std::string out;
    for (std::size_t i = from; i < to; ++i) platform_unicode::append_utf8(out, chars[i]);
    return out;
  }
  std::size_t len() const { return chars.size(); }
  static std::size_t utf8_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }
  std::size_t line_len(const std::vector<std::size_t>& s, std::size_t l) const {
    const std::size_t end = l + 1 < s.size() ? s[l + 1] : len();
    return end - s[l] - (end > s[l] && chars[end - 1] == U'\n' ? 1 : 0);
  }
  std::size_t line_of(const std::vector<std::size_t>& s, std::size_t o) const {
    return static_cast<std::size_t>(std::upper_bound(s.begin(), s.end(), o) - s.begin()) - 1;
  }
  // Decodes the UTF-8 into scalars before inserting, and clamps the position to the text's end as
  // the buffer is expected to do.
  void insert(std::size_t at, const std::string& text) {
    std::u32string add;
    for (std::size_t i = 0; i < text.size();) {
      const auto d = platform_unicode::decode_utf8(text, i);
      add += d.scalar;
      i += d.length;
    }
    chars.insert(std::min(at, len()), add);
  }
  void erase(std::size_t s, std::size_t e) {
    e = std::min(e, len());
    // Once e is clamped, s < e also proves that s is inside the text, so a reversed range or one
    // past the end does nothing.
    if (s < e) chars.erase(s, e - s);
  }
};

// Writes text as a C++ literal, so a logged operation can be pasted into a test. Each hex escape
// closes the literal and opens a new one, because a hex escape would otherwise swallow following
// hex digits: "ña" becomes "\xC3" "\xB1" "a". Expects text without quotes or backslashes, which
// are copied as they stand.
std::string c_literal(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c < 0x20 || c >= 0x80) out += "\\x" + std::string(1, "0123456789ABCDEF"[c >> 4]) + "0123456789ABCDEF"[c & 15] + "\" \"";
    else out += static_cast<char>(c);
  }
  return out + "\"";
}

// The parameter is the chunk size in bytes given to the rope.
class BufferModel : public testing::TestWithParam<std::size_t> {};

// 20 seeds of 5,000 random edits each, per chunk size.
TEST_P(BufferModel, AgreesWithAPlainStringModel) {
  // The pieces span one to four UTF-8 bytes per character. CR and LF are listed twice on their
  // own, which makes it likelier that pairs are formed or split by separate edits.
  const char* pieces[] = {"a", "Zq", "ñ", "€", "😀", "\n", "\r", "\r\n", "\v", "\f", "\u0085", "\u2028", "\u2029",
                          "\r", "\n", "línea\r\n", "x\ry"};
  const std::size_t cap = GetParam();
  {
    for (unsigned seed = 1; seed <= 20; ++seed) {
      // Fixed seeds make a failure repeatable, and adding the chunk size gives each size its own
      // sequence of edits.
      std::mt19937 rng(seed * 7919 + static_cast<unsigned>(cap));
      const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
      // Built from an empty rope with the chosen chunk size, so that with small sizes even short
      // text spreads over many chunks and lines and characters meet chunk borders.
      Buffer b{Nucleo(platform_rope::Rope("", cap))};
      Model m;
      std::vector<std::string> ops;
      for (int step = 0; step < 5000; ++step) {
        const std::size_t len = m.len();
        // Kinds 0 to 4 insert, 5 to 7 delete, 8 deletes a reversed range and 9 tries to join a CR
        // with an LF. Empty text takes an insertion whatever the kind.
        const std::size_t kind = pick(10);
        if (kind < 5 || len == 0) {
          // Mostly inside the text, now and then past its end to test clamping.
          const std::size_t at = pick(len + 3);
          std::string text = pieces[pick(std::size(pieces))];
          // One insertion in four carries two pieces, so a CR LF pair can also arise inside the
          // inserted text.
          if (pick(4) == 0) text += pieces[pick(std::size(pieces))];
          b.insert(at, text);
          m.insert(at, text);
          ops.push_back("b.insert(" + show(at) + ", " + c_literal(text) + ");");
        } else {
          // The end may pass the text's end, which tests clamping. Above 64 characters a deletion
          // takes up to 23 characters instead of 5; that outweighs the insertions on average and
          // keeps the text short enough to rescan at every step.
          std::size_t s = pick(len + 1), e = s + pick(len > 64 ? 24 : 6);
          if (kind == 9) {
            // The character between a CR and an LF, so that the pair forms.
            for (std::size_t i = 1; i + 1 < len; ++i) {
              // In "\rx\n" this picks offset 1; deleting it turns two breaks into one, which the
              // line count must follow. If the text has no such place, the random range chosen
              // above is used.
              if (m.chars[i - 1] == U'\r' && m.chars[i + 1] == U'\n') {
                s = i, e = i + 1;
                break;
              }
            }
          } else if (kind == 8) {
            std::swap(s, e);  // an empty or reversed range changes nothing
          }
          b.delete_range(s, e);
          m.erase(s, e);
          ops.push_back("b.delete_range(" + show(s) + ", " + show(e) + ");");
        }

        // Computed from scratch at every step, so the model keeps no running line index that could
        // drift along with the buffer's.
        const std::vector<std::size_t> starts = m.starts();
        const std::size_t n = m.len(), lines = starts.size();
        // Holds n + 1 entries, so the offset at the text's end can be looked up too: "añ" gives 0,
        // 1, 3.
        std::vector<std::size_t> byte_at{0};  // byte offset of each character offset
        for (char32_t c : m.chars) byte_at.push_back(byte_at.back() + m.utf8_length(c));

        ASSERT_EQ(b.len_chars(), n);
        ASSERT_EQ(b.len_lines(), lines);
        std::vector<std::size_t> lens;
        for (std::size_t l = 0; l < lines; ++l) lens.push_back(m.line_len(starts, l));
        ASSERT_EQ(b.line_lens(), lens);
        for (int k = 0; k < 3; ++k) {
          // Offsets reach n + 1, one past the valid end. The buffer gets the raw value o, while
          // the model uses the clamped oc.
          const std::size_t o = pick(n + 2), oc = std::min(o, n);
          // Here l may equal the line count, one past the last line; lc is the nearest real line,
          // needed where the buffer clamps instead of answering with the text's end.
          const std::size_t l = pick(lines + 1), lc = std::min(l, lines - 1);
          const std::size_t col = pick(8);
          EXPECT_EQ(b.char_to_byte(o), byte_at[oc]);
          EXPECT_EQ(b.char_to_line(o), m.line_of(starts, oc));
          EXPECT_EQ(b.nucleo.line_to_char(l), l < lines ? starts[l] : n);
          EXPECT_EQ(b.line_to_byte(l), byte_at[l < lines ? starts[l] : n]);
          const std::size_t ol = m.line_of(starts, oc);
          EXPECT_EQ(b.offset_to_pos(o), (Pos{ol, oc - starts[ol]}));
          // The line is clamped first and then the column to that line's length, so a line past
          // the end lands in the last line and not simply at the text's end.
          EXPECT_EQ(b.pos_to_offset(l, col), starts[lc] + std::min(col, lens[lc]));
          const std::size_t o2 = pick(n + 2);
          // Both ends are clamped to n and the end is raised to at least the start, so slice(4, 2)
          // on five characters is the empty range at 4.
          EXPECT_EQ(b.slice(o, o2), m.utf8(std::min(o, n), std::max(std::min(o2, n), std::min(o, n))));
          EXPECT_EQ(b.line(l), l < lines ? m.utf8(starts[l], l + 1 < lines ? starts[l + 1] : n) : "");
        }
        // The probes above use EXPECT, so all three run and report before the test stops here. The
        // log then ends with the last edit before the failure.
        if (HasFailure()) {
          std::ostringstream trace;
          for (const std::string& op : ops) trace << op << "\n";
          FAIL() << "chunk size " << cap << ", seed " << seed << ", after these operations:\n" << trace.str();
        }
      }
      // The steps above compare lengths and sampled slices; this compares the whole text, once per
      // seed.
      ASSERT_EQ(b.text(), m.utf8(0, m.len()));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ChunkSizes, BufferModel, testing::Values(std::size_t{4}, std::size_t{16}, platform_rope::Rope::kDefaultChunkBytes));

TEST(Buffer, CopySharesTextAndKeepsItsOwn) {
  Buffer b = Buffer::from_str(std::string(3000, 'a') + "\r\n" + std::string(3000, 'b'));
  const Buffer before = b;
  // A separate string taken before the edits, so the later comparison doesn't rest on storage
  // shared between the two buffers.
  const std::string old = before.text();
  std::mt19937 rng(11);
  for (int i = 0; i < 1000; ++i) {
    const std::size_t at = rng() % (b.len_chars() + 1);
    if (i % 3 == 0) {
      b.delete_range(at, at + 3);
    } else {
      // A CR inserted just before an existing LF makes a pair, so the edits change line breaks as
      // well as text.
      b.insert(at, i % 2 ? "ñ\n" : "\r");
    }
  }
  EXPECT_EQ(before.text(), old);
  // One CR LF gives two lines, so the copy's line count must also be unaffected by the edits to b.
  EXPECT_EQ(before.len_lines(), 2u);
  EXPECT_NE(b.text(), old);
}

TEST(NucleoDeathTest, IndexOutsideTheTextStops) {
  // The call runs in a child process, which must exit with code 101 and print a message matching
  // the pattern; the backslashes make the parentheses literal.
  EXPECT_EXIT(Nucleo::from_str("abc").remove(5, 2), testing::ExitedWithCode(101), "Nucleo::remove\\(5, 2\\)");
  // Index 3 is just past the last character of "abc". Buffer's char_at answers "none" for such an
  // index, but the core stops.
  EXPECT_EXIT(Nucleo::from_str("abc").char_at(3), testing::ExitedWithCode(101), "Nucleo::char_at\\(3\\)");
}

}  // namespace
