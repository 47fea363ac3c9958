// Rotations, products and spherical conversions against ERFA, which follows
// the same SOFA conventions; our arithmetic order matches ERFA's to
// within a few ulps, so 1e-15 is the stated bound.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <erfa.h>

#include "velmor_core/constants.hpp"
#include "velmor_core/matrix/rotation_matrix.hpp"

namespace {

using velmor_core::matrix::rotation_matrix::RotationMatrix3;
using velmor_core::matrix::vector3::Vector3;

// About 4.5 ulps of 1. It works as an absolute bound because the elements of a rotation matrix do
// not exceed 1 in magnitude.
constexpr double kTol = 1e-15;

void expect_matrix_near(const RotationMatrix3& m, double r[3][3], double tol) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(m.get(i, j), r[i][j], tol) << "element " << i << "," << j;
}

// A non-trivial start, so that a rotation applied to the wrong side shows.
RotationMatrix3 start_matrix(double r[3][3]) {
  // Fills the caller's r and the returned matrix with the same three rotations in the same order.
  // Rotations about different axes do not commute, so the two sequences must be changed together.
  eraIr(r);
  eraRz(0.3, r);
  eraRx(-1.1, r);
  eraRy(2.2, r);
  RotationMatrix3 m = RotationMatrix3::identity();
  m.rotate_z(0.3);
  m.rotate_x(-1.1);
  m.rotate_y(2.2);
  return m;
}

// The x, y and z turns accumulate on one matrix within a pass, so an error in an early turn also
// shows in the later comparisons. Both sides start afresh for the next angle. The angles include
// zero, a tiny one and one of more than a full turn.
TEST(RotationMatrix3, ElementaryRotationsMatchErfa) {
  const double angles[] = {0.0, 0.5, -2.7, 3.141592653589793, 1e-9, 12.0};
  for (double a : angles) {
    double r[3][3];
    RotationMatrix3 m = start_matrix(r);
    m.rotate_x(a);
    eraRx(a, r);
    expect_matrix_near(m, r, kTol);
    m.rotate_y(a);
    eraRy(a, r);
    expect_matrix_near(m, r, kTol);
    m.rotate_z(a);
    eraRz(a, r);
    expect_matrix_near(m, r, kTol);
  }
}

TEST(RotationMatrix3, AxesTurnVectorStays) {
  RotationMatrix3 m = RotationMatrix3::identity();
  m.rotate_z(1.5707963267948966);
  // A tolerance of 0.0 demands exact equality. The +1 at (0, 1) is the sign of a turn of the axes,
  // so the fixed x vector gets the coordinates (0, -1, 0).
  EXPECT_NEAR(m.get(0, 1), 1.0, 0.0);
  EXPECT_NEAR(m.get(1, 0), -1.0, 0.0);
  const Vector3 v = m * Vector3{1.0, 0.0, 0.0};
  // x is the cosine of the double nearest π/2, about 6.1e-17, which is why it is not compared
  // exactly.
  EXPECT_NEAR(v.x, 0.0, 1e-16);
  EXPECT_EQ(v.y, -1.0);
}

TEST(RotationMatrix3, ProductsMatchErfa) {
  double ra[3][3], rb[3][3], rc[3][3];
  RotationMatrix3 a = start_matrix(ra);
  RotationMatrix3 b = RotationMatrix3::identity();
  b.rotate_x(0.7);
  b.rotate_z(-0.2);
  eraIr(rb);
  eraRx(0.7, rb);
  eraRz(-0.2, rb);
  eraRxr(ra, rb, rc);
  // a is the left factor, as ra is in eraRxr. The two matrices do not commute, so swapped operands
  // would fail.
  const RotationMatrix3 c = a.multiply(b);
  expect_matrix_near(c, rc, kTol);
  EXPECT_EQ(c, a * b);  // operator form is bit-identical

  double p[3] = {0.3, -1.7, 2.9}, q[3];
  eraRxp(ra, p, q);
  const Vector3 w = a * Vector3{0.3, -1.7, 2.9};
  // The vector is about 3.4 long, so its rounding errors are larger than those of matrix elements,
  // and the bound grows with them.
  EXPECT_NEAR(w.x, q[0], 4 * kTol);
  EXPECT_NEAR(w.y, q[1], 4 * kTol);
  EXPECT_NEAR(w.z, q[2], 4 * kTol);

  RotationMatrix3 r3a = RotationMatrix3::identity(), r3b = RotationMatrix3::identity(),
                  r3ab = RotationMatrix3::identity();
  r3a.rotate_z(0.4);
  r3b.rotate_z(1.9);
  r3ab.rotate_z(2.3);
  // Turns about the same axis add up: 0.4 + 1.9 = 2.3.
  const RotationMatrix3 sum = r3a * r3b;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(sum.get(i, j), r3ab.get(i, j), kTol);
}

