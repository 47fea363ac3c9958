/*
 * Builds cube and sphere geometry as vertex lists with 16-bit triangle indices, and turns vertices
 * into the bytes a vertex buffer holds. The cube builders share one table of corners and one of
 * indices: one returns a fresh mesh, the other appends a transformed copy to lists the caller
 * owns.
 */
#include "fendrix_3d/mesh.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

namespace fendrix_3d::mesh {

using math::Vec3;

static_assert(std::endian::native == std::endian::little, "vertex bytes are written in native order");

namespace {

// Corners 0 to 3 go round the face z = −0.5, and corner i + 4 is corner i moved to z = +0.5. The
// index table depends on this order.
constexpr std::array<Vec3, 8> kCubeCorners = {{
    {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
    {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f},
}};

// Each triangle runs counter-clockwise seen from outside the cube.
constexpr std::array<std::uint16_t, 36> kCubeIndices = {
    0, 2, 1, 0, 3, 2,  // z = −0.5
    4, 5, 6, 4, 6, 7,  // z = +0.5
    0, 4, 7, 0, 7, 3,  // x = −0.5
    1, 2, 6, 1, 6, 5,  // x = +0.5
    0, 1, 5, 0, 5, 4,  // y = −0.5
    3, 7, 6, 3, 6, 2,  // y = +0.5
};

}  // namespace

void Vertex3d::write_to(std::vector<std::byte>& out) const {
  // Position fills bytes 0 to 11 and colour bytes 12 to 23, matching the attribute offsets of the
  // mesh pipeline. kVertexBytes must not exceed these 24 bytes, or the copy would read past f.
  const float f[6] = {pos.x, pos.y, pos.z, color.x, color.y, color.z};
  const std::size_t at = out.size();
  out.resize(at + kVertexBytes);
  std::memcpy(out.data() + at, f, kVertexBytes);
}

std::pair<std::vector<Vec3>, std::vector<std::uint16_t>> uv_sphere(std::uint32_t stacks, std::uint32_t slices) {
  // Fewer than 2 stacks or 3 slices would enclose no volume, so smaller requests are raised.
  stacks = std::max(stacks, 2u);
  slices = std::max(slices, 3u);
  std::vector<Vec3> positions;
  positions.reserve(std::size_t{stacks + 1} * (slices + 1));
  std::vector<std::uint16_t> indices;
  indices.reserve(std::size_t{6} * stacks * slices);
  constexpr float pi = std::numbers::pi_v<float>;
  for (std::uint32_t i = 0; i <= stacks; ++i) {
    const float theta = (static_cast<float>(i) / static_cast<float>(stacks)) * pi;
    // j runs up to and including slices, so each ring repeats its first point at the seam and
    // holds slices + 1 vertices. The index step below counts on that.
    for (std::uint32_t j = 0; j <= slices; ++j) {
      const float phi = (static_cast<float>(j) / static_cast<float>(slices)) * (2.0f * pi);
      positions.push_back({std::cos(phi) * std::sin(theta), std::cos(theta), std::sin(phi) * std::sin(theta)});
    }
  }
  const auto u16 = [](std::uint32_t v) { return static_cast<std::uint16_t>(v); };
  for (std::uint32_t i = 0; i < stacks; ++i) {
    for (std::uint32_t j = 0; j < slices; ++j) {
      // With 2 stacks and 3 slices a ring has 4 vertices, so i = 1, j = 2 gives a = 6, b = 10 and
      // the triangles 6, 10, 7 and 7, 10, 11. Indices reach all vertices only while (stacks + 1) ×
      // (slices + 1) is at most 65536.
      const std::uint16_t a = u16(i * (slices + 1) + j);
      const std::uint16_t b = u16(a + slices + 1);
      indices.insert(indices.end(), {a, b, u16(a + 1u), u16(a + 1u), b, u16(b + 1u)});
    }
  }
  return {std::move(positions), std::move(indices)};
}

std::pair<std::vector<Vertex3d>, std::vector<std::uint16_t>> cube() {
  std::vector<Vertex3d> vertices;
  vertices.reserve(kCubeCorners.size());
  // Shifting the corner by 0.5 turns its coordinates into a colour in 0 to 1: corner 4 at (−0.5,
  // −0.5, 0.5) becomes (0, 0, 1).
  for (const Vec3& c : kCubeCorners) vertices.push_back({c, {c.x + 0.5f, c.y + 0.5f, c.z + 0.5f}});
  return {std::move(vertices), std::vector<std::uint16_t>(kCubeIndices.begin(), kCubeIndices.end())};
}

void push_cube(std::vector<Vertex3d>& vertices, std::vector<std::uint16_t>& indices, const math::Mat4& transform,
               Vec3 color) {
  // Taken before the corners are appended, so the new indices point at them: after 8 existing
  // vertices, table index 6 becomes 14. The list may hold at most 65528 vertices beforehand for
  // base + 7 to fit 16 bits.
  const auto base = static_cast<std::uint16_t>(vertices.size());
  const math::Vec4 c0 = transform.col(0), c1 = transform.col(1), c2 = transform.col(2), c3 = transform.col(3);
  // Only the upper three rows are used, so the transform must be affine; a projective bottom row
  // would be ignored.
  const Vec3 x{c0.x, c0.y, c0.z}, y{c1.x, c1.y, c1.z}, z{c2.x, c2.y, c2.z}, t{c3.x, c3.y, c3.z};
  for (const Vec3& s : kCubeCorners) vertices.push_back({x * s.x + y * s.y + z * s.z + t, color});
  for (const std::uint16_t i : kCubeIndices) indices.push_back(static_cast<std::uint16_t>(base + i));
}

}  // namespace fendrix_3d::mesh
