#include "platform_vector_raster/rasterizer.hpp"

#include <cairo-ft.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <variant>
#include <vector>

#include <mutex>

#include "detail/fonts.hpp"
#include "detail/pixels.hpp"
#include "detail/pool.hpp"
#include "detail/region.hpp"
#include "platform_base/overloaded.hpp"
#include "platform_vector_scene/decoder.hpp"

namespace platform_vector_raster {

namespace vs = platform_vector_scene;
namespace geo = platform_geometry;

namespace {

// Process-wide, since Cairo's font map and its held-over scaled fonts are:
// every rasteriser's bands draw their text under it.
std::mutex& mutex_de_fuentes_cairo() {
  static std::mutex m;
  return m;
}

// Cairo's image surfaces are limited to 32767 pixels a side.
constexpr std::uint32_t kMaxSide = 32767;

void set_matrix(cairo_t* cr, const geo::Affine& m) {
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.e, m.f);
  cairo_set_matrix(cr, &cm);
}

// Quadratic segments are raised to cubics: Cairo draws only cubics.
void append_path(cairo_t* cr, const geo::BezPath& path) {
  cairo_new_path(cr);
  geo::Point last{0, 0}, start{0, 0};
  for (const geo::PathEl& el : path.elements()) {
    switch (el.kind) {
      case geo::PathElKind::MoveTo:
        cairo_move_to(cr, el.p[0].x, el.p[0].y);
        last = start = el.p[0];
        break;
      case geo::PathElKind::LineTo:
        cairo_line_to(cr, el.p[0].x, el.p[0].y);
        last = el.p[0];
        break;
      case geo::PathElKind::QuadTo: {
        const geo::Point c1{last.x + 2.0 / 3.0 * (el.p[0].x - last.x), last.y + 2.0 / 3.0 * (el.p[0].y - last.y)};
        const geo::Point c2{el.p[1].x + 2.0 / 3.0 * (el.p[0].x - el.p[1].x),
                            el.p[1].y + 2.0 / 3.0 * (el.p[0].y - el.p[1].y)};
        cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, el.p[1].x, el.p[1].y);
        last = el.p[1];
        break;
      }
      case geo::PathElKind::CurveTo:
        cairo_curve_to(cr, el.p[0].x, el.p[0].y, el.p[1].x, el.p[1].y, el.p[2].x, el.p[2].y);
        last = el.p[2];
        break;
      case geo::PathElKind::ClosePath:
        cairo_close_path(cr);
        last = start;
        break;
    }
  }
}

