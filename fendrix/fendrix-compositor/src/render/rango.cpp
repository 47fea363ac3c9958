/*
 * Holds the state of a walk over nodes and the painting steps used on the way. Walk keeps stacks
 * of open layers, saved transforms and viewports, each entry tagged with the position where its
 * subtree ends, and close_finished unwinds those that are over before the next node is painted.
 * The free functions draw shadows, fills, borders, images and text for one node box under a given
 * transform, and work out the shape that clips children.
 */
#include "fendrix_compositor/render/rango.hpp"

#include <algorithm>
#include <cmath>

#include "fendrix_text/draw.hpp"
#include "fendrix_text/typesetter.hpp"
#include "platform_geometry/shapes.hpp"
#include "platform_geometry/stroke.hpp"
#include "render/detail/peticion_texto.hpp"

namespace fendrix_compositor::render::rango::detail {

namespace vs = platform_vector_scene;
namespace geo = platform_geometry;

Walk::Walk(vs::Scene& s, const geo::Affine& base) : scene(s), xf_(base) {}

// The mask has to be painted while the content's layer is still open, because it composites
// against what that layer holds; the pop then merges the masked result into the parent.
void Walk::close_layer(const Layer& l) {
  if (l.mask) {
    pintado::paint_mask_close(scene, *l.mask->mask, l.mask->extra, l.mask->rect, l.mask->xf, *l.mask->placement);
  }
  scene.pop_layer();
  if (l.clip && clips_ > 0) --clips_;
}

// An end is exclusive: an entry with end 5 is closed when k reaches 5. Looking at the back alone
// is enough as long as subtrees nest, since an inner one never ends after its outer one.
void Walk::close_finished(std::size_t k) {
  while (!layers_.empty() && layers_.back().end <= k) {
    const Layer l = std::move(layers_.back());
    layers_.pop_back();
    close_layer(l);
  }
  while (!saved_.empty() && saved_.back().end <= k) {
    // When several transforms end together, the last one restored is the outermost, which leaves
    // the matrix from before all of them.
    xf_ = saved_.back().xf;
    saved_.pop_back();
  }
  while (!ports_.empty() && ports_.back().end <= k) ports_.pop_back();
}

// Closes whatever is still open at the end of the walk, innermost first, so that pushes and pops
// on the scene balance. The current transform is not restored.
void Walk::close_all() {
  while (!layers_.empty()) {
    const Layer l = std::move(layers_.back());
    layers_.pop_back();
    close_layer(l);
  }
  saved_.clear();
  ports_.clear();
}

// Saves the old matrix before multiplying. The new transform goes on the right, so it acts in the
// node's own coordinates before those of its ancestors.
void Walk::push_transform(std::size_t end, const geo::Affine& t) {
  saved_.push_back({end, xf_});
  xf_ = xf_ * t;
}

void Walk::push_viewport(std::size_t end, pintado::NodeBox r) { ports_.push_back({end, r}); }

// The innermost open viewport as edges rather than as a size; with none open, a default Viewport.
pintado::Viewport Walk::viewport() const {
  if (ports_.empty()) return {};
  const pintado::NodeBox& r = ports_.back().r;
  return {r.x, r.y, r.x + r.w, r.y + r.h};
}

void Walk::open_layer(std::size_t end, vs::BlendMode blend, float alpha, const geo::Rect& clip) {
  scene.push_layer(blend, alpha, xf_, clip);
  layers_.push_back({end, std::nullopt, false});
}

// Opens a plain layer just to collect the content. The job is stored with it, as the mask is not
// drawn until close_layer.
void Walk::open_mask(std::size_t end, const MaskJob& job) {
  scene.push_layer(vs::BlendMode{}, 1.0f, xf_, job.rect);
  layers_.push_back({end, job, false});
}

// Records a clip layer that the caller has already pushed on the scene. close_layer pops it, so
// calling this without that push would unbalance the scene.
void Walk::clip_opened(std::size_t end) {
  layers_.push_back({end, std::nullopt, true});
  ++clips_;
}

namespace {

// A shadow's blurred rectangle: the node moved by the offset and grown by
// the spread; per-corner radii play no part.
void blurred_shadow(vs::Scene& scene, const geo::Affine& xf, pintado::NodeBox r, double corner_radius,
                    const Shadow& s) {
  if (!(s.color.a > 0.0f)) return;
  // A node at x 10 with width 100, offset 4 and spread 2 gives 12 to 116. Widening to double
  // before adding the size avoids rounding the far edge in float.
  const geo::Rect rect{r.x + s.offset[0] - s.spread, r.y + s.offset[1] - s.spread,
                       double(r.x) + r.w + s.offset[0] + s.spread, double(r.y) + r.h + s.offset[1] + s.spread};
  // A negative spread shrinks the corner radius as well, but not below 0.
  scene.draw_blurred_rounded_rect(xf, rect, s.color, std::max(0.0, s.spread + corner_radius), s.blur);
}

geo::Rect node_rect(pintado::NodeBox r) { return {r.x, r.y, double(r.x) + r.w, double(r.y) + r.h}; }

}  // namespace

void paint_shadows(vs::Scene& scene, const geo::Affine& xf, pintado::NodeBox r, double corner_radius,
                   const std::optional<Shadow>& shadow, std::span<const FilterOp> filters) {
  if (shadow) blurred_shadow(scene, xf, r, corner_radius, *shadow);
  // Goes backwards so that the first drop shadow in the list is painted last and lies on top. All
  // of them land over the node's own shadow.
  for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
    if (const auto* s = std::get_if<FilterDropShadow>(&*it)) blurred_shadow(scene, xf, r, corner_radius, *s);
  }
}

