/*
 * Finds which bytes of a text belong to emoji and hands those ranges to a layout builder.
 * rangos_emoji decodes the UTF-8 into UTF-16 for ICU, lets ICU split it into grapheme clusters,
 * judges each cluster by its characters and maps the result back to byte offsets. The sorted table
 * answers whether a character is an emoji without any variation selector.
 */
#include "fendrix_text/emoji.hpp"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <memory>

#include "platform_unicode/utf8.hpp"

namespace fendrix_text {

namespace emoji {

namespace {

// Code points with default emoji presentation: 81 ranges, 1,208 code points
// (Unicode's Emoji_Presentation, without 1F9B0–1F9B3).
constexpr std::array<std::pair<char32_t, char32_t>, 81> kTable = {{
    {0x231A, 0x231B}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0}, {0x23F3, 0x23F3}, {0x25FD, 0x25FE}, {0x2614, 0x2615},
    {0x2648, 0x2653}, {0x267F, 0x267F}, {0x2693, 0x2693}, {0x26A1, 0x26A1}, {0x26AA, 0x26AB}, {0x26BD, 0x26BE},
    {0x26C4, 0x26C5}, {0x26CE, 0x26CE}, {0x26D4, 0x26D4}, {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5},
    {0x26FA, 0x26FA}, {0x26FD, 0x26FD}, {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728}, {0x274C, 0x274C},
    {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E},
    {0x1F191, 0x1F19A}, {0x1F1E6, 0x1F1FF}, {0x1F201, 0x1F201}, {0x1F21A, 0x1F21A}, {0x1F22F, 0x1F22F}, {0x1F232, 0x1F236},
    {0x1F238, 0x1F23A}, {0x1F250, 0x1F251}, {0x1F300, 0x1F320}, {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393},
    {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3}, {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440},
    {0x1F442, 0x1F4FC}, {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596},
    {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2}, {0x1F6D5, 0x1F6D7},
    {0x1F6DC, 0x1F6DF}, {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB}, {0x1F7F0, 0x1F7F0}, {0x1F90C, 0x1F93A},
    {0x1F93C, 0x1F945}, {0x1F947, 0x1F9AF}, {0x1F9B4, 0x1F9FF}, {0x1FA70, 0x1FA7C}, {0x1FA80, 0x1FA89}, {0x1FA8F, 0x1FAC6},
    {0x1FACE, 0x1FADC}, {0x1FADF, 0x1FAE9}, {0x1FAF0, 0x1FAF8},}};

}  // namespace

// upper_bound finds the first range that starts above c, so only the range before it can hold c.
// For 0x23EA that is 0x23E9 to 0x23EC, a match; 0x23ED lands on the same range but exceeds its
// end. A c below the whole table yields begin() and false.
bool presentacion_emoji(char32_t c) {
  const auto it = std::upper_bound(kTable.begin(), kTable.end(), c,
                                   [](char32_t v, const std::pair<char32_t, char32_t>& r) { return v < r.first; });
  return it != kTable.begin() && c <= std::prev(it)->second;
}

std::span<const std::pair<char32_t, char32_t>> tabla() { return kTable; }

}  // namespace emoji

std::vector<RangoEmoji> rangos_emoji(std::string_view text) {
  std::vector<RangoEmoji> out;
  if (text.empty()) return out;
  icu::UnicodeString u16;
  // ICU reports boundaries in UTF-16 units, while callers want bytes. For "a" followed by a
  // four-byte emoji, byte_of_unit ends as 0, 1, 1, 5 and char_byte as 0, 1, 5.
  std::vector<std::size_t> byte_of_unit;
  std::vector<char32_t> chars;
  std::vector<std::size_t> char_byte;
  for (std::size_t i = 0; i < text.size();) {
    const auto d = platform_unicode::decode_utf8(text, i);
    const int before = u16.length();
    u16.append(static_cast<UChar32>(d.scalar));
    for (int k = before; k < u16.length(); ++k) byte_of_unit.push_back(i);
    chars.push_back(d.scalar);
    char_byte.push_back(i);
    i += d.length;
  }
  // The closing entries give the final boundary, which equals the UTF-16 length, a byte offset to
  // map to.
  byte_of_unit.push_back(text.size());
  char_byte.push_back(text.size());
  UErrorCode err = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), err));
  // Without a break iterator no ranges are reported, and the text keeps its ordinary fonts.
  if (U_FAILURE(err)) return out;
  it->setText(u16);
  // Clusters come in ascending order, so ci only moves forward and the characters are scanned in
  // one pass.
  std::size_t ci = 0;
  for (int32_t a = it->first(), b = it->next(); b != icu::BreakIterator::DONE; a = b, b = it->next()) {
    const std::size_t start = byte_of_unit[static_cast<std::size_t>(a)], end = byte_of_unit[static_cast<std::size_t>(b)];
    while (ci < chars.size() && char_byte[ci] < start) ++ci;
    const std::size_t first = ci;
    std::size_t last = ci;
    while (last < chars.size() && char_byte[last] < end) ++last;
    // The Emoji property alone is too wide, since the digits have it too: "1" passes here but is
    // then rejected for want of U+FE0F or a table entry.
    if (first == last || !u_hasBinaryProperty(static_cast<UChar32>(chars[first]), UCHAR_EMOJI)) continue;
    bool colour = false, text_form = false;
    for (std::size_t k = first; k < last; ++k) {
      colour = colour || chars[k] == 0xFE0F;
      text_form = text_form || chars[k] == 0xFE0E;
    }
    // U+FE0F decides at once, even beside U+FE0E. Otherwise U+FE0E forces text form, and the table
    // is consulted only when neither is present.
    bool is_emoji = colour;
    if (!colour && !text_form)
      for (std::size_t k = first; k < last && !is_emoji; ++k) is_emoji = emoji::presentacion_emoji(chars[k]);
    if (!is_emoji) continue;
    // Two adjacent four-byte emoji give 0 to 4 and then extend it to 0 to 8, one range instead of
    // two.
    if (!out.empty() && out.back().second == start)
      out.back().second = end;
    else
      out.emplace_back(start, end);
  }
  return out;
}

void empujar_familia_emoji(platform_paragraph::RangedBuilder<RunBrush>& builder, std::string_view text) {
  for (const auto& [a, b] : rangos_emoji(text))
    builder.push(platform_paragraph::FontFamily::generic(platform_paragraph::Generic::Emoji), a, b);
}

}  // namespace fendrix_text