cairo_fill_rule_t fill_rule(vs::Fill f) {
  return f == vs::Fill::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

cairo_extend_t extend(vs::Extend e) {
  switch (e) {
    case vs::Extend::Pad:
      return CAIRO_EXTEND_PAD;
    case vs::Extend::Repeat:
      return CAIRO_EXTEND_REPEAT;
    case vs::Extend::Reflect:
      return CAIRO_EXTEND_REFLECT;
  }
  return CAIRO_EXTEND_PAD;
}

// A layer's blend as one Cairo operator. Cairo has no combined mix and
// compose operator; a layer with a mix other than normal composes
// source-over, which is all that painting asks of such layers.
cairo_operator_t blend_operator(vs::BlendMode b) {
  switch (b.mix) {
    case vs::Mix::Normal:
      break;
    case vs::Mix::Multiply:
      return CAIRO_OPERATOR_MULTIPLY;
    case vs::Mix::Screen:
      return CAIRO_OPERATOR_SCREEN;
    case vs::Mix::Overlay:
      return CAIRO_OPERATOR_OVERLAY;
    case vs::Mix::Darken:
      return CAIRO_OPERATOR_DARKEN;
    case vs::Mix::Lighten:
      return CAIRO_OPERATOR_LIGHTEN;
    case vs::Mix::ColorDodge:
      return CAIRO_OPERATOR_COLOR_DODGE;
    case vs::Mix::ColorBurn:
      return CAIRO_OPERATOR_COLOR_BURN;
    case vs::Mix::HardLight:
      return CAIRO_OPERATOR_HARD_LIGHT;
    case vs::Mix::SoftLight:
      return CAIRO_OPERATOR_SOFT_LIGHT;
    case vs::Mix::Difference:
      return CAIRO_OPERATOR_DIFFERENCE;
    case vs::Mix::Exclusion:
      return CAIRO_OPERATOR_EXCLUSION;
    case vs::Mix::Hue:
      return CAIRO_OPERATOR_HSL_HUE;
    case vs::Mix::Saturation:
      return CAIRO_OPERATOR_HSL_SATURATION;
    case vs::Mix::Color:
      return CAIRO_OPERATOR_HSL_COLOR;
    case vs::Mix::Luminosity:
      return CAIRO_OPERATOR_HSL_LUMINOSITY;
  }
  switch (b.compose) {
    case vs::Compose::Clear:
      return CAIRO_OPERATOR_CLEAR;
    case vs::Compose::Copy:
      return CAIRO_OPERATOR_SOURCE;
    case vs::Compose::Dest:
      return CAIRO_OPERATOR_DEST;
    case vs::Compose::SrcOver:
      return CAIRO_OPERATOR_OVER;
    case vs::Compose::DestOver:
      return CAIRO_OPERATOR_DEST_OVER;
    case vs::Compose::SrcIn:
      return CAIRO_OPERATOR_IN;
    case vs::Compose::DestIn:
      return CAIRO_OPERATOR_DEST_IN;
    case vs::Compose::SrcOut:
      return CAIRO_OPERATOR_OUT;
    case vs::Compose::DestOut:
      return CAIRO_OPERATOR_DEST_OUT;
    case vs::Compose::SrcAtop:
      return CAIRO_OPERATOR_ATOP;
    case vs::Compose::DestAtop:
      return CAIRO_OPERATOR_DEST_ATOP;
    case vs::Compose::Xor:
      return CAIRO_OPERATOR_XOR;
    case vs::Compose::Plus:
    case vs::Compose::PlusLighter:
      return CAIRO_OPERATOR_ADD;
  }
  return CAIRO_OPERATOR_OVER;
}

// Operators that change the backdrop where the source is transparent.
bool unbounded(cairo_operator_t op) {
  return op == CAIRO_OPERATOR_CLEAR || op == CAIRO_OPERATOR_SOURCE || op == CAIRO_OPERATOR_IN ||
         op == CAIRO_OPERATOR_OUT || op == CAIRO_OPERATOR_DEST_IN || op == CAIRO_OPERATOR_DEST_ATOP;
}

struct LayerEntry {
  bool luminance;
  vs::BlendMode blend;
  float alpha;
};

}  // namespace

struct Rasterizer::State {
  detail::FontCache fonts;
  detail::ImageCache images;
  std::mutex caches;  // the two caches above, while workers replay
  std::vector<std::vector<std::uint8_t>> argb;  // each piece's Cairo storage, reused
};

std::string display(const RasterError& e) { return "vector-raster: " + e.text; }

Rasterizer::Rasterizer() : state_(std::make_unique<State>()) {}
Rasterizer::~Rasterizer() = default;
Rasterizer::Rasterizer(Rasterizer&&) noexcept = default;
Rasterizer& Rasterizer::operator=(Rasterizer&&) noexcept = default;

void Rasterizer::mark_image_dirty(std::uint64_t image_id) { state_->images.forget(image_id); }

namespace {

struct Replay {
  cairo_t* cr;
  detail::FontCache& fonts;
  detail::ImageCache& images;
  std::mutex& caches;
  std::uint32_t width, height;
  std::vector<LayerEntry> layers;

  // Sets the source for a brush in the current user space; returns the
  // brush's own alpha where it must be applied by painting (image brushes).
  float set_brush(const vs::Brush& brush, const std::optional<geo::Affine>& brush_xf, float alpha_mul) {
    float paint_alpha = 1.0f;
    std::visit(
        platform_base::Overloaded{
            [&](const vs::Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha_mul); },
            [&](const vs::Gradient& g) {
              cairo_pattern_t* p =
                  g.kind == vs::GradientKind::Linear
                      ? cairo_pattern_create_linear(g.p0.x, g.p0.y, g.p1.x, g.p1.y)
                      : cairo_pattern_create_radial(g.p0.x, g.p0.y, g.r0, g.p1.x, g.p1.y, g.r1);
              for (const vs::ColorStop& s : g.stops) {
                cairo_pattern_add_color_stop_rgba(p, s.offset, s.color.r, s.color.g, s.color.b,
                                                  s.color.a * alpha_mul);
              }
              cairo_pattern_set_extend(p, extend(g.extend));
              set_pattern(p, brush_xf);
            },
            [&](const vs::ImageBrush& ib) {
              cairo_surface_t* s = nullptr;
              {
                std::lock_guard lock(caches);
                s = images.surface(ib.image);
              }
              cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
              // Cairo extends both axes alike; the x setting decides.
              cairo_pattern_set_extend(p, extend(ib.x_extend));
              cairo_pattern_set_filter(p, ib.quality == vs::ImageQuality::Low      ? CAIRO_FILTER_NEAREST
                                          : ib.quality == vs::ImageQuality::Medium ? CAIRO_FILTER_BILINEAR
                                                                                   : CAIRO_FILTER_GOOD);
              set_pattern(p, brush_xf);
              paint_alpha = ib.alpha * alpha_mul;
            },
        },
        brush);
    return paint_alpha;
  }

