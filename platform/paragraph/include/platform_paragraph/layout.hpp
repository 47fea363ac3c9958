#pragma once
// Paragraph layout: styled text in, shaped glyph runs out.
//
//   LayoutContext<Brush>::ranged_builder(fonts, text, scale, quantize)
//   RangedBuilder<Brush>::push_default(p) / push(p, start, end)   later ranges override earlier ones
//   RangedBuilder<Brush>::build()                                 itemise and shape → Layout<Brush>
//   Layout<Brush>::runs()              shaped items in logical order (font, size, glyphs, metrics)
//   Layout<Brush>::style(run), brush(run)
//   break_all_lines(max_width)         greedy lines at UAX #14 opportunities (none: hard breaks only)
//   align(width, alignment, when_overflowing)   start, centre, end, justify
//   lines()                            byte range, offset, advance, baseline, height; runs in visual order
//   width(), full_width(), height()    widest line without / with trailing white space; sum of heights
//   hit_test(x, y) → Cursor            nearest grapheme boundary and its affinity
//   caret_rect(cursor), selection_rects(start, end)   one rectangle per line touched
//
// Itemisation goes cluster by cluster (ICU grapheme clusters): an item ends
// where the style, the script (ICU uscript; Common and Inherited characters
// take their neighbours'), the bidi level (ICU ubidi) or the font changes.
// A cluster's font is the first face of its family list that covers every
// character of the cluster, else of the script's fallbacks, else fontconfig's
// answer for its characters. Each item is shaped by HarfBuzz with the whole
// paragraph as context.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform_geometry/basic.hpp"
#include "platform_paragraph/fonts.hpp"
#include "platform_paragraph/style.hpp"
#include "platform_vector_scene/paint.hpp"

namespace platform_paragraph {

struct Synthesis {
  bool embolden = false;      // the face is lighter than asked: draw it heavier
  float skew_degrees = 0.0f;  // the face is upright but italic was asked: slant by this (x shear)
  friend bool operator==(const Synthesis&, const Synthesis&) = default;
};

// Font metrics a run needs, in px at its size; offsets measured up from the
// baseline (the font's own sign: underlines are usually negative).
struct RunMetrics {
  float ascent = 0.0f, descent = 0.0f, leading = 0.0f;  // descent positive below the baseline
  float underline_offset = 0.0f, underline_size = 0.0f;
  float strikethrough_offset = 0.0f, strikethrough_size = 0.0f;
};

// One glyph: identifier, offsets from the pen (y up is negative: screen
// space), advance, and the byte range of its cluster.
struct ShapedGlyph {
  std::uint32_t id = 0;
  float x_offset = 0.0f, y_offset = 0.0f;
  float advance = 0.0f;
  std::uint32_t cluster_start = 0, cluster_end = 0;
};

// One item after shaping. Glyphs are in visual order (right to left runs
// come reversed, as HarfBuzz gives them).
struct ShapedRun {
  FaceId face = 0;
  platform_vector_scene::FontData font;
  float font_size = 16.0f;
  Synthesis synthesis;
  std::vector<std::int16_t> normalized_coords;  // F2DOT14, empty for default instances
  std::uint32_t style = 0;                      // into LayoutData::styles
  bool primary = false;                         // set in the first face of its style's family list
  std::uint8_t bidi_level = 0;
  std::uint32_t script = 0;                     // ISO 15924 tag, four ASCII letters packed big-endian
  std::uint32_t text_start = 0, text_end = 0;
  std::vector<ShapedGlyph> glyphs;
  RunMetrics metrics;
  float advance = 0.0f;

