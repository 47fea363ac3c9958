#pragma once
// The mesh vertex and its GPU byte layout, and the mesh builders.
//
// A mesh is a vertex list and a list of 16-bit indices, three a triangle; one
// mesh holds at most 65,536 vertices. The builders' index arithmetic is
// 16-bit and wraps beyond that: callers stay below it.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "fendrix_3d/math.hpp"

namespace fendrix_3d::mesh {

struct Vertex3d {
  math::Vec3 pos{};
  math::Vec3 color{};  // linear RGB; the lit-mesh shader multiplies it by the light

  // Appends 24 little-endian bytes: pos x, y, z then color r, g, b, as f32.
  void write_to(std::vector<std::byte>& out) const;
  friend bool operator==(const Vertex3d&, const Vertex3d&) = default;
};

// The byte size of one vertex in a vertex buffer (array stride).
inline constexpr std::size_t kVertexBytes = 24;

// A unit sphere of at least 2 stacks and 3 slices, ring by ring from the
// north pole, the seam column doubled. Seen from outside its triangles run
// clockwise.
std::pair<std::vector<math::Vec3>, std::vector<std::uint16_t>> uv_sphere(std::uint32_t stacks,
                                                                          std::uint32_t slices);

// The unit cube centred on the origin, each corner coloured with its
// position plus 0.5; its triangles run counter-clockwise seen from outside.
std::pair<std::vector<Vertex3d>, std::vector<std::uint16_t>> cube();

// Appends the unit cube, its corners taken through `transform` (affine, no
// divide) and every vertex coloured `color`.
void push_cube(std::vector<Vertex3d>& vertices, std::vector<std::uint16_t>& indices, const math::Mat4& transform,
               math::Vec3 color);

}  // namespace fendrix_3d::mesh