TEST(RotationMatrix3, IsRotationMatrix) {
  double r[3][3];
  RotationMatrix3 m = start_matrix(r);
  EXPECT_TRUE(RotationMatrix3::identity().is_rotation_matrix(1e-12));
  EXPECT_TRUE(m.is_rotation_matrix(1e-12));
  RotationMatrix3 scaled = m;
  // The row's squared length becomes 1.001² = 1.002001, far outside the 1e-12 tolerance.
  for (auto& e : scaled.elements[1]) e *= 1.001;
  EXPECT_FALSE(scaled.is_rotation_matrix(1e-12));
  RotationMatrix3 reflected = m;
  // Negating one row keeps the rows orthonormal but makes the determinant -1, so a test of
  // orthogonality alone would accept this matrix.
  for (auto& e : reflected.elements[2]) e = -e;
  EXPECT_FALSE(reflected.is_rotation_matrix(1e-12));
  RotationMatrix3 nan = RotationMatrix3::identity();
  nan.elements[0][0] = std::nan("");
  EXPECT_TRUE(nan.is_rotation_matrix(1e-12));  // a NaN deviation is not "greater"
}

TEST(RotationMatrix3, TransformSphericalReducesLongitude) {
  // The identity leaves the direction unchanged, so the difference comes from the conversion back
  // to angles: longitude 4.0 returns as 4.0 - 2π, about -2.283.
  const auto [lon, lat] = RotationMatrix3::identity().transform_spherical(4.0, 0.3);
  EXPECT_NEAR(lon, 4.0 - 6.283185307179586, 1e-15);
  EXPECT_NEAR(lat, 0.3, 1e-15);
}

TEST(RotationMatrix3, TextForm) {
  // The matrix text ends with a newline and the vector text does not.
  EXPECT_EQ(display(RotationMatrix3::identity()),
            "RotationMatrix3:\n  [ 1.000000000  0.000000000  0.000000000]\n"
            "  [ 0.000000000  1.000000000  0.000000000]\n  [ 0.000000000  0.000000000  1.000000000]\n");
  EXPECT_EQ(display(Vector3{1.0, -0.5, 2.0}), "Vector3(1.000000000, -0.500000000, 2.000000000)");
}

TEST(Vector3, SphericalMatchesErfa) {
  // Longitude 5.5 lies outside the range of the returned angle, so both libraries give 5.5 - 2π,
  // about -0.783. That is why the result is compared with ERFA's theta and not with the input.
  const double dirs[][2] = {{0.0, 0.0}, {1.2, -0.4}, {-2.9, 1.1}, {3.0, 1.5707963267948966}, {5.5, -0.01}};
  for (const auto& d : dirs) {
    double c[3];
    eraS2c(d[0], d[1], c);
    const Vector3 v = Vector3::from_spherical(d[0], d[1]);
    EXPECT_NEAR(v.x, c[0], kTol);
    EXPECT_NEAR(v.y, c[1], kTol);
    EXPECT_NEAR(v.z, c[2], kTol);
    double theta, phi;
    eraC2s(c, &theta, &phi);
    const auto [lon, lat] = v.to_spherical();
    EXPECT_NEAR(lon, theta, kTol);
    EXPECT_NEAR(lat, phi, kTol);
  }
  const auto pole = Vector3::from_spherical(0.7, 1.5707963267948966);
  EXPECT_NEAR(pole.x, 6.123233995736766e-17 * std::cos(0.7), 1e-30);
  // The tiny cosine of the rounded π/2 is kept and not snapped to zero, so the longitude of a pole
  // built this way can still be recovered.
  EXPECT_NE(pole.x, 0.0);
  // Longitude is undefined when x and y are both zero, and 0 is returned for it. The zero vector
  // also gets latitude 0. The second vector has length 2, so the input need not be normalised.
  EXPECT_EQ(Vector3{}.to_spherical(), (std::pair{0.0, 0.0}));
  EXPECT_EQ(Vector3({0, 0, -2}).to_spherical(), (std::pair{0.0, -1.5707963267948966}));
}