  bool is_rtl() const { return (bidi_level & 1) != 0; }
};

// A grapheme cluster as line breaking and hit testing see it.
struct ClusterInfo {
  std::uint32_t text_start = 0, text_end = 0;
  std::uint32_t run = 0;          // into runs
  float advance = 0.0f;           // all its glyphs, spacing included
  bool whitespace = false;        // Unicode White_Space, hard breaks included
  bool hard_break = false;        // LF, CR, CR LF, U+2028, U+2029, VT, FF, NEL
};

enum class Alignment : std::uint8_t { Start, Center, End, Justify };
// Which side of a boundary a caret belongs to where a line wraps there:
// Upstream ends the line before, Downstream starts the line after.
enum class Affinity : std::uint8_t { Downstream, Upstream };
struct Cursor {
  std::size_t offset = 0;
  Affinity affinity = Affinity::Downstream;
  friend constexpr bool operator==(const Cursor&, const Cursor&) = default;
};

// A run's part on one line, placed: glyph advances include justification.
struct LineRun {
  std::uint32_t run = 0;  // into runs
  std::uint32_t text_start = 0, text_end = 0;
  float offset = 0.0f;    // pen x where it starts, from the layout's left edge
  float advance = 0.0f;
  std::vector<ShapedGlyph> glyphs;
};

// A grapheme cluster's place on its line, in visual order.
struct LineCluster {
  std::uint32_t cluster = 0;  // into clusters
  float x0 = 0.0f, x1 = 0.0f;
};

struct Line {
  std::uint32_t text_start = 0, text_end = 0;  // trailing white space and the hard break included
  std::uint32_t cluster_begin = 0, cluster_end = 0;  // into clusters, logical order
  bool ends_in_hard_break = false;
  float offset = 0.0f;        // x of the line's start after alignment
  float advance = 0.0f;       // without trailing white space
  float full_advance = 0.0f;  // with it
  float ascent = 0.0f, descent = 0.0f, leading = 0.0f;  // of its runs, leading halves applied
  float top = 0.0f, baseline = 0.0f, height = 0.0f;
  std::vector<LineRun> runs;          // visual order
  std::vector<LineCluster> clusters;  // visual order
};

struct LayoutData {
  std::string text;
  float display_scale = 1.0f;
  bool quantize = true;
  std::vector<ResolvedStyle> styles;
  std::vector<ShapedRun> runs;         // logical order
  std::vector<ClusterInfo> clusters;   // logical order
  std::uint8_t base_level = 0;         // paragraph direction: 0 left to right
  std::vector<Line> lines;             // after break_all_lines
  float alignment_width = 0.0f;
};

namespace detail {
void break_all_lines(LayoutData& d, std::optional<float> max_width);
void align(LayoutData& d, std::optional<float> width, Alignment alignment, bool align_when_overflowing);
float width(const LayoutData& d);
float full_width(const LayoutData& d);
float height(const LayoutData& d);
Cursor hit_test(const LayoutData& d, float x, float y);
platform_geometry::Rect caret_rect(const LayoutData& d, Cursor c);
std::vector<platform_geometry::Rect> selection_rects(const LayoutData& d, std::size_t start, std::size_t end);
}  // namespace detail

namespace detail {

// Builds one layout's data: resolves ranged properties, itemises and shapes.
class BuilderCore {
 public:
  BuilderCore(FontContext& fonts, std::string_view text, float display_scale, bool quantize);
  void push_default(StyleProperty p);
  void push(StyleProperty p, std::size_t start, std::size_t end);
  LayoutData build();

 private:
  FontContext& fonts_;
  std::string text_;
  float scale_;
  bool quantize_;
  std::vector<StyleProperty> defaults_;
  struct Ranged {
    StyleProperty p;
    std::size_t start, end;
  };
  std::vector<Ranged> ranged_;
};

}  // namespace detail

template <class Brush>
class Layout {
 public:
  Layout() = default;
  Layout(LayoutData data, std::vector<Brush> brushes) : data_(std::move(data)), brushes_(std::move(brushes)) {}

  std::string_view text() const { return data_.text; }
  std::span<const ShapedRun> runs() const { return data_.runs; }
  std::span<const ClusterInfo> clusters() const { return data_.clusters; }
  const ResolvedStyle& style(const ShapedRun& r) const { return data_.styles[r.style]; }
  const Brush& brush(const ShapedRun& r) const { return brushes_[style(r).brush]; }
  const LayoutData& data() const { return data_; }
  LayoutData& data_mut() { return data_; }

  void break_all_lines(std::optional<float> max_width) { detail::break_all_lines(data_, max_width); }
  void align(std::optional<float> width, Alignment alignment, bool align_when_overflowing = false) {
    detail::align(data_, width, alignment, align_when_overflowing);
  }
  std::span<const Line> lines() const { return data_.lines; }
  float width() const { return detail::width(data_); }
  float full_width() const { return detail::full_width(data_); }
  float height() const { return detail::height(data_); }
  Cursor hit_test(float x, float y) const { return detail::hit_test(data_, x, y); }
  platform_geometry::Rect caret_rect(Cursor c) const { return detail::caret_rect(data_, c); }
  std::vector<platform_geometry::Rect> selection_rects(std::size_t start, std::size_t end) const {
    return detail::selection_rects(data_, start, end);
  }

 private:
  LayoutData data_;
  std::vector<Brush> brushes_;
};

template <class Brush>
class RangedBuilder {
 public:
  RangedBuilder(FontContext& fonts, std::string_view text, float display_scale, bool quantize)
      : core_(fonts, text, display_scale, quantize) {
    brushes_.push_back(Brush{});
  }
  void push_default(StyleProperty p) { core_.push_default(std::move(p)); }
  void push(StyleProperty p, std::size_t start, std::size_t end) { core_.push(std::move(p), start, end); }
  void push_default(const Brush& b) { core_.push_default(BrushIndex{add(b)}); }
  void push(const Brush& b, std::size_t start, std::size_t end) { core_.push(BrushIndex{add(b)}, start, end); }
  Layout<Brush> build() { return Layout<Brush>(core_.build(), std::move(brushes_)); }

 private:
  std::uint32_t add(const Brush& b) {
    brushes_.push_back(b);
    return static_cast<std::uint32_t>(brushes_.size() - 1);
  }
  detail::BuilderCore core_;
  std::vector<Brush> brushes_;
};

// Reused scratch state of layouts with one kind of brush.
template <class Brush>
class LayoutContext {
 public:
  RangedBuilder<Brush> ranged_builder(FontContext& fonts, std::string_view text, float display_scale = 1.0f,
                                      bool quantize = true) {
    return RangedBuilder<Brush>(fonts, text, display_scale, quantize);
  }
};

}  // namespace platform_paragraph
