#pragma once
// A scene decoded once for one frame, with the pixels each command can reach,
// and the grid of tiles that incremental rasters work in.
//
//   PixelBox            a half-open pixel rectangle inside the frame
//   plan(scene, w, h[, root])   the commands in paint order, their reach and
//                       the pop that closes each layer; root takes the scene's
//                       units to the frame's pixels (a window's scale), and
//                       goes before every command's transform (a glyph run's
//                       command carries the run's own)
//   TileGrid            tiles over a frame, row by row; a row of tiles is a band
//   runs(grid, marked)  each row's consecutive marked tiles as one box
//   bands(grid, marked) the bands holding a marked tile
//
// Invariants:
//  1. A command changes no pixel outside its reach; a command inside a layer
//     reaches no further than the layer, and a layer's pop reaches what its
//     push does. The reach is conservative: a shape's control points, a
//     stroke's widest join, three ems around each glyph, three deviations
//     around a blur.
//  2. A layer whose blend changes the backdrop where it holds nothing (a
//     luminance mask, clear, copy, source-in …) reaches all of the layer it
//     lies in, the frame at the top.
//  3. Coordinates that are not finite reach the whole frame.


#include <cstdint>
#include <span>
#include <vector>

#include "platform_geometry/affine.hpp"
#include "platform_vector_scene/decoder.hpp"
#include "platform_vector_scene/scene.hpp"

namespace platform_vector_raster {

struct PixelBox {
  std::uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  bool meets(const PixelBox& o) const { return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  std::uint32_t width() const { return empty() ? 0 : x1 - x0; }
  std::uint32_t height() const { return empty() ? 0 : y1 - y0; }
  friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

struct Plan {
  std::uint32_t width = 0, height = 0;
  std::vector<platform_vector_scene::Command> commands;
  std::vector<PixelBox> reach;        // one per command
  std::vector<std::uint32_t> closer;  // a push's pop (commands.size() when never closed); others: their own index
};

Plan plan(const platform_vector_scene::Scene& scene, std::uint32_t width, std::uint32_t height,
          const platform_geometry::Affine& root = platform_geometry::Affine::identity());

struct TileGrid {
  std::uint32_t width = 0, height = 0, tile_w = 128, tile_h = 64;
  std::uint32_t cols() const { return (width + tile_w - 1) / tile_w; }
  std::uint32_t rows() const { return (height + tile_h - 1) / tile_h; }
  std::size_t count() const { return std::size_t{cols()} * rows(); }
  PixelBox box(std::size_t i) const;
  PixelBox band(std::uint32_t row) const { return {0, row * tile_h, width, std::min(height, (row + 1) * tile_h)}; }
};

std::vector<PixelBox> runs(const TileGrid& grid, std::span<const std::uint8_t> marked);
std::vector<std::uint32_t> bands(const TileGrid& grid, std::span<const std::uint8_t> marked);

}  // namespace platform_vector_raster
