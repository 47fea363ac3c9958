/*
 * Records drawing calls into the parallel streams of one Encoding: path tags and points,
 * transforms, styles, draw tags and their data words. Shapes go through encode_path first and
 * brushes through encode_brush second, and a fill or stroke without segments records neither.
 * Gradient and image draws leave a zero word in the draw data and a patch that holds its offset.
 * append joins two scenes by copying streams and shifting stored positions by the sizes before the
 * copy, so a new kind of stored index must be shifted there too.
 */
#include "platform_vector_scene/scene.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "detail/dash.hpp"

namespace platform_vector_scene {

namespace pg = platform_geometry;

namespace {

// Tolerance at which shapes become path elements, in their own units.
constexpr double kShapeTolerance = 0.1;

// Keeps the bit pattern rather than converting the number: 1.0f becomes 0x3f800000, not 1.
std::uint32_t word(float f) { return std::bit_cast<std::uint32_t>(f); }

// Writes one path's segments (invariant 2 of encoding.hpp) and counts them.
class PathWriter final : public pg::PathSink {
 public:
  explicit PathWriter(Encoding& e) : e_(e) {}
  // Moves and closes are written but not counted, so a path made only of them has zero segments
  // and encode_path treats it as empty.
  void element(const pg::PathEl& el) override {
    switch (el.kind) {
      case pg::PathElKind::MoveTo:
        tag(PathTag::Move);
        point(el.p[0]);
        open_ = true;
        return;
      case pg::PathElKind::ClosePath:
        // A close before any point has no subpath to end and is dropped. open_ stays set
        // afterwards, so a segment right after a close gets no Move of its own.
        if (open_) tag(PathTag::Close);
        return;
      default: break;
    }
    if (!open_) {
      // A segment with no current point starts at the origin.
      tag(PathTag::Move);
      point({0.0, 0.0});
      open_ = true;
    }
    tag(el.kind == pg::PathElKind::LineTo ? PathTag::Line
        : el.kind == pg::PathElKind::QuadTo ? PathTag::Quad
                                             : PathTag::Cubic);
    // Only the end and control points are written; the start is the point before them in the
    // stream.
    for (int i = 0; i < el.point_count(); ++i) point(el.p[i]);
    ++segments_;
  }
  std::uint32_t segments() const { return segments_; }

