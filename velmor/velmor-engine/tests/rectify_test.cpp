// Sweep of candidate offsets, nearest samples and the best point of a curve.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "records.hpp"
#include "velmor_engine/rectify.hpp"

namespace {

using namespace velmor_engine;
using velmor_engine::testing::lima_chart;

TEST(Rectify, BestPoint) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<PuntoCurva> curve;
    std::int64_t best;
  } cases[] = {
      {"smallest error", {{-60, 3.0f}, {0, 2.0f}, {60, 1.0f}}, 60},
      {"tie: nearer the recorded time", {{-120, 1.0f}, {-60, 2.0f}, {60, 1.0f}}, 60},
      {"tie at equal distance: earlier", {{-60, 1.0f}, {0, 2.0f}, {60, 1.0f}}, -60},
      {"NaN ties: nearer", {{-120, nan}, {0, nan}}, 0},
  };
  for (const Case& c : cases) {
    const auto best = rectify::mejor_punto(c.curve);
    ASSERT_TRUE(best.has_value()) << c.what;
    EXPECT_EQ(best->segundos, c.best) << c.what;
  }
  EXPECT_FALSE(rectify::mejor_punto({}).has_value());
}

TEST(Rectify, NearestSample) {
  const std::vector<PuntoCurva> s = {{-300, 1.0f}, {0, 2.0f}, {300, 3.0f}, {300, 4.0f}};
  struct Case {
    std::int64_t t;
    float value;
  } cases[] = {{-1000, 1.0f}, {-150, 1.0f}, {-149, 2.0f}, {299, 3.0f}, {300, 3.0f}, {9000, 3.0f}};
  for (const Case& c : cases) EXPECT_EQ(rectify::semantico_en(s, c.t), c.value) << c.t;
  EXPECT_EQ(rectify::semantico_en({}, 42), 0.0f);
}

TEST(Rectify, SweepShapeAndCap) {
  // An age of 500 years lies more than 20 from every direction (all within 100).
  const EventoConocido far[] = {{500.0}};
  auto curve = rectify::barrer(lima_chart(), far, true, -60, 60, 60);
  ASSERT_TRUE(curve.has_value()) << display(curve.error());
  ASSERT_EQ(curve->size(), 3u);
  const std::int64_t offsets[] = {-60, 0, 60};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ((*curve)[i].segundos, offsets[i]);
    EXPECT_EQ((*curve)[i].error, 20.0f);
  }
  auto none = rectify::barrer(lima_chart(), {}, false, 0, 0, 1);
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(*none, (std::vector<PuntoCurva>{{0, 0.0f}}));
  EXPECT_FALSE(rectify::barrer(lima_chart(), far, true, 0, 60, 0).has_value());

  velmor_model::Chart broken = lima_chart();
  broken.birth_data.month = 13;
  EXPECT_FALSE(rectify::barrer(broken, far, true, -60, 60, 60).has_value());
}

}  // namespace

namespace {

using namespace velmor_engine;
using velmor_engine::testing::lima_chart;

TEST(Rectify, Search) {
  const auto none = rectify::rectificar(lima_chart(), {}, {}, 120, "naibod");
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(display(none.error()), "quessel: rectificar: sin eventos conocidos ni afirmaciones que anclar la búsqueda");

  const AfirmacionCasa money[] = {{2, true}};
  for (std::int64_t w : {0, -5}) {  // raised to one minute
    auto r = rectify::rectificar(lima_chart(), {}, money, w, "ptolemy");
    ASSERT_TRUE(r.has_value()) << display(r.error());
    ASSERT_EQ(r->curva.size(), 3u);
    EXPECT_EQ(r->curva[0].segundos, -60);
    EXPECT_EQ(r->curva[2].segundos, 60);
    EXPECT_EQ(r->mejor_segundos, rectify::mejor_punto(r->curva)->segundos);  // statements only: best minute
  }

  // Events only: the curve is the sweep unchanged and the answer lies within
  // ±60 s of its best minute. "Ptolemy" with a capital P takes the Naibod key.
  const EventoConocido events[] = {{23.5}, {41.0}};
  auto r = rectify::rectificar(lima_chart(), events, {}, 2, "Ptolemy");
  ASSERT_TRUE(r.has_value()) << display(r.error());
  auto naibod = rectify::barrer(lima_chart(), events, true, -120, 120, 60);
  ASSERT_TRUE(naibod.has_value());
  EXPECT_EQ(r->curva, *naibod);
  const std::int64_t minute = rectify::mejor_punto(r->curva)->segundos;
  EXPECT_LE(std::llabs(r->mejor_segundos - minute), 60);
  EXPECT_LE(r->mejor_valor, rectify::mejor_punto(r->curva)->error);
}

}  // namespace