  // The pattern maps user space to pattern space: the inverse of the brush
  // transform, which takes brush space into the shape's space.
  void set_pattern(cairo_pattern_t* p, const std::optional<geo::Affine>& brush_xf) {
    if (brush_xf) {
      if (auto inv = brush_xf->inverse()) {
        cairo_matrix_t m;
        cairo_matrix_init(&m, inv->a, inv->b, inv->c, inv->d, inv->e, inv->f);
        cairo_pattern_set_matrix(p, &m);
      }
    }
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
  }

  void fill(const vs::Command& c) {
    cairo_save(cr);
    set_matrix(cr, c.transform);
    append_path(cr, c.path);
    cairo_set_fill_rule(cr, fill_rule(c.fill_rule));
    const float a = set_brush(*c.brush, c.brush_transform, 1.0f);
    if (a < 1.0f) {
      cairo_clip(cr);
      cairo_paint_with_alpha(cr, a);
    } else {
      cairo_fill(cr);
    }
    cairo_restore(cr);
  }

  // Draws with the current source; below full alpha through a group painted
  // at that alpha (an image brush's alpha, a glyph run's brush alpha).
  template <class Draw>
  void with_alpha(float a, Draw draw) {
    if (!(a < 1.0f)) {
      draw();
      return;
    }
    cairo_pattern_t* source = cairo_get_source(cr);
    cairo_pattern_reference(source);
    cairo_push_group(cr);
    cairo_set_source(cr, source);
    cairo_pattern_destroy(source);
    draw();
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, a);
  }

  void apply_stroke_style(const geo::Stroke& s) {
    cairo_set_line_width(cr, s.width);
    cairo_set_line_join(cr, s.join == geo::Join::Miter   ? CAIRO_LINE_JOIN_MITER
                            : s.join == geo::Join::Round ? CAIRO_LINE_JOIN_ROUND
                                                         : CAIRO_LINE_JOIN_BEVEL);
    // Cairo has one cap for both ends; the start cap decides.
    cairo_set_line_cap(cr, s.start_cap == geo::Cap::Round    ? CAIRO_LINE_CAP_ROUND
                           : s.start_cap == geo::Cap::Square ? CAIRO_LINE_CAP_SQUARE
                                                             : CAIRO_LINE_CAP_BUTT);
    cairo_set_miter_limit(cr, s.miter_limit);
    if (!s.dash_pattern.empty()) {
      cairo_set_dash(cr, s.dash_pattern.data(), static_cast<int>(s.dash_pattern.size()), s.dash_offset);
    }
  }

  void stroke(const vs::Command& c) {
    cairo_save(cr);
    set_matrix(cr, c.transform);
    append_path(cr, c.path);
    apply_stroke_style(*c.stroke);
    const float a = set_brush(*c.brush, c.brush_transform, 1.0f);
    with_alpha(a, [&] { cairo_stroke(cr); });
    cairo_restore(cr);
  }

  void push_layer(const vs::Command& c) {
    cairo_save(cr);
    set_matrix(cr, c.transform);
    append_path(cr, c.path);
    cairo_set_fill_rule(cr, fill_rule(c.fill_rule));
    cairo_clip(cr);
    cairo_identity_matrix(cr);
    // The group takes the clip's extents; inside it the clip is lifted, so
    // that its anti-aliased edge applies once, when the group is composited
    // (pop_group restores it), not a second time to what is drawn inside.
    cairo_push_group(cr);
    cairo_reset_clip(cr);
    layers.push_back({c.kind == vs::CommandKind::PushLuminanceMask, c.blend, c.alpha});
  }

  void pop_layer() {
    if (layers.empty()) return;
    const LayerEntry l = layers.back();
    layers.pop_back();
    const cairo_operator_t op = l.luminance ? CAIRO_OPERATOR_DEST_IN : blend_operator(l.blend);
    if (!l.luminance && !unbounded(op)) {
      // Outside the clip these leave the backdrop as it is: composite under
      // the clip.
      cairo_pop_group_to_source(cr);
      cairo_set_operator(cr, op);
      cairo_paint_with_alpha(cr, l.alpha);
      cairo_restore(cr);
      return;
    }
    // The layer, times its clip's coverage and its alpha, composes with the
    // whole backdrop: where the clip has no coverage the layer counts as
    // transparent, so destination-in, source-in and the like clear the
    // backdrop there too (a mask clipped to nothing hides everything).
    cairo_pattern_t* group = cairo_pop_group(cr);
    cairo_push_group(cr);
    cairo_set_source(cr, group);
    cairo_paint_with_alpha(cr, l.luminance ? 1.0 : l.alpha);
    cairo_pattern_t* clipped = cairo_pop_group(cr);
    cairo_pattern_destroy(group);
    cairo_reset_clip(cr);
    if (!l.luminance) {
      cairo_set_source(cr, clipped);
      cairo_set_operator(cr, op);
      cairo_paint(cr);
    } else {
      // Cairo masks by alpha only: the layer's luminance becomes the alpha
      // that keeps the backdrop where the mask is bright (destination-in).
      cairo_surface_t* src = nullptr;
      if (cairo_pattern_get_surface(clipped, &src) != CAIRO_STATUS_SUCCESS) src = nullptr;
      cairo_surface_t* mask = detail::luminance_to_alpha(src, l.alpha);
      cairo_pattern_t* mp = cairo_pattern_create_for_surface(mask);
      cairo_matrix_t m;
      cairo_pattern_get_matrix(clipped, &m);
      cairo_pattern_set_matrix(mp, &m);
      cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
      cairo_set_source_rgba(cr, 0, 0, 0, 1);
      cairo_mask(cr, mp);
      cairo_pattern_destroy(mp);
      cairo_surface_destroy(mask);
    }
    cairo_pattern_destroy(clipped);
    cairo_restore(cr);
  }

  void blurred_rounded_rect(const vs::Command& c) {
    detail::draw_blurred_rounded_rect(cr, c.transform, c.rect, c.radius, c.std_dev, width, height,
                                      c.color);
  }

  void glyph_run(const vs::Command& c) {
    const vs::GlyphRun& run = *c.glyph_run;
    cairo_font_face_t* face = nullptr;
    {
      std::lock_guard lock(caches);
      face = fonts.face(run.font, c.normalized_coords, run.hint);
    }
    if (!face) return;  // not a font FreeType can read: nothing to draw
    // Cairo 1.16's scaled fonts are not safe to share between threads: a
    // band dropping a scaled font that another band has frozen for drawing
    // aborts in cairo_scaled_font_destroy (seen at scale 2, where more font
    // sizes churn the font map). Every use of a scaled font, from setting the
    // face to the restore that lets it go, is held to one thread at a time.
    std::lock_guard texto(mutex_de_fuentes_cairo());
    cairo_save(cr);
    // The run's transform, with the plan's root before it.
    set_matrix(cr, c.transform);
    cairo_set_font_face(cr, face);
    geo::Affine fm = geo::Affine::scale(run.font_size);
    if (run.glyph_transform) fm = run.glyph_transform->to_affine() * fm;
    cairo_matrix_t m;
    cairo_matrix_init(&m, fm.a, fm.b, fm.c, fm.d, fm.e, fm.f);
    cairo_set_font_matrix(cr, &m);
    cairo_font_options_t* opts = cairo_font_options_create();
    cairo_font_options_set_hint_style(opts, run.hint ? CAIRO_HINT_STYLE_DEFAULT : CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opts, run.hint ? CAIRO_HINT_METRICS_ON : CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, opts);
    cairo_font_options_destroy(opts);
    std::optional<geo::Affine> bx;
    if (run.brush_transform) bx = run.brush_transform->to_affine();
    const float a = set_brush(*c.brush, bx, run.brush_alpha);
    std::vector<cairo_glyph_t> glyphs;
    glyphs.reserve(c.glyphs.size());
    for (const vs::Glyph& g : c.glyphs) glyphs.push_back({g.id, g.x, g.y});
    const bool stroked = std::holds_alternative<geo::Stroke>(run.style);
    with_alpha(a, [&] {
      if (stroked) {
        cairo_glyph_path(cr, glyphs.data(), static_cast<int>(glyphs.size()));
        apply_stroke_style(std::get<geo::Stroke>(run.style));
        cairo_stroke(cr);
      } else {
        cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
      }
    });
    cairo_restore(cr);
  }

  void command(const vs::Command& c) {
    switch (c.kind) {
      case vs::CommandKind::Fill:
        if (c.brush) fill(c);
        break;
      case vs::CommandKind::Stroke:
        if (c.brush && c.stroke) stroke(c);
        break;
      case vs::CommandKind::PushLayer:
      case vs::CommandKind::PushLuminanceMask:
        push_layer(c);
        break;
      case vs::CommandKind::PopLayer:
        pop_layer();
        break;
      case vs::CommandKind::BlurredRoundedRect:
        blurred_rounded_rect(c);
        break;
      case vs::CommandKind::GlyphRun:
        if (c.glyph_run && c.brush) glyph_run(c);
        break;
    }
  }
};

}  // namespace

