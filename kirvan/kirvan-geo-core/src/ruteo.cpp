/*
 * Finds the shortest way along map lines between two places. Each call builds a fresh graph:
 * vertices that round to the same millionth of a degree become one node, and neighbouring vertices
 * are joined both ways by their great-circle distance. The two ends snap to their nearest nodes
 * and A* runs between those. Lines meet only at shared vertices, so a crossing without one is no
 * junction.
 */
#include "kirvan_geo_core/ruteo.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>
#include <numbers>
#include <queue>

namespace kirvan_geo_core::ruteo {

namespace {

std::int64_t grid(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::round(v * 1'000'000.0);  // half away from zero
  // As a double this literal is 2 to the 63rd, so >= also catches the first value whose cast would
  // be undefined.
  if (r >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (r <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

// Gives NaN a fixed place in the order, which the heap needs and a plain < would not provide.
bool total_less(double a, double b) { return std::strong_order(a, b) < 0; }

}  // namespace

double haversine(const LonLat& a, const LonLat& b) {
  constexpr double rad = std::numbers::pi / 180.0;
  const double pa = a[1] * rad, pb = b[1] * rad;
  const double sdp = std::sin((pb - pa) / 2.0);
  const double sdl = std::sin((b[0] * rad - a[0] * rad) / 2.0);
  const double h = sdp * sdp + std::cos(pa) * std::cos(pb) * sdl * sdl;
  // min caps rounding just above 1, where asin gives NaN. A NaN root also becomes 1, since min
  // then returns its first argument.
  return kEarthDiameter * std::asin(std::min(1.0, std::sqrt(h)));
}

NodeKey node_key(const LonLat& c) { return {grid(c[0]), grid(c[1])}; }

std::size_t intern_node(const LonLat& c, NodeIndex& index, std::vector<LonLat>& nodes, Adjacency& adjacency) {
  // The size is read before the push, so a new key gets the index its node is about to fill in
  // both vectors.
  const auto [it, fresh] = index.try_emplace(node_key(c), nodes.size());
  if (fresh) {
    nodes.push_back(c);
    adjacency.emplace_back();
  }
  return it->second;
}

std::optional<std::size_t> nearest_node(const std::vector<LonLat>& nodes, double lon, double lat) {
  if (nodes.empty()) return std::nullopt;
  std::size_t best = 0;
  double best_d = haversine(nodes[0], {lon, lat});
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    const double d = haversine(nodes[i], {lon, lat});
    if (total_less(d, best_d)) {
      best = i;
      best_d = d;
    }
  }
  return best;
}

std::optional<Route> route(const tipos::MapData& map, const LonLat& from, const LonLat& to) {
  if (map.lines.empty()) return std::nullopt;
  NodeIndex index;
  std::vector<LonLat> nodes;
  Adjacency adj;
  for (const auto& line : map.lines) {
    for (std::size_t i = 1; i < line.size(); ++i) {
      const std::size_t a = intern_node(line[i - 1], index, nodes, adj);
      const std::size_t b = intern_node(line[i], index, nodes, adj);
      if (a == b) continue;
      const double d = haversine(line[i - 1], line[i]);
      adj[a].emplace_back(b, d);
      adj[b].emplace_back(a, d);
    }
  }
  const auto start = nearest_node(nodes, from[0], from[1]);
  const auto goal = nearest_node(nodes, to[0], to[1]);
  if (!start || !goal) return std::nullopt;

  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
  std::vector<double> g(nodes.size(), inf);
  std::vector<std::size_t> prev(nodes.size(), none);
  // priority_queue keeps the largest on top, so the reversed comparison brings up the cheapest.
  auto later = [](const AStarNode& a, const AStarNode& b) { return total_less(b.cost, a.cost); };
  std::priority_queue<AStarNode, std::vector<AStarNode>, decltype(later)> open(later);
  g[*start] = 0;
  open.push({haversine(nodes[*start], nodes[*goal]), *start});
  while (!open.empty()) {
    const AStarNode cur = open.top();
    open.pop();
    if (cur.node == *goal) break;
    for (const auto& [next, d] : adj[cur.node]) {
      const double t = g[cur.node] + d;
      // An improved node is pushed again; its older entry pops later and changes nothing, as g
      // already holds the better value.
      if (t < g[next]) {
        g[next] = t;
        prev[next] = cur.node;
        open.push({t + haversine(nodes[next], nodes[*goal]), next});
      }
    }
  }
  if (std::isinf(g[*goal])) return std::nullopt;
  Route r;
  r.length = g[*goal];
  // When start and goal are the same node, the path is that one vertex and the length 0.
  for (std::size_t n = *goal; n != none; n = n == *start ? none : prev[n]) r.path.push_back(nodes[n]);
  std::reverse(r.path.begin(), r.path.end());
  return r;
}

}  // namespace kirvan_geo_core::ruteo
