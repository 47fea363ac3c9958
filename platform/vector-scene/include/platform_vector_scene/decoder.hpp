#pragma once
// Reads an encoding back as commands in paint order: the one way renderers
// and tests look into a scene.
//
//   decode(encoding)              every command, as a list
//   for_each_command(enc, fn)     the same, one at a time (fn may keep nothing it is given by reference)
//
// A command's transform and path are what was recorded (f32 values widened to
// f64). Images drawn with draw_image come back as a Fill of their rectangle
// with the image brush; layers as PushLayer / PushLuminanceMask … PopLayer.

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform_geometry/affine.hpp"
#include "platform_geometry/bez_path.hpp"
#include "platform_geometry/stroke.hpp"
#include "platform_vector_scene/encoding.hpp"
#include "platform_vector_scene/paint.hpp"

namespace platform_vector_scene {

enum class CommandKind : std::uint8_t {
  Fill,
  Stroke,
  PushLayer,
  PushLuminanceMask,
  PopLayer,
  BlurredRoundedRect,
  GlyphRun,
};

struct Command {
  CommandKind kind = CommandKind::Fill;
  platform_geometry::Affine transform;                    // of the path (identity for PopLayer, GlyphRun)
  platform_geometry::BezPath path;                        // fill, stroke and clip outline; the blurred rectangle
  std::optional<Brush> brush;                             // fills, strokes, glyph runs
  std::optional<platform_geometry::Affine> brush_transform;
  Fill fill_rule = Fill::NonZero;                         // fills and clips
  std::optional<platform_geometry::Stroke> stroke;        // strokes
  BlendMode blend;                                        // layers
  float alpha = 1.0f;                                     // layers
  // Blurred rounded rectangle.
  Color color;
  platform_geometry::Rect rect;
  float radius = 0.0f, std_dev = 0.0f;
  // Glyph run: the record and its glyphs and coordinates, pointing into the encoding.
  const GlyphRun* glyph_run = nullptr;
  std::span<const Glyph> glyphs;
  std::span<const std::int16_t> normalized_coords;
};

void for_each_command(const Encoding& enc, const std::function<void(const Command&)>& fn);
std::vector<Command> decode(const Encoding& enc);

}  // namespace platform_vector_scene
