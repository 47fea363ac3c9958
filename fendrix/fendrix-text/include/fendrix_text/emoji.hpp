#pragma once
// Emoji ranges: the stretches of a text that a colour emoji font must draw.
//
//   emoji::presentacion_emoji(c)   c has default emoji presentation (the 81-range table)
//   rangos_emoji(text)             byte ranges of emoji clusters, touching ones merged
//   empujar_familia_emoji(b, text) the generic emoji family over each range of a builder
//
// A grapheme cluster (ICU) is an emoji cluster when it holds U+FE0F and starts
// with an Emoji character, or when it starts with an Emoji character, holds
// no U+FE0E, and one of its characters is in the table.

#include <cstddef>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "fendrix_text/style.hpp"
#include "platform_paragraph/layout.hpp"

namespace fendrix_text {

namespace emoji {
bool presentacion_emoji(char32_t c);
// The table itself (first, last), sorted and disjoint.
std::span<const std::pair<char32_t, char32_t>> tabla();
}  // namespace emoji

using RangoEmoji = std::pair<std::size_t, std::size_t>;  // [start, end) bytes

std::vector<RangoEmoji> rangos_emoji(std::string_view text);

void empujar_familia_emoji(platform_paragraph::RangedBuilder<RunBrush>& builder, std::string_view text);

}  // namespace fendrix_text
