/*
 * Turns one frame of rlottie's render tree into commands on a vector scene. The walk starts in
 * draw_layer, which calls itself for child layers, directly or through draw_matted when a child is
 * paired with a matte, and passes the layer's own nodes to draw_node. Shapes, clips and masks all
 * have their raw arrays read by tree_path. The scene's stack of open layers is the state they
 * share: each function pops exactly as many layers as it pushes, so a caller's groups still
 * enclose whatever is drawn after the call.
 */
#include "render_tree.hpp"

#include <cstddef>
#include <vector>

#include "platform_geometry/bez_path.hpp"
#include "platform_geometry/stroke.hpp"

namespace fendrix_lottie::detail {

namespace {

using platform_geometry::Affine;
using platform_geometry::BezPath;
using platform_geometry::Point;
using platform_geometry::Rect;
using platform_vector_scene::BlendMode;
using platform_vector_scene::Color;
using platform_vector_scene::Compose;
using platform_vector_scene::Mix;
using platform_vector_scene::Scene;

// A path of the tree: element codes 0 move, 1 line, 2 cubic, 3 close over
// `floats` coordinates. A list that runs out of points ends the path there.
BezPath tree_path(const float* pts, std::size_t floats, const char* elms, std::size_t count) {
  BezPath p;
  std::size_t at = 0;
  auto take = [&](Point& out) {
    // A lone trailing coordinate is not read: with 5 floats two points are taken, and the third
    // call fails because 4 + 2 > 5.
    if (at + 2 > floats) return false;
    out = {pts[at], pts[at + 1]};
    at += 2;
    return true;
  };
  for (std::size_t i = 0; i < count; ++i) {
    Point a, b, c;
    switch (elms[i]) {
      case 0:
        if (!take(a)) return p;
        p.move_to(a);
        break;
      case 1:
        if (!take(a)) return p;
        p.line_to(a);
        break;
      case 2:
        // The points are taken in the order a, b, c, and the curve is added only once all three
        // are there, so a short list drops the whole cubic.
        if (!take(a) || !take(b) || !take(c)) return p;
        p.curve_to(a, b, c);
        break;
      case 3:
        p.close_path();
        break;
      default:
        // An unknown code ends the path but keeps the elements built so far.
        return p;
    }
  }
  return p;
}

Color rgba(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
  return Color::rgba8(r, g, b, a);
}

platform_vector_scene::Brush node_brush(const LOTNode& n) {
  // Any brush type other than a gradient falls back to the node's flat colour.
  if (n.mBrushType != BrushGradient) return rgba(n.mColor.r, n.mColor.g, n.mColor.b, n.mColor.a);
  std::vector<platform_vector_scene::ColorStop> stops;
  stops.reserve(n.mGradient.stopCount);
  for (std::size_t i = 0; i < n.mGradient.stopCount; ++i) {
    const LOTGradientStop& s = n.mGradient.stopPtr[i];
    stops.push_back({s.pos, rgba(s.r, s.g, s.b, s.a)});
  }
  const auto& g = n.mGradient;
  if (g.type == GradientLinear) {
    return platform_vector_scene::Gradient::linear({g.start.x, g.start.y}, {g.end.x, g.end.y},
                                                   std::move(stops));
  }
  // From the focal circle to the outer one.
  platform_vector_scene::Gradient r =
      platform_vector_scene::Gradient::radial({g.center.x, g.center.y}, g.cradius, std::move(stops));
  // The call above sets only the outer circle, so the starting circle is written in afterwards.
  r.p0 = {g.focal.x, g.focal.y};
  r.r0 = g.fradius;
  return r;
}

platform_geometry::Stroke node_stroke(const LOTNode& n) {
  platform_geometry::Stroke s = platform_geometry::Stroke::of_width(n.mStroke.width);
  // Neither switch has a default: a value outside the listed ones keeps what of_width set.
  switch (n.mStroke.cap) {
    case CapFlat:
      s.with_caps(platform_geometry::Cap::Butt);
      break;
    case CapSquare:
      s.with_caps(platform_geometry::Cap::Square);
      break;
    case CapRound:
      s.with_caps(platform_geometry::Cap::Round);
      break;
  }
  switch (n.mStroke.join) {
    case JoinMiter:
      s.join = platform_geometry::Join::Miter;
      break;
    case JoinBevel:
      s.join = platform_geometry::Join::Bevel;
      break;
    case JoinRound:
      s.join = platform_geometry::Join::Round;
      break;
  }
  s.miter_limit = n.mStroke.miterLimit;
  // Dashes and gaps, then the offset last.
  if (n.mStroke.dashArray && n.mStroke.dashArraySize >= 3) {
    const auto size = static_cast<std::size_t>(n.mStroke.dashArraySize);
    s.dash_pattern.assign(n.mStroke.dashArray, n.mStroke.dashArray + size - 1);
    s.dash_offset = n.mStroke.dashArray[size - 1];
  }
  return s;
}

void draw_node(Scene& scene, const Affine& xf, const LOTNode& n) {
  const BezPath path = tree_path(n.mPath.ptPtr, n.mPath.ptCount, n.mPath.elmPtr, n.mPath.elmCount);
  if (path.is_empty()) return;
  const platform_vector_scene::Brush brush = node_brush(n);
  // A node is either stroked or filled, so the fill rule is read only when the stroke is off.
  if (n.mStroke.enable) {
    scene.stroke(node_stroke(n), xf, brush, std::nullopt, path);
    return;
  }
  const auto rule = n.mFillRule == FillEvenOdd ? platform_vector_scene::Fill::EvenOdd
                                              : platform_vector_scene::Fill::NonZero;
  scene.fill(rule, xf, brush, std::nullopt, path);
}

// tree_path takes its limit in floats, so 4 points are passed as 8; undoubled, the path would stop
// half way.
BezPath mask_path(const LOTMask& m) {
  // A mask counts points, not floats.
  return tree_path(m.mPath.ptPtr, m.mPath.ptCount * 2, m.mPath.elmPtr, m.mPath.elmCount);
}

float unit(unsigned char a) { return static_cast<float>(a) / 255.0f; }

// `content` drawn with the matte layer `matte` applied to it.
void draw_matted(Scene& scene, const Affine& xf, const Rect& bounds, const LOTLayerNode& content,
                 const LOTLayerNode& matte) {
  const Color opaque{1.0f, 1.0f, 1.0f, 1.0f};
  // Isolates the pair. The compositing below acts on everything in the enclosing group, so without
  // this one it would also cut what the scene already holds behind the content.
  scene.push_layer({}, 1.0f, xf, bounds);
  draw_layer(scene, xf, bounds, content);
  switch (content.mMatte) {
    case MatteAlpha:
    case MatteAlphaInv:
      // The matte's alpha scales the content when this layer is popped: at alpha 0.25, DestIn
      // keeps a quarter of the content and DestOut three quarters.
      scene.push_layer({Mix::Normal, content.mMatte == MatteAlpha ? Compose::DestIn : Compose::DestOut},
                       1.0f, xf, bounds);
      draw_layer(scene, xf, bounds, matte);
      scene.pop_layer();
      break;
    case MatteLuma:
      scene.push_luminance_mask_layer(1.0f, xf, bounds);
      draw_layer(scene, xf, bounds, matte);
      scene.pop_layer();
      break;
    case MatteLumaInv:
      // Removes the content by the matte's luminance: a white sheet masked
      // by it, drawn out of the content.
      scene.push_layer({Mix::Normal, Compose::DestOut}, 1.0f, xf, bounds);
      scene.fill(platform_vector_scene::Fill::NonZero, xf, opaque, std::nullopt, bounds);
      scene.push_luminance_mask_layer(1.0f, xf, bounds);
      draw_layer(scene, xf, bounds, matte);
      // The first pop masks the white sheet, the second takes the result out of the content: at
      // luminance 0.3 the sheet is left with alpha 0.3 and the content with 0.7.
      scene.pop_layer();
      scene.pop_layer();
      break;
    case MatteNone:
      break;
  }
  scene.pop_layer();
}

}  // namespace

void draw_layer(Scene& scene, const Affine& xf, const Rect& bounds, const LOTLayerNode& layer) {
  // Returns before anything is pushed, and skips the whole subtree with it.
  if (!layer.mVisible) return;
  // Counts the groups this call leaves open around the content; the loop at the end pops that
  // many.
  int opened = 0;
  const BezPath clip =
      tree_path(layer.mClipPath.ptPtr, layer.mClipPath.ptCount, layer.mClipPath.elmPtr,
                layer.mClipPath.elmCount);
  // One group carries both the clip and the layer's opacity. Without a clip, a group is opened
  // only for an alpha below 255.
  if (!clip.is_empty()) {
    scene.push_layer({}, unit(layer.mAlpha), xf, clip);
    ++opened;
  } else if (layer.mAlpha < 255) {
    scene.push_layer({}, unit(layer.mAlpha), xf, bounds);
    ++opened;
  }

  // Add masks clip the content, each at its opacity; the other modes work on
  // what was drawn, inside a group of the layer's own so that they reach
  // nothing under it.
  bool later_masks = false;
  for (std::size_t i = 0; i < layer.mMaskList.size; ++i) {
    const LOTMask& m = layer.mMaskList.ptr[i];
    if (m.mMode != MaskAdd) {
      later_masks = true;
      continue;
    }
    scene.push_layer({}, unit(m.mAlpha), xf, mask_path(m));
    ++opened;
  }
  if (later_masks) {
    scene.push_layer({}, 1.0f, xf, bounds);
    ++opened;
  }

  for (std::size_t i = 0; i < layer.mLayerList.size; ++i) {
    const LOTLayerNode* child = layer.mLayerList.ptr[i];
    if (!child) continue;
    // The matte is the entry right after the child it applies to. In a list A, B, C with A matted,
    // A is drawn through B, the index skips B, and C comes next. A matted child with no usable
    // successor is drawn plainly.
    if (child->mMatte != MatteNone && i + 1 < layer.mLayerList.size && layer.mLayerList.ptr[i + 1]) {
      draw_matted(scene, xf, bounds, *child, *layer.mLayerList.ptr[i + 1]);
      ++i;  // the matte is not drawn itself
      continue;
    }
    draw_layer(scene, xf, bounds, *child);
  }
  // Nodes come after the child layers and so lie on top of them.
  for (std::size_t i = 0; i < layer.mNodeList.size; ++i) {
    if (layer.mNodeList.ptr[i]) draw_node(scene, xf, *layer.mNodeList.ptr[i]);
  }

  const Color opaque{1.0f, 1.0f, 1.0f, 1.0f};
  // This must follow the drawing above, because each mask composites against what the group
  // already holds. Masks apply in list order.
  for (std::size_t i = 0; i < layer.mMaskList.size; ++i) {
    const LOTMask& m = layer.mMaskList.ptr[i];
    Compose op;
    switch (m.mMode) {
      case MaskSubstract:
        op = Compose::DestOut;
        break;
      case MaskIntersect:
        op = Compose::DestIn;
        break;
      case MaskDifference:
        op = Compose::Xor;
        break;
      default:
        // Add masks end up here, having been handled before the drawing.
        continue;
    }
    // The shape is filled opaque and the mask's opacity sits on the layer: a Subtract mask with
    // alpha 51 works at 0.2 and leaves 80 % of the content inside it.
    scene.push_layer({Mix::Normal, op}, unit(m.mAlpha), xf, bounds);
    scene.fill(platform_vector_scene::Fill::NonZero, xf, opaque, std::nullopt, mask_path(m));
    scene.pop_layer();
  }
  for (int i = 0; i < opened; ++i) scene.pop_layer();
}

}  // namespace fendrix_lottie::detail
