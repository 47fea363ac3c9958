// Sweep of candidate offsets, nearest samples and the best point of a curve.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "records.hpp"
#include "velmor_engine/bridge/compute.hpp"
#include "velmor_engine/engine.hpp"
#include "velmor_engine/rectify.hpp"
#include "velmor_render/tension.hpp"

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

using velmor_corpus::semantica::Afirmacion;
using velmor_corpus::semantica::kAdversa;
using velmor_corpus::semantica::kFavorable;

Afirmacion statement(std::uint8_t casa, std::uint8_t valencia) { return Afirmacion{"…", {"palabra"}, valencia, casa}; }

TEST(Rectify, NoAnchorsComputeNothing) {
  // A record no chart can be made of: any computation would fail with its
  // own error, so the refusal shows that none was attempted.
  velmor_model::Chart broken = lima_chart();
  broken.birth_data.month = 13;
  const auto none = rectificar(broken, {}, {}, 120, "naibod");
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(display(none.error()), "quessel: rectificar: sin eventos conocidos ni afirmaciones que anclar la búsqueda");
  const EventoConocido one[] = {{30.0}};
  const auto failed = rectificar(broken, one, {}, 1, "naibod");
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(debug(failed.error()), debug(bridge::compute::compute_natal_chart(broken, 0).error()));
}

// Each statement scores 0 where the candidate's house agrees with it, 2 where
// it disagrees and 1 where the house is silent (|score| < 1), whatever the
// statement says; valence 1 is the negative statement.
TEST(Rectify, Disagreement) {
  const velmor_model::Chart chart = lima_chart();
  const auto model = bridge::compute::compose(chart, 0, {}, ComposeOptions{1.0, 1, true, false, false});
  ASSERT_TRUE(model.has_value());
  const auto cusps = velmor_render::tension::cuspides_de(*model);
  ASSERT_TRUE(cusps.has_value());
  const auto bodies = velmor_render::tension::cuerpos_de(*model);
  bool seen[3] = {false, false, false};  // silent, favourable, tense
  float total = 0.0f;
  std::vector<Afirmacion> all;
  for (std::uint8_t casa = 1; casa <= 12; ++casa) {
    const float p = velmor_render::tension::estado_de_casa(casa, *cusps, bodies, model->aspect_summary).puntaje;
    const int kind = std::fabs(p) < 1.0f ? 0 : (p >= 1.0f ? 1 : 2);
    seen[kind] = true;
    const float positive = kind == 0 ? 1.0f : (kind == 1 ? 0.0f : 2.0f);
    const float negative = kind == 0 ? 1.0f : 2.0f - positive;
    const Afirmacion pos[] = {statement(casa, kFavorable)};
    const Afirmacion neg[] = {statement(casa, kAdversa)};
    EXPECT_EQ(rectify::desacuerdos(chart, 0, pos), positive) << int(casa) << " scores " << p;
    EXPECT_EQ(rectify::desacuerdos(chart, 0, neg), negative) << int(casa) << " scores " << p;
    total += positive + negative;
    all.push_back(pos[0]);
    all.push_back(neg[0]);
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]) << "the fixture chart has silent, favourable and tense houses";
  EXPECT_EQ(rectify::desacuerdos(chart, 0, all), total);
  EXPECT_EQ(rectify::desacuerdos(chart, 0, {}), 0.0f);
  // Offsets are read in whole minutes toward zero: 59 s is the recorded minute.
  EXPECT_EQ(rectify::desacuerdos(chart, 59, all), total);
  EXPECT_EQ(rectify::desacuerdos(chart, -59, all), total);

  velmor_model::Chart broken = lima_chart();
  broken.birth_data.month = 13;
  EXPECT_FALSE(rectify::desacuerdos(broken, 0, all).has_value());
}

TEST(Rectify, Search) {
  const Afirmacion money[] = {{"El dinero siempre le va mal", {"dinero"}, kAdversa, 2}};
  for (std::int64_t w : {0, -5}) {  // raised to one minute
    auto r = rectify::rectificar(lima_chart(), {}, money, w, "ptolemy");
    ASSERT_TRUE(r.has_value()) << display(r.error());
    ASSERT_EQ(r->curva.size(), 3u);
    EXPECT_EQ(r->curva[0].segundos, -60);
    EXPECT_EQ(r->curva[1].segundos, 0);
    EXPECT_EQ(r->curva[2].segundos, 60);
    // Statements only: no event error, each point one statement's score.
    for (const PuntoCurva& p : r->curva) EXPECT_TRUE(p.error == 0.0f || p.error == 1.0f || p.error == 2.0f);
    const PuntoCurva best = *rectify::mejor_punto(r->curva);
    EXPECT_EQ(r->mejor_segundos, best.segundos);
    EXPECT_EQ(r->mejor_valor, best.error);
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

// The rectification panel's search as it runs: 120 minutes, two known events
// and two statements, about 360 charts (seconds of work, off the UI thread in
// the program).
TEST(Rectify, PanelSearch) {
  const EventoConocido events[] = {{23.5}, {41.0}};
  const Afirmacion statements[] = {{"El dinero siempre le va mal", {"dinero"}, kAdversa, 2},
                                   {"Le va bien en el matrimonio", {"matrimonio"}, kFavorable, 7}};
  const auto r = rectificar(lima_chart(), events, statements, 120, "naibod");
  ASSERT_TRUE(r.has_value()) << display(r.error());
  ASSERT_EQ(r->curva.size(), 241u);
  for (std::size_t i = 0; i < r->curva.size(); ++i) {
    EXPECT_EQ(r->curva[i].segundos, -7200 + 60 * static_cast<std::int64_t>(i));
    // Two events capped at 20 each, two statements at 2 each.
    EXPECT_GE(r->curva[i].error, 0.0f);
    EXPECT_LE(r->curva[i].error, 44.0f);
  }
  const PuntoCurva h = *rectify::mejor_punto(r->curva);
  EXPECT_LE(std::llabs(r->mejor_segundos - h.segundos), 60);
  // The fine sweep holds the best minute itself, so it can only do better.
  EXPECT_LE(r->mejor_valor, h.error);
  EXPECT_GE(r->mejor_valor, 0.0f);
}

}  // namespace
