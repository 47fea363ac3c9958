/*
 * Reads coordinates and properties out of parsed JSON values, adds points, lines and polygons to a
 * MapData, and converts between longitude/latitude and screen pixels. The coordinate readers
 * answer malformed input with nothing or a shorter list, and the push functions accept such
 * results as they are. Each push takes its vertices from a Budget passed by reference, so
 * successive calls share one limit, and it stores the index of a feature that must already be in
 * the map. FittedProjection stands apart: fit computes the constants that base, screen and
 * unproject read.
 */
#include "kirvan_geo_core/geom.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string_view>

#include "platform_json/json.hpp"

namespace kirvan_geo_core::geom {

namespace {

using platform_json::Value;

std::optional<double> as_number(const Value& v) {
  if (const auto* i = v.get<std::int64_t>()) return static_cast<double>(*i);
  if (const auto* u = v.get<std::uint64_t>()) return static_cast<double>(*u);
  if (const auto* d = v.get<double>()) return *d;
  if (const auto* f = v.get<float>()) return static_cast<double>(*f);
  return std::nullopt;
}

}  // namespace

std::optional<LonLat> coord(const Value* v) {
  if (v == nullptr) return std::nullopt;
  const auto* a = v->get<Value::Array>();
  // Elements after the second are ignored: [2.1, 41.4, 12] reads as longitude 2.1, latitude 41.4.
  if (a == nullptr || a->size() < 2) return std::nullopt;
  const auto lon = as_number((*a)[0]);
  const auto lat = as_number((*a)[1]);
  if (!lon || !lat || !std::isfinite(*lon) || !std::isfinite(*lat)) return std::nullopt;
  return LonLat{*lon, *lat};
}

std::vector<LonLat> coord_list(const Value* v) {
  std::vector<LonLat> out;
  if (v == nullptr) return out;
  const auto* a = v->get<Value::Array>();
  if (a == nullptr) return out;
  out.reserve(a->size());
  for (const Value& e : *a) {
    // A bad position is dropped by itself, so the result can be shorter than the array.
    if (auto c = coord(&e)) out.push_back(*c);
  }
  return out;
}

std::vector<Ring> coord_rings(const Value* v) {
  std::vector<Ring> out;
  if (v == nullptr) return out;
  const auto* a = v->get<Value::Array>();
  if (a == nullptr) return out;
  out.reserve(a->size());
  // A malformed ring stays in place as an empty one; push_polygon leaves it out later.
  for (const Value& e : *a) out.push_back(coord_list(&e));
  return out;
}

std::size_t make_feature(MapData& map, const std::optional<std::string>& name) {
  tipos::FeatureProps p;
  if (name) {
    p.fields.emplace_back("name", *name);
    p.name = *name;
  }
  map.features.push_back(std::move(p));
  return map.features.size() - 1;
}

void push_points(MapData& map, const std::vector<LonLat>& points, Budget& budget, std::size_t feature) {
  for (const auto& p : points) {
    if (budget == 0) return;
    map.points.push_back(p);
    // points and point_feature grow together: entry i of one belongs to entry i of the other.
    map.point_feature.push_back(feature);
    --budget;
  }
}

void push_line(MapData& map, Ring line, Budget& budget, std::size_t feature) {
  if (line.size() < 2) return;
  // A line that reaches the budget is cut to what is left, which also keeps the unsigned
  // subtraction below from wrapping. With 5 left, a line of 8 vertices keeps 5 and the budget
  // becomes 0.
  if (line.size() >= budget) {
    line.resize(budget);
    if (line.size() < 2) return;
  }
  budget -= line.size();
  map.lines.push_back(std::move(line));
  map.line_feature.push_back(feature);
}

void push_polygon(MapData& map, std::vector<Ring> rings, Budget& budget, std::size_t feature) {
  std::vector<Ring> taken;
  for (auto& ring : rings) {
    if (budget == 0) break;
    const std::size_t n = std::min(budget, ring.size());
    // Fewer than three vertices enclose no area, so such a ring is skipped and costs no budget.
    if (n <= 2) continue;
    ring.resize(n);
    budget -= n;
    taken.push_back(std::move(ring));
  }
  if (taken.empty()) return;
  map.polygons.push_back(std::move(taken));
  map.polygon_feature.push_back(feature);
}

void label_at(MapData& map, const std::optional<std::string>& name, const std::optional<LonLat>& pos) {
  // Past kMaxLabels only the label is dropped; the geometry stays.
  if (!name || !pos || map.labels.size() >= kMaxLabels) return;
  map.labels.push_back({*name, *pos});
}

std::optional<LonLat> centroid(const std::vector<LonLat>& points) {
  if (points.empty()) return std::nullopt;
  std::size_t n = points.size();
  // A closed ring repeats its first vertex, which would otherwise weigh double in the mean. (0,0),
  // (4,0), (4,4), (0,4), (0,0) averages four vertices and gives (2,2).
  if (n > 1 && points.back()[0] == points.front()[0] && points.back()[1] == points.front()[1]) --n;
  double sx = 0.0, sy = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    sx += points[i][0];
    sy += points[i][1];
  }
  return LonLat{sx / static_cast<double>(n), sy / static_cast<double>(n)};
}

