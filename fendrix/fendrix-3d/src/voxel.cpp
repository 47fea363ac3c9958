/*
 * Keeps a dense box of coloured voxels in memory and cuts it into cubic bricks for a renderer.
 * Colour and detail live in two parallel arrays under the same index, and a nonzero alpha is what
 * makes a voxel occupied. Colour edits widen a dirty box, which the consumer reads and resets. The
 * brick queries treat coordinates past the grid as empty space, while extract_fine stops on a box
 * that leaves it. Extracted data runs along x first, then y, then z.
 */
#include "fendrix_3d/voxel.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>

#include "platform_base/stop.hpp"

namespace fendrix_3d::voxel {

namespace {

// Brick b of size B on an axis of n voxels: [B × b, min(B × b + B, n)),
// empty past the grid (64-bit, so no brick coordinate wraps into it).
struct Span {
  std::uint64_t lo, hi;
  bool empty() const { return lo >= hi; }
};
// With bricks of 8 on an axis of 20 voxels, brick 2 gives [16, 20) and brick 3 gives [24, 20). The
// start is not clamped, so empty() has to accept lo above hi as well as equal. A brick size of 0
// gives [0, 0), also empty.
Span brick_span(std::uint32_t brick, std::uint32_t b, std::uint32_t n) {
  const std::uint64_t lo = std::uint64_t{brick} * b;
  return {lo, std::min<std::uint64_t>(lo + brick, n)};
}

// The sum is taken in 64 bits so that n near the 32-bit limit does not wrap. d must not be 0;
// coarse_occupancy raises its brick size to at least 1 first.
std::uint64_t div_up(std::uint32_t n, std::uint32_t d) { return (std::uint64_t{n} + d - 1) / d; }

}  // namespace

// Maps 0..1 onto 1..255 and leaves byte 0 free for voxels that carry no detail, the value the
// constructor and clear store. So 0 gives 1, 0.5 gives 127 + 1 = 128, and 1 gives 254 + 1 = 255;
// anything above 1 stays at 255.
std::uint8_t encode_detail_byte(float v) {
  const float w = std::fmax(v, 0.0f);  // NaN gives 0
  if (w > 1.0f) return 255;
  return static_cast<std::uint8_t>(std::clamp(std::round(w * 254.0f), 0.0f, 255.0f) + 1.0f);
}

// The first value fills the low byte over a range of 0..1.5, the second the high byte over 0..1.
// For example (0.75, 1.0) gives 128 and 255, packed as 0xFF80. extract_brick_detail splits the
// word in the same order.
std::uint16_t encode_detail(float rugosidad, float bisel) {
  return static_cast<std::uint16_t>(encode_detail_byte(rugosidad / 1.5f) |
                                    (std::uint16_t{encode_detail_byte(bisel)} << 8));
}

VoxelGrid::VoxelGrid(Dims d) : dims(d) {
  // Width times height always fits 64 bits, so only the last product can wrap, and dividing back
  // then fails to return the depth. Sides of 0 skip the division and give an empty grid.
  const std::uint64_t n = std::uint64_t{d.width} * d.height * d.depth;
  // (mend) The indices are 32-bit: a larger grid would get arrays of the
  // wrapped product and indices past them.
  if ((d.width != 0 && d.height != 0 && n / d.width / d.height != d.depth) ||
      n > std::numeric_limits<std::uint32_t>::max())
    platform_base::stop("VoxelGrid: " + std::to_string(d.width) + " x " + std::to_string(d.height) + " x " +
                        std::to_string(d.depth) + " voxels exceed 32-bit indices");
  rgba.assign(n, Rgba{0, 0, 0, 0});
  detail.assign(n, 0);
}

// Both corners are inclusive: a single edit at (5, 0, 2) gives a box whose min and max are that
// voxel. It only grows until someone resets it.
void VoxelGrid::grow_dirty(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  if (!dirty) {
    dirty = DirtyBox{x, y, z, x, y, z};
    return;
  }
  dirty->min_x = std::min(dirty->min_x, x);
  dirty->min_y = std::min(dirty->min_y, y);
  dirty->min_z = std::min(dirty->min_z, z);
  dirty->max_x = std::max(dirty->max_x, x);
  dirty->max_y = std::max(dirty->max_y, y);
  dirty->max_z = std::max(dirty->max_z, z);
}

void VoxelGrid::set(std::uint32_t x, std::uint32_t y, std::uint32_t z, Rgb c) { set_rgba(x, y, z, c, 255); }

// Coordinates outside the grid are ignored, so shapes may be drawn partly past the edge. An alpha
// of 0 stores the colour but leaves the voxel unoccupied. Without a brush the voxel keeps the
// detail it had.
void VoxelGrid::set_rgba(std::uint32_t x, std::uint32_t y, std::uint32_t z, Rgb c, std::uint8_t alpha) {
  if (!inside(x, y, z)) return;
  const std::uint32_t i = index(x, y, z);
  rgba[i] = Rgba{c[0], c[1], c[2], alpha};
  if (detail_brush) detail[i] = *detail_brush;
  grow_dirty(x, y, z);
}

// Detail is zeroed along with the colour, so a voxel set here later without a brush does not
// inherit the old surface values.
void VoxelGrid::clear(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  if (!inside(x, y, z)) return;
  const std::uint32_t i = index(x, y, z);
  rgba[i] = Rgba{0, 0, 0, 0};
  detail[i] = 0;
  grow_dirty(x, y, z);
}

// Replaces the detail of one voxel and leaves its colour and occupancy as they are.
void VoxelGrid::set_detail(std::uint32_t x, std::uint32_t y, std::uint32_t z, float rugosidad, float bisel) {
  if (!inside(x, y, z)) return;
  detail[index(x, y, z)] = encode_detail(rugosidad, bisel);
}

// The pair is encoded once here and then stamped on each voxel that set or set_rgba writes.
void VoxelGrid::set_detail_brush(float rugosidad, float bisel) { detail_brush = encode_detail(rugosidad, bisel); }

// Scans the column from the top down and returns the first occupied y. A column outside the grid
// and one with no occupied voxel both give nullopt.
std::optional<std::uint32_t> VoxelGrid::height_at(std::uint32_t x, std::uint32_t z) const {
  if (x >= dims.width || z >= dims.depth) return std::nullopt;
  // The test compares before it decrements, so the unsigned y reaches 0 and stops without
  // wrapping; a height of 0 runs no step.
  for (std::uint32_t y = dims.height; y-- > 0;)
    if (rgba[index(x, y, z)][3] != 0) return y;
  return std::nullopt;
}

// Copies the box at o with size s into tightly packed RGBA bytes. Unlike the brick functions it
// does not pad: the box must lie wholly inside the grid.
std::vector<std::uint8_t> VoxelGrid::extract_fine(Coord o, Coord s) const {
  for (int a = 0; a < 3; ++a) {
    const std::uint32_t n = a == 0 ? dims.width : a == 1 ? dims.height : dims.depth;
    // The sum is 64-bit, so a large origin plus size cannot wrap back into range.
    if (std::uint64_t{o[a]} + s[a] > n)
      platform_base::stop("VoxelGrid::extract_fine: the box (" + std::to_string(o[0]) + ", " + std::to_string(o[1]) +
                          ", " + std::to_string(o[2]) + ") + (" + std::to_string(s[0]) + ", " + std::to_string(s[1]) +
                          ", " + std::to_string(s[2]) + ") reaches past the grid");
  }
  std::vector<std::uint8_t> out(std::size_t{s[0]} * s[1] * s[2] * 4);
  // An empty box may start exactly at the far edge, where the row address below would already lie
  // past the array.
  if (out.empty()) return out;
  std::size_t k = 0;
  for (std::uint32_t z = 0; z < s[2]; ++z)
    for (std::uint32_t y = 0; y < s[1]; ++y) {
      const Rgba* row = &rgba[index(o[0], o[1] + y, o[2] + z)];
      for (std::uint32_t x = 0; x < s[0]; ++x, k += 4) std::copy(row[x].begin(), row[x].end(), out.begin() + k);
    }
  return out;
}

// Half-open ranges that the caller has already clipped to the grid; the scan ends at the first
// voxel with nonzero alpha.
bool VoxelGrid::range_occupied(std::uint64_t x0, std::uint64_t x1, std::uint64_t y0, std::uint64_t y1,
                               std::uint64_t z0, std::uint64_t z1) const {
  for (std::uint64_t z = z0; z < z1; ++z)
    for (std::uint64_t y = y0; y < y1; ++y) {
      const Rgba* row = &rgba[index(0, static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(z))];
      for (std::uint64_t x = x0; x < x1; ++x)
        if (row[x][3] != 0) return true;
    }
  return false;
}

// Returns 255 or 0, the same marks as coarse_occupancy, so callers test it against 0. A partial
// brick at the far edge is judged by the voxels it does have.
std::uint8_t VoxelGrid::brick_occupied(std::uint32_t brick, std::uint32_t bx, std::uint32_t by,
                                       std::uint32_t bz) const {
  if (brick == 0) return 0;
  const Span x = brick_span(brick, bx, dims.width), y = brick_span(brick, by, dims.height),
             z = brick_span(brick, bz, dims.depth);
  if (x.empty() || y.empty() || z.empty()) return 0;
  return range_occupied(x.lo, x.hi, y.lo, y.hi, z.lo, z.hi) ? 255 : 0;
}

// Computes the marks for a box of brick cells straight from the voxels. The box may reach past the
// grid, where cells read 0.
std::vector<std::uint8_t> VoxelGrid::coarse_region(std::uint32_t brick, Coord o, Coord s) const {
  const std::uint32_t b = std::max(brick, 1u);
  std::vector<std::uint8_t> out;
  out.reserve(std::size_t{s[0]} * s[1] * s[2]);
  // 64-bit counters let a box that crosses the 32-bit limit end properly, and cells beyond that
  // limit get 0 without a narrowed coordinate landing back in the grid.
  for (std::uint64_t z = o[2]; z < std::uint64_t{o[2]} + s[2]; ++z)
    for (std::uint64_t y = o[1]; y < std::uint64_t{o[1]} + s[1]; ++y)
      for (std::uint64_t x = o[0]; x < std::uint64_t{o[0]} + s[0]; ++x)
        out.push_back(x > std::numeric_limits<std::uint32_t>::max() || y > std::numeric_limits<std::uint32_t>::max() ||
                              z > std::numeric_limits<std::uint32_t>::max()
                          ? 0
                          : brick_occupied(b, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                                           static_cast<std::uint32_t>(z)));
  return out;
}

// Marks all bricks in one pass over the voxel rows, so memory is read in storage order and not
// brick by brick. A width of 20 with bricks of 8 gives 3 cells, the last covering voxels 16 to 19.
CoarseOccupancy VoxelGrid::coarse_occupancy(std::uint32_t brick) const {
  const std::uint32_t b = std::max(brick, 1u);
  CoarseOccupancy c;
  c.cells = {static_cast<std::uint32_t>(div_up(dims.width, b)), static_cast<std::uint32_t>(div_up(dims.height, b)),
             static_cast<std::uint32_t>(div_up(dims.depth, b))};
  c.occupied.assign(std::size_t{c.cells.width} * c.cells.height * c.cells.depth, 0);
  if (rgba.empty()) return c;
  for (std::uint32_t z = 0; z < dims.depth; ++z)
    for (std::uint32_t y = 0; y < dims.height; ++y) {
      const Rgba* row = &rgba[index(0, y, z)];
      // Rows that fall in the same brick share this run of cells: with b = 8, y = 9 and z = 0 the
      // run starts at width × 1.
      std::uint8_t* cells = &c.occupied[std::size_t{c.cells.width} * (y / b + std::size_t{c.cells.height} * (z / b))];
      // Cell by cell along the row: a marked cell's voxels add nothing, and
      // an unmarked one is scanned up to its first occupied voxel.
      for (std::uint32_t cx = 0; cx < c.cells.width; ++cx) {
        if (cells[cx] != 0) continue;
        const std::uint64_t x0 = std::uint64_t{cx} * b, x1 = std::min<std::uint64_t>(x0 + b, dims.width);
        for (std::uint64_t x = x0; x < x1; ++x)
          if (row[x][3] != 0) {
            cells[cx] = 255;
            break;
          }
      }
    }
  return c;
}

// Always returns a full cube of brick³ voxels. Where the brick crosses the grid's edge the rest
// stays transparent zero, so the caller can upload one fixed size.
std::vector<std::uint8_t> VoxelGrid::extract_brick(std::uint32_t brick, std::uint32_t bx, std::uint32_t by,
                                                   std::uint32_t bz) const {
  const std::size_t n = std::size_t{brick} * brick * brick;
  std::vector<std::uint8_t> out(n * 4, 0);
  const Span x = brick_span(brick, bx, dims.width), y = brick_span(brick, by, dims.height),
             z = brick_span(brick, bz, dims.depth);
  if (x.empty() || y.empty() || z.empty()) return out;
  for (std::uint64_t gz = z.lo; gz < z.hi; ++gz)
    for (std::uint64_t gy = y.lo; gy < y.hi; ++gy) {
      const Rgba* row = &rgba[index(0, static_cast<std::uint32_t>(gy), static_cast<std::uint32_t>(gz))];
      // Offsets are relative to the brick's corner and rows are a full brick apart, even when
      // fewer voxels are copied.
      std::uint8_t* dst = &out[(((gz - z.lo) * brick + (gy - y.lo)) * brick) * 4];
      std::memcpy(dst, &row[x.lo], static_cast<std::size_t>(x.hi - x.lo) * sizeof(Rgba));
    }
  return out;
}

// The companion of extract_brick for the detail array: same order and zero padding, two bytes per
// voxel.
std::vector<std::uint8_t> VoxelGrid::extract_brick_detail(std::uint32_t brick, std::uint32_t bx, std::uint32_t by,
                                                          std::uint32_t bz) const {
  const std::size_t n = std::size_t{brick} * brick * brick;
  std::vector<std::uint8_t> out(n * 2, 0);
  const Span x = brick_span(brick, bx, dims.width), y = brick_span(brick, by, dims.height),
             z = brick_span(brick, bz, dims.depth);
  if (x.empty() || y.empty() || z.empty()) return out;
  for (std::uint64_t gz = z.lo; gz < z.hi; ++gz)
    for (std::uint64_t gy = y.lo; gy < y.hi; ++gy) {
      const std::uint16_t* row = &detail[index(0, static_cast<std::uint32_t>(gy), static_cast<std::uint32_t>(gz))];
      std::uint8_t* dst = &out[(((gz - z.lo) * brick + (gy - y.lo)) * brick) * 2];
      for (std::uint64_t gx = x.lo; gx < x.hi; ++gx, dst += 2) {
        // Splitting by value puts the low byte first whatever the byte order of the host.
        dst[0] = static_cast<std::uint8_t>(row[gx] & 0xff);
        dst[1] = static_cast<std::uint8_t>(row[gx] >> 8);
      }
    }
  return out;
}

// Builds a sample scene in layers where later shapes overwrite earlier ones: a two-voxel floor, a
// sphere, then three pillars.
VoxelGrid VoxelGrid::demo_scene(Dims d) {
  VoxelGrid g(d);
  const std::uint32_t w = d.width, h = d.height, dp = d.depth;
  if (dp != 0) {
    for (std::uint32_t z = 0; z < dp; ++z)
      for (std::uint32_t x = 0; x < w; ++x) {
        // Tiles of 4 by 4 voxels: x = 0, z = 0 gives the darker 70, and x = 4, z = 0 gives 95.
        const auto c = static_cast<std::uint8_t>((x / 4 + z / 4) % 2 == 1 ? 95 : 70);
        const Rgb col{c, static_cast<std::uint8_t>(c + 8), static_cast<std::uint8_t>(c + 16)};
        g.set(x, 0, z, col);
        if (h > 1) g.set(x, 1, z, col);
      }
    if (w != 0 && h != 0) {
      const float r = 0.3f * static_cast<float>(std::min({w, h, dp}));
      const float cx = static_cast<float>(w) * 0.5f, cy = static_cast<float>(h) * 0.55f,
                  cz = static_cast<float>(dp) * 0.5f;
      // Colour follows position, sampled at voxel centres: on an axis of 64, index 0 gives 1 and
      // index 63 gives 253.
      const auto channel = [](std::uint32_t i, std::uint32_t n) {
        const float v = 255.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
      };
      for (std::uint32_t z = 0; z < dp; ++z)
        for (std::uint32_t y = 0; y < h; ++y)
          for (std::uint32_t x = 0; x < w; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy,
                        dz = static_cast<float>(z) + 0.5f - cz;
            if (std::sqrt(dx * dx + dy * dy + dz * dz) <= r) g.set(x, y, z, {channel(x, w), channel(y, h), channel(z, dp)});
          }
    }
  }
  struct Pillar {
    std::uint64_t px, pz, h;
    Rgb color;
  };
  // Widened so that products such as 7 * H cannot wrap for large sides.
  const std::uint64_t W = w, H = h, D = dp;
  const Pillar pillars[] = {{W / 5, D / 4, 7 * H / 10, {200, 120, 90}},
                            {4 * W / 5, D / 3, H / 2, {110, 170, 120}},
                            {W / 3, 4 * D / 5, 3 * H / 5, {120, 130, 210}}};
  for (const Pillar& p : pillars) {
    // Pillars stand on the floor, hence the start at y = 2 and the added 2. At H = 64 the first
    // has height 44 and fills y 2 to 45.
    const std::uint64_t top = std::min(H, p.h + 2);
    for (std::uint64_t z = p.pz; z < p.pz + 3; ++z)
      for (std::uint64_t y = 2; y < top; ++y)
        for (std::uint64_t x = p.px; x < p.px + 3; ++x)
          if (x < W && z < D) g.set(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(z), p.color);
  }
  // The scene counts as the starting state, which a renderer built from this grid uploads in full,
  // so no edits are left pending.
  g.dirty.reset();
  return g;
}

}  // namespace fendrix_3d::voxel