// Paints at most one of the three: the solid colour wins over the gradient, and the gradient over
// the background. With none set nothing is drawn.
void paint_fill(vs::Scene& scene, const geo::Affine& xf, pintado::NodeBox r, const geo::RoundedRect& outline,
                const std::optional<Color>& solid, const std::optional<vs::Gradient>& gradient, bool gradient_absolute,
                const std::optional<Color>& background) {
  if (solid) {
    scene.fill(vs::Fill::NonZero, xf, *solid, std::nullopt, outline);
  } else if (gradient) {
    // Gradient points are in the unit box unless they are layout pixels.
    const geo::Affine brush = gradient_absolute ? geo::Affine::identity() : geo::Affine{r.w, 0.0, 0.0, r.h, r.x, r.y};
    scene.fill(vs::Fill::NonZero, xf, *gradient, brush, outline);
  } else if (background) {
    scene.fill(vs::Fill::NonZero, xf, *background, std::nullopt, outline);
  }
}

void paint_border(vs::Scene& scene, const geo::Affine& xf, pintado::NodeBox r, double corner_radius,
                  const std::optional<std::array<double, 4>>& corner_radii, const Border& b) {
  // Inset by half the width, so the whole stroke lies inside the node.
  const geo::RoundedRect line = geometria::node_rrect(node_rect(r), corner_radius, corner_radii, b.width * 0.5);
  geo::Stroke style;
  style.width = b.width;
  style.join = geo::Join::Round;
  style.miter_limit = 4.0;
  style.start_cap = style.end_cap = geo::Cap::Round;
  scene.stroke(style, xf, b.color, std::nullopt, line);
}

