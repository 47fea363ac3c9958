/*
 * Decides which placements an aspect joins when the south node shares its body with the north
 * node. The south node is recognised by its position at the end of the list, and the keys and
 * names of placements follow from that. For aspects, the possible placement pairs are measured
 * again and the one that best reproduces the stored orb is chosen. Pairs already used for the same
 * kind are remembered during the call, so two equal aspects can name different ends.
 */
#include "bridge/placement_keys.hpp"

#include <cmath>
#include <limits>
#include <set>
#include <tuple>

#include "velmor_engine/bridge/overlays.hpp"

namespace velmor_engine::bridge::overlays::detail {

namespace {

using velmor_astrology::aspect::Aspect;
using velmor_sky::body::Body;

constexpr double kDegreesPerRadian = 57.29577951308232;

// The placements that may stand for a body: the first one holding it, then
// the south node when it mirrors that body.
std::vector<std::size_t> candidates(const velmor_astrology::chart::NatalChart& natal, Body body,
                                    std::optional<std::size_t> south) {
  // Holds at most two indexes. The south node is left out of the first search and appended after
  // it, so the north node is tried first.
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < natal.placements.size(); ++i) {
    if (natal.placements[i].body == body && (!south || i != *south)) {
      out.push_back(i);
      break;
    }
  }
  if (south && natal.placements[*south].body == body) out.push_back(*south);
  return out;
}

// |orb| mismatch of an aspect measured between placements i and j, the way
// the library measures it: w = λj − λi folded into [−180°, 180°].
double mismatch(const velmor_astrology::chart::NatalChart& natal, std::size_t i, std::size_t j, const Aspect& a) {
  // Longitudes are in radians. From 350° to 10° the difference is −340°, which folds to 20°.
  double w = (natal.placements[j].longitude - natal.placements[i].longitude) * kDegreesPerRadian;
  while (w > 180.0) w -= 360.0;
  while (w < -180.0) w += 360.0;
  // The orb is signed. For a square with orb +3, a pair 93° apart gives |93 − 90 − 3| = 0, while
  // the pair with the opposite node, 87° apart, gives 6 and loses.
  return std::fabs(std::fabs(w) - velmor_astrology::aspect::exact_angle(a.kind) - a.orb);
}

}  // namespace

std::optional<std::size_t> south_node_index(const velmor_astrology::chart::NatalChart& natal) {
  if (!natal.config.body_set.include_south_node || natal.placements.size() < 2) return std::nullopt;
  const std::size_t last = natal.placements.size() - 1;
  const Body body = natal.placements[last].body;
  if (body != Body::MeanNode && body != Body::TrueNode) return std::nullopt;
  // Without an earlier placement of the same body, the last one is an ordinary node and keeps its
  // own key.
  for (std::size_t i = 0; i < last; ++i) {
    if (natal.placements[i].body == body) return last;
  }
  return std::nullopt;
}

std::string placement_key(const velmor_astrology::chart::NatalChart& natal, std::size_t i) {
  // An empty optional never equals an index, so a chart without a south node takes the body's key.
  // The index i must be within the placements.
  if (south_node_index(natal) == i) return "south_node";
  return std::string(render_key(natal.placements[i].body));
}

std::string placement_name(const velmor_astrology::chart::NatalChart& natal, std::size_t i) {
  if (south_node_index(natal) == i) return "South Node";
  return std::string(velmor_sky::body::display_name(natal.placements[i].body));
}

std::vector<AspectEnds> aspect_ends(const velmor_astrology::chart::NatalChart& natal,
                                    std::span<const Aspect> aspects) {
  const std::optional<std::size_t> south = south_node_index(natal);
  std::set<std::tuple<std::size_t, std::size_t, std::uint8_t>> taken;  // (i, j, kind) already named
  std::vector<AspectEnds> out;
  out.reserve(aspects.size());
  for (const Aspect& a : aspects) {
    // These keys remain, with null pointers, when no pair of placements is found.
    AspectEnds ends{std::string(render_key(a.body_a)), std::string(render_key(a.body_b))};
    const auto ia = candidates(natal, a.body_a, south);
    const auto ib = candidates(natal, a.body_b, south);
    double best = std::numeric_limits<double>::infinity();
    std::optional<std::pair<std::size_t, std::size_t>> pick;
    // Starts as true, but the infinite best lets the first finite measure win whatever this flag
    // says.
    bool pick_taken = true;
    for (std::size_t i : ia) {
      for (std::size_t j : ib) {
        // Both ends may carry the same body, as with an aspect between the two nodes; a placement
        // cannot be paired with itself.
        if (i == j) continue;
        const double m = mismatch(natal, i, j, a);
        // For a body 90° from both nodes, the first square takes the north pair. For the second
        // square that pair is already taken, so the south pair, with an equal measure, replaces
        // it.
        const bool t = taken.contains({i, j, static_cast<std::uint8_t>(a.kind)});
        // Equal measures (a body square to both nodes) go to the pair not yet named.
        if (m < best - 1e-9 || (std::fabs(m - best) <= 1e-9 && pick_taken && !t)) {
          best = m;
          pick = {i, j};
          pick_taken = t;
        }
      }
    }
    if (pick) {
      taken.insert({pick->first, pick->second, static_cast<std::uint8_t>(a.kind)});
      // Points into natal.placements, so the result must not outlive the chart or a change to that
      // list.
      ends.a = &natal.placements[pick->first];
      ends.b = &natal.placements[pick->second];
      ends.key_a = placement_key(natal, pick->first);
      ends.key_b = placement_key(natal, pick->second);
    }
    out.push_back(std::move(ends));
  }
  return out;
}

}  // namespace velmor_engine::bridge::overlays::detail