tipos::FeatureProps feature_props(const Value* v) {
  tipos::FeatureProps p;
  if (v == nullptr) return p;
  const auto* obj = v->get<Value::Object>();
  if (obj == nullptr) return p;
  // The reader keeps document order; the fields are taken in key order.
  std::vector<const Value::Member*> members;
  members.reserve(obj->size());
  for (const auto& m : *obj) members.push_back(&m);
  // Stable, so members with equal keys keep their document order.
  std::stable_sort(members.begin(), members.end(), [](const Value::Member* a, const Value::Member* b) {
    return std::string_view(a->key) < std::string_view(b->key);
  });
  for (const Value::Member* m : members) {
    // Numbers also add a text field, so this limit bounds both lists. Nulls, arrays and objects
    // add nothing and do not count.
    if (p.fields.size() >= kMaxTextFields) break;
    const Value& val = m->value;
    if (const auto* b = val.get<bool>()) {
      p.fields.emplace_back(m->key, *b ? "true" : "false");
    } else if (auto n = as_number(val)) {
      p.numbers.emplace_back(m->key, *n);
      p.fields.emplace_back(m->key, platform_json::write_compact(val));
    } else if (const auto* s = val.get<std::string>()) {
      p.fields.emplace_back(m->key, *s);
    }
  }
  return p;
}

double dist_point_seg(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax;
  const double dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  // Both ends practically coincide: the division by len2 below would blow up, so the distance to a
  // is taken.
  if (len2 <= 1e-12) return std::hypot(px - ax, py - ay);
  // t is where the perpendicular meets the segment, 0 at a and 1 at b; the clamp makes an end the
  // nearest point beyond it. For (5,3) against (0,0)-(4,0), t is 20/16 = 1.25, becomes 1, and the
  // distance is hypot(1,3).
  const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

FittedProjection FittedProjection::fit(const tipos::Bounds& bbox, const tipos::ScreenRect& rect, double zoom,
                                       std::array<double, 2> pan) {
  FittedProjection f;
  const double min_lon = bbox[0], min_lat = bbox[1], max_lon = bbox[2], max_lat = bbox[3];
  const double mid = (min_lat + max_lat) / 2.0 * std::numbers::pi / 180.0;
  // A degree of longitude shrinks with the cosine of the latitude: around 60 degrees k is 0.5. The
  // lower limit keeps unproject from dividing by almost zero near the poles.
  f.k = std::max(std::abs(std::cos(mid)), kMinLonFactor);
  const double w = std::max(max_lon * f.k - min_lon * f.k, 0.0);
  const double h = std::max(max_lat - min_lat, 0.0);
  const double rx = rect.x, ry = rect.y, rw = rect.w, rh = rect.h;
  const double uw = std::max(rw - 2.0 * kMargin, 1.0);
  const double uh = std::max(rh - 2.0 * kMargin, 1.0);
  constexpr double inf = std::numeric_limits<double>::infinity();
  // An axis without extent gives infinity, so the other axis decides the scale; when both are
  // flat, as for a single point, the scale falls back to 1.
  const double sw = w <= 1e-12 ? inf : uw / w;
  const double sh = h <= 1e-12 ? inf : uh / h;
  double s = std::min(sw, sh);
  s = std::isinf(s) ? 1.0 : std::min(s, kMaxScale);
  f.s = s;
  // Half of the unused space goes on each side, which centres the box on the axis that did not
  // limit the scale.
  f.ox = rx + kMargin + (uw - w * s) / 2.0;
  f.oy = ry + kMargin + (uh - h * s) / 2.0;
  f.cx = rx + rw / 2.0;
  f.cy = ry + rh / 2.0;
  f.min_lon = min_lon;
  f.max_lat = max_lat;
  f.zoom = zoom;
  f.pan_x = pan[0];
  f.pan_y = pan[1];
  return f;
}

std::array<double, 2> FittedProjection::base(const LonLat& c) const {
  // Latitude grows upwards and screen y downwards, hence the subtraction from max_lat.
  return {(c[0] * k - min_lon * k) * s + ox, (max_lat - c[1]) * s + oy};
}

std::array<double, 2> FittedProjection::screen(const LonLat& c) const {
  const auto b = base(c);
  // Zoom works around the centre of the rectangle and pan is added afterwards in pixels, so
  // panning does not depend on zoom.
  return {(b[0] - cx) * zoom + cx + pan_x, (b[1] - cy) * zoom + cy + pan_y};
}

LonLat FittedProjection::unproject(double sx, double sy) const {
  // Undoes screen and then base in reverse order; zoom must not be zero.
  const double bx = (sx - cx - pan_x) / zoom + cx;
  const double by = (sy - cy - pan_y) / zoom + cy;
  return {(min_lon * k + (bx - ox) / s) / k, max_lat - (by - oy) / s};
}

bool point_in_ring_screen(double x, double y, const Ring& ring, const FittedProjection& proj) {
  if (ring.size() < 3) return false;
  bool inside = false;
  auto pj = proj.screen(ring.back());
  for (const auto& c : ring) {
    const auto pi = proj.screen(c);
    // Even-odd rule: each edge crossed to the right of the point flips the result. The two strict
    // comparisons count a shared vertex for one edge only when the ring passes through its height,
    // and they rule out horizontal edges, whose division would be by zero.
    if ((y < pi[1]) != (y < pj[1]) && x < (y - pi[1]) * (pj[0] - pi[0]) / (pj[1] - pi[1]) + pi[0]) {
      inside = !inside;
    }
    pj = pi;
  }
  return inside;
}

}  // namespace kirvan_geo_core::geom
