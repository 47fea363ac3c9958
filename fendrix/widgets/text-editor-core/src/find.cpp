// Plain-text search with case folding mapped back to the buffer's own
// characters, replacement as single records, and bracket pairing.

#include "fendrix_widget_text_editor_core/find.hpp"

#include <algorithm>

#include "platform_base/stop.hpp"
#include "platform_unicode/properties.hpp"
#include "platform_unicode/utf8.hpp"

namespace fendrix_widget_text_editor_core::find {

namespace {

// One element per character makes an index into the result a character offset, the unit the
// buffer's positions use.
std::u32string scalars(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const platform_unicode::Decoded d = platform_unicode::decode_utf8(s, i);
    out += d.scalar;
    i += d.length;
  }
  return out;
}

// Goes on after the end of each hit, so matches never overlap: "aa" in "aaaa" gives 0 to 2 and 2
// to 4. An empty needle would be found at the same place forever, which is why all_matches returns
// early for one.
std::vector<Match> search(const std::u32string& hay, const std::u32string& needle) {
  std::vector<Match> out;
  for (std::size_t at = hay.find(needle); at != std::u32string::npos; at = hay.find(needle, at + needle.size())) {
    out.emplace_back(at, at + needle.size());
  }
  return out;
}

}  // namespace

// Matches come back in ascending order without overlaps, as offsets into the buffer's own
// characters. replace_all builds on both properties.
std::vector<Match> all_matches(const buffer::Buffer& b, const FindQuery& q) {
  if (q.needle.empty()) return {};
  const std::string text = b.text();
  if (q.case_sensitive) return search(scalars(text), scalars(q.needle));

  // starts[i]: where the lower form of the buffer's character i begins in
  // the lowered text. Context rules (final sigma) change no lengths, so the
  // characters' own lower forms give the offsets of the whole text's.
  const std::u32string original = scalars(text);
  std::vector<std::size_t> starts;
  starts.reserve(original.size() + 1);
  std::size_t lowered_length = 0;
  for (char32_t c : original) {
    starts.push_back(lowered_length);
    lowered_length += platform_unicode::scalar_count(platform_unicode::to_lower_char(c));
  }
  // The extra entry marks the end of the last character, so a match that reaches the end of the
  // text also finds its bound.
  starts.push_back(lowered_length);
  const std::u32string lowered = scalars(platform_unicode::to_lower(text));
  // With different lengths, offsets in the lowered text would map to the wrong buffer characters,
  // so the program stops instead.
  if (lowered.size() != lowered_length) {
    platform_base::stop("find: the lowered text and its characters' lower forms differ in length");
  }

  std::vector<Match> out;
  for (const auto& [ls, le] : search(lowered, scalars(platform_unicode::to_lower(q.needle)))) {
    // The buffer characters whose lower forms the match touches.
    const std::size_t s = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), ls) - starts.begin()) - 1;
    // If the first of two characters has a lower form of two, starts is {0, 2, 3}. A lowered match
    // 2 to 3 maps to buffer 1 to 2, and a match 0 to 1 covers the whole first character.
    const std::size_t e = static_cast<std::size_t>(std::lower_bound(starts.begin(), starts.end(), le) - starts.begin());
    // Two lowered matches can touch the same buffer character; the later one is dropped to keep
    // the results apart.
    if (!out.empty() && s < out.back().second) continue;
    out.emplace_back(s, e);
  }
  return out;
}

std::optional<Found> find_next(const buffer::Buffer& b, const FindQuery& q, const cursor::Cursor& c) {
  const std::vector<Match> matches = all_matches(b, q);
  if (matches.empty()) return std::nullopt;
  const std::size_t caret = b.pos_to_offset(c.head.line, c.head.col);
  // A match that starts right at the caret counts. When none follows, the search wraps to the
  // first match.
  auto it = std::find_if(matches.begin(), matches.end(), [&](const Match& m) { return m.first >= caret; });
  const Match m = it == matches.end() ? matches.front() : *it;
  return Found{b.offset_to_pos(m.first), b.offset_to_pos(m.second)};
}

std::optional<Found> find_prev(const buffer::Buffer& b, const FindQuery& q, const cursor::Cursor& c) {
  const std::vector<Match> matches = all_matches(b, q);
  if (matches.empty()) return std::nullopt;
  const std::size_t caret = b.pos_to_offset(c.head.line, c.head.col);
  // The comparison is strict, so a match ending at the caret is passed over. With matches 0 to 3
  // and 8 to 11, caret 11 finds the first, and caret 3 wraps to the last.
  auto it = std::find_if(matches.rbegin(), matches.rend(), [&](const Match& m) { return m.second < caret; });
  const Match m = it == matches.rend() ? matches.back() : *it;
  return Found{b.offset_to_pos(m.first), b.offset_to_pos(m.second)};
}

