/*
 * Implements lookups, extent and merging for map data, and zooming and hit tests for a view of it.
 * Geometry sits in separate lists, each with a parallel column of indexes into the shared feature
 * list, and merging has to keep those indexes valid. The view works from a screen rectangle that
 * may not be known yet, and RectCell guards such a rectangle with a mutex.
 */
#include "kirvan_geo_core/tipos.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kirvan_geo_core::tipos {

std::optional<double> FeatureProps::number(std::string_view key) const {
  for (const auto& [k, v] : numbers) {
    if (k == key) return v;
  }
  return std::nullopt;
}

std::size_t MapData::vertex_count() const {
  std::size_t n = points.size();
  for (const auto& l : lines) n += l.size();
  for (const auto& p : polygons) {
    for (const auto& r : p) n += r.size();
  }
  return n;
}

std::optional<Bounds> MapData::bbox() const {
  if (bounds) return bounds;
  constexpr double inf = std::numeric_limits<double>::infinity();
  // Starts inside out, so the first real coordinate replaces both the minimum and the maximum.
  Bounds b{inf, inf, -inf, -inf};
  // Written as "if smaller, replace" so that a NaN coordinate never wins.
  auto take = [&b](const LonLat& c) {
    if (c[0] < b[0]) b[0] = c[0];
    if (c[1] < b[1]) b[1] = c[1];
    if (c[0] > b[2]) b[2] = c[0];
    if (c[1] > b[3]) b[3] = c[1];
  };
  for (const auto& c : points) take(c);
  for (const auto& l : lines) {
    for (const auto& c : l) take(c);
  }
  for (const auto& p : polygons) {
    for (const auto& r : p) {
      for (const auto& c : r) take(c);
    }
  }
  // Still inside out on an axis means no usable coordinate was seen there; a single point passes
  // as a box of zero size.
  if (b[0] > b[2] || b[1] > b[3]) return std::nullopt;
  return b;
}

void MapData::append(MapData other) {
  // Must be read before the features are moved in: with 3 already here, incoming index 0 becomes
  // 3.
  const std::size_t base = features.size();
  auto move_all = [](auto& to, auto& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
  };
  auto shifted = [base](std::vector<std::size_t>& to, const std::vector<std::size_t>& from) {
    to.reserve(to.size() + from.size());
    for (std::size_t i : from) to.push_back(i + base);
  };
  move_all(features, other.features);
  move_all(labels, other.labels);
  move_all(points, other.points);
  shifted(point_feature, other.point_feature);
  move_all(lines, other.lines);
  shifted(line_feature, other.line_feature);
  move_all(polygons, other.polygons);
  shifted(polygon_feature, other.polygon_feature);
}

void RectCell::store(ScreenRect r) {
  std::lock_guard lock(mutex_);
  rect_ = r;
}

std::optional<ScreenRect> RectCell::load() const {
  std::lock_guard lock(mutex_);
  return rect_;
}

bool MapView::contains(float x, float y) const {
  const auto r = rect();
  if (!r) return false;
  return r->x <= x && x <= r->x + r->w && r->y <= y && y <= r->y + r->h;
}

namespace {
// Zero, negative, infinite and NaN factors are refused, as NaN would pass through clamp and stay
// in the zoom.
bool usable_factor(double f) { return std::isfinite(f) && f > 0.0; }
}  // namespace

bool MapView::zoom_by(double factor) {
  if (!usable_factor(factor)) return false;
  zoom = std::clamp(zoom * factor, kMinZoom, kMaxZoom);
  return true;
}

void MapView::zoom_at(double factor, float x, float y) {
  if (!usable_factor(factor)) return;
  const auto r = rect();
  const double fresh = std::clamp(zoom * factor, kMinZoom, kMaxZoom);
  // Without a rectangle there is no centre to measure from, so only the zoom changes.
  if (!r) {
    zoom = fresh;
    return;
  }
  if (std::abs(fresh - zoom) < std::numeric_limits<double>::epsilon()) return;
  const double k = (fresh - zoom) / zoom;
  const double cx = static_cast<double>(r->x) + static_cast<double>(r->w) / 2.0;
  const double cy = static_cast<double>(r->y) + static_cast<double>(r->h) / 2.0;
  // Keeps the map point under (x, y) in place. Going from zoom 1 to 2 gives k = 1; with pan 0 and
  // x 100 right of the centre, pan becomes -100, and the point's offset of 200 at the new zoom
  // lands on 100 again.
  pan[0] = pan[0] - k * (static_cast<double>(x) - cx - pan[0]);
  pan[1] = pan[1] - k * (static_cast<double>(y) - cy - pan[1]);
  zoom = fresh;
}

}  // namespace kirvan_geo_core::tipos
