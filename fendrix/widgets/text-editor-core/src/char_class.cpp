/*
 * Sorts characters for word motions and word selection: ASCII by direct comparison, the rest by
 * Unicode properties, with the line feed kept out of the blanks.
 */
#include "fendrix_widget_text_editor_core/char_class.hpp"

#include "platform_unicode/properties.hpp"
#include "platform_unicode/white_space.hpp"

namespace fendrix_widget_text_editor_core {

bool is_word_char(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  return platform_unicode::is_alphabetic(c) || platform_unicode::is_numeric(c);
}

bool is_blank(char32_t c) { return c != U'\n' && platform_unicode::is_white_space(c); }

}  // namespace fendrix_widget_text_editor_core
