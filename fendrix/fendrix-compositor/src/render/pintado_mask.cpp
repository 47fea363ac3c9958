/*
 * Paints mask images over content that is already in an open layer, keeping the content where the
 * mask allows it. The helpers in detail turn a placement into a tile size, a start position and a
 * list of repeat offsets, which draw_mask_layer combines into a grid of fills. paint_mask_close
 * wraps those fills in one compositing layer and merges further masks into it in list order.
 */
#include <algorithm>
#include <cmath>
#include <optional>

#include "fendrix_compositor/render/pintado.hpp"
#include "render/detail/mask_geometry.hpp"

namespace fendrix_compositor::render {

namespace vs = platform_vector_scene;
namespace geo = platform_geometry;

namespace detail {

// The insets come as top, right, bottom, left. Insets that overlap collapse to an empty rectangle
// instead of an inverted one: 0 to 10 with left 8 and right 5 gives 8 to 8.
geo::Rect inset_rect(const geo::Rect& r, const std::array<float, 4>& trbl) {
  const double x0 = r.x0 + trbl[3], y0 = r.y0 + trbl[0];
  return {x0, y0, std::max(r.x1 - trbl[1], x0), std::max(r.y1 - trbl[2], y0)};
}

// Kinds 3, 4 and 5 are read from the width alone and decide both sides. For a 100 by 50 image in a
// 200 by 200 area, kind 4 takes the larger scale, 4, and gives 400 by 200; kind 5 takes the
// smaller, 2, and gives 200 by 100.
MaskTile mask_tile(double iw, double ih, double pw, double ph, const MaskPlacement& p) {
  switch (p.size_w.kind) {
    case 3:
      return {iw, ih};
    case 4: {
      const double s = std::max(pw / iw, ph / ih);
      return {s * iw, s * ih};
    }
    case 5: {
      const double s = std::min(pw / iw, ph / ih);
      return {s * iw, s * ih};
    }
    default:
      break;
  }
  std::optional<double> w, h;
  if (p.size_w.kind == 1) w = p.size_w.value;
  if (p.size_w.kind == 2) w = p.size_w.value * pw / 100.0;
  if (p.size_h.kind == 1) h = p.size_h.value;
  if (p.size_h.kind == 2) h = p.size_h.value * ph / 100.0;
  if (w && h) return {*w, *h};
  // With one side given, the other follows the image's ratio: width 40 for a 100 by 50 image gives
  // 40 by 20.
  if (w) return {*w, *w * ih / iw};
  if (h) return {*h * iw / ih, *h};
  return {iw, ih};
}

double mask_position(const MaskLength& pos, double extent, double tile) {
  switch (pos.kind) {
    case 1:
      return pos.value;
    case 2:
      // A percentage applies to the space left over, not to the extent: with extent 200 and tile
      // 50, 50 gives 75 and 100 puts the tile flush with the far edge at 150.
      return pos.value * (extent - tile) / 100.0;
    default:
      return 0.0;
  }
}

// Needs a tile above 0, which draw_mask_layer ensures before calling. Start 30 with tile 20 goes
// back two tiles to -10, and the offsets are then -10, 10, 30 and so on below the extent, up to
// kMaxMaskTiles of them.
std::vector<double> mask_offsets(bool repeat, double start, double tile, double extent) {
  if (!repeat) return {start};
  std::vector<double> out;
  // Back to the first start at or below 0 in one step, rather than one tile
  // at a time (a tiny tile far out would take long).
  if (start > 0.0) start -= std::ceil(start / tile) * tile;
  for (double u = start; u < extent && out.size() < kMaxMaskTiles; u += tile) out.push_back(u);
  return out;
}

}  // namespace detail

namespace pintado {

void draw_mask_layer(vs::Scene& scene, const vs::ImageBrush& image, const geo::Rect& rect, const geo::Affine& xf,
                     const std::optional<MaskPlacement>& placement) {
  // An empty image counts as one pixel, so the scales below never divide by zero.
  const double iw = image.image.width == 0 ? 1.0 : double(image.image.width);
  const double ih = image.image.height == 0 ? 1.0 : double(image.image.height);
  const double pw = rect.width(), ph = rect.height();
  vs::ImageBrush brush = image;
  brush.alpha = 1.0f;
  const geo::Rect whole{0, 0, iw, ih};
  if (!placement) {
    scene.fill(vs::Fill::NonZero, xf * geo::Affine::translate(rect.x0, rect.y0) * geo::Affine::scale(pw / iw, ph / ih),
               brush, std::nullopt, whole);
    return;
  }
  const detail::MaskTile t = detail::mask_tile(iw, ih, pw, ph, *placement);
  // Written as a negated comparison so that a NaN size is rejected too.
  if (!(t.w > 0.5) || !(t.h > 0.5)) return;
  const double px = detail::mask_position(placement->pos_x, pw, t.w);
  const double py = detail::mask_position(placement->pos_y, ph, t.h);
  const std::vector<double> columns = detail::mask_offsets(placement->repeat_x, px, t.w, pw);
  const std::vector<double> rows = detail::mask_offsets(placement->repeat_y, py, t.h, ph);
  for (double u : columns) {
    for (double v : rows) {
      scene.fill(vs::Fill::NonZero,
                 xf * geo::Affine::translate(rect.x0 + u, rect.y0 + v) * geo::Affine::scale(t.w / iw, t.h / ih), brush,
                 std::nullopt, whole);
    }
  }
}

// Expects the masked content's layer to be open, and leaves it open for the caller to pop. With
// alpha_mask set, DestIn keeps the content by the mask's alpha; otherwise the mask's luminance
// decides.
void paint_mask_close(vs::Scene& scene, const vs::ImageBrush& mask, std::span<const ExtraMask> extra,
                      const geo::Rect& node, const geo::Affine& xf, const std::optional<MaskPlacement>& placement) {
  geo::Rect layer = node, place = node;
  bool alpha = false;
  if (placement) {
    if (placement->layer_inset) layer = detail::inset_rect(node, *placement->layer_inset);
    if (placement->draw_inset) place = detail::inset_rect(node, *placement->draw_inset);
    alpha = placement->alpha_mask;
  }
  if (alpha) {
    scene.push_layer(vs::BlendMode{vs::Mix::Normal, vs::Compose::DestIn}, 1.0f, xf, layer);
  } else {
    scene.push_luminance_mask_layer(1.0f, xf, layer);
  }
  draw_mask_layer(scene, mask, place, xf, placement);
  for (const auto& [image, compose] : extra) {
    if (compose == MaskCompose::Add) {
      draw_mask_layer(scene, image, place, xf, placement);
      continue;
    }
    const vs::Compose c = compose == MaskCompose::Subtract    ? vs::Compose::SrcOut
                          : compose == MaskCompose::Intersect ? vs::Compose::SrcIn
                                                              : vs::Compose::Xor;
    // These modes must act on the image as a whole against the mask gathered so far, so it gets a
    // layer of its own. Add needs none, as it just draws on top.
    scene.push_layer(vs::BlendMode{vs::Mix::Normal, c}, 1.0f, xf, layer);
    draw_mask_layer(scene, image, place, xf, placement);
    scene.pop_layer();
  }
  scene.pop_layer();
}

}  // namespace pintado
}  // namespace fendrix_compositor::render
