// The quaternion of the 3D math against Rodrigues' rotation formula in
// double, and the rotation carrying one orthonormal pair onto another.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "fendrix_3d/math.hpp"

namespace {

using fendrix_3d::math::Quat;
using fendrix_3d::math::Vec3;
namespace fm = fendrix_3d::math;

// Rotation of t by angle θ about the unit axis k, in double:
// t cos θ + (k × t) sin θ + k (k·t)(1 − cos θ).
Vec3 cuat_rodrigues(Vec3 k, double theta, Vec3 t) {
  const double c = std::cos(theta), s = std::sin(theta);
  const double kt = double(k.x) * t.x + double(k.y) * t.y + double(k.z) * t.z;
  const double cx = double(k.y) * t.z - double(k.z) * t.y, cy = double(k.z) * t.x - double(k.x) * t.z,
               cz = double(k.x) * t.y - double(k.y) * t.x;
  return {float(t.x * c + cx * s + k.x * kt * (1 - c)), float(t.y * c + cy * s + k.y * kt * (1 - c)),
          float(t.z * c + cz * s + k.z * kt * (1 - c))};
}

Quat cuat_eje_angulo(Vec3 k, double theta) {
  const double s = std::sin(theta / 2);
  return {float(k.x * s), float(k.y * s), float(k.z * s), float(std::cos(theta / 2))};
}

void cuat_cerca(Vec3 a, Vec3 b, double tol, const char* que) {
  EXPECT_NEAR(a.x, b.x, tol) << que;
  EXPECT_NEAR(a.y, b.y, tol) << que;
  EXPECT_NEAR(a.z, b.z, tol) << que;
}

TEST(Quat, RotationProductAndConjugateAgainstRodrigues) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> u(-1, 1);
  for (int i = 0; i < 200; ++i) {
    const Vec3 k = fm::normalize(Vec3{u(gen), u(gen), u(gen)});
    const Vec3 k2 = fm::normalize(Vec3{u(gen), u(gen), u(gen)});
    const double th = 3.2 * u(gen), th2 = 3.2 * u(gen);
    const Vec3 t{u(gen), u(gen), u(gen)};
    const Quat q = cuat_eje_angulo(k, th), q2 = cuat_eje_angulo(k2, th2);
    // f32 arithmetic on |t| ≤ √3: a few ulps.
    cuat_cerca(fm::rotate(q, t), cuat_rodrigues(k, th, t), 2e-6, "rotate");
    cuat_cerca(fm::rotate(q * q2, t), cuat_rodrigues(k, th, cuat_rodrigues(k2, th2, t)), 3e-6, "product: q2 first");
    cuat_cerca(fm::rotate(fm::conjugate(q), fm::rotate(q, t)), t, 3e-6, "conjugate undoes");
  }
  EXPECT_EQ((Quat::identity() * Quat{0.6f, 0, 0, 0.8f}), (Quat{0.6f, 0, 0, 0.8f}));
  EXPECT_EQ(fm::rotate(Quat::identity(), Vec3{1, 2, 3}), (Vec3{1, 2, 3}));
}

TEST(Quat, Normalise) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const Quat n = fm::normalize(Quat{0, 3, 0, 4});
  EXPECT_NEAR(n.y, 0.6f, 1e-7);
  EXPECT_NEAR(n.w, 0.8f, 1e-7);
  EXPECT_EQ(fm::normalize(Quat{1e-30f, 0, 0, 0}), (Quat{1, 0, 0, 0})) << "tiny but not zero";
  for (const Quat& nada : {Quat{0, 0, 0, 0}, Quat{inf, 0, 0, 1}, Quat{nan, 0, 0, 1}})
    EXPECT_EQ(fm::normalize(nada), Quat::identity());
}

TEST(Quat, RotationBetweenOrthonormalPairs) {
  constexpr float kR = std::numbers::sqrt2_v<float> / 2;
  struct Caso {
    Vec3 a0, a1, b0, b1;
    Quat esperado;
    const char* que;
  };
  const Caso casos[] = {
      // The equinox to the viewer, +y kept: a quarter turn about −y.
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 0}, {0, -kR, 0, kR}, "x to z"},
      {{0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {kR, 0, 0, kR}, "y to z about +x"},
      {{1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0, 1}, "already there"},
      {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1, 0}, "half turn about z"},
      {{1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {1, 0, 0, 0}, "half turn about x"},
  };
  for (const Caso& c : casos) {
    const Quat q = fm::rotation_between_pairs(c.a0, c.a1, c.b0, c.b1);
    EXPECT_NEAR(q.x, c.esperado.x, 1e-6) << c.que;
    EXPECT_NEAR(q.y, c.esperado.y, 1e-6) << c.que;
    EXPECT_NEAR(q.z, c.esperado.z, 1e-6) << c.que;
    EXPECT_NEAR(q.w, c.esperado.w, 1e-6) << c.que;
  }
  // Random pairs: the result carries each onto its image, w never negative.
  std::mt19937 gen(11);
  std::uniform_real_distribution<float> u(-1, 1);
  for (int i = 0; i < 500; ++i) {
    auto par = [&] {
      const Vec3 p = fm::normalize(Vec3{u(gen), u(gen), u(gen)});
      const Vec3 q = fm::normalize(fm::cross(p, Vec3{u(gen), u(gen), u(gen)}));
      return std::pair{p, q};
    };
    const auto [a0, a1] = par();
    const auto [b0, b1] = par();
    const Quat q = fm::rotation_between_pairs(a0, a1, b0, b1);
    EXPECT_GE(q.w, 0.0f);
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-6);
    // f32 inputs orthonormal to ~1e-7 and f32 rotation: 3e-6.
    cuat_cerca(fm::rotate(q, a0), b0, 3e-6, "a0 → b0");
    cuat_cerca(fm::rotate(q, a1), b1, 3e-6, "a1 → b1");
  }
}

}  // namespace