std::optional<ops::EditDelta> replace_next(buffer::Buffer& b, const FindQuery& q, cursor::Cursor& c,
                                           std::string_view replacement) {
  const std::optional<Found> m = find_next(b, q, c);
  if (!m) return std::nullopt;
  // replace_selection works on the cursor's selection, so the match is selected first. Without a
  // match the cursor keeps its old state.
  c.anchor = m->first;
  c.head = m->second;
  return ops::replace_selection(b, c, replacement);
}

// Rewrites the stretch from the first match to the last as one edit, so one record covers all
// replacements. Replacing "a" by "xy" in "a-b-a" records "a-b-a" removed and "xy-b-xy" inserted at
// 0.
std::optional<std::pair<ops::EditDelta, std::size_t>> replace_all(buffer::Buffer& b, const FindQuery& q,
                                                                  cursor::Cursor& c, std::string_view replacement) {
  const std::vector<Match> matches = all_matches(b, q);
  if (matches.empty()) return std::nullopt;
  const std::size_t s = matches.front().first, e = matches.back().second;
  std::string replaced;
  std::size_t previous = s;
  // The match offsets refer to the unedited text, so the new text is put together before the
  // buffer changes.
  for (const Match& m : matches) {
    replaced += b.slice(previous, m.first);
    replaced += replacement;
    previous = m.second;
  }
  ops::EditDelta d;
  d.cursor_before = c;
  d.at = s;
  // Has to be copied before the removal below, or the record could not restore the old text.
  d.removed = b.slice(s, e);
  d.inserted = replaced;
  const std::size_t end = std::min(e, b.len_chars());
  if (s < end) b.nucleo.remove(s, end);
  if (!replaced.empty()) b.nucleo.insert(std::min(s, b.len_chars()), replaced);
  // The caret goes behind the last replacement, counted in characters because replaced.size()
  // would be bytes.
  c.head = b.offset_to_pos(std::min(s + platform_unicode::scalar_count(replaced), b.len_chars()));
  c.preferred_col = c.head.col;
  c.anchor.reset();
  d.cursor_after = c;
  return std::pair{std::move(d), matches.size()};
}

}  // namespace fendrix_widget_text_editor_core::find

namespace fendrix_widget_text_editor_core::bracket {

namespace {

// The partner of a bracket and the direction to scan: +1 forward from an
// opening bracket, −1 backward from a closing one; 0 for no bracket.
std::pair<char32_t, int> partner(char32_t c) {
  switch (c) {
    case U'(': return {U')', 1};
    case U'[': return {U']', 1};
    case U'{': return {U'}', 1};
    case U')': return {U'(', -1};
    case U']': return {U'[', -1};
    case U'}': return {U'{', -1};
    default: return {0, 0};
  }
}

// The partner of the bracket at offset p, scanning from the next character
// in its direction; only brackets of its own kind change the depth.
std::optional<std::size_t> scan(const buffer::Buffer& b, std::size_t p) {
  const auto& n = b.nucleo;
  const char32_t self = n.char_at(p);
  const auto [other, dir] = partner(self);
  // Counts the starting bracket itself. From offset 0 of "(a(b)c)" the depth is 2 at offset 2, 1
  // at 4 and 0 at 6, the partner.
  std::size_t depth = 1;
  if (dir > 0) {
    for (std::size_t i = p + 1; i < n.len_chars(); ++i) {
      const char32_t c = n.char_at(i);
      if (c == self) ++depth;
      if (c == other && --depth == 0) return i;
    }
  } else {
    // Testing before the decrement starts the scan at p - 1, still visits offset 0 and keeps the
    // unsigned index from wrapping in the body.
    for (std::size_t i = p; i-- > 0;) {
      const char32_t c = n.char_at(i);
      if (c == self) ++depth;
      if (c == other && --depth == 0) return i;
    }
  }
  return std::nullopt;
}

}  // namespace

// The bracket after the caret is tried first, and the one before it when the first is no bracket
// or has no partner. The bracket at the caret leads the result, so for a closing one the first
// position lies behind the second: "()" with caret 2 gives columns 1 and 0.
std::optional<std::pair<cursor::Pos, cursor::Pos>> find_bracket_pair(const buffer::Buffer& b, const cursor::Cursor& c) {
  const std::size_t p = b.pos_to_offset(c.head.line, c.head.col);
  const auto& n = b.nucleo;
  if (p < n.len_chars() && partner(n.char_at(p)).second != 0) {
    if (const auto q = scan(b, p)) return std::pair{b.offset_to_pos(p), b.offset_to_pos(*q)};
  }
  if (p > 0 && partner(n.char_at(p - 1)).second != 0) {
    if (const auto q = scan(b, p - 1)) return std::pair{b.offset_to_pos(p - 1), b.offset_to_pos(*q)};
  }
  return std::nullopt;
}

}  // namespace fendrix_widget_text_editor_core::bracket
