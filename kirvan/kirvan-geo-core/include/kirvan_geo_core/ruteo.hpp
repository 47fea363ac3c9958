#pragma once
// kirvan_geo_core::ruteo — the shortest way between two coordinates along the
// lines of a map: an undirected graph built from the lines on every call
// (ends within a millionth of a degree are one node), both ends snapped to the
// nearest node, A* with the great-circle distance as weight and heuristic.
//
//   route(map, from, to)   (path from the node nearest `from` to the node
//                          nearest `to`, length in metres), or nothing
//   haversine(a, b)        metres on a sphere of radius 6,371 km
//   node_key(c)            the millionth-degree grid key: rounded half away
//                          from zero, saturated to 64 bits, NaN as 0
//   intern_node / nearest_node   the graph's building blocks; doubles are
//                          compared under IEEE totalOrder

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "kirvan_geo_core/tipos.hpp"

namespace kirvan_geo_core::ruteo {

using tipos::LonLat;

inline constexpr double kEarthDiameter = 12'742'000.0;

struct AStarNode {
  double cost = 0;
  std::size_t node = 0;
};

using NodeKey = std::pair<std::int64_t, std::int64_t>;
using NodeIndex = std::map<NodeKey, std::size_t>;
using Adjacency = std::vector<std::vector<std::pair<std::size_t, double>>>;

struct Route {
  std::vector<LonLat> path;
  double length = 0;
};

double haversine(const LonLat& a, const LonLat& b);
NodeKey node_key(const LonLat& c);
std::size_t intern_node(const LonLat& c, NodeIndex& index, std::vector<LonLat>& nodes, Adjacency& adjacency);
std::optional<std::size_t> nearest_node(const std::vector<LonLat>& nodes, double lon, double lat);
std::optional<Route> route(const tipos::MapData& map, const LonLat& from, const LonLat& to);

}  // namespace kirvan_geo_core::ruteo
