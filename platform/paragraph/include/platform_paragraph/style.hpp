#pragma once
// Style properties of a paragraph, set over byte ranges by a RangedBuilder.
//
//   FontFamily       a family list (CSS syntax parsed once)
//   FontSize         pixels                      LineHeight   absolute px, or a factor of the size / of the font's metrics
//   FontWeight       1–1000                      FontStyleProp, FontWidth (ratio, 1 normal)
//   Underline, Strikethrough  on/off, each with an optional offset and size (px, from the baseline, up positive)
//   LetterSpacing, WordSpacing  extra px after each cluster / on each space
//   OverflowWrapAnywhere        a word that fits nowhere may break between graphemes
//   FontFeatures, FontVariations  CSS text ("tnum", "wght" 700), read item by item by HarfBuzz
//   BrushIndex       which brush of the builder (the typed builder sets it)

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform_paragraph/fonts.hpp"

namespace platform_paragraph {

struct FontFamily {
  std::vector<FamilyRef> families;
  static FontFamily parse(std::string_view css) { return {parse_family_list(css)}; }
  static FontFamily generic(Generic g) { return {{FamilyRef{g}}}; }
  friend bool operator==(const FontFamily&, const FontFamily&) = default;
};

struct LineHeight {
  enum class Kind : std::uint8_t { MetricsRelative, FontSizeRelative, Absolute };
  Kind kind = Kind::MetricsRelative;
  float value = 1.0f;
  static LineHeight absolute(float px) { return {Kind::Absolute, px}; }
  static LineHeight font_size_relative(float f) { return {Kind::FontSizeRelative, f}; }
  friend bool operator==(const LineHeight&, const LineHeight&) = default;
};

struct FontSize { float px = 16.0f; };
struct FontWeight { float value = 400.0f; };
struct FontStyleProp { FontStyle value = FontStyle::Normal; };
struct FontWidth { float ratio = 1.0f; };
struct Underline { bool on = true; };
struct UnderlineOffset { std::optional<float> px; };
struct UnderlineSize { std::optional<float> px; };
struct Strikethrough { bool on = true; };
struct StrikethroughOffset { std::optional<float> px; };
struct StrikethroughSize { std::optional<float> px; };
struct LetterSpacing { float px = 0.0f; };
struct WordSpacing { float px = 0.0f; };
struct OverflowWrapAnywhere { bool on = true; };
struct FontFeatures { std::string css; };
struct FontVariations { std::string css; };
struct BrushIndex { std::uint32_t index = 0; };

using StyleProperty =
    std::variant<FontFamily, FontSize, LineHeight, FontWeight, FontStyleProp, FontWidth, Underline, UnderlineOffset,
                 UnderlineSize, Strikethrough, StrikethroughOffset, StrikethroughSize, LetterSpacing, WordSpacing,
                 OverflowWrapAnywhere, FontFeatures, FontVariations, BrushIndex>;

// A decoration as the style asks for it.
struct Decoration {
  bool on = false;
  std::optional<float> offset;  // px above the baseline (negative: below), as the font's tables give it
  std::optional<float> size;    // px
  friend bool operator==(const Decoration&, const Decoration&) = default;
};

struct Feature {
  std::uint32_t tag = 0;
  std::uint32_t value = 1;
  std::uint32_t start = 0, end = 0xffffffffu;
  friend bool operator==(const Feature&, const Feature&) = default;
};
struct Variation {
  std::uint32_t tag = 0;
  float value = 0.0f;
  friend bool operator==(const Variation&, const Variation&) = default;
};

// "tnum, 'liga' 0" → features; malformed items are skipped.
std::vector<Feature> parse_features(std::string_view css);
// "'wght' 700, wdth 87.5" → variations; malformed items are skipped.
std::vector<Variation> parse_variations(std::string_view css);

// Every property resolved for one stretch of text.
struct ResolvedStyle {
  FontFamily family = FontFamily::generic(Generic::SansSerif);
  float font_size = 16.0f;
  LineHeight line_height;
  FaceAttributes face;
  Decoration underline, strikethrough;
  float letter_spacing = 0.0f, word_spacing = 0.0f;
  bool overflow_wrap_anywhere = false;
  std::vector<Feature> features;
  std::vector<Variation> variations;
  std::uint32_t brush = 0;
  friend bool operator==(const ResolvedStyle&, const ResolvedStyle&) = default;
};

}  // namespace platform_paragraph
