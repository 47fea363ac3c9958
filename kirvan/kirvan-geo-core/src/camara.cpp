/*
 * Links positions in the painted rectangle, given as fractions of its width and height, to the
 * map: which feature lies there, which coordinate, and how to bring a feature into view. It relies
 * on the rectangle the painter last recorded, so before the first paint picking finds nothing and
 * focusing only sets the selection.
 */
#include "kirvan_geo_core/camara.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kirvan_geo_core/geom.hpp"

namespace kirvan_geo_core::camara {

namespace {

struct Placed {
  geom::FittedProjection proj;
  double sx, sy;  // the screen point
};

// With a rectangle at x = 100 and 400 wide, fx = 0.5 gives screen x 300. The negated tests also
// turn away a NaN size.
std::optional<Placed> place(const tipos::MapData& map, const tipos::MapView& view, double fx, double fy) {
  const auto r = view.rect();
  if (!r || !(r->w > 0) || !(r->h > 0)) return std::nullopt;
  const auto bbox = map.bbox();
  if (!bbox) return std::nullopt;
  return Placed{geom::FittedProjection::fit(*bbox, *r, view.zoom, view.pan), r->x + fx * r->w, r->y + fy * r->h};
}

// An element without an index gives nothing, which never equals a feature number in focus_on.
std::optional<std::size_t> index_of(const std::vector<std::size_t>& list, std::size_t i) {
  if (i < list.size()) return list[i];
  return std::nullopt;
}

}  // namespace

// Points come before lines and lines before polygons; within a kind the first match in list order
// wins, not the nearest. Distances are taken on screen, so the tolerance stays the same at every
// zoom.
std::optional<std::size_t> hit_test(const tipos::MapData& map, const tipos::MapView& view, double fx, double fy) {
  const auto p = place(map, view, fx, fy);
  if (!p) return std::nullopt;
  for (std::size_t i = 0; i < map.points.size(); ++i) {
    const auto s = p->proj.screen(map.points[i]);
    if (std::hypot(s[0] - p->sx, s[1] - p->sy) <= kPointPick) return index_of(map.point_feature, i);
  }
  for (std::size_t i = 0; i < map.lines.size(); ++i) {
    const auto& l = map.lines[i];
    for (std::size_t j = 1; j < l.size(); ++j) {
      const auto a = p->proj.screen(l[j - 1]);
      const auto b = p->proj.screen(l[j]);
      if (geom::dist_point_seg(p->sx, p->sy, a[0], a[1], b[0], b[1]) <= kLinePick) {
        return index_of(map.line_feature, i);
      }
    }
  }
  for (std::size_t i = 0; i < map.polygons.size(); ++i) {
    // Only the first ring counts, so a position inside a hole still picks the polygon.
    if (!map.polygons[i].empty() && geom::point_in_ring_screen(p->sx, p->sy, map.polygons[i][0], p->proj)) {
      return index_of(map.polygon_feature, i);
    }
  }
  return std::nullopt;
}

std::optional<tipos::LonLat> unproject(const tipos::MapData& map, const tipos::MapView& view, double fx, double fy) {
  const auto p = place(map, view, fx, fy);
  if (!p) return std::nullopt;
  return p->proj.unproject(p->sx, p->sy);
}

void focus_on(const tipos::MapData& map, tipos::MapView& view, std::size_t feature) {
  view.selected = feature;
  const auto r = view.rect();
  if (!r) return;
  constexpr double inf = std::numeric_limits<double>::infinity();
  tipos::Bounds box = {inf, inf, -inf, -inf};
  auto take = [&box](const tipos::LonLat& c) {
    box = {std::min(box[0], c[0]), std::min(box[1], c[1]), std::max(box[2], c[0]), std::max(box[3], c[1])};
  };
  for (std::size_t i = 0; i < map.points.size(); ++i) {
    if (index_of(map.point_feature, i) == feature) take(map.points[i]);
  }
  for (std::size_t i = 0; i < map.lines.size(); ++i) {
    if (index_of(map.line_feature, i) != feature) continue;
    for (const auto& c : map.lines[i]) take(c);
  }
  for (std::size_t i = 0; i < map.polygons.size(); ++i) {
    if (index_of(map.polygon_feature, i) != feature) continue;
    for (const auto& ring : map.polygons[i]) {
      for (const auto& c : ring) take(c);
    }
  }
  const auto bbox = map.bbox();
  // An inverted box means the feature has no coordinates: the selection stays, zoom and pan are
  // untouched.
  if (!(box[0] <= box[2] && box[1] <= box[3]) || !bbox) return;
  const auto proj = geom::FittedProjection::fit(*bbox, *r, view.zoom, view.pan);
  // base() leaves out zoom and pan, so the sizes below do not depend on the current view.
  const auto lo = proj.base({box[0], box[1]});
  const auto hi = proj.base({box[2], box[3]});
  const double dx = std::abs(hi[0] - lo[0]);
  const double dy = std::abs(hi[1] - lo[1]);
  double zoom = kPointZoom;
  if (!(dx < 1e-6 && dy < 1e-6)) {
    // The floor avoids dividing by zero for a level or upright line. A 100 by 50 feature in a 400
    // by 300 rectangle gives min(4, 6) = 4, times kFocusShare.
    zoom = std::min(r->w / std::max(dx, 1e-6), r->h / std::max(dy, 1e-6)) * kFocusShare;
    zoom = std::clamp(zoom, tipos::kMinZoom, tipos::kMaxZoom);
  }
  const auto centre = proj.base({(box[0] + box[2]) / 2.0, (box[1] + box[3]) / 2.0});
  view.zoom = zoom;
  // Solves centre + pan + zoom * offset = centre for the pan: an offset of 30 px at zoom 4 needs a
  // pan of -120.
  view.pan = {-zoom * (centre[0] - proj.cx), -zoom * (centre[1] - proj.cy)};
}

}  // namespace kirvan_geo_core::camara
