#pragma once
// Text into the vector scene, text blocks, and widths.
//
//   draw_layout_brush_xf(scene, layout, brush, xf)   every glyph run, then its decoration bars
//   draw_layout_xf(scene, layout, colour, xf)        … with a solid brush
//   draw_layout(scene, layout, colour, x, y)         … under the translation (x, y)
//   draw_layout_runs_xf(scene, layout, xf)           a coloured layout, each run in its RunBrush
//   draw_layout_runs(scene, layout, x, y)
//   TextBlock, layout_block, draw_block, measure     lay out and draw in one call (weight 400, no decorations)
//   text_width(text, size)                           on any thread, with that thread's MEASURE_TS typesetter
//   text_width_with(ts, text, size)
//   medir::medir_peticion(ts, text, request, max_width)   the wire-scene measuring request
//
// One glyph draw per glyph run (line order, visual order within a line), at
// x = pen + glyph x offset and y = baseline + glyph y offset; one non-zero
// fill per decoration bar, from baseline − offset to baseline − offset +
// thickness (the style's values when set, else the run's font metrics).
// Hinting, variation coordinates and glyph transforms stay at the scene's
// defaults.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "fendrix_text/typesetter.hpp"
#include "fendrix_wire_escena/texto.hpp"
#include "platform_geometry/affine.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_text {

void draw_layout_brush_xf(platform_vector_scene::Scene& scene, const PlainLayout& layout,
                          const platform_vector_scene::Brush& brush, const platform_geometry::Affine& xf);
void draw_layout_xf(platform_vector_scene::Scene& scene, const PlainLayout& layout, Color color,
                    const platform_geometry::Affine& xf);
void draw_layout(platform_vector_scene::Scene& scene, const PlainLayout& layout, Color color, double x, double y);
void draw_layout_runs_xf(platform_vector_scene::Scene& scene, const ColoredLayout& layout,
                         const platform_geometry::Affine& xf);
void draw_layout_runs(platform_vector_scene::Scene& scene, const ColoredLayout& layout, double x, double y);

struct TextBlock {
  std::string_view text;
  std::optional<std::string> family;
  float size = 16.0f;
  float line_height = 1.2f;  // a factor of the size
  Color color{0.0f, 0.0f, 0.0f, 1.0f};
  platform_geometry::Point origin;
  std::optional<float> max_width;
  bool italic = false;
  TextAlign align = TextAlign::Start;
};

PlainLayout layout_block(Typesetter& ts, const TextBlock& block);
void draw_block(platform_vector_scene::Scene& scene, Typesetter& ts, const TextBlock& block);
// (width, height) of the block's layout.
std::pair<float, float> measure(Typesetter& ts, const TextBlock& block);

float text_width(std::string_view text, float size);
float text_width_with(Typesetter& ts, std::string_view text, float size);
// Thread-local typesetters created so far by text_width, in the whole process.
std::uint64_t measure_typesetters_created();

namespace medir {

struct Medida {
  float ancho = 0.0f;           // widest line without trailing white space
  float ancho_completo = 0.0f;  // with it
  float alto = 0.0f;            // sum of the line heights
  friend bool operator==(const Medida&, const Medida&) = default;
};

Medida medir_peticion(Typesetter& ts, std::string_view text, const fendrix_wire_escena::texto::TextoWire& request,
                      std::optional<float> max_width);

}  // namespace medir

}  // namespace fendrix_text
