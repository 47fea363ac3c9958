#pragma once
// The small f32 vector and matrix arithmetic of the 3D renderer.
//
// Matrices are 4 × 4, stored column by column (the element at row r, column c
// is m[4c + r]) and multiply column vectors, so a Mat4 goes into a uniform
// block byte for byte as it stands. Every operation is written out in the
// order its formula states: the CPU twins of the shaders repeat the same f32
// arithmetic, and the build keeps the compiler from fusing it.

#include <array>
#include <cmath>

namespace fendrix_3d::math {

struct Vec2 {
  float x = 0, y = 0;
  friend constexpr bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend constexpr bool operator==(const Vec3&, const Vec3&) = default;
};

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  friend constexpr bool operator==(const Vec4&, const Vec4&) = default;
};

constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vec3 operator*(float s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
constexpr Vec4 operator+(Vec4 a, Vec4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vec4 operator*(Vec4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }

constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr float dot(Vec4 a, Vec4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
constexpr Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(Vec3 v) { return std::sqrt(dot(v, v)); }

// v × (1/|v|): a zero vector gives non-finite components, as callers are
// told to avoid.
inline Vec3 normalize(Vec3 v) { return v * (1.0f / length(v)); }

// v × (1/|v|) when that reciprocal is finite and greater than zero, else the
// zero vector (a zero, infinite or NaN input).
inline Vec3 normalize_or_zero(Vec3 v) {
  const float r = 1.0f / length(v);
  if (std::isfinite(r) && r > 0.0f) return v * r;
  return {};
}

struct Mat4 {
  std::array<float, 16> m{};  // column-major

  constexpr float at(int row, int col) const { return m[static_cast<std::size_t>(4 * col + row)]; }
  constexpr float& at(int row, int col) { return m[static_cast<std::size_t>(4 * col + row)]; }
  constexpr Vec4 col(int c) const {
    const auto i = static_cast<std::size_t>(4 * c);
    return {m[i], m[i + 1], m[i + 2], m[i + 3]};
  }
  static constexpr Mat4 from_cols(Vec4 c0, Vec4 c1, Vec4 c2, Vec4 c3) {
    return {{c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w, c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w}};
  }
  static constexpr Mat4 identity() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }
  static constexpr Mat4 translation(Vec3 t) { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t.x, t.y, t.z, 1}}; }
  static constexpr Mat4 scale(Vec3 s) { return {{s.x, 0, 0, 0, 0, s.y, 0, 0, 0, 0, s.z, 0, 0, 0, 0, 1}}; }
  friend constexpr bool operator==(const Mat4&, const Mat4&) = default;
};

// a × v = a.col0 × v.x + a.col1 × v.y + a.col2 × v.z + a.col3 × v.w.
constexpr Vec4 operator*(const Mat4& a, Vec4 v) {
  return a.col(0) * v.x + a.col(1) * v.y + a.col(2) * v.z + a.col(3) * v.w;
}

// Column c of a × b is a × (column c of b).
constexpr Mat4 operator*(const Mat4& a, const Mat4& b) {
  return Mat4::from_cols(a * b.col(0), a * b.col(1), a * b.col(2), a * b.col(3));
}

// The inverse by cofactors (the adjugate over the determinant); a singular
// matrix gives non-finite entries.
Mat4 inverse(const Mat4& a);

// A rotation as a unit quaternion (x, y, z, w), w the scalar part. A
// product a × b rotates by b first, then by a.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  static constexpr Quat identity() { return {}; }
  friend constexpr bool operator==(const Quat&, const Quat&) = default;
};

constexpr Quat conjugate(Quat q) { return {-q.x, -q.y, -q.z, q.w}; }

// The Hamilton product.
constexpr Quat operator*(Quat a, Quat b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// q / |q|; a zero or non-finite q, which stands for no rotation, gives the
// identity.
Quat normalize(Quat q);

// t rotated by q, with u = (x, y, z): t' = 2(u·t)u + (w² − u·u)t + 2w(u × t).
// A unit q is assumed (no normalisation here).
constexpr Vec3 rotate(Quat q, Vec3 t) {
  const Vec3 u{q.x, q.y, q.z};
  return 2.0f * dot(u, t) * u + (q.w * q.w - dot(u, u)) * t + 2.0f * q.w * cross(u, t);
}

// The rotation that carries the orthonormal pair (a0, a1) onto the
// orthonormal pair (b0, b1), with w ≥ 0 (Shepperd's method on the matrix
// [b0 b1 b0×b1]·[a0 a1 a0×a1]ᵀ, reading the largest of w, x, y, z first).
Quat rotation_between_pairs(Vec3 a0, Vec3 a1, Vec3 b0, Vec3 b1);

}  // namespace fendrix_3d::math
