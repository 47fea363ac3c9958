// The edit operations and their reversible records.

#include "fendrix_widget_text_editor_core/ops.hpp"

#include <algorithm>

#include "platform_unicode/utf8.hpp"
#include "platform_unicode/white_space.hpp"

namespace fendrix_widget_text_editor_core::ops {

namespace {

using cursor::Pos;

// Offsets in the buffer count characters while std::string counts bytes, so text lengths go
// through here before they are added to an offset.
std::size_t chars(std::string_view s) { return platform_unicode::scalar_count(s); }

// Removes [s, min(e, len)) when not empty.
void remove_range(Buffer& b, std::size_t s, std::size_t e) {
  const std::size_t end = std::min(e, b.len_chars());
  if (s < end) b.nucleo.remove(s, end);
}

void insert_text(Buffer& b, std::size_t at, std::string_view text) {
  // The offset is clamped because Nucleo::insert stops the program on one beyond the text.
  if (!text.empty()) b.nucleo.insert(std::min(at, b.len_chars()), text);
}

void place_caret(const Buffer& b, Cursor& c, std::size_t p) {
  c.head = b.offset_to_pos(p);
  // preferred_col follows the caret after an edit, so that it does not keep a column from before
  // the change.
  c.preferred_col = c.head.col;
  c.anchor.reset();
}

// Start offset of a line, the line clamped to the last one.
std::size_t line_start(const Buffer& b, std::size_t line) {
  // Relies on the buffer having at least one line, or the subtraction would wrap.
  return b.nucleo.line_to_char(std::min(line, b.len_lines() - 1));
}

// The end of a block of lines: the start of the line after `last`, or the
// end of the text.
std::size_t block_end(const Buffer& b, std::size_t last) { return b.nucleo.line_to_char(std::min(last + 1, b.len_lines())); }

// Gives first and last line in order, whichever end the anchor is on. The result is not clamped to
// the text; callers do that.
std::pair<std::size_t, std::size_t> line_span(const Cursor& c) {
  const std::size_t a = c.anchor ? c.anchor->line : c.head.line;
  return {std::min(a, c.head.line), std::max(a, c.head.line)};
}

}  // namespace

// Replays the edit on a buffer in the state it had before it. With at 3, removed "ab" and inserted
// "x", it takes out [3, 5) and puts in "x"; undo then takes out [3, 4) and puts "ab" back. Both
// return the cursor for the caller to install, and neither checks that the text found there
// matches the record.
Cursor EditDelta::apply(Buffer& b) const {
  remove_range(b, at, at + chars(removed));
  insert_text(b, at, inserted);
  return cursor_after;
}

Cursor EditDelta::undo(Buffer& b) const {
  remove_range(b, at, at + chars(inserted));
  insert_text(b, at, removed);
  return cursor_before;
}

std::string indent_str(bool use_spaces, std::size_t width) { return use_spaces ? std::string(width, ' ') : "\t"; }

EditDelta replace_selection(Buffer& b, Cursor& c, std::string_view text) {
  EditDelta d;
  d.cursor_before = c;
  // The range and the removed text must be read before the buffer changes, since both the edit and
  // its undo rest on them.
  const auto [s, e] = c.selection_range(b);
  d.at = s;
  d.removed = b.slice(s, e);
  if (s != e) remove_range(b, s, e);
  insert_text(b, s, text);
  place_caret(b, c, std::min(s + chars(text), b.len_chars()));
  d.inserted = std::string(text);
  d.cursor_after = c;
  return d;
}

EditDelta insert_newline_auto_indent(Buffer& b, Cursor& c) {
  const std::string line = b.line(c.head.line);
  // For a line of nothing but blanks the search gives npos, and min turns that into the whole
  // line. With "  x" the indent is 2, so a line feed and two spaces go in.
  const std::size_t indent = std::min(line.find_first_not_of(" \t"), line.size());
  return replace_selection(b, c, "\n" + line.substr(0, indent));
}

EditDelta indent_or_insert_tab(Buffer& b, Cursor& c, bool use_spaces, std::size_t width) {
  const std::string unit = indent_str(use_spaces, width);
  // Without a selection over several lines the unit is typed like any text and replaces what is
  // selected.
  if (!c.anchor || c.anchor->line == c.head.line) return replace_selection(b, c, unit);
  EditDelta d;
  d.cursor_before = c;
  const auto [first, span_last] = line_span(c);
  const std::size_t last = std::min(span_last, b.len_lines() - 1);
  d.at = line_start(b, first);
  // Whole lines are recorded, before and after, so one delta covers all the insertions.
  d.removed = b.slice(d.at, block_end(b, last));
  for (std::size_t l = last + 1; l-- > first;) b.nucleo.insert(b.nucleo.line_to_char(l), unit);
  d.inserted = b.slice(d.at, block_end(b, last));
  const std::size_t grow = chars(unit);
  // Both ends move with their text. The anchor is known to be set, as the early return above took
  // the other case.
  c.anchor->col += grow;
  c.head.col += grow;
  c.preferred_col = c.head.col;
  d.cursor_after = c;
  return d;
}

std::optional<EditDelta> dedent(Buffer& b, Cursor& c, bool use_spaces, std::size_t width) {
  const auto [first, span_last] = line_span(c);
  const std::size_t last_line = std::min(span_last, b.len_lines() - 1);
  EditDelta d;
  d.cursor_before = c;
  d.at = line_start(b, first);
  const std::size_t end_before = block_end(b, last_line);
  const std::string before = b.slice(d.at, end_before);
  std::size_t total = 0;
  for (std::size_t l = last_line + 1; l-- > first;) {
    // A line index beyond the text, possible with a stale cursor, is passed over.
    if (l >= b.len_lines()) continue;
    const std::string text = b.line(l);
    std::size_t n = 0;
    if (use_spaces) {
      while (n < width && n < text.size() && text[n] == ' ') ++n;
    } else if (!text.empty() && text[0] == '\t') {
      n = 1;
    }
    if (n == 0) continue;
    const std::size_t start = b.nucleo.line_to_char(l);
    b.nucleo.remove(start, start + n);
    total += n;
  }
  // Nothing was removed and c is still untouched, so there is no edit to record.
  if (total == 0) return std::nullopt;
  const std::size_t m = total / (last_line - first + 1);  // an average per line
  const auto shifted = [&](Pos p) {
    // Columns are unsigned: one smaller than the shift becomes 0 instead of wrapping.
    const std::size_t col = p.col > m ? p.col - m : 0;
    return Pos{p.line, std::min(col, b.line_len_chars(p.line))};
  };
  c.head = shifted(c.head);
  c.preferred_col = c.head.col;
  if (c.anchor) c.anchor = shifted(*c.anchor);
  if (first == last_line) {
    // On one line the change is just the blanks gone from its start, so `inserted` stays empty and
    // the record small.
    d.removed = before.substr(0, total);  // only spaces or one tab: bytes are characters
  } else {
    d.removed = before;
    // The block now has `total` characters fewer, which gives its new end without looking up lines
    // again.
    d.inserted = b.slice(d.at, d.at + chars(before) - total);
  }
  d.cursor_after = c;
  return d;
}

std::optional<EditDelta> toggle_line_comment(Buffer& b, Cursor& c, std::string_view prefix) {
  if (prefix.empty()) return std::nullopt;
  const auto [s, e] = c.selection_range(b);
  const std::size_t first = b.char_to_line(s);
  const std::size_t last = s < e ? b.char_to_line(e - 1) : first;
  const std::size_t at = b.nucleo.line_to_char(first);
  const std::size_t end = block_end(b, last);
  const std::string block = b.slice(at, end);

  // The block's lines, each keeping its line feed.
  std::vector<std::string_view> lines;
  for (std::size_t i = 0; i < block.size();) {
    const std::size_t lf = block.find('\n', i);
    const std::size_t stop = lf == std::string::npos ? block.size() : lf + 1;
    lines.push_back(std::string_view(block).substr(i, stop - i));
    i = stop;
  }
  // Leading White_Space in bytes, and whether the whole line is White_Space.
  const auto indentation = [](std::string_view line) {
    std::size_t i = 0;
    while (i < line.size()) {
      const platform_unicode::Decoded d = platform_unicode::decode_utf8(line, i);
      if (!platform_unicode::is_white_space(d.scalar)) break;
      i += d.length;
    }
    return i;
  };
  // One line with text but without the prefix is enough to comment the whole block. Blank lines
  // have no say, and if all are blank the result equals the block and no edit is made.
  bool commented = true;
  for (std::string_view line : lines) {
    const std::size_t ind = indentation(line);
    if (ind == line.size()) continue;  // blank
    if (!line.substr(ind).starts_with(prefix)) commented = false;
  }
  std::string replaced;
  replaced.reserve(block.size() + lines.size() * (prefix.size() + 1));
  for (std::string_view line : lines) {
    const std::size_t ind = indentation(line);
    // A line feed is White_Space too, so a blank line with its break also counts as blank and is
    // copied as it is.
    if (ind == line.size()) {
      replaced.append(line);
      continue;
    }
    replaced.append(line.substr(0, ind));
    std::string_view rest = line.substr(ind);
    if (commented) {
      rest.remove_prefix(prefix.size());
      // Takes back the one space added when commenting: with prefix "//", "  x" becomes "  // x"
      // and then "  x" again. Further spaces belong to the text.
      if (rest.starts_with(' ')) rest.remove_prefix(1);
    } else {
      replaced.append(prefix).append(" ");
    }
    replaced.append(rest);
  }
  if (replaced == block) return std::nullopt;
  EditDelta d;
  d.cursor_before = c;
  d.at = at;
  d.removed = block;
  remove_range(b, at, end);
  insert_text(b, at, replaced);
  d.inserted = std::move(replaced);
  const std::size_t line = std::min(c.head.line, b.len_lines() - 1);
  c.head = {line, std::min(c.head.col, b.line_len_chars(line))};
  c.preferred_col = c.head.col;
  c.anchor.reset();
  d.cursor_after = c;
  return d;
}

std::optional<EditDelta> delete_backward(Buffer& b, Cursor& c) {
  if (c.has_selection()) return replace_selection(b, c, "");
  // With nothing selected both ends of the range are the caret, so `first` is its offset.
  const std::size_t p = c.selection_range(b).first;
  if (p == 0) return std::nullopt;
  EditDelta d;
  d.cursor_before = c;
  d.at = p - 1;
  d.removed = b.slice(p - 1, p);
  // Removes one scalar, not one visible character: after a letter with a combining mark, the mark
  // alone goes. At the start of a line it is the break before it that goes, which joins the lines.
  b.nucleo.remove(p - 1, p);
  place_caret(b, c, p - 1);
  d.cursor_after = c;
  return d;
}

std::optional<EditDelta> delete_forward(Buffer& b, Cursor& c) {
  if (c.has_selection()) return replace_selection(b, c, "");
  const std::size_t p = c.selection_range(b).first;
  if (p >= b.len_chars()) return std::nullopt;
  EditDelta d;
  d.cursor_before = c;
  d.at = p;
  d.removed = b.slice(p, p + 1);
  b.nucleo.remove(p, p + 1);
  // The text goes from behind the caret, so the cursor needs no change.
  d.cursor_after = c;
  return d;
}

std::optional<EditDelta> delete_word_backward(Buffer& b, Cursor& c) {
  if (c.has_selection()) return replace_selection(b, c, "");
  const std::size_t p = c.selection_range(b).first;
  if (p == 0) return std::nullopt;
  // The word movement runs on a copy, so that c stays as it was if there turns out to be nothing
  // to delete.
  Cursor moved = c;
  moved.move_word_left(b, false);
  const std::size_t q = moved.selection_range(b).first;
  if (q == p) return std::nullopt;
  EditDelta d;
  d.cursor_before = c;
  d.at = q;
  d.removed = b.slice(q, p);
  b.nucleo.remove(q, p);
  place_caret(b, c, q);
  d.cursor_after = c;
  return d;
}

std::optional<EditDelta> delete_word_forward(Buffer& b, Cursor& c) {
  if (c.has_selection()) return replace_selection(b, c, "");
  const std::size_t p = c.selection_range(b).first;
  if (p >= b.len_chars()) return std::nullopt;
  Cursor moved = c;
  moved.move_word_right(b, false);
  const std::size_t q = moved.selection_range(b).first;
  if (q == p) return std::nullopt;
  EditDelta d;
  d.cursor_before = c;
  d.at = p;
  d.removed = b.slice(p, q);
  b.nucleo.remove(p, q);
  // The caret stands at the start of the removed range and keeps its place; dropping the anchor is
  // all that is needed.
  c.anchor.reset();
  d.cursor_after = c;
  return d;
}

EditDelta duplicate_line(Buffer& b, Cursor& c) {
  EditDelta d;
  d.cursor_before = c;
  const std::size_t l = c.head.line;
  const std::string t = b.line(l);
  // A last line without a line feed needs one in front of its copy: "ab" gets "\nab" at offset 2,
  // while "ab\n" gets "ab\n" at offset 3. Either way the copy is line l + 1.
  const std::string copy = !t.empty() && t.back() == '\n' ? t : "\n" + t;
  d.at = line_start(b, l) + chars(t);
  insert_text(b, d.at, copy);
  d.inserted = copy;
  c.head = {l + 1, std::min(b.line_len_chars(l + 1), c.head.col)};
  c.preferred_col = c.head.col;
  c.anchor.reset();
  d.cursor_after = c;
  return d;
}

// Builds the text for exchanging `line` with the one below, leaving the buffer alone; nullopt when
// there is no line below.
std::optional<LineSwap> swap_lines_text(const Buffer& b, std::size_t line) {
  if (line + 1 >= b.len_lines()) return std::nullopt;
  LineSwap s;
  s.at = b.nucleo.line_to_char(line);
  const std::string a = b.line(line), next = b.line(line + 1);
  s.removed = a + next;
  if (!next.empty() && next.back() == '\n') {
    s.inserted = next + a;
  } else {
    // The lower line ends the text without a line feed, so the feed changes sides: "a\nb" becomes
    // "b\na", with the same length and still no feed at the end.
    s.inserted = next + "\n" + a.substr(0, a.size() - (!a.empty() && a.back() == '\n' ? 1 : 0));
  }
  return s;
}

namespace {

// swap_at is the upper line of the pair and new_line is where the caret's line lands. The caret
// keeps its column as far as the line there is long enough.
std::optional<EditDelta> move_line(Buffer& b, Cursor& c, std::size_t swap_at, std::size_t new_line) {
  const std::optional<LineSwap> s = swap_lines_text(b, swap_at);
  if (!s) return std::nullopt;
  EditDelta d;
  d.cursor_before = c;
  d.at = s->at;
  d.removed = s->removed;
  d.inserted = s->inserted;
  remove_range(b, s->at, s->at + chars(s->removed));
  insert_text(b, s->at, s->inserted);
  c.head = {new_line, std::min(b.line_len_chars(new_line), c.head.col)};
  c.preferred_col = c.head.col;
  c.anchor.reset();
  d.cursor_after = c;
  return d;
}

}  // namespace

std::optional<EditDelta> move_line_up(Buffer& b, Cursor& c) {
  if (c.head.line == 0) return std::nullopt;
  return move_line(b, c, c.head.line - 1, c.head.line - 1);
}

// Needs no guard of its own: on the last line swap_lines_text finds no line below and nothing
// changes.
std::optional<EditDelta> move_line_down(Buffer& b, Cursor& c) { return move_line(b, c, c.head.line, c.head.line + 1); }

}  // namespace fendrix_widget_text_editor_core::ops
