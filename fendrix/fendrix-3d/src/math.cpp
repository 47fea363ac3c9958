/*
 * Inverts 4 × 4 matrices and builds unit quaternions, one of them from two pairs of directions.
 * Both functions that return a quaternion end in the same normalisation, which answers an unusable
 * length with the identity. No state is kept between calls.
 */
#include "fendrix_3d/math.hpp"

#include <algorithm>

namespace fendrix_3d::math {

Mat4 inverse(const Mat4& a) {
  // The 2 × 2 minors of the two upper and the two lower rows, then each
  // cofactor as a sum of three of their products (Laplace expansion by pairs
  // of rows).
  const float a00 = a.at(0, 0), a01 = a.at(0, 1), a02 = a.at(0, 2), a03 = a.at(0, 3);
  const float a10 = a.at(1, 0), a11 = a.at(1, 1), a12 = a.at(1, 2), a13 = a.at(1, 3);
  const float a20 = a.at(2, 0), a21 = a.at(2, 1), a22 = a.at(2, 2), a23 = a.at(2, 3);
  const float a30 = a.at(3, 0), a31 = a.at(3, 1), a32 = a.at(3, 2), a33 = a.at(3, 3);

  // Each s is a minor of rows 0 and 1, each c one of rows 2 and 3. The digit stands for the column
  // pair, in the order 01, 02, 03, 12, 13, 23. The determinant joins complementary pairs, so s0
  // (columns 0, 1) meets c5 (columns 2, 3).
  const float s0 = a00 * a11 - a10 * a01;
  const float s1 = a00 * a12 - a10 * a02;
  const float s2 = a00 * a13 - a10 * a03;
  const float s3 = a01 * a12 - a11 * a02;
  const float s4 = a01 * a13 - a11 * a03;
  const float s5 = a02 * a13 - a12 * a03;
  const float c5 = a22 * a33 - a32 * a23;
  const float c4 = a21 * a33 - a31 * a23;
  const float c3 = a21 * a32 - a31 * a22;
  const float c2 = a20 * a33 - a30 * a23;
  const float c1 = a20 * a32 - a30 * a22;
  const float c0 = a20 * a31 - a30 * a21;

  const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  // The input must be invertible: a determinant of 0 makes r infinite and the entries infinite or
  // NaN.
  const float r = 1.0f / det;

  Mat4 out;
  out.at(0, 0) = (a11 * c5 - a12 * c4 + a13 * c3) * r;
  out.at(0, 1) = (-a01 * c5 + a02 * c4 - a03 * c3) * r;
  out.at(0, 2) = (a31 * s5 - a32 * s4 + a33 * s3) * r;
  out.at(0, 3) = (-a21 * s5 + a22 * s4 - a23 * s3) * r;
  out.at(1, 0) = (-a10 * c5 + a12 * c2 - a13 * c1) * r;
  out.at(1, 1) = (a00 * c5 - a02 * c2 + a03 * c1) * r;
  out.at(1, 2) = (-a30 * s5 + a32 * s2 - a33 * s1) * r;
  out.at(1, 3) = (a20 * s5 - a22 * s2 + a23 * s1) * r;
  out.at(2, 0) = (a10 * c4 - a11 * c2 + a13 * c0) * r;
  out.at(2, 1) = (-a00 * c4 + a01 * c2 - a03 * c0) * r;
  out.at(2, 2) = (a30 * s4 - a31 * s2 + a33 * s0) * r;
  out.at(2, 3) = (-a20 * s4 + a21 * s2 - a23 * s0) * r;
  out.at(3, 0) = (-a10 * c3 + a11 * c1 - a12 * c0) * r;
  out.at(3, 1) = (a00 * c3 - a01 * c1 + a02 * c0) * r;
  out.at(3, 2) = (-a30 * s3 + a31 * s1 - a32 * s0) * r;
  out.at(3, 3) = (a20 * s3 - a21 * s1 + a22 * s0) * r;
  return out;
}

Quat normalize(Quat q) {
  // Squares of floats neither overflow nor vanish in double, so only an all-zero quaternion, or
  // one holding NaN or infinity, ends as the identity.
  const double n = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
  if (!std::isfinite(n) || !(n > 0.0)) return Quat::identity();
  return {float(q.x / n), float(q.y / n), float(q.z / n), float(q.w / n)};
}

Quat rotation_between_pairs(Vec3 a0, Vec3 a1, Vec3 b0, Vec3 b1) {
  // The cross products complete each pair to a frame. The sum below is a rotation only if a0, a1
  // and b0, b1 are each perpendicular unit vectors.
  const Vec3 a2 = cross(a0, a1), b2 = cross(b0, b1);
  const Vec3 a[3] = {a0, a1, a2}, b[3] = {b0, b1, b2};
  auto comp = [](Vec3 v, int i) { return double(i == 0 ? v.x : i == 1 ? v.y : v.z); };
  // R = Σ_k b_k a_kᵀ, in double so that the square roots below lose nothing
  // the f32 inputs carry.
  double r[3][3] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += comp(b[k], i) * comp(a[k], j);
  const double traza = r[0][0] + r[1][1] + r[2][2];
  double x, y, z, w;
  // The largest component comes from a square root and the others are divided by it. Since the
  // four squares sum to 1, it is at least 0.5 in size. For a half turn about x, R is diag(1, −1,
  // −1) with trace −1, so the next branch runs and gives x = 1, w = 0; dividing by w would fail
  // there.
  if (traza >= r[0][0] && traza >= r[1][1] && traza >= r[2][2]) {
    w = 0.5 * std::sqrt(std::max(0.0, 1.0 + traza));
    x = (r[2][1] - r[1][2]) / (4.0 * w);
    y = (r[0][2] - r[2][0]) / (4.0 * w);
    z = (r[1][0] - r[0][1]) / (4.0 * w);
  } else if (r[0][0] >= r[1][1] && r[0][0] >= r[2][2]) {
    x = 0.5 * std::sqrt(std::max(0.0, 1.0 + r[0][0] - r[1][1] - r[2][2]));
    w = (r[2][1] - r[1][2]) / (4.0 * x);
    y = (r[0][1] + r[1][0]) / (4.0 * x);
    z = (r[0][2] + r[2][0]) / (4.0 * x);
  } else if (r[1][1] >= r[2][2]) {
    y = 0.5 * std::sqrt(std::max(0.0, 1.0 - r[0][0] + r[1][1] - r[2][2]));
    w = (r[0][2] - r[2][0]) / (4.0 * y);
    x = (r[0][1] + r[1][0]) / (4.0 * y);
    z = (r[1][2] + r[2][1]) / (4.0 * y);
  } else {
    z = 0.5 * std::sqrt(std::max(0.0, 1.0 - r[0][0] - r[1][1] + r[2][2]));
    w = (r[1][0] - r[0][1]) / (4.0 * z);
    x = (r[0][2] + r[2][0]) / (4.0 * z);
    y = (r[1][2] + r[2][1]) / (4.0 * z);
  }
  // q and −q describe the same rotation, so the sign is fixed to the one with w ≥ 0.
  if (w < 0.0) {
    x = -x;
    y = -y;
    z = -z;
    w = -w;
  }
  return normalize(Quat{float(x), float(y), float(z), float(w)});
}

}  // namespace fendrix_3d::math
