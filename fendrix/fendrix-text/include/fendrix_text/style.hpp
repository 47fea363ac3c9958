#pragma once
// The text style records other libraries carry before anything is laid out.
//
//   TextAlign   Start 0, Center 1, End 2, Justify 3 (one byte)
//   TextSpan    a styled byte range of a coloured layout; absent fields inherit
//   ColorRun    a coloured byte range of a run layout
//   RunBrush    the brush of a coloured layout: one colour
//
// Byte ranges are offsets into UTF-8 text; a range whose start is not below
// its end, or whose end lies past the text, styles nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform_paragraph/layout.hpp"
#include "platform_vector_scene/paint.hpp"

namespace fendrix_text {

using Color = platform_vector_scene::Color;

enum class TextAlign : std::uint8_t { Start = 0, Center = 1, End = 2, Justify = 3 };

// The paragraph layer's alignment for each value.
constexpr platform_paragraph::Alignment to_alignment(TextAlign a) {
  switch (a) {
    case TextAlign::Start: return platform_paragraph::Alignment::Start;
    case TextAlign::Center: return platform_paragraph::Alignment::Center;
    case TextAlign::End: return platform_paragraph::Alignment::End;
    case TextAlign::Justify: return platform_paragraph::Alignment::Justify;
  }
  return platform_paragraph::Alignment::Start;
}

struct TextSpan {
  std::size_t start = 0, end = 0;
  std::optional<std::string> family;
  std::optional<float> size;
  std::optional<float> weight;
  std::optional<Color> color;
  std::optional<bool> italic;  // true italic, false upright
  std::optional<bool> underline;
  std::optional<bool> strikethrough;
  friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

struct ColorRun {
  std::size_t start = 0, end = 0;
  Color color;
  friend bool operator==(const ColorRun&, const ColorRun&) = default;
};

struct RunBrush {
  Color color{0.0f, 0.0f, 0.0f, 1.0f};
  friend bool operator==(const RunBrush&, const RunBrush&) = default;
};

}  // namespace fendrix_text
