/*
 * Packs fill rules, strokes and transforms into the compact words and floats of the encoding, and
 * unpacks them again. A style is one flag word and a line width: bit 31 marks a stroke, bit 30 the
 * even-odd rule, and a stroke's join, caps and miter limit share the bits below. The packing and
 * unpacking functions must agree on each shift, so a change on one side needs its twin on the
 * other. Doubles narrow to f32 on the way in, and the miter limit further to 16 bits.
 */
#include "platform_vector_scene/encoding.hpp"

#include <bit>
#include <cmath>

namespace platform_vector_scene {

namespace {

// IEEE binary16 with round-to-nearest-even; the miter limit's home in a style word.
std::uint16_t to_half(float f) {
  const std::uint32_t x = std::bit_cast<std::uint32_t>(f);
  const std::uint32_t sign = (x >> 16) & 0x8000u;
  const std::uint32_t raw_exp = (x >> 23) & 0xffu;
  std::uint32_t mant = x & 0x7fffffu;
  // The quiet bit keeps a NaN from turning into infinity once its low mantissa bits are dropped.
  if (raw_exp == 0xffu) return static_cast<std::uint16_t>(sign | 0x7c00u | (mant != 0 ? 0x200u : 0u));
  const int exp = static_cast<int>(raw_exp) - 127 + 15;
  // Too large for binary16: 65536 has raw exponent 143, so exp is 31 and the result is infinity.
  if (exp >= 31) return static_cast<std::uint16_t>(sign | 0x7c00u);
  if (exp <= 0) {
    // Below 2⁻²⁵, half the smallest subnormal, the value rounds to a signed zero.
    if (exp < -10) return static_cast<std::uint16_t>(sign);
    mant |= 0x800000u;
    // The implicit leading 1 becomes explicit and shifts into place: 2⁻²⁴ has exp -9, shift 23,
    // and gives h = 1.
    const int shift = 14 - exp;
    std::uint32_t h = mant >> shift;
    const std::uint32_t rem = mant & ((1u << shift) - 1u), half = 1u << (shift - 1);
    if (rem > half || (rem == half && (h & 1u))) ++h;
    return static_cast<std::uint16_t>(sign | h);
  }
  std::uint32_t h = sign | (static_cast<std::uint32_t>(exp) << 10) | (mant >> 13);
  const std::uint32_t rem = mant & 0x1fffu;
  // A carry out of the mantissa moves into the exponent, as it should: 65520 is a tie on an odd h
  // and becomes 0x7c00, infinity.
  if (rem > 0x1000u || (rem == 0x1000u && (h & 1u))) ++h;
  return static_cast<std::uint16_t>(h);
}

float from_half(std::uint16_t h) {
  const int exp = (h >> 10) & 0x1f;
  const int mant = h & 0x3ff;
  const float sign = (h & 0x8000u) != 0 ? -1.0f : 1.0f;
  // Subnormals have no implicit 1, so the mantissa counts steps of 2⁻²⁴.
  if (exp == 0) return sign * std::ldexp(static_cast<float>(mant), -24);
  if (exp == 31) return mant != 0 ? std::nanf("") : sign * INFINITY;
  return sign * std::ldexp(1.0f + mant / 1024.0f, exp - 15);
}

constexpr std::uint32_t kStroke = 1u << 31;
constexpr std::uint32_t kEvenOdd = 1u << 30;

}  // namespace

// Must equal the number of words the scene records per tag. A linear gradient has 1 ramp word, 7
// transform words, 1 mode word and 4 coordinates, 13 in all; a glyph run has none, as its brush
// follows under its own tag.
std::uint32_t draw_data_words(DrawTag tag) {
  switch (tag) {
    case DrawTag::Color: return 4;
    case DrawTag::LinearGradient: return 13;
    case DrawTag::RadialGradient: return 15;
    case DrawTag::Image: return 12;
    case DrawTag::BeginClip: return 3;
    case DrawTag::EndClip: return 0;
    case DrawTag::BlurredRoundedRect: return 8;
    case DrawTag::GlyphRun: return 0;
  }
  return 0;
}

Transform Transform::from_affine(const platform_geometry::Affine& m) {
  return Transform{{static_cast<float>(m.a), static_cast<float>(m.b), static_cast<float>(m.c), static_cast<float>(m.d)},
                   {static_cast<float>(m.e), static_cast<float>(m.f)}};
}

platform_geometry::Affine Transform::to_affine() const {
  return {matrix[0], matrix[1], matrix[2], matrix[3], translation[0], translation[1]};
}

Style fill_style(Fill rule) { return Style{rule == Fill::EvenOdd ? kEvenOdd : 0u, 0.0f}; }

Style stroke_style(const platform_geometry::Stroke& s) {
  // Join and caps have two bits each, so their enum values must stay within 0 to 3 or they would
  // spill into a neighbour.
  const std::uint32_t w = kStroke | (static_cast<std::uint32_t>(s.join) << 28) |
                          (static_cast<std::uint32_t>(s.start_cap) << 26) |
                          (static_cast<std::uint32_t>(s.end_cap) << 24) | to_half(static_cast<float>(s.miter_limit));
  return Style{w, static_cast<float>(s.width)};
}

bool style_is_stroke(const Style& s) { return (s.flags_and_miter_limit & kStroke) != 0; }

Fill style_fill_rule(const Style& s) { return (s.flags_and_miter_limit & kEvenOdd) != 0 ? Fill::EvenOdd : Fill::NonZero; }

// Dashes are not part of a style word, so the dash fields keep the defaults of Stroke.
platform_geometry::Stroke style_stroke(const Style& s) {
  platform_geometry::Stroke k;
  const std::uint32_t w = s.flags_and_miter_limit;
  k.width = s.line_width;
  k.join = static_cast<platform_geometry::Join>((w >> 28) & 3u);
  k.start_cap = static_cast<platform_geometry::Cap>((w >> 26) & 3u);
  k.end_cap = static_cast<platform_geometry::Cap>((w >> 24) & 3u);
  k.miter_limit = from_half(static_cast<std::uint16_t>(w & 0xffffu));
  return k;
}

}  // namespace platform_vector_scene
