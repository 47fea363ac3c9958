#pragma once
// The character classes that word motions, word selection and completion
// share.
//
//   is_word_char(c)   Alphabetic, or general category Nd, Nl or No, or "_"
//   is_blank(c)       White_Space other than the line feed

namespace fendrix_widget_text_editor_core {

bool is_word_char(char32_t c);
bool is_blank(char32_t c);

}  // namespace fendrix_widget_text_editor_core