// For a 200 by 100 image in a 100 by 100 box, Contain scales by 0.5 and moves the image down 25.
// Cover scales by 1 and moves it 50 to the left, so both sides overhang equally.
geo::Affine image_placement(ImageFit fit, double iw, double ih, pintado::NodeBox r) {
  const double sx = r.w / iw, sy = r.h / ih;
  double scale_x = 1.0, scale_y = 1.0, ox = r.x, oy = r.y;
  switch (fit) {
    case ImageFit::Fill:
      scale_x = sx;
      scale_y = sy;
      break;
    case ImageFit::None:
      ox += (r.w - iw) * 0.5;
      oy += (r.h - ih) * 0.5;
      break;
    default: {  // Contain (also when absent) and Cover
      const double s = fit == ImageFit::Cover ? std::max(sx, sy) : std::min(sx, sy);
      scale_x = scale_y = s;
      ox += (r.w - s * iw) * 0.5;
      oy += (r.h - s * ih) * 0.5;
      break;
    }
  }
  return geo::Affine::translate(ox, oy) * geo::Affine::scale(scale_x, scale_y);
}

void paint_image(vs::Scene& scene, const geo::Affine& xf, pintado::NodeBox r, const geo::RoundedRect& outline,
                 const vs::ImageBrush& image, ImageFit fit, bool clip) {
  // Fits such as Cover and None can reach past the box; this layer cuts them to the outline.
  if (clip) scene.push_layer(vs::BlendMode{}, 1.0f, xf, outline);
  scene.draw_image(image, xf * image_placement(fit, image.image.width, image.image.height, r));
  if (clip) scene.pop_layer();
}

void paint_text(vs::Scene& scene, fendrix_text::Typesetter& ts, const geo::Affine& xf, const TextSpec& t,
                pintado::NodeBox r) {
  const std::optional<std::string_view> family = t.family ? std::optional<std::string_view>(*t.family) : std::nullopt;
  // Centre alignment also centres vertically. Text taller than the box starts at its top instead
  // of being shifted above it.
  const auto centred = [&](float height) {
    return t.align == fendrix_text::TextAlign::Center ? std::max(0.0f, (r.h - height) * 0.5f) : 0.0f;
  };
  if (t.spans && !t.spans->empty()) {
    const fendrix_text::ColoredLayout l =
        ts.layout_spans(t.text, t.size, t.color, t.weight, t.line_height, t.italic, family, t.underline,
                        t.strikethrough, *t.spans, r.w + 1.0f, t.align);
    fendrix_text::draw_layout_runs_xf(scene, l, xf * geo::Affine::translate(r.x, double(r.y) + centred(l.height())));
    return;
  }
  if (!t.runs) {
    // Mirrors the limit in measure_text_node. Change both together, or lines may break differently
    // from what layout reserved room for.
    const std::optional<float> limit = t.nowrap ? std::nullopt : std::optional<float>(r.w + 1.0f);
    const fendrix_text::PlainLayout l =
        ts.layout_clamped(render::detail::clamped_request(t, limit), render::detail::clamped_lines(t), t.ellipsis);
    fendrix_text::draw_layout_xf(scene, l, t.color,
                                 xf * geo::Affine::translate(r.x, double(r.y) + centred(l.height())));
    return;
  }
  std::vector<fendrix_text::ColorRun> runs;
  runs.reserve(t.runs->size());
  for (const auto& [s, e, c] : *t.runs) runs.push_back({s, e, c});
  // This path takes no width limit and does no vertical centring, unlike the two above.
  const fendrix_text::ColoredLayout l = ts.layout_runs(t.text, t.size, t.color, runs, t.align, t.line_height, t.weight,
                                                       t.underline, t.strikethrough, family);
  fendrix_text::draw_layout_runs_xf(scene, l, xf * geo::Affine::translate(r.x, r.y));
}

