// The skeleton's band arithmetic and its painter.
#include "fendrix_widget_skeleton/skeleton.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "fendrix_widget_testing/cuadro.hpp"
#include "platform_vector_scene/decoder.hpp"

namespace fendrix_widget_skeleton {
namespace {

namespace vs = platform_vector_scene;
namespace fl = fendrix_layout;

TEST(Shimmer, BandAndProgress) {
  EXPECT_EQ(banda_shimmer(60, 0), (std::pair<double, double>{-40, 0}));
  EXPECT_EQ(banda_shimmer(60, 1), (std::pair<double, double>{60, 100}));
  // The band is max(100, 40) = 100 wide, so left = 300 · 0.5 - 100 = 50.
  EXPECT_EQ(banda_shimmer(200, 0.5), (std::pair<double, double>{50, 150}));
  EXPECT_EQ(banda_shimmer(60, 7), banda_shimmer(60, 1)) << "the phase held to 0…1";
  // 2.1 s is one and a half sweeps: one whole turn and phase 0.5, which puts a sweep at 1.4 s.
  const auto [vueltas, fase] = progreso_shimmer(2.1f);
  EXPECT_EQ(vueltas, 1u);
  EXPECT_NEAR(fase, 0.5f, 1e-6);
  // Only the phase is compared here.
  for (const float t : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    EXPECT_EQ(progreso_shimmer(t).second, 0.0f) << t;
}

TEST(Shimmer, PainterSweepsTheBand) {
  const auto t0 = std::chrono::steady_clock::now();
  const Color base = Color::rgba8(30, 36, 48), luz = Color::rgba8(60, 70, 90);
  vs::Scene s;
  // 0.7 s in: phase 0.5 of a 240-wide block, band 120.
  detail::pintar_shimmer(s, {10, 20, 240, 16}, base, luz, t0, t0 + std::chrono::milliseconds(700));
  // The zero width must return before the fill, so the single command decoded below belongs to the
  // first call.
  detail::pintar_shimmer(s, {10, 20, 0, 16}, base, luz, t0, t0);
  const auto cs = vs::decode(s.encoding());
  ASSERT_EQ(cs.size(), 1u) << "nothing without a width";
  const auto& g = std::get<vs::Gradient>(*cs[0].brush);
  // left = (240 + 120) · 0.5 - 120 = 60, then shifted by the block's x of 10; the right edge is
  // 120 further on.
  EXPECT_NEAR(g.p0.x, 10 + 60, 1e-3);
  EXPECT_NEAR(g.p1.x, 10 + 180, 1e-3);
  // The gradient's axis lies on the block's middle row, 20 + 16 / 2.
  EXPECT_EQ(g.p0.y, 28.0);
  ASSERT_EQ(g.stops.size(), 3u);
  EXPECT_EQ(g.stops[1].offset, 0.5f);
  EXPECT_EQ(g.stops[1].color, luz);
  EXPECT_EQ(g.stops[2].color, base);
  EXPECT_EQ(g.extend, vs::Extend::Pad) << "the ends keep the base colour";
  // The outline starts where the top-left corner ends, at 10 + 4; half the height would allow 8,
  // so the cap of 4 decides.
  EXPECT_DOUBLE_EQ(cs[0].path.elements()[0].p[0].x, 14) << "radius 4";
}

// Views of later frames sweep from the first one's instant: built 100 ms
// apart and painted together, their bands coincide.
TEST(Shimmer, ViewsShareTheProcessWideStart) {
  auto vista = [] { return skeleton_view<int>(fl::Dimension::length(240), 16, Color{}, Color{1, 1, 1, 1}); };
  const fendrix_widget_testing::Cuadro<int> a(vista(), 300, 40);
  // With a start of its own, the second view would lag by 360 · 0.1 / 1.4, about 26 px, far
  // outside the tolerance below.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const fendrix_widget_testing::Cuadro<int> b(vista(), 300, 40);
  EXPECT_EQ(a.base().m.nodes[0].corner_radius, 4.0);
  EXPECT_TRUE(a.base().m.nodes[0].clip_children);
  EXPECT_EQ(*a.rect_de(1), (fl::Rect{0, 0, 240, 16}));
  // Gives the start x of the first gradient among the commands, or nothing when no brush is a
  // gradient.
  auto banda = [](const std::vector<vs::Command>& cs) -> std::optional<double> {
    for (const auto& k : cs)
      if (k.brush)
        if (const auto* g = std::get_if<vs::Gradient>(&*k.brush)) return g->p0.x;
    return std::nullopt;
  };
  // Both command lists are taken back to back, because the band moves about 1 px every 4 ms and
  // the comparison allows 1 px.
  const auto ba = banda(a.comandos()), bb = banda(b.comandos());
  ASSERT_TRUE(ba && bb);
  EXPECT_NEAR(*ba, *bb, 1.0);
  EXPECT_EQ(inicio_shimmer(), inicio_shimmer());
}

}  // namespace
}  // namespace fendrix_widget_skeleton
