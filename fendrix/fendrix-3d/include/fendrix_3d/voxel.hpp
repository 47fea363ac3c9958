#pragma once
// The voxel grid: the CPU-side store of a voxel world — a dense box of RGBA
// voxels with an optional per-voxel surface detail word, the box changed
// since the renderer last took it, and the brick queries the voxel renderer
// cuts the world with. It knows nothing of the GPU.
//
// Voxel (x, y, z) lives at x + width × (y + height × z) (unsigned 32-bit;
// the constructor stops the process when width × height × depth does not
// fit). y is vertical. An alpha of 0 is an empty voxel; every query here
// counts any other alpha as occupied. Writes outside the grid are ignored
// and leave the dirty box alone; `extract_fine` of a box reaching past the
// grid stops the process.
//
// Detail word: low byte roughness (`rugosidad` / 1.5), high byte bevel
// (`bisel`); each byte 0 for no authored detail, else 1 + round(v × 254) of
// v in 0..1 (255 above 1; negatives and NaN give 1).

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace fendrix_3d::voxel {

struct Dims {
  std::uint32_t width = 0, height = 0, depth = 0;
  friend bool operator==(const Dims&, const Dims&) = default;
};

// Both corners inclusive.
struct DirtyBox {
  std::uint32_t min_x = 0, min_y = 0, min_z = 0, max_x = 0, max_y = 0, max_z = 0;
  friend bool operator==(const DirtyBox&, const DirtyBox&) = default;
};

using Rgb = std::array<std::uint8_t, 3>;
using Rgba = std::array<std::uint8_t, 4>;
using Coord = std::array<std::uint32_t, 3>;

struct CoarseOccupancy {
  Dims cells;                       // each dimension over the brick size, rounded up
  std::vector<std::uint8_t> occupied;  // 255 or 0 at cx + cells_x × (cy + cells_y × cz)
};

// The detail byte of v, and the word of both values.
std::uint8_t encode_detail_byte(float v);
std::uint16_t encode_detail(float rugosidad, float bisel);

class VoxelGrid {
 public:
  std::vector<Rgba> rgba;
  std::vector<std::uint16_t> detail;
  std::optional<DirtyBox> dirty;
  Dims dims;
  std::optional<std::uint16_t> detail_brush;

  explicit VoxelGrid(Dims dims);

  // Alpha 255; with a brush, the brush word into the voxel's detail.
  void set(std::uint32_t x, std::uint32_t y, std::uint32_t z, Rgb color);
  // As `set` with that alpha (0 empties the voxel; the brush is still written).
  void set_rgba(std::uint32_t x, std::uint32_t y, std::uint32_t z, Rgb color, std::uint8_t alpha);
  // Colour and detail to 0 (the brush unused); grows the dirty box.
  void clear(std::uint32_t x, std::uint32_t y, std::uint32_t z);
  // The detail word alone: colour and dirty box untouched.
  void set_detail(std::uint32_t x, std::uint32_t y, std::uint32_t z, float rugosidad, float bisel);
  void set_detail_brush(float rugosidad, float bisel);

  // The highest occupied y of column (x, z); none when empty or outside.
  std::optional<std::uint32_t> height_at(std::uint32_t x, std::uint32_t z) const;
  // sx × sy × sz × 4 bytes, z outermost; the box must lie inside the grid.
  std::vector<std::uint8_t> extract_fine(Coord origin, Coord size) const;
  // One byte per brick cell of the box (z outermost): 255 occupied, else 0.
  // A brick size of 0 counts as 1.
  std::vector<std::uint8_t> coarse_region(std::uint32_t brick, Coord origin, Coord size) const;
  CoarseOccupancy coarse_occupancy(std::uint32_t brick) const;
  // 255 when the brick holds an occupied voxel; 0 for a brick size of 0.
  std::uint8_t brick_occupied(std::uint32_t brick, std::uint32_t bx, std::uint32_t by, std::uint32_t bz) const;
  // B³ × 4 bytes at (lz × B + ly) × B + lx, 0 outside the grid.
  std::vector<std::uint8_t> extract_brick(std::uint32_t brick, std::uint32_t bx, std::uint32_t by,
                                          std::uint32_t bz) const;
  // B³ × 2 bytes, the detail words little-endian in the same order.
  std::vector<std::uint8_t> extract_brick_detail(std::uint32_t brick, std::uint32_t bx, std::uint32_t by,
                                                 std::uint32_t bz) const;

  // The built-in test scene: a 4 × 4 checkerboard ground two voxels thick,
  // a sphere shaded by position, three pillars; no dirty box.
  static VoxelGrid demo_scene(Dims dims);

 private:
  bool inside(std::uint32_t x, std::uint32_t y, std::uint32_t z) const {
    return x < dims.width && y < dims.height && z < dims.depth;
  }
  std::uint32_t index(std::uint32_t x, std::uint32_t y, std::uint32_t z) const {
    return x + dims.width * (y + dims.height * z);
  }
  void grow_dirty(std::uint32_t x, std::uint32_t y, std::uint32_t z);
  bool range_occupied(std::uint64_t x0, std::uint64_t x1, std::uint64_t y0, std::uint64_t y1, std::uint64_t z0,
                      std::uint64_t z1) const;
};

}  // namespace fendrix_3d::voxel
