#pragma once
// The framework's text engine: fonts (the system's plus four embedded ones),
// layouts through the paragraph layer, and a two-generation cache of plain layouts.
//
//   Typesetter::create()                 system collection, embedded Inter / DejaVu Sans / Liberation Mono
//   layout(...)                          plain layout, cached
//   layout_clamped(...)                  plain layout limited to max lines, with or without "…"
//   layout_spans(...), layout_runs(...)  coloured layouts (RunBrush per run), never cached
//   hay_familia(name), familias_disponibles(), hay_fuente_de_emoji()
//   font_context_mut()                   the collection, after emptying the cache
//   stack_monospace(names)               "Liberation Mono" plus the best Nerd Font, if any
//
// Cache invariants:
//  1. A key holds every input of a plain layout; floats take part by bit
//     pattern (0.0 and −0.0 are two keys).
//  2. A hit in `current` copies its layout out; a hit in `previous` moves the
//     entry to `current` (no capacity check); a miss when `current` holds
//     `capacity` entries makes `current` the new `previous` and drops the old one.
//  3. At most two generations live; font_context_mut empties both.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fendrix_text/style.hpp"
#include "platform_paragraph/fonts.hpp"
#include "platform_paragraph/layout.hpp"

namespace fendrix_text {

// The brush of a plain layout: the drawing call gives the real one.
struct UnitBrush {
  friend constexpr bool operator==(UnitBrush, UnitBrush) = default;
};
using PlainLayout = platform_paragraph::Layout<UnitBrush>;
using ColoredLayout = platform_paragraph::Layout<RunBrush>;

struct ShapeKey {
  std::string text;
  std::uint32_t size = 0;  // f32 bit patterns from here on
  std::optional<std::uint32_t> max_width;
  TextAlign align = TextAlign::Start;
  std::uint32_t line_height = 0;
  bool italic = false;
  std::optional<std::string> family;  // as requested, before the monospace replacement
  std::uint32_t weight = 0;
  bool underline = false, strikethrough = false;
  std::uint32_t letter_spacing = 0, word_spacing = 0;
  bool wrap_anywhere = false;
  std::string features, variations;
  std::uint32_t font_width = 0;
  friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
};

struct ShapeKeyHash {
  std::size_t operator()(const ShapeKey& k) const;
};

struct ShapeCache {
  std::unordered_map<ShapeKey, PlainLayout, ShapeKeyHash> current;
  std::unordered_map<ShapeKey, PlainLayout, ShapeKeyHash> previous;
  std::size_t capacity = 512;
};

// Every input of a cached plain layout; the defaults are those of `layout`.
struct LayoutRequest {
  std::string_view text;
  float size = 16.0f;
  std::optional<float> max_width;
  TextAlign align = TextAlign::Start;
  float line_height = 1.2f;  // a factor of the size
  bool italic = false;
  std::optional<std::string_view> family;
  float weight = 400.0f;
  bool underline = false, strikethrough = false;
  float letter_spacing = 0.0f, word_spacing = 0.0f;
  bool wrap_anywhere = false;
  std::string_view features, variations;
  float font_width = 100.0f;  // percent
};

std::string stack_monospace(std::span<const std::string> family_names);

class Typesetter {
 public:
  Typesetter();  // the same as create()
  static Typesetter create() { return Typesetter(); }
  Typesetter(Typesetter&&) noexcept = default;
  Typesetter& operator=(Typesetter&&) noexcept = default;

  PlainLayout layout(std::string_view text, float size, std::optional<float> max_width, TextAlign align,
                     float line_height, bool italic, std::optional<std::string_view> family, float weight,
                     bool underline, bool strikethrough, float letter_spacing, float word_spacing);
  PlainLayout layout_clamped(const LayoutRequest& request, std::optional<std::uint32_t> max_lines, bool ellipsis);
  ColoredLayout layout_spans(std::string_view text, float size, Color default_color, float weight, float line_height,
                             bool italic, std::optional<std::string_view> family, bool underline, bool strikethrough,
                             std::span<const TextSpan> spans, std::optional<float> max_width, TextAlign align);
  ColoredLayout layout_runs(std::string_view text, float size, Color default_color, std::span<const ColorRun> runs,
                            TextAlign align, float line_height, float weight, bool underline, bool strikethrough,
                            std::optional<std::string_view> family);
  // Every cached request goes through here.
  PlainLayout layout_inner(const LayoutRequest& request);

  bool hay_familia(std::string_view name) const;
  std::vector<std::string> familias_disponibles() const;
  bool hay_fuente_de_emoji() const;
  platform_paragraph::FontContext& font_context_mut();

  const std::string& mono_stack() const { return mono_stack_; }
  const ShapeCache& cache() const { return cache_; }
  // Layouts built on a miss since creation (what the cache saves).
  std::uint64_t shaped_count() const { return shaped_; }

 private:
  std::string family_list(std::string_view requested) const;

  platform_paragraph::LayoutContext<UnitBrush> layout_cx_;
  platform_paragraph::LayoutContext<RunBrush> runs_cx_;
  platform_paragraph::FontContext font_cx_;
  std::string mono_stack_;
  ShapeCache cache_;
  std::uint64_t shaped_ = 0;
};

}  // namespace fendrix_text