// Keyword 0 means lengths and percentages. Keywords 1 and 2 take the nearest or farthest side over
// both axes, so rx and ry come out equal, while 3 and the rest look just at the axis asked for.
// The centre is relative to the reference box.
double ellipse_radius(const ClipRadius& rad, double sw, double sh, double cx, double cy, bool vertical) {
  // The keyword arrives as a float: NaN counts as 0 and a fraction is cut off, so 1.9 means 1.
  const double kw = std::isnan(rad.keyword) ? 0.0 : std::trunc(double(rad.keyword));
  const double near_h = std::min(cx, sw - cx), far_h = std::max(cx, sw - cx);
  const double near_v = std::min(cy, sh - cy), far_v = std::max(cy, sh - cy);
  if (kw == 0.0) {
    // The diagonal is divided by the root of 2, so in a 100 by 100 box 10 percent of it is 10.
    return rad.px + rad.pct_w / 100.0 * sw + rad.pct_h / 100.0 * sh +
           rad.pct_diag / 100.0 * std::sqrt(sw * sw + sh * sh) / std::sqrt(2.0);
  }
  if (kw == 1.0) return std::min(near_h, near_v);
  if (kw == 2.0) return std::max(far_h, far_v);
  if (kw == 3.0) return vertical ? near_v : near_h;
  return vertical ? far_v : far_h;
}

// The first field present decides, in the order path, polygon, ellipse, inset; without any of them
// the reference box itself is the shape. A path that does not parse is the one case that gives no
// shape.
std::optional<std::pair<geo::BezPath, vs::Fill>> child_clip_shape(const ClipFields& f, pintado::NodeBox r) {
  // The reference box.
  double ox = r.x, oy = r.y, sw = r.w, sh = r.h;
  if (f.box_inset) {
    const auto [t, rt, b, l] = *f.box_inset;
    ox += l;
    oy += t;
    sw = std::max(0.0, double(r.w) - l - rt);
    sh = std::max(0.0, double(r.h) - t - b);
  }
  constexpr double kTolerance = 0.1;
  if (f.path) {
    auto parsed = geo::BezPath::from_svg(*f.path);
    if (!parsed) return std::nullopt;
    parsed->apply_affine(geo::Affine::translate(ox, oy));
    return std::pair{std::move(*parsed), f.path_fill};
  }
  if (f.polygon) {
    geo::BezPath p;
    for (std::size_t i = 0; i < f.polygon->size(); ++i) {
      const ClipPoint& q = (*f.polygon)[i];
      // Percentages refer to the reference box: 10 px plus 50 percent of a width of 200, in a box
      // starting at 5, gives 115.
      const geo::Point pt{q.x_px + q.x_pct / 100.0 * sw + ox, q.y_px + q.y_pct / 100.0 * sh + oy};
      if (i == 0) {
        p.move_to(pt);
      } else {
        p.line_to(pt);
      }
    }
    if (!p.is_empty()) p.close_path();
    return std::pair{std::move(p), f.polygon_fill};
  }
  if (f.ellipse) {
    const ClipEllipse& e = *f.ellipse;
    const double cx = e.centre.x_px + e.centre.x_pct / 100.0 * sw;
    const double cy = e.centre.y_px + e.centre.y_pct / 100.0 * sh;
    const double rx = ellipse_radius(e.rx, sw, sh, cx, cy, false);
    const double ry = ellipse_radius(e.ry, sw, sh, cx, cy, true);
    // A centre outside the box can make a nearest-side radius negative, so the size is taken
    // without its sign. The box origin is added here, after the radii are known.
    const geo::Ellipse shape{{cx + ox, cy + oy}, {std::abs(rx), std::abs(ry)}, 0.0};
    return std::pair{shape.to_path(kTolerance), vs::Fill::NonZero};
  }
  geo::Rect box{ox, oy, ox + sw, oy + sh};
  if (f.inset) {
    const auto [t, rt, b, l] = *f.inset;
    // Measured from the reference box, so it adds to box_inset: 10 there and 5 here start the clip
    // 15 from the node's left edge.
    box = {ox + l, oy + t, ox + sw - rt, oy + sh - b};
  }
  geo::BezPath p;
  geo::rect_outline(box, p);
  return std::pair{std::move(p), vs::Fill::NonZero};
}

}  // namespace fendrix_compositor::render::rango::detail
