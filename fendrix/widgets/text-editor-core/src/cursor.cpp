// Caret motions and selections over the buffer's core operations, each
// index clamped as the buffer clamps it.

#include "fendrix_widget_text_editor_core/cursor.hpp"

#include <algorithm>

#include "fendrix_widget_text_editor_core/buffer.hpp"
#include "fendrix_widget_text_editor_core/char_class.hpp"
#include "platform_unicode/utf8.hpp"
#include "platform_unicode/white_space.hpp"

namespace fendrix_widget_text_editor_core::cursor {

namespace {

using buffer::Buffer;

// Has to run before the head moves, because a new anchor takes the old head as the fixed end of
// the selection. An anchor already set stays while extending; a motion without extend drops it and
// starts from the head.
void extend_rule(Cursor& c, bool extend) {
  if (!extend) {
    c.anchor.reset();
  } else if (!c.anchor) {
    c.anchor = c.head;
  }
}

std::size_t offset_of(const Buffer& b, Pos p) { return b.pos_to_offset(p.line, p.col); }

// The line feed has a class of its own, so a run of one class never crosses a line.
enum class Clase { palabra, blanco, otro, salto };

Clase clase_de(char32_t c) {
  if (c == U'\n') return Clase::salto;
  if (is_word_char(c)) return Clase::palabra;
  if (is_blank(c)) return Clase::blanco;
  return Clase::otro;
}

// The line's text consists of White_Space only (its break included), or is empty.
bool blank_line(const Buffer& b, std::size_t line) {
  const std::string text = b.line(line);
  for (std::size_t i = 0; i < text.size();) {
    const platform_unicode::Decoded d = platform_unicode::decode_utf8(text, i);
    if (!platform_unicode::is_white_space(d.scalar)) return false;
    i += d.length;
  }
  return true;
}

}  // namespace

// The anchor may lie before or after the head, so the two offsets are put in order; without an
// anchor the range is empty at the head.
std::pair<std::size_t, std::size_t> Cursor::selection_range(const Buffer& b) const {
  const std::size_t h = offset_of(b, head);
  if (!anchor) return {h, h};
  const std::size_t a = offset_of(b, *anchor);
  return {std::min(a, h), std::max(a, h)};
}

void Cursor::move_left(const Buffer& b, bool extend) {
  extend_rule(*this, extend);
  if (head.col > 0) {
    --head.col;
  } else if (head.line > 0) {
    --head.line;
    head.col = b.line_len_chars(head.line);
  }
  // Horizontal motions store the column they reach, which later vertical motions aim for.
  preferred_col = head.col;
}

void Cursor::move_right(const Buffer& b, bool extend) {
  extend_rule(*this, extend);
  if (head.line < b.len_lines() && head.col < b.line_len_chars(head.line)) {
    ++head.col;
    preferred_col = head.col;
  } else if (head.line + 1 < b.len_lines()) {
    ++head.line;
    head.col = 0;
    preferred_col = 0;
  }
}

void Cursor::move_up(const Buffer& b, bool extend) {
  extend_rule(*this, extend);
  if (head.line > 0) {
    --head.line;
    // preferred_col is read but not changed, so a short line does not lose the column: with 10
    // preferred, a line of 4 gives column 4 and a following line of 20 gives 10 again.
    head.col = std::min(b.line_len_chars(head.line), preferred_col);
  } else {
    head = {0, 0};
  }
}

void Cursor::move_down(const Buffer& b, bool extend) {
  extend_rule(*this, extend);
  if (head.line + 1 < b.len_lines()) {
    ++head.line;
    head.col = std::min(b.line_len_chars(head.line), preferred_col);
  } else {
    head.col = b.line_len_chars(head.line);
  }
}

// Toggles between the first non-blank character and column 0. With four leading blanks, column 6
// goes to 4, then to 0, then back to 4.
void Cursor::move_home(const Buffer& b, bool extend) {
  extend_rule(*this, extend);
  const std::string text = b.line(head.line);
  std::size_t blanks = 0;
  for (std::size_t i = 0; i < text.size();) {
    const platform_unicode::Decoded d = platform_unicode::decode_utf8(text, i);
    if (!is_blank(d.scalar)) break;
    ++blanks;
    i += d.length;
  }
  const std::size_t first = std::min(b.line_len_chars(head.line), blanks);
  head.col = head.col == first ? 0 : first;
  preferred_col = head.col;
}

void Cursor::move_end(const Buffer& b, bool extend) {
  extend_rule(*this, extend);
  head.col = b.line_len_chars(head.line);  // 0 past the end
  preferred_col = head.col;
}

void Cursor::move_doc_end(const Buffer& b, bool extend) {
  extend_rule(*this, extend);
  head.line = b.len_lines() - 1;
  head.col = b.line_len_chars(head.line);
  preferred_col = head.col;
}

void Cursor::move_page_up(const Buffer& b, bool extend, std::size_t page) {
  extend_rule(*this, extend);
  head.line = head.line > page ? head.line - page : 0;
  head.col = std::min(b.line_len_chars(head.line), preferred_col);
}

void Cursor::move_page_down(const Buffer& b, bool extend, std::size_t page) {
  extend_rule(*this, extend);
  head.line = std::min(head.line + std::min(page, b.len_lines()), b.len_lines() - 1);
  head.col = std::min(b.line_len_chars(head.line), preferred_col);
}

// Skips non-word characters, then the word before them, to land on a word's start: in "foo bar"
// offset 7 goes to 4, then to 0. A line feed stops both scans, so the head stays on its line.
void Cursor::move_word_left(const Buffer& b, bool extend) {
  extend_rule(*this, extend);
  const auto& n = b.nucleo;
  std::size_t p = offset_of(b, head);
  while (p > 0 && n.char_at(p - 1) != U'\n' && !is_word_char(n.char_at(p - 1))) --p;
  while (p > 0 && is_word_char(n.char_at(p - 1))) --p;
  head = b.offset_to_pos(p);
  preferred_col = head.col;
}

// Skips the rest of the word first and then what separates it from the next, so "foo, bar" goes
// from 0 to 5. A line feed stops both scans.
void Cursor::move_word_right(const Buffer& b, bool extend) {
  extend_rule(*this, extend);
  const auto& n = b.nucleo;
  const std::size_t len = n.len_chars();
  std::size_t p = offset_of(b, head);
  while (p < len && is_word_char(n.char_at(p))) ++p;
  while (p < len && n.char_at(p) != U'\n' && !is_word_char(n.char_at(p))) ++p;
  head = b.offset_to_pos(p);
  preferred_col = head.col;
}

void Cursor::set_caret(const Buffer& b, std::size_t line, std::size_t col) {
  const std::size_t l = std::min(line, b.len_lines() - 1);
  head = {l, std::min(col, b.line_len_chars(l))};
  preferred_col = head.col;
  anchor.reset();
}

void Cursor::select_word(const Buffer& b, std::size_t line, std::size_t col) {
  const auto& n = b.nucleo;
  const std::size_t len = n.len_chars();
  const std::size_t l = std::min(line, b.len_lines() - 1);
  const std::size_t c = std::min(col, b.line_len_chars(l));
  const std::size_t p = b.pos_to_offset(l, c);
  // Stays empty when there is no run to select, and then only the caret is placed.
  std::optional<Clase> k;
  // No character follows the end of the text, so the one before it decides, unless that is a line
  // feed or the text is empty.
  if (p == len) {
    if (p > 0) {
      const Clase before = clase_de(n.char_at(p - 1));
      if (before != Clase::salto) k = before;
    }
  } else {
    const Clase at = clase_de(n.char_at(p));
    // A word on either side of the point wins over blanks and symbols: in "ab, c" a point at
    // column 2 stands on the comma but selects "ab".
    if (at == Clase::palabra) {
      k = at;
    } else if (p > 0 && clase_de(n.char_at(p - 1)) == Clase::palabra) {
      k = Clase::palabra;  // the word that ends at the point
    } else if (at != Clase::salto) {
      k = at;
    }
  }
  if (!k) {
    anchor.reset();
    head = {l, c};
    preferred_col = c;
    return;
  }
  // Both scans start at the point and grow while the class stays the same, which leaves the anchor
  // at the run's start and the head at its end.
  std::size_t s = p, e = p;
  while (s > 0 && clase_de(n.char_at(s - 1)) == *k) --s;
  while (e < len && clase_de(n.char_at(e)) == *k) ++e;
  anchor = b.offset_to_pos(s);
  head = b.offset_to_pos(e);
  preferred_col = head.col;
}

// A blank line selects just itself; any other line grows up and down until a blank line or the
// edge of the text. The column plays no part.
void Cursor::select_paragraph(const Buffer& b, std::size_t line, std::size_t /*col*/) {
  const std::size_t l = std::min(line, b.len_lines() - 1);
  if (blank_line(b, l)) {
    anchor = Pos{l, 0};
    head = {l, b.line_len_chars(l)};
  } else {
    std::size_t first = l, last = l;
    while (first > 0 && !blank_line(b, first - 1)) --first;
    while (last + 1 < b.len_lines() && !blank_line(b, last + 1)) ++last;
    anchor = Pos{first, 0};
    head = {last, b.line_len_chars(last)};
  }
  preferred_col = head.col;
}

}  // namespace fendrix_widget_text_editor_core::cursor
