#pragma once
// Painting a stretch of the mounted node list into a vector scene.
//
//   paint_range(scene, m, layout, ts, hovered, drop, start, end, base)
//       paints nodes [start, end) in pre-order under `base`
//
// One pass without recursion: whatever a node opens for its descendants (a
// layer, a transform, a sticky viewport) goes on a stack with the node's
// subtree end and is closed when the walk reaches that index. Every layer a
// call opens is closed by the same call.
//
// Order per node: underlay; sticky shift, clip viewport, node transform;
// blend, opacity and mask layers; shadows; fill; border; image; custom
// painter; text; child clip.
//
// Budgets: blend and opacity layers open only while fewer than max_capas()
// layers are open (masks always open); child clips and image clips only
// while fewer than 3 child clips are active.
//
// An over-layer subtree met inside the range is left to the over scene,
// unless the range itself starts at an over-layer node: then the whole range
// belongs to the over scene and over layers nested in it are painted in
// place (they have no other painting).

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fendrix_compositor/render/geometria.hpp"
#include "fendrix_compositor/render/medicion.hpp"
#include "fendrix_compositor/render/montaje.hpp"
#include "fendrix_compositor/render/pintado.hpp"
#include "fendrix_compositor/render/transformacion.hpp"
#include "fendrix_layout/layout_tree.hpp"
#include "platform_geometry/affine.hpp"
#include "platform_geometry/bez_path.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_text {
class Typesetter;
}

namespace fendrix_compositor::render::rango {

namespace detail {

// The mask a content layer waits for: painted when the layer is closed.
struct MaskJob {
  const platform_vector_scene::ImageBrush* mask = nullptr;
  std::span<const pintado::ExtraMask> extra;
  platform_geometry::Rect rect;
  platform_geometry::Affine xf;
  const std::optional<MaskPlacement>* placement = nullptr;
};

// The walk's stacks and the probe's counters.
class Walk {
 public:
  Walk(platform_vector_scene::Scene& scene, const platform_geometry::Affine& base);

  // Closes the layers, transforms and viewports that end at or before k.
  void close_finished(std::size_t k);
  // Closes every layer still open, masks first.
  void close_all();

  const platform_geometry::Affine& xf() const { return xf_; }
  // Saves the current transform until `end` and post-multiplies it by t.
  void push_transform(std::size_t end, const platform_geometry::Affine& t);
  void push_viewport(std::size_t end, pintado::NodeBox r);
  pintado::Viewport viewport() const;

  std::size_t layers() const { return layers_.size(); }
  std::size_t clips() const { return clips_; }
  void open_layer(std::size_t end, platform_vector_scene::BlendMode blend, float alpha,
                  const platform_geometry::Rect& clip);
  void open_mask(std::size_t end, const MaskJob& job);
  // Records a clip layer the caller has just opened in the scene.
  void clip_opened(std::size_t end);

  platform_vector_scene::Scene& scene;
  std::size_t deepest = 0, images_drawn = 0, images_present = 0;

 private:
  struct Layer {
    std::size_t end;
    std::optional<MaskJob> mask;
    bool clip;
  };
  struct Saved {
    std::size_t end;
    platform_geometry::Affine xf;
  };
  struct Port {
    std::size_t end;
    pintado::NodeBox r;
  };
  void close_layer(const Layer& l);

