#pragma once
// The pure geometry of mask placement.

#include <array>
#include <vector>

#include "fendrix_compositor/mask.hpp"
#include "platform_geometry/basic.hpp"

namespace fendrix_compositor::render::detail {

// Each axis of a repeated mask yields at most this many tile positions.
inline constexpr std::size_t kMaxMaskTiles = 4096;

struct MaskTile {
  double w = 0.0;
  double h = 0.0;
};

// The rectangle shrunk by (top, right, bottom, left), never inverted: a
// side that would cross its opposite stops on it.
platform_geometry::Rect inset_rect(const platform_geometry::Rect& r, const std::array<float, 4>& trbl);

// One tile's size for an image of iw × ih placed in a pw × ph rectangle.
MaskTile mask_tile(double iw, double ih, double pw, double ph, const MaskPlacement& p);

// The tile's start along one axis: 0, pixels, or a percentage of the room
// left beside the tile.
double mask_position(const MaskLength& pos, double extent, double tile);

// Tile starts along one axis: only `start` without repetition; with it, the
// starts from the first at or below 0 up to below `extent`.
std::vector<double> mask_offsets(bool repeat, double start, double tile, double extent);

}  // namespace fendrix_compositor::render::detail
