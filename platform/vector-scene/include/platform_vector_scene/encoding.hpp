#pragma once
// The recorded form of a scene: plain streams, resources and counters that
// anyone may read (fingerprints, rasterisers through the decoder, tests).
//
// Layout invariants (numbered; scene.cpp keeps them, decoder.cpp relies on them):
//  1. Every draw object with geometry owns exactly one path, one transform and
//     one style, in the same order: path k uses transforms[k] and styles[k].
//     Nothing is elided, so appending a fragment under T equals painting its
//     commands under T (up to the rounding of the transform products).
//  2. A path is its segment tags followed by one PathTag::PathEnd. Points sit
//     in path_data as f32 pairs (two 32-bit words each), in the path's own
//     coordinates. A path with no segment is an empty clip (it hides all).
//  3. Draw tags, in paint order, with the draw-data words each one consumes
//     (`draw_data_words`). BeginClip, Color, LinearGradient, RadialGradient,
//     Image and BlurredRoundedRect take the next path; EndClip and GlyphRun
//     take none. A GlyphRun tag is always followed by its brush's tag (Color,
//     a gradient or Image), which takes no path either; the k-th GlyphRun tag
//     is glyph_runs[k].
//  4. Gradient and image draw data start with one placeholder word that a
//     resource patch points at (the renderer puts its ramp or atlas slot
//     there); a brush transform follows as a presence word and six f32.
//  5. Style word 0: bit 31 stroke, bit 30 even-odd, bits 28–29 join, 26–27
//     start cap, 24–25 end cap, bits 0–15 the miter limit as an IEEE half
//     float. Word 1: the line width (0 for fills). Dashes are applied when
//     the stroke is recorded: a dashed stroke's path holds the dashes.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "platform_geometry/affine.hpp"
#include "platform_geometry/stroke.hpp"
#include "platform_vector_scene/paint.hpp"

namespace platform_vector_scene {

namespace PathTag {
inline constexpr std::uint8_t Move = 1;     // 1 point
inline constexpr std::uint8_t Line = 2;     // 1 point
inline constexpr std::uint8_t Quad = 3;     // 2 points
inline constexpr std::uint8_t Cubic = 4;    // 3 points
inline constexpr std::uint8_t Close = 5;    // no point
inline constexpr std::uint8_t PathEnd = 6;  // no point; the path is complete
}  // namespace PathTag

enum class DrawTag : std::uint32_t {
  Color = 1,               // 4 words: r, g, b, a (f32)
  LinearGradient = 2,      // 13 words: patch, xf presence + 6, extend|space|hue, x0, y0, x1, y1
  RadialGradient = 3,      // 15 words: patch, xf presence + 6, extend|space|hue, x0, y0, r0, x1, y1, r1
  Image = 4,               // 12 words: patch, xf presence + 6, x extend|y extend|quality, alpha, width, height
  BeginClip = 5,           // 3 words: mix << 8 | compose, alpha (f32), kind (0 layer, 1 luminance mask)
  EndClip = 6,             // 0 words
  BlurredRoundedRect = 7,  // 8 words: r, g, b, a, width, height, radius, std_dev (f32); path: the rectangle
  GlyphRun = 8,            // 0 words
};

// Draw-data words consumed by a tag (0 for an unknown one).
std::uint32_t draw_data_words(DrawTag tag);

// Four matrix coefficients and two translation components (a b c d e f of
// platform_geometry::Affine), rounded to f32.
struct Transform {
  std::array<float, 4> matrix = {1.0f, 0.0f, 0.0f, 1.0f};
  std::array<float, 2> translation = {0.0f, 0.0f};

  static Transform from_affine(const platform_geometry::Affine& m);
  platform_geometry::Affine to_affine() const;
  friend constexpr bool operator==(const Transform&, const Transform&) = default;
};

struct Style {
  std::uint32_t flags_and_miter_limit = 0;
  float line_width = 0.0f;
  friend constexpr bool operator==(const Style&, const Style&) = default;
};

struct Glyph {
  std::uint32_t id = 0;
  float x = 0.0f;
  float y = 0.0f;
  friend constexpr bool operator==(const Glyph&, const Glyph&) = default;
};

// A glyph run's fill rule or stroke.
using GlyphStyle = std::variant<Fill, platform_geometry::Stroke>;

// Offsets of the six streams where a glyph run sits in paint order.
struct StreamOffsets {
  std::uint32_t path_tags = 0, path_data = 0, draw_tags = 0, draw_data = 0, transforms = 0, styles = 0;
  friend constexpr bool operator==(const StreamOffsets&, const StreamOffsets&) = default;
};

struct GlyphRun {
  FontData font;
  Transform transform;
  std::optional<Transform> glyph_transform;
  std::optional<Transform> brush_transform;
  float font_size = 16.0f;
  float brush_alpha = 1.0f;  // multiplies the brush's alpha
  bool hint = false;
  std::uint32_t normalized_coords_begin = 0, normalized_coords_end = 0;
  GlyphStyle style = Fill::NonZero;
  std::uint32_t glyphs_begin = 0, glyphs_end = 0;
  StreamOffsets stream_offsets;
};

struct RampPatch {
  std::uint32_t draw_data_offset = 0;
  std::uint32_t stops_begin = 0, stops_end = 0;
  Extend extend = Extend::Pad;
};
struct GlyphRunPatch {
  std::uint32_t index = 0;
};
struct ImagePatch {
  std::uint32_t draw_data_offset = 0;
  ImageData image;
};
using Patch = std::variant<RampPatch, GlyphRunPatch, ImagePatch>;

struct Resources {
  std::vector<Patch> patches;
  std::vector<ColorStop> color_stops;
  std::vector<Glyph> glyphs;
  std::vector<GlyphRun> glyph_runs;
  std::vector<std::int16_t> normalized_coords;  // F2DOT14
};

// Bits of Encoding::flags: what a scene holds beyond plain fills and strokes.
namespace EncodingFlag {
inline constexpr std::uint32_t LuminanceMask = 1u << 0;
inline constexpr std::uint32_t BlurredRoundedRect = 1u << 1;
inline constexpr std::uint32_t GlyphRun = 1u << 2;
inline constexpr std::uint32_t Image = 1u << 3;
}  // namespace EncodingFlag

struct Encoding {
  std::vector<std::uint8_t> path_tags;
  std::vector<std::uint32_t> path_data;  // f32 bit patterns
  std::vector<std::uint32_t> draw_tags;  // DrawTag values
  std::vector<std::uint32_t> draw_data;
  std::vector<Transform> transforms;
  std::vector<Style> styles;
  Resources resources;
  std::uint32_t n_paths = 0;
  std::uint32_t n_path_segments = 0;  // line, quad and cubic tags
  std::uint32_t n_clips = 0;          // begin and end clips together
  std::uint32_t n_open_clips = 0;     // layers pushed and not yet popped
  std::uint32_t flags = 0;            // EncodingFlag bits

  bool is_empty() const { return draw_tags.empty(); }
};

// Style words (invariant 5) for a fill and for a stroke; and back.
Style fill_style(Fill rule);
Style stroke_style(const platform_geometry::Stroke& stroke);
bool style_is_stroke(const Style& s);
Fill style_fill_rule(const Style& s);
platform_geometry::Stroke style_stroke(const Style& s);  // no dash pattern: dashes are in the path

}  // namespace platform_vector_scene