namespace {

std::string size_text(std::uint32_t w, std::uint32_t h) { return std::to_string(w) + "×" + std::to_string(h); }

std::expected<void, RasterError> check_target(const Pixmap& target) {
  if (target.width == 0 || target.height == 0) {
    return std::unexpected(RasterError{"a pixmap of " + size_text(target.width, target.height) +
                                       " pixels has nothing to draw into"});
  }
  if (target.width > kMaxSide || target.height > kMaxSide) {
    return std::unexpected(RasterError{"a pixmap of " + size_text(target.width, target.height) +
                                       " pixels is beyond the 32767-pixel side of the raster surface"});
  }
  if (target.pixels.size() != std::size_t{target.width} * target.height * 4) {
    return std::unexpected(RasterError{"the pixmap holds " + std::to_string(target.pixels.size()) +
                                       " bytes, not 4 per pixel"});
  }
  return {};
}

}  // namespace

std::expected<void, RasterError> Rasterizer::render(const vs::Scene& scene, Pixmap& target, vs::Color base) {
  if (auto ok = check_target(target); !ok) return ok;
  const Plan p = plan(scene, target.width, target.height);
  const TileGrid grid{target.width, target.height};
  std::vector<std::uint32_t> all(grid.rows());
  for (std::uint32_t r = 0; r < grid.rows(); ++r) all[r] = r;
  return render_bands(p, grid, target, base, all);
}