 private:
  void tag(std::uint8_t t) { e_.path_tags.push_back(t); }
  void point(pg::Point p) {
    e_.path_data.push_back(word(static_cast<float>(p.x)));
    e_.path_data.push_back(word(static_cast<float>(p.y)));
  }
  Encoding& e_;
  std::uint32_t segments_ = 0;
  bool open_ = false;
};

// Writes seven words in either case. An absent transform is a 0 flag and six zeros, so the words
// after it keep their offsets.
void push_transform_words(std::vector<std::uint32_t>& out, const std::optional<pg::Affine>& xf) {
  out.push_back(xf ? 1u : 0u);
  const Transform t = xf ? Transform::from_affine(*xf) : Transform{{0, 0, 0, 0}, {0, 0}};
  for (float f : t.matrix) out.push_back(word(f));
  for (float f : t.translation) out.push_back(word(f));
}

// Largest stretch of the transform, so dashes of curves stay smooth on screen.
double max_scale(const pg::Affine& m) {
  // Takes the longer image of the two unit axes: scaling by 3 and 2 gives sqrt(max(9, 4)) = 3.
  const double s = std::sqrt(std::max(m.a * m.a + m.b * m.b, m.c * m.c + m.d * m.d));
  // The result is used as a divisor, so a collapsed or non-finite transform counts as scale 1.
  return std::isfinite(s) && s > 1e-9 ? s : 1.0;
}

}  // namespace

// Keeps only a pointer to the rectangle, which must live until outline has run. The lambda
// captures nothing and restores the type that the void pointer lost. The tolerance goes unused,
// since a rectangle has no curves.
ShapeRef::ShapeRef(const pg::Rect& r)
    : obj_(&r), emit_([](const void* o, double, pg::PathSink& sink) { pg::rect_outline(*static_cast<const pg::Rect*>(o), sink); }) {}

// Replays the stored elements as they are, curves included, so no tolerance is needed. The path is
// borrowed, not copied.
ShapeRef::ShapeRef(const pg::BezPath& p)
    : obj_(&p), emit_([](const void* o, double, pg::PathSink& sink) {
        for (const pg::PathEl& el : static_cast<const pg::BezPath*>(o)->elements()) sink.element(el);
      }) {}

void Scene::reset() {
  // Clearing keeps the capacity, so a steady frame records without allocating.
  enc_.path_tags.clear();
  enc_.path_data.clear();
  enc_.draw_tags.clear();
  enc_.draw_data.clear();
  enc_.transforms.clear();
  enc_.styles.clear();
  enc_.resources.patches.clear();
  enc_.resources.color_stops.clear();
  enc_.resources.glyphs.clear();
  enc_.resources.glyph_runs.clear();
  enc_.resources.normalized_coords.clear();
  // The open-clip count has to go with the streams, or a later pop_layer would close a layer that
  // no longer exists.
  enc_.n_paths = enc_.n_path_segments = enc_.n_clips = enc_.n_open_clips = enc_.flags = 0;
}

// Writes one path with its transform and style, and returns whether it was recorded. Callers add a
// draw object only on true, which keeps paths and draws in step. With keep_empty the result is
// always true.
bool Scene::encode_path(const pg::Affine& xf, Style style, ShapeRef shape, bool keep_empty) {
  // The outline goes straight into the streams before its segment count is known, so the old sizes
  // are kept for undoing it.
  const std::size_t tags0 = enc_.path_tags.size(), data0 = enc_.path_data.size();
  PathWriter w(enc_);
  shape.outline(kShapeTolerance, w);
  if (w.segments() == 0) {
    // Stray moves and closes are cut off here, even when an empty path is kept.
    enc_.path_tags.resize(tags0);
    enc_.path_data.resize(data0);
    if (!keep_empty) return false;
  }
  // A kept empty path still gets its end mark, transform and style, because the clip that follows
  // counts on having them.
  enc_.path_tags.push_back(PathTag::PathEnd);
  enc_.transforms.push_back(Transform::from_affine(xf));
  enc_.styles.push_back(style);
  ++enc_.n_paths;
  enc_.n_path_segments += w.segments();
  return true;
}

// Writes one draw tag and its data words. The order and number of words are a fixed layout, with
// the count given by draw_data_words.
void Scene::encode_brush(const Brush& brush, const std::optional<pg::Affine>& brush_xf) {
  auto& dd = enc_.draw_data;
  if (const auto* g = std::get_if<Gradient>(&brush)) {
    // Without two stops there is nothing to interpolate: no stop paints
    // nothing, one stop paints its colour.
    if (g->stops.size() < 2) {
      // The brush transform is dropped, as a single colour looks the same under it.
      encode_brush(g->stops.empty() ? Color{0, 0, 0, 0} : g->stops.front().color, std::nullopt);
      return;
    }
    // Taken before anything is pushed, so the patch points at the zero word written below.
    const auto offset = static_cast<std::uint32_t>(dd.size());
    const auto begin = static_cast<std::uint32_t>(enc_.resources.color_stops.size());
    enc_.resources.color_stops.insert(enc_.resources.color_stops.end(), g->stops.begin(), g->stops.end());
    // The stop range is half-open: with 3 stops already stored, a gradient of 2 gets 3 to 5.
    enc_.resources.patches.push_back(
        RampPatch{offset, begin, static_cast<std::uint32_t>(enc_.resources.color_stops.size()), g->extend});
    const bool radial = g->kind == GradientKind::Radial;
    enc_.draw_tags.push_back(static_cast<std::uint32_t>(radial ? DrawTag::RadialGradient : DrawTag::LinearGradient));
    dd.push_back(0);
    push_transform_words(dd, brush_xf);
    // One byte per field: extend lowest, then interpolation, then hue.
    dd.push_back(static_cast<std::uint32_t>(g->extend) | static_cast<std::uint32_t>(g->interpolation) << 8 |
                 static_cast<std::uint32_t>(g->hue) << 16);
    dd.push_back(word(static_cast<float>(g->p0.x)));
    dd.push_back(word(static_cast<float>(g->p0.y)));
    // Each radius follows its own centre, so a radial gradient has 15 words where a linear one has
    // 13.
    if (radial) dd.push_back(word(g->r0));
    dd.push_back(word(static_cast<float>(g->p1.x)));
    dd.push_back(word(static_cast<float>(g->p1.y)));
    if (radial) dd.push_back(word(g->r1));
    return;
  }
  if (const auto* im = std::get_if<ImageBrush>(&brush)) {
    const auto offset = static_cast<std::uint32_t>(dd.size());
    // The patch carries the image itself, so the pixels can be found later without the brush.
    enc_.resources.patches.push_back(ImagePatch{offset, im->image});
    enc_.draw_tags.push_back(static_cast<std::uint32_t>(DrawTag::Image));
    dd.push_back(0);
    push_transform_words(dd, brush_xf);
    dd.push_back(static_cast<std::uint32_t>(im->x_extend) | static_cast<std::uint32_t>(im->y_extend) << 8 |
                 static_cast<std::uint32_t>(im->quality) << 16);
    dd.push_back(word(im->alpha));
    dd.push_back(im->image.width);
    dd.push_back(im->image.height);
    enc_.flags |= EncodingFlag::Image;
    return;
  }
  // A Brush alternative not handled above would make std::get throw, so a new kind needs its own
  // branch before this line.
  const Color& c = std::get<Color>(brush);
  enc_.draw_tags.push_back(static_cast<std::uint32_t>(DrawTag::Color));
  dd.push_back(word(c.r));
  dd.push_back(word(c.g));
  dd.push_back(word(c.b));
  dd.push_back(word(c.a));
}

void Scene::begin_clip(BlendMode blend, float alpha, std::uint32_t kind, Fill rule, const pg::Affine& xf,
                       ShapeRef clip) {
  // An empty clip is kept, because its layer must still open and later close; the result is always
  // true and can be ignored.
  encode_path(xf, fill_style(rule), clip, true);
  enc_.draw_tags.push_back(static_cast<std::uint32_t>(DrawTag::BeginClip));
  enc_.draw_data.push_back(static_cast<std::uint32_t>(blend.mix) << 8 | static_cast<std::uint32_t>(blend.compose));
  enc_.draw_data.push_back(word(alpha));
  enc_.draw_data.push_back(kind);
  // n_clips counts begins and ends alike, while n_open_clips is the current depth.
  ++enc_.n_clips;
  ++enc_.n_open_clips;
}

void Scene::push_layer(BlendMode blend, float alpha, const pg::Affine& xf, ShapeRef clip, Fill clip_rule) {
  begin_clip(blend, alpha, 0, clip_rule, xf, clip);
}

// Differs from push_layer in the kind word, 1 instead of 0, and in the flag. pop_layer closes both
// sorts.
void Scene::push_luminance_mask_layer(float alpha, const pg::Affine& xf, ShapeRef clip) {
  begin_clip(BlendMode{}, alpha, 1, Fill::NonZero, xf, clip);
  enc_.flags |= EncodingFlag::LuminanceMask;
}

void Scene::pop_layer() {
  // A pop without an open layer is ignored, so no EndClip stands without its BeginClip.
  if (enc_.n_open_clips == 0) return;
  // An EndClip has no data words and adds no path, transform or style.
  enc_.draw_tags.push_back(static_cast<std::uint32_t>(DrawTag::EndClip));
  ++enc_.n_clips;
  --enc_.n_open_clips;
}

void Scene::fill(Fill rule, const pg::Affine& xf, const Brush& brush, const std::optional<pg::Affine>& brush_xf,
                 ShapeRef shape) {
  // The path comes first: a shape that leaves nothing must not leave a brush without a path.
  if (encode_path(xf, fill_style(rule), shape, false)) encode_brush(brush, brush_xf);
}

void Scene::stroke(const pg::Stroke& style, const pg::Affine& xf, const Brush& brush,
                   const std::optional<pg::Affine>& brush_xf, ShapeRef shape) {
  if (detail::dashes_apply(style)) {
    pg::BezPath outline;
    shape.outline(kShapeTolerance, outline);
    // Dashing happens in the shape's own units, so the tolerance is divided by the scale: at scale
    // 2 it is 0.025, which the transform brings back to 0.05.
    const pg::BezPath dashes = detail::dash_path(outline, style, 0.05 / max_scale(xf));
    // The dashes are borrowed from a local path, which works because encode_path copies them into
    // the streams before it returns.
    if (encode_path(xf, stroke_style(style), dashes, false)) encode_brush(brush, brush_xf);
    return;
  }
  if (encode_path(xf, stroke_style(style), shape, false)) encode_brush(brush, brush_xf);
}

void Scene::draw_blurred_rounded_rect(const pg::Affine& xf, const pg::Rect& rect, Color color, double radius,
                                      double std_dev) {
  const pg::Rect r = rect.abs();
  // The outline holds the rectangle's position; the data words below hold only its size, so both
  // must come from r.
  if (!encode_path(xf, fill_style(Fill::NonZero), r, false)) return;
  enc_.draw_tags.push_back(static_cast<std::uint32_t>(DrawTag::BlurredRoundedRect));
  // Eight words in this fixed order, matching draw_data_words.
  for (float f : {color.r, color.g, color.b, color.a, static_cast<float>(r.width()), static_cast<float>(r.height()),
                  static_cast<float>(radius), static_cast<float>(std_dev)})
    enc_.draw_data.push_back(word(f));
  enc_.flags |= EncodingFlag::BlurredRoundedRect;
}

void Scene::draw_image(const ImageBrush& image, const pg::Affine& xf) {
  // One image pixel covers one unit, so xf does all placing and scaling. The temporary rectangle
  // lives until the call ends, long enough for the borrowed reference.
  fill(Fill::NonZero, xf, image, std::nullopt, pg::Rect{0.0, 0.0, double(image.image.width), double(image.image.height)});
}

// Records nothing yet. The builder holds a reference to this scene, so the scene must outlive it;
// only draw writes.
GlyphRunBuilder Scene::draw_glyphs(const FontData& font) { return GlyphRunBuilder(*this, font); }

GlyphRunBuilder::GlyphRunBuilder(Scene& scene, const FontData& font) : scene_(scene) { run_.font = font; }
GlyphRunBuilder& GlyphRunBuilder::font_size(float size) {
  run_.font_size = size;
  return *this;
}
GlyphRunBuilder& GlyphRunBuilder::transform(const pg::Affine& xf) {
  run_.transform = Transform::from_affine(xf);
  return *this;
}
GlyphRunBuilder& GlyphRunBuilder::glyph_transform(std::optional<pg::Affine> xf) {
  run_.glyph_transform = xf ? std::optional(Transform::from_affine(*xf)) : std::nullopt;
  return *this;
}
GlyphRunBuilder& GlyphRunBuilder::brush(const Brush& b) {
  brush_ = b;
  return *this;
}
GlyphRunBuilder& GlyphRunBuilder::brush_transform(std::optional<pg::Affine> xf) {
  // Kept twice: in double precision for encode_brush, and as f32 in the run. Both must be set
  // together.
  brush_xf_ = xf;
  run_.brush_transform = xf ? std::optional(Transform::from_affine(*xf)) : std::nullopt;
  return *this;
}
GlyphRunBuilder& GlyphRunBuilder::brush_alpha(float alpha) {
  run_.brush_alpha = alpha;
  return *this;
}
GlyphRunBuilder& GlyphRunBuilder::hint(bool on) {
  run_.hint = on;
  return *this;
}
GlyphRunBuilder& GlyphRunBuilder::normalized_coords(std::span<const std::int16_t> coords) {
  // Only the view is stored. The caller's array must stay valid until draw copies it.
  coords_ = coords;
  return *this;
}

void GlyphRunBuilder::draw(const GlyphStyle& style, std::span<const Glyph> glyphs) {
  // An empty run records nothing, not even its brush.
  if (glyphs.empty()) return;
  Encoding& e = scene_.enc_;
  auto& res = e.resources;
  run_.style = style;
  run_.glyphs_begin = static_cast<std::uint32_t>(res.glyphs.size());
  res.glyphs.insert(res.glyphs.end(), glyphs.begin(), glyphs.end());
  run_.glyphs_end = static_cast<std::uint32_t>(res.glyphs.size());
  run_.normalized_coords_begin = static_cast<std::uint32_t>(res.normalized_coords.size());
  res.normalized_coords.insert(res.normalized_coords.end(), coords_.begin(), coords_.end());
  run_.normalized_coords_end = static_cast<std::uint32_t>(res.normalized_coords.size());
  // Taken before the tag is pushed, so the draw_tags offset is the position of this run's own
  // GlyphRun tag.
  run_.stream_offsets = StreamOffsets{static_cast<std::uint32_t>(e.path_tags.size()),
                                      static_cast<std::uint32_t>(e.path_data.size()),
                                      static_cast<std::uint32_t>(e.draw_tags.size()),
                                      static_cast<std::uint32_t>(e.draw_data.size()),
                                      static_cast<std::uint32_t>(e.transforms.size()),
                                      static_cast<std::uint32_t>(e.styles.size())};
  // The index is read before the push below, so it names the run about to be added.
  res.patches.push_back(GlyphRunPatch{static_cast<std::uint32_t>(res.glyph_runs.size())});
  // Stores a copy, and the ranges and offsets are set afresh on each call, so the same builder can
  // draw again.
  res.glyph_runs.push_back(run_);
  e.draw_tags.push_back(static_cast<std::uint32_t>(DrawTag::GlyphRun));
  e.flags |= EncodingFlag::GlyphRun;
  // The brush follows under a tag of its own, right behind the GlyphRun tag.
  scene_.encode_brush(brush_, brush_xf_);
}

// Copies the fragment behind what is already recorded, as if it had been painted here under xf.
// The fragment must be a different scene, since a vector cannot insert its own range.
void Scene::append(const Scene& fragment, const std::optional<pg::Affine>& xf) {
  const Encoding& f = fragment.enc_;
  Encoding& e = enc_;
  auto& res = e.resources;
  const auto base = [](const auto& v) { return static_cast<std::uint32_t>(v.size()); };
  // All bases are measured before the first insert; later they would already include the fragment.
  const StreamOffsets shift{base(e.path_tags), base(e.path_data), base(e.draw_tags),
                            base(e.draw_data), base(e.transforms), base(e.styles)};
  const std::uint32_t stops0 = base(res.color_stops), glyphs0 = base(res.glyphs), runs0 = base(res.glyph_runs),
                      coords0 = base(res.normalized_coords);
  // xf stands on the left, so it acts after the fragment's own transform. Without xf the floats
  // are copied unchanged.
  const auto under = [&](const Transform& t) { return xf ? Transform::from_affine(*xf * t.to_affine()) : t; };

  // Points stay in their own units; only the transforms change, so no path is rewritten.
  e.path_tags.insert(e.path_tags.end(), f.path_tags.begin(), f.path_tags.end());
  e.path_data.insert(e.path_data.end(), f.path_data.begin(), f.path_data.end());
  e.draw_tags.insert(e.draw_tags.end(), f.draw_tags.begin(), f.draw_tags.end());
  e.draw_data.insert(e.draw_data.end(), f.draw_data.begin(), f.draw_data.end());
  for (const Transform& t : f.transforms) e.transforms.push_back(under(t));
  e.styles.insert(e.styles.end(), f.styles.begin(), f.styles.end());

  // With 10 draw data words already here, a patch at offset 4 moves to 14. Stop ranges and run
  // indices shift by the sizes of their own tables.
  for (const Patch& p : f.resources.patches) {
    if (const auto* r = std::get_if<RampPatch>(&p))
      res.patches.push_back(RampPatch{r->draw_data_offset + shift.draw_data, r->stops_begin + stops0,
                                      r->stops_end + stops0, r->extend});
    else if (const auto* g = std::get_if<GlyphRunPatch>(&p))
      res.patches.push_back(GlyphRunPatch{g->index + runs0});
    else {
      const auto& im = std::get<ImagePatch>(p);
      res.patches.push_back(ImagePatch{im.draw_data_offset + shift.draw_data, im.image});
    }
  }
  res.color_stops.insert(res.color_stops.end(), f.resources.color_stops.begin(), f.resources.color_stops.end());
  res.glyphs.insert(res.glyphs.end(), f.resources.glyphs.begin(), f.resources.glyphs.end());
  res.normalized_coords.insert(res.normalized_coords.end(), f.resources.normalized_coords.begin(),
                               f.resources.normalized_coords.end());
  // Taken by value because it is edited. Only the run's main transform goes under xf; its glyph
  // and brush transforms are copied as they are.
  for (GlyphRun run : f.resources.glyph_runs) {
    run.transform = under(run.transform);
    run.glyphs_begin += glyphs0;
    run.glyphs_end += glyphs0;
    run.normalized_coords_begin += coords0;
    run.normalized_coords_end += coords0;
    StreamOffsets& o = run.stream_offsets;
    o.path_tags += shift.path_tags;
    o.path_data += shift.path_data;
    o.draw_tags += shift.draw_tags;
    o.draw_data += shift.draw_data;
    o.transforms += shift.transforms;
    o.styles += shift.styles;
    res.glyph_runs.push_back(std::move(run));
  }
  e.n_paths += f.n_paths;
  e.n_path_segments += f.n_path_segments;
  e.n_clips += f.n_clips;
  // Layers the fragment left open stay open here, and pop_layer on this scene can close them.
  e.n_open_clips += f.n_open_clips;
  e.flags |= f.flags;
}

}  // namespace platform_vector_scene
