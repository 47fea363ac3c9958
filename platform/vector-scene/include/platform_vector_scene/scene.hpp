#pragma once
// A recorded display list: what painting writes and renderers replay.
//
//   Scene::reset()                                   back to the empty scene
//   push_layer(blend, alpha, xf, clip[, rule])       a group clipped to a shape, blended on pop
//   push_luminance_mask_layer(alpha, xf, clip)       a group whose luminance masks what is under it
//   pop_layer()                                      closes the last layer; nothing when none is open
//   fill(rule, xf, brush, brush_xf, shape)           brush_xf maps brush space into shape space
//   stroke(style, xf, brush, brush_xf, shape)
//   draw_blurred_rounded_rect(xf, rect, colour, radius, std_dev)
//   draw_image(image brush, xf)                      the image's rectangle (0, 0)–(w, h)
//   draw_glyphs(font).font_size(…)….draw(style, glyphs)   one glyph run
//   append(fragment, xf)                             the fragment's commands under xf
//   encoding()                                       the read-only streams (encoding.hpp)
//
// Shapes are flattened into the encoding at tolerance 0.1 (curves stay
// curves; arcs become cubics within 0.1). An empty fill or stroke records
// nothing; an empty clip shape is recorded and hides everything.

#include <cstdint>
#include <optional>
#include <span>

#include "platform_geometry/affine.hpp"
#include "platform_geometry/bez_path.hpp"
#include "platform_geometry/shapes.hpp"
#include "platform_geometry/stroke.hpp"
#include "platform_vector_scene/encoding.hpp"
#include "platform_vector_scene/paint.hpp"

namespace platform_vector_scene {

// Borrowed outline of any shape for one call.
class ShapeRef {
 public:
  template <platform_geometry::Shape S>
  ShapeRef(const S& s)  // NOLINT: implicit on purpose, so every shape passes as one
      : obj_(&s), emit_([](const void* o, double tol, platform_geometry::PathSink& sink) {
          static_cast<const S*>(o)->outline(tol, sink);
        }) {}
  ShapeRef(const platform_geometry::Rect& r);     // NOLINT
  ShapeRef(const platform_geometry::BezPath& p);  // NOLINT
  void outline(double tolerance, platform_geometry::PathSink& sink) const { emit_(obj_, tolerance, sink); }

 private:
  const void* obj_;
  void (*emit_)(const void*, double, platform_geometry::PathSink&);
};

class Scene;

// Collects the settings of one glyph run; `draw` records it. Defaults: size
// 16, identity transforms, no glyph transform, black, no hinting, no
// variation coordinates.
class GlyphRunBuilder {
 public:
  GlyphRunBuilder& font_size(float size);
  GlyphRunBuilder& transform(const platform_geometry::Affine& xf);
  GlyphRunBuilder& glyph_transform(std::optional<platform_geometry::Affine> xf);
  GlyphRunBuilder& brush(const Brush& b);
  GlyphRunBuilder& brush_transform(std::optional<platform_geometry::Affine> xf);
  GlyphRunBuilder& brush_alpha(float alpha);
  GlyphRunBuilder& hint(bool on);
  GlyphRunBuilder& normalized_coords(std::span<const std::int16_t> coords);
  void draw(const GlyphStyle& style, std::span<const Glyph> glyphs);

 private:
  friend class Scene;
  GlyphRunBuilder(Scene& scene, const FontData& font);
  Scene& scene_;
  GlyphRun run_;
  Brush brush_ = Color{0.0f, 0.0f, 0.0f, 1.0f};
  std::optional<platform_geometry::Affine> brush_xf_;
  std::span<const std::int16_t> coords_;
};

class Scene {
 public:
  void reset();

  void push_layer(BlendMode blend, float alpha, const platform_geometry::Affine& xf, ShapeRef clip,
                  Fill clip_rule = Fill::NonZero);
  void push_luminance_mask_layer(float alpha, const platform_geometry::Affine& xf, ShapeRef clip);
  void pop_layer();

  void fill(Fill rule, const platform_geometry::Affine& xf, const Brush& brush,
            const std::optional<platform_geometry::Affine>& brush_xf, ShapeRef shape);
  void stroke(const platform_geometry::Stroke& style, const platform_geometry::Affine& xf, const Brush& brush,
              const std::optional<platform_geometry::Affine>& brush_xf, ShapeRef shape);
  void draw_blurred_rounded_rect(const platform_geometry::Affine& xf, const platform_geometry::Rect& rect,
                                 Color color, double radius, double std_dev);
  void draw_image(const ImageBrush& image, const platform_geometry::Affine& xf);
  GlyphRunBuilder draw_glyphs(const FontData& font);

  void append(const Scene& fragment, const std::optional<platform_geometry::Affine>& xf = std::nullopt);

  const Encoding& encoding() const { return enc_; }

 private:
  friend class GlyphRunBuilder;
  // Records the path of one draw object with its transform and style;
  // false when it has no segment and `keep_empty` is off (nothing recorded).
  bool encode_path(const platform_geometry::Affine& xf, Style style, ShapeRef shape, bool keep_empty);
  void encode_brush(const Brush& brush, const std::optional<platform_geometry::Affine>& brush_xf);
  void begin_clip(BlendMode blend, float alpha, std::uint32_t kind, Fill rule, const platform_geometry::Affine& xf,
                  ShapeRef clip);

  Encoding enc_;
};

}  // namespace platform_vector_scene
