// Stars on the recording canvas.
#include <cmath>

#include <gtest/gtest.h>

#include "mordet_render/recorder.hpp"
#include "velmor_canvas_fendrix/estrellas.hpp"

namespace {

namespace est = velmor_canvas_fendrix::estrellas;
namespace plan = mordet_render::plan;

TEST(Estrellas, SizeAndAlpha) {
  struct Row {
    float magnitude, limit, size, alpha;
  };
  // In the last row the divisor is −1 + 1.5 = 0.5, so t = (−1 + 1.25) / 0.5 = 0.5. That gives size
  // 0.25 · 3.2 + 1 = 1.8 and alpha 0.36 + 0.28 = 0.64.
  const Row rows[] = {
      {6.0f, 6.0f, 1.0f, 0.28f},            // at the limit
      {6.0f - 7.5f, 6.0f, 4.2f, 1.0f},      // 1.5 + L brighter
      {-10.0f, 6.0f, 4.2f, 1.0f},           // brighter still: clamped
      {-1.0f, -3.0f, 1.0f, 0.28f},          // a limit of −3 counts as −1
      {-1.25f, -3.0f, 1.8f, 0.64f},         // t = 0.5 against L = −1
  };
  for (const Row& r : rows) {
    const auto [size, alpha] = est::tamano_y_alfa(r.magnitude, r.limit);
    EXPECT_NEAR(size, r.size, 1e-6f) << r.magnitude << " " << r.limit;
    EXPECT_NEAR(alpha, r.alpha, 1e-6f) << r.magnitude << " " << r.limit;
  }
}

std::vector<plan::FillRect> rects(const mordet_render::recorder::PlanRecorder& rec) {
  std::vector<plan::FillRect> out;
  // std::get throws on any other kind of command, so a test using this helper also fails if
  // something besides a filled rectangle was recorded.
  for (const auto& c : rec.plan.cmds) out.push_back(std::get<plan::FillRect>(c));
  return out;
}

TEST(Estrellas, ProjectionHorizonAndCount) {
  const std::vector<est::EstrellaHorizontal> stars = {
      {0.0, 90.0, 1.0f},     // on the horizon: never drawn
      {45.0, 90.0, 5.0f},    // at the limit, due east, half-way up
      {90.0, 0.0, 0.0f},     // the zenith
      {30.0, 0.0, 5.5f},     // fainter than the limit
      {-45.0, 90.0, 1.0f},   // below the horizon
  };
  const est::Proyeccion up{100, 100, 90, false};
  mordet_render::recorder::PlanRecorder rec;
  // The magnitude 5.0 star equals the limit and still counts, so the comparison is inclusive; 5.5
  // is left out.
  EXPECT_EQ(est::pintar_estrellas(rec, up, stars, 5.0f), 2u);
  auto drawn = rects(rec);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].rect.w, 1.0f) << "a star at the limit is one pixel";
  // Altitude 45 is half-way from zenith to horizon, so the star lies 45 of the 90 units from the
  // centre: 100 + 45.
  EXPECT_NEAR(drawn[0].rect.x + 0.5f, 145.0f, 1e-4f) << "east is to the right";
  EXPECT_NEAR(drawn[0].rect.y + 0.5f, 100.0f, 1e-4f);
  EXPECT_NEAR(drawn[0].color.a, 0.28f, 1e-6f);
  EXPECT_NEAR(drawn[0].color.r, 0.86f, 1e-6f);
  // For magnitude 0 against limit 5, t is 5 / 6.5 and the size about 2.9, so the centre comes from
  // the recorded width, not a fixed half pixel.
  EXPECT_NEAR(drawn[1].rect.x + drawn[1].rect.w / 2, 100.0f, 1e-4f);

  const est::Proyeccion down{100, 100, 90, true};
  mordet_render::recorder::PlanRecorder below;
  // With the last field true, the star at −45 is the one that counts, and the two above the
  // horizon drop out.
  EXPECT_EQ(est::pintar_estrellas(below, down, stars, 5.0f), 1u);
  drawn = rects(below);
  ASSERT_EQ(drawn.size(), 1u) << "the horizon star is skipped with nadir too";
  EXPECT_NEAR(drawn[0].rect.x + drawn[0].rect.w / 2, 55.0f, 1e-4f) << "mirrored: east to the left";
  EXPECT_NEAR(drawn[0].rect.y + drawn[0].rect.h / 2, 100.0f, 1e-4f);
}

}  // namespace