TEST(Vector3, CheckedAccess) {
  Vector3 v{1.0, 2.0, 3.0};
  EXPECT_EQ(*v.get(2), 3.0);
  const auto bad = v.get(3);
  ASSERT_FALSE(bad);
  EXPECT_EQ(display(bad.error()), "Math error in Vector3::get (InvalidInput): index 3 out of bounds (valid range: 0-2)");
  const auto bad_set = v.set(3, 9.0);
  ASSERT_FALSE(bad_set);
  EXPECT_EQ(display(bad_set.error()), "Math error in Vector3::set (InvalidInput): index 3 out of bounds (valid range: 0-2)");
  // A refused set leaves all three components as they were.
  EXPECT_EQ(v, (Vector3{1.0, 2.0, 3.0}));
  ASSERT_TRUE(v.set(0, 9.0));
  EXPECT_EQ(v.x, 9.0);
}

TEST(Vector3DeathTest, IndexingPastTwoStops) {
  Vector3 v;
  // Unlike get and set, the index operator has no error to return, so a bad index ends the process
  // with code 101. The cast discards the unused result.
  EXPECT_EXIT((void)v[3], testing::ExitedWithCode(101), "Vector3 index out of bounds: 3");
}

}  // namespace

// The vector arithmetic against ERFA's eraPpp, eraPmp, eraSxp, eraPdp, eraPxp
// and eraPm, and the two reductions at their edges.
TEST(Vector3, ArithmeticMatchesErfa) {
  using velmor_core::matrix::vector3::Vector3;
  // The comparisons with ERFA are exact, with no tolerance. Regrouping the sums in dot, cross or
  // norm could change the last bit and fail here.
  const Vector3 a{0.3, -1.7, 2.25};
  const Vector3 b{-4.1, 0.02, 1.5};
  double ea[3] = {a.x, a.y, a.z};
  double eb[3] = {b.x, b.y, b.z};
  double out[3];
  eraPpp(ea, eb, out);
  EXPECT_EQ(a + b, (Vector3{out[0], out[1], out[2]}));
  eraPmp(ea, eb, out);
  EXPECT_EQ(a - b, (Vector3{out[0], out[1], out[2]}));
  eraSxp(2.5, ea, out);
  EXPECT_EQ(2.5 * a, (Vector3{out[0], out[1], out[2]}));
  EXPECT_EQ(a * 2.5, 2.5 * a);
  EXPECT_EQ(dot(a, b), eraPdp(ea, eb));
  eraPxp(ea, eb, out);
  EXPECT_EQ(cross(a, b), (Vector3{out[0], out[1], out[2]}));
  EXPECT_EQ(norm(a), eraPm(ea));
  EXPECT_EQ(-a, (Vector3{-0.3, 1.7, -2.25}));
}

TEST(Angles, WrapIntoBothRanges) {
  using velmor_core::constants::kPi;
  using velmor_core::constants::kTwoPi;
  using velmor_core::constants::wrap_pi;
  using velmor_core::constants::wrap_two_pi;
  struct Case {
    double in, two_pi, pi;
  };
  // wrap_two_pi gives [0, 2π) and wrap_pi gives (-π, π], so -π becomes +π in both. -7.0 needs two
  // turns for the first, about 5.566, but one for the second, about -0.717.
  const Case cases[] = {
      {0.0, 0.0, 0.0},           {kPi, kPi, kPi},           {-kPi, kPi, kPi},
      {kTwoPi, 0.0, 0.0},        {-0.5, kTwoPi - 0.5, -0.5}, {7.0, 7.0 - kTwoPi, 7.0 - kTwoPi},
      {4.0, 4.0, 4.0 - kTwoPi},  {-7.0, -7.0 + 2 * kTwoPi, -7.0 + kTwoPi},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(wrap_two_pi(c.in), c.two_pi) << c.in;
    EXPECT_DOUBLE_EQ(wrap_pi(c.in), c.pi) << c.in;
  }
  // The table cannot show this, since a comparison of values treats -0.0 and 0.0 as equal.
  EXPECT_TRUE(std::signbit(wrap_two_pi(-0.0)));
  // −1e-20 + 2π rounds to 2π: the reduction gives 0, never 2π itself.
  EXPECT_EQ(wrap_two_pi(-1e-20), 0.0);
  // A value already inside (-π, π] comes back unchanged. Adding a full turn and taking it off
  // again would lose -1e-20 to rounding.
  EXPECT_EQ(wrap_pi(-1e-20), -1e-20);
}
