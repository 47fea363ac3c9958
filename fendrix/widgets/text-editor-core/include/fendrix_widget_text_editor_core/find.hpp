#pragma once
// Finding and replacing a plain text, and the bracket that pairs with the one
// at the caret.
//
//   FindQuery                    needle (matched literally) and case_sensitive
//   all_matches(b, q)            non-overlapping matches, (start, end) character
//                                offsets of the buffer's own text, in text order
//   find_next(b, q, c)           the first match starting at or after the caret,
//                                else the first; as positions
//   find_prev(b, q, c)           the last match ending before the caret, else the last
//   replace_next(b, q, c, t)     selects find_next and replaces it by t
//   replace_all(b, q, c, t)      every match replaced, as one record, with the count
//   find_bracket_pair(b, c)      the bracket at the caret, else the one before it,
//                                and its partner: ( ) [ ] { }, depth counted per
//                                kind, no distance limit
//
// Ignoring case compares the full lower-case forms of text and needle. A
// character may lower-case to several ("İ" to "i̇"), so a match found in the
// lowered text is widened to the whole characters of the buffer whose lower
// forms it touches; a widened match that would overlap the one before it is
// dropped. An empty needle matches nothing.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fendrix_widget_text_editor_core/buffer.hpp"
#include "fendrix_widget_text_editor_core/cursor.hpp"
#include "fendrix_widget_text_editor_core/ops.hpp"

namespace fendrix_widget_text_editor_core::find {

struct FindQuery {
  std::string needle{};
  bool case_sensitive = false;
};

using Match = std::pair<std::size_t, std::size_t>;
using Found = std::pair<cursor::Pos, cursor::Pos>;

std::vector<Match> all_matches(const buffer::Buffer& b, const FindQuery& q);
std::optional<Found> find_next(const buffer::Buffer& b, const FindQuery& q, const cursor::Cursor& c);
std::optional<Found> find_prev(const buffer::Buffer& b, const FindQuery& q, const cursor::Cursor& c);
std::optional<ops::EditDelta> replace_next(buffer::Buffer& b, const FindQuery& q, cursor::Cursor& c,
                                           std::string_view replacement);
std::optional<std::pair<ops::EditDelta, std::size_t>> replace_all(buffer::Buffer& b, const FindQuery& q,
                                                                  cursor::Cursor& c, std::string_view replacement);

}  // namespace fendrix_widget_text_editor_core::find

namespace fendrix_widget_text_editor_core::bracket {

std::optional<std::pair<cursor::Pos, cursor::Pos>> find_bracket_pair(const buffer::Buffer& b, const cursor::Cursor& c);

}  // namespace fendrix_widget_text_editor_core::bracket