std::expected<void, RasterError> Rasterizer::render_bands(const Plan& p, const TileGrid& grid, Pixmap& target,
                                                          vs::Color base, std::span<const std::uint32_t> rows) {
  if (auto ok = check_target(target); !ok) return ok;
  if (p.width != target.width || p.height != target.height || grid.width != p.width || grid.height != p.height) {
    return std::unexpected(RasterError{"a plan for " + size_text(p.width, p.height) + " pixels drawn into a pixmap of " +
                                       size_text(target.width, target.height)});
  }
  detail::Pool& pool = detail::Pool::shared();
  std::vector<PixelBox> work;
  for (std::uint32_t r : rows)
    if (r < grid.rows()) work.push_back(grid.band(r));
  if (state_->argb.size() < work.size()) state_->argb.resize(work.size());
  std::vector<cairo_status_t> status(work.size(), CAIRO_STATUS_SUCCESS);
  std::vector<int> strides(work.size(), 0);
  pool.run(work.size(), [&](std::size_t k, std::size_t) {
    const PixelBox& box = work[k];
    const int w = static_cast<int>(box.width()), h = static_cast<int>(box.height());
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
    strides[k] = stride;
    // Every byte is written by the clear below: no need to zero the storage.
    std::vector<std::uint8_t>& argb = state_->argb[k];
    argb.resize(std::size_t(stride) * h);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(argb.data(), CAIRO_FORMAT_ARGB32, w, h, stride);
    // The band keeps the frame's coordinates; a band is always drawn whole
    // and alone, so that drawing it again gives the same bytes.
    cairo_surface_set_device_offset(surface, -double(box.x0), -double(box.y0));
    cairo_t* cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, base.r, base.g, base.b, base.a);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    Replay replay{cr, state_->fonts, state_->images, state_->caches, p.width, p.height, {}};
    for (std::size_t i = 0; i < p.commands.size(); ++i) {
      if (!p.reach[i].meets(box)) {
        i = p.closer[i];  // a layer that misses the piece goes with all it holds
        continue;
      }
      replay.command(p.commands[i]);
    }
    while (!replay.layers.empty()) replay.pop_layer();
    status[k] = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (status[k] == CAIRO_STATUS_SUCCESS) status[k] = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
  });
  for (cairo_status_t s : status) {
    if (s != CAIRO_STATUS_SUCCESS) return std::unexpected(RasterError{std::string("cairo: ") + cairo_status_to_string(s)});
  }
  pool.run(work.size(), [&](std::size_t k, std::size_t) {
    detail::argb32_to_rgba_at(state_->argb[k].data(), strides[k], work[k].x0, work[k].y0, work[k].width(),
                              work[k].height(), target);
  });
  return {};
}

}  // namespace platform_vector_raster