  platform_geometry::Affine xf_;
  std::vector<Layer> layers_;
  std::vector<Saved> saved_;
  std::vector<Port> ports_;
  std::size_t clips_ = 0;
};

// The child clip's fields of one node.
struct ClipFields {
  const std::optional<std::array<float, 4>>& box_inset;
  const std::optional<std::string>& path;
  platform_vector_scene::Fill path_fill;
  const std::optional<std::vector<ClipPoint>>& polygon;
  platform_vector_scene::Fill polygon_fill;
  const std::optional<ClipEllipse>& ellipse;
  const std::optional<std::array<float, 4>>& inset;
};

void paint_shadows(platform_vector_scene::Scene& scene, const platform_geometry::Affine& xf, pintado::NodeBox r,
                   double corner_radius, const std::optional<Shadow>& shadow, std::span<const FilterOp> filters);

// Fills the outline with `solid` when given, else the gradient, else the
// background.
void paint_fill(platform_vector_scene::Scene& scene, const platform_geometry::Affine& xf, pintado::NodeBox r,
                const platform_geometry::RoundedRect& outline, const std::optional<Color>& solid,
                const std::optional<platform_vector_scene::Gradient>& gradient, bool gradient_absolute,
                const std::optional<Color>& background);

void paint_border(platform_vector_scene::Scene& scene, const platform_geometry::Affine& xf, pintado::NodeBox r,
                  double corner_radius, const std::optional<std::array<double, 4>>& corner_radii, const Border& b);

// The image's placement inside the node: scale, then offset.
platform_geometry::Affine image_placement(ImageFit fit, double iw, double ih, pintado::NodeBox r);

// Draws the image, clipped to the outline when `clip` (the clip is closed
// again at once).
void paint_image(platform_vector_scene::Scene& scene, const platform_geometry::Affine& xf, pintado::NodeBox r,
                 const platform_geometry::RoundedRect& outline, const platform_vector_scene::ImageBrush& image,
                 ImageFit fit, bool clip);

void paint_text(platform_vector_scene::Scene& scene, fendrix_text::Typesetter& ts, const platform_geometry::Affine& xf,
                const TextSpec& t, pintado::NodeBox r);

// One ellipse radius by its keyword, from the centre (cx, cy) inside a box
// of (sw, sh); `vertical` for ry.
double ellipse_radius(const ClipRadius& radius, double sw, double sh, double cx, double cy, bool vertical);

// The child clip's outline in layout pixels and its fill rule; nothing when
// the path text does not parse.
std::optional<std::pair<platform_geometry::BezPath, platform_vector_scene::Fill>> child_clip_shape(const ClipFields& f,
                                                                                                   pintado::NodeBox r);

}  // namespace detail

template <class M>
void paint_range(platform_vector_scene::Scene& scene, const montaje::Mounted<M>& mounted,
                 const fendrix_layout::ComputedLayout& layout, fendrix_text::Typesetter& ts,
                 std::optional<std::size_t> hovered, std::optional<std::size_t> drop_target, std::size_t start,
                 std::size_t end, platform_geometry::Affine base) {
  namespace vs = platform_vector_scene;
  namespace geo = platform_geometry;
  const std::size_t budget = medicion::max_capas();
  const bool probe = medicion::sonda_capas_activa();
  const bool in_over = start < end && mounted.nodes[start].over_layer;
  detail::Walk w(scene, base);
  std::size_t skip_end = 0;
  for (std::size_t k = start; k < end; ++k) {
    if (k < skip_end) continue;
    w.close_finished(k);
    const montaje::MountedNode<M>& n = mounted.nodes[k];
    if (k != start && n.over_layer && !in_over) {
      skip_end = n.subtree_end;
      continue;
    }
    const std::optional<fendrix_layout::Rect> lr = layout.get(n.layout_node);
    if (!lr) continue;
    const pintado::NodeBox r{lr->x, lr->y, lr->w, lr->h};
    const ViewRare<M>& rare = n.rare();
    if (n.underlay) scene.append(*n.underlay, w.xf());
    // Offsets and transforms.
    if (rare.sticky) {
      const auto [dx, dy] = pintado::sticky_offset(*rare.sticky, r, w.viewport());
      if (dx != 0.0f || dy != 0.0f) w.push_transform(n.subtree_end, geo::Affine::translate(dx, dy));
    }
    if (n.clip_children) w.push_viewport(n.subtree_end, r);
    if (const auto t =
            pintado::resolve_node_transform(rare.transform, rare.translate_fraction, rare.transform_origin, r)) {
      w.push_transform(n.subtree_end, *t);
    }
    const geo::Rect rect{r.x, r.y, double(r.x) + r.w, double(r.y) + r.h};
    // Layers.
    if (rare.blend && w.layers() < budget) w.open_layer(n.subtree_end, *rare.blend, 1.0f, rect);
    if (n.alpha && w.layers() < budget) {
      w.open_layer(n.subtree_end, vs::BlendMode{}, std::fmin(std::fmax(*n.alpha, 0.0f), 1.0f), rect);
    }
    if (rare.mask) {
      w.open_mask(n.subtree_end, detail::MaskJob{&*rare.mask, rare.extra_masks, rect, w.xf(), &rare.mask_placement});
    }
    const bool sized = r.w > 0.0f && r.h > 0.0f;
    if (sized) detail::paint_shadows(scene, w.xf(), r, n.corner_radius, rare.shadow, rare.filters);
    // Fill.
    const geo::RoundedRect outline = geometria::node_rrect(rect, n.corner_radius, rare.corner_radii, 0.0);
    std::optional<Color> solid;
    if (drop_target == k) {
      solid = rare.drop_background ? rare.drop_background : n.hover_background ? n.hover_background : n.background;
    } else if (hovered == k) {
      solid = n.hover_background ? n.hover_background : n.background;
    }
    detail::paint_fill(scene, w.xf(), r, outline, solid, rare.gradient, rare.gradient_absolute, n.background);
    if (rare.border && rare.border->width > 0.0 && sized && rare.border->color.a > 0.0f) {
      detail::paint_border(scene, w.xf(), r, n.corner_radius, rare.corner_radii, *rare.border);
    }
    if (rare.image) {
      if (probe) ++w.images_present;
      if (rare.image->image.width > 0 && rare.image->image.height > 0 && sized) {
        const bool clip = w.clips() < 3;
        if (probe) {
          ++w.images_drawn;
          w.deepest = std::max(w.deepest, w.layers() + (clip ? 1 : 0));
        }
        detail::paint_image(scene, w.xf(), r, outline, *rare.image, rare.image_fit, clip);
      }
    }
    if (n.painter) {
      // A painter draws in layout coordinates, outside the walk's transform;
      // under a node's transform (a scaled page, a sticky offset) its drawing
      // takes that transform too, as the node's fill and text do. The range's
      // own base offset is left out, as it always was for painters.
      if (w.xf() == base) {
        (*n.painter)(scene, ts, PaintRect{r.x, r.y, r.w, r.h});
      } else if (const auto inv = base.inverse()) {
        vs::Scene trozo;
        (*n.painter)(trozo, ts, PaintRect{r.x, r.y, r.w, r.h});
        scene.append(trozo, *inv * w.xf());
      }
    }
    if (n.text) detail::paint_text(scene, ts, w.xf(), *n.text, r);
    if (n.clip_children && w.clips() < 3) {
      const detail::ClipFields f{rare.clip_box_inset,    rare.clip_path,    rare.clip_path_fill, rare.clip_polygon,
                                 rare.clip_polygon_fill, rare.clip_ellipse, rare.clip_inset};
      if (auto shape = detail::child_clip_shape(f, r)) {
        scene.push_layer(vs::BlendMode{}, 1.0f, w.xf(), shape->first, shape->second);
        w.clip_opened(n.subtree_end);
      }
    }
    if (probe) w.deepest = std::max(w.deepest, w.layers());
  }
  if (probe) medicion::reportar_capas(w.deepest, w.images_drawn, w.images_present, end < start ? 0 : end - start);
  w.close_all();
}

}  // namespace fendrix_compositor::render::rango
