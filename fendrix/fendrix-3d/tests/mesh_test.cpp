// The vertex layout and the mesh builders, against the builders' tables and
// the sphere's ring formula.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "fendrix_3d/math.hpp"
#include "fendrix_3d/mesh.hpp"

namespace {

using fendrix_3d::math::Mat4;
using fendrix_3d::math::Vec3;
using fendrix_3d::mesh::Vertex3d;

// Builds meshes on the CPU and checks their sizes, order, winding and bytes; no GPU is involved.
// Winding is judged by the sign of the dot product between a triangle's unnormalised cross product
// and its centre, which works because both shapes surround the origin. The sphere must come out
// negative and the cube positive, so the two builders wind opposite ways. The cube's own tables
// then serve as the reference for push_cube.
Vec3 tri_normal(Vec3 a, Vec3 b, Vec3 c) { return fendrix_3d::math::cross(b - a, c - a); }

TEST(UvSphere, SizesAndClampedArguments) {
  struct Case {
    std::uint32_t stacks, slices;
    std::size_t positions, indices;
  };
  // Stacks are raised to at least 2 and slices to at least 3. Positions number (stacks + 1) ×
  // (slices + 1), as in 29 × 57 = 1653, and indices stacks × slices × 6.
  const Case cases[] = {{0, 0, 12, 36}, {1, 2, 12, 36}, {2, 3, 12, 36}, {28, 56, 1653, 9408}};
  for (const Case& c : cases) {
    const auto [p, i] = fendrix_3d::mesh::uv_sphere(c.stacks, c.slices);
    EXPECT_EQ(p.size(), c.positions) << c.stacks << "×" << c.slices;
    EXPECT_EQ(i.size(), c.indices);
  }
}

TEST(UvSphere, RingsSeamAndFirstTriangles) {
  const auto [p, idx] = fendrix_3d::mesh::uv_sphere(28, 56);
  for (int j = 0; j <= 56; ++j) EXPECT_EQ(p[j], (Vec3{0, 1, 0})) << "north pole, column " << j;
  for (int i = 0; i <= 28; ++i) {
    // 2π rounded to f32 has a sine of about 1.7e-7, not 0: the seam repeats the first column to rounding.
    EXPECT_NEAR(p[i * 57 + 56].x, p[i * 57].x, 1e-6) << "seam of ring " << i;
    // Height depends on the ring alone, so unlike x and z it matches exactly.
    EXPECT_EQ(p[i * 57 + 56].y, p[i * 57].y);
    EXPECT_NEAR(p[i * 57 + 56].z, p[i * 57].z, 1e-6);
  }
  for (int j = 0; j <= 56; ++j) EXPECT_NEAR(p[28 * 57 + j].y, -1.0f, 1e-7) << "south pole";
  // A point inside, from the formula in double.
  const double th = 5.0 / 28 * std::numbers::pi, ph = 9.0 / 56 * 2 * std::numbers::pi;
  const Vec3 q = p[5 * 57 + 9];
  EXPECT_NEAR(q.x, std::cos(ph) * std::sin(th), 1e-6);
  EXPECT_NEAR(q.y, std::cos(th), 1e-6);
  EXPECT_NEAR(q.z, std::sin(ph) * std::sin(th), 1e-6);
  // With a = 0 on one ring and b = 57 right below it, a quad is a, b, a + 1 and a + 1, b, b + 1.
  EXPECT_EQ(std::vector<std::uint16_t>(idx.begin(), idx.begin() + 6),
            (std::vector<std::uint16_t>{0, 57, 1, 1, 57, 58}));
  EXPECT_EQ(idx.back(), 28 * 57 + 56) << "b + 1 of the last quad";
}

TEST(UvSphere, TrianglesRunClockwiseFromOutside) {
  const auto [p, idx] = fendrix_3d::mesh::uv_sphere(28, 56);
  int checked = 0;
  for (std::size_t t = 0; t < idx.size(); t += 3) {
    const Vec3 a = p[idx[t]], b = p[idx[t + 1]], c = p[idx[t + 2]];
    const Vec3 n = tri_normal(a, b, c);
    if (fendrix_3d::math::length(n) < 1e-6f) continue;  // the poles' degenerate triangles, to rounding
    const Vec3 centre = (a + b + c) * (1.0f / 3);
    EXPECT_LT(fendrix_3d::math::dot(n, centre), 0.0f) << "triangle " << t / 3;
    ++checked;
  }
  // Of 3136 triangles, 56 at each pole collapse, which leaves 3024. The bound keeps the skip above
  // from hiding a broken mesh.
  EXPECT_GT(checked, 3000);
}

TEST(Cube, TablesAndOutwardWinding) {
  const auto [v, idx] = fendrix_3d::mesh::cube();
  const std::vector<Vertex3d> want = {
      {{-0.5f, -0.5f, -0.5f}, {0, 0, 0}}, {{0.5f, -0.5f, -0.5f}, {1, 0, 0}}, {{0.5f, 0.5f, -0.5f}, {1, 1, 0}},
      {{-0.5f, 0.5f, -0.5f}, {0, 1, 0}},  {{-0.5f, -0.5f, 0.5f}, {0, 0, 1}}, {{0.5f, -0.5f, 0.5f}, {1, 0, 1}},
      {{0.5f, 0.5f, 0.5f}, {1, 1, 1}},    {{-0.5f, 0.5f, 0.5f}, {0, 1, 1}},
  };
  EXPECT_EQ(v, want);
  EXPECT_EQ(idx, (std::vector<std::uint16_t>{0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 4, 7, 0, 7, 3,
                                             1, 2, 6, 1, 6, 5, 0, 1, 5, 0, 5, 4, 3, 7, 6, 3, 6, 2}));
  for (std::size_t t = 0; t < idx.size(); t += 3) {
    const Vec3 a = v[idx[t]].pos, b = v[idx[t + 1]].pos, c = v[idx[t + 2]].pos;
    EXPECT_GT(fendrix_3d::math::dot(tri_normal(a, b, c), (a + b + c) * (1.0f / 3)), 0.0f) << "triangle " << t / 3;
  }
}

TEST(PushCube, IdentityOffsetsAndTransforms) {
  const auto [cv, ci] = fendrix_3d::mesh::cube();
  std::vector<Vertex3d> v;
  std::vector<std::uint16_t> idx;
  const Vec3 color{0.2f, 0.6f, 1.0f};
  fendrix_3d::mesh::push_cube(v, idx, Mat4::identity(), color);
  ASSERT_EQ(v.size(), 8u);
  for (std::size_t k = 0; k < 8; ++k) {
    EXPECT_EQ(v[k].pos, cv[k].pos);
    EXPECT_EQ(v[k].color, color);
  }
  EXPECT_EQ(idx, ci);
  // The scale acts first: −0.5 × 3 + 2 = 0.5. The other order would give (−0.5 + 2) × 3 = 4.5.
  const Mat4 moved = Mat4::translation({2, 0, 0}) * Mat4::scale({3, 3, 3});
  fendrix_3d::mesh::push_cube(v, idx, moved, {1, 0, 0});
  ASSERT_EQ(idx.size(), 72u);
  // push_cube appends, so the second cube's indices must be shifted past the 8 vertices already
  // there.
  for (std::size_t k = 0; k < 36; ++k) EXPECT_EQ(idx[36 + k], ci[k] + 8) << "second cube's indices";
  for (std::size_t k = 8; k < 16; ++k) {
    EXPECT_EQ(std::abs(v[k].pos.x - 2.0f), 1.5f);
    EXPECT_EQ(std::abs(v[k].pos.y), 1.5f);
  }
  EXPECT_EQ(v[8].pos, (Vec3{0.5f, -1.5f, -1.5f}));
}

TEST(Vertex3d, WriteToAppendsTwentyFourBytesPositionFirst) {
  // Three bytes already present put the vertex at an unaligned offset and show that write_to
  // appends.
  std::vector<std::byte> out(3, std::byte{0x7f});
  const Vertex3d v{{1.5f, -2.25f, 1e-20f}, {0.1f, 0.2f, 0.3f}};
  v.write_to(out);
  ASSERT_EQ(out.size(), 27u);
  const float want[6] = {1.5f, -2.25f, 1e-20f, 0.1f, 0.2f, 0.3f};
  EXPECT_EQ(std::memcmp(out.data() + 3, want, 24), 0);
  EXPECT_EQ(out[0], std::byte{0x7f}) << "what was there stays";
  // Little-endian: 1.5f is 0x3FC00000, lowest byte first.
  EXPECT_EQ(out[3], std::byte{0x00});
  EXPECT_EQ(out[6], std::byte{0x3f});
}

}  // namespace
