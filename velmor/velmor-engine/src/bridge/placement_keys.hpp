#pragma once
// Which placement an aspect's body names (internal).
//
// The astrology library appends the south node as a placement carrying the
// body of the node it mirrors, so an aspect of "MeanNode" may be one of the
// north node or of the south node 180° away, and NatalChart::placement
// always answers the north one. The render model draws the south node with
// its own key, "south_node" (glyph, colour and code of the painters), and an
// aspect to it from the south node's longitude: the end whose recomputed orb
// equals the aspect's orb is the one the library measured.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "velmor_astrology/aspect.hpp"
#include "velmor_astrology/chart.hpp"

namespace velmor_engine::bridge::overlays::detail {

// The index of the south-node placement: the last placement, a lunar node
// whose body an earlier placement already holds, in a chart asked for one.
std::optional<std::size_t> south_node_index(const velmor_astrology::chart::NatalChart& natal);

// The render key of placement i.
std::string placement_key(const velmor_astrology::chart::NatalChart& natal, std::size_t i);
// The display name of placement i: the body's, or "South Node".
std::string placement_name(const velmor_astrology::chart::NatalChart& natal, std::size_t i);

struct AspectEnds {
  std::string key_a;
  std::string key_b;
  const velmor_astrology::placement::BodyPlacement* a = nullptr;  // none when the body is not placed
  const velmor_astrology::placement::BodyPlacement* b = nullptr;
};

// One entry per aspect, in order.
std::vector<AspectEnds> aspect_ends(const velmor_astrology::chart::NatalChart& natal,
                                    std::span<const velmor_astrology::aspect::Aspect> aspects);

}  // namespace velmor_engine::bridge::overlays::detail
