// The rectification operations on the real engine: a Lima chart of
// 1990-05-17 with Placidus houses, computed with and without the topocentric
// overlay. Jobs post through a lifted handle, so every answer comes from a
// worker thread; the test hands it to al_terminar as update would. Expected
// lists come from the engine and the analysis called directly.

#include "velmor_app_fendrix/rectify_ops.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "apoyo.hpp"
#include "buzon.hpp"
#include "carta_de_prueba.hpp"
#include "velmor_app_fendrix/engine.hpp"
#include "velmor_app_fendrix/persist.hpp"
#include "velmor_app_fendrix/update.hpp"
#include "velmor_engine/engine.hpp"
#include "velmor_engine/radix.hpp"
#include "velmor_render/gr_controles.hpp"
#include "velmor_render/tension.hpp"
#include "volka_localize/localize.hpp"

namespace rectify_ops_prueba {

namespace ops = velmor_app_fendrix::rectify_ops;
namespace mdl = velmor_app_fendrix::model;
namespace gc = velmor_render::gr_controles;
namespace tension = velmor_render::tension;
using velmor_engine::PipelineRequest;

// Noon is the default, so moving the time by a few minutes or an hour stays on the same date. The
// certainty starts at RoundedHour so that the Exact left by apply_rectify shows as a change. Year
// and place stay those of lima_1990.
velmor_model::Chart lima_0517(std::uint32_t hour = 12, std::uint32_t minute = 0, double second = 0.0) {
  velmor_model::Chart c = velmor_app_fendrix::testing::lima_1990();
  c.birth_data.month = 5;
  c.birth_data.day = 17;
  c.birth_data.hour = hour;
  c.birth_data.minute = minute;
  c.birth_data.second = second;
  c.birth_data.time_certainty = velmor_model::TimeCertainty::RoundedHour;
  c.config.house_system = velmor_model::HouseSystem::Placidus;
  return c;
}

// A record the engine refuses: the thirteenth month.
velmor_model::Chart refusada() {
  velmor_model::Chart c = lima_0517();
  c.birth_data.month = 13;
  return c;
}

std::vector<velmor_corpus::semantica::Afirmacion> dos_afirmaciones() {
  return {{"me casé joven", {"casé"}, velmor_corpus::semantica::kFavorable, 7},
          {"perdí el trabajo", {"trabajo"}, velmor_corpus::semantica::kAdversa, 10}};
}

// The render model without the engine's timing, the one field two equal
// computations differ in.
velmor_render::RenderModel sin_reloj(velmor_render::RenderModel r) {
  r.elapsed_ms = 0;
  return r;
}

// A test loads a chart with cargar, starts a job through buzon.handle() and calls terminar to
// bring the answer into m. Until then m holds what the start of the job left in it, which is where
// the busy flags are checked.
class RectOps : public testing::Test {
 protected:
  app_test::HogarTemporal home;
  mdl::Model m;
  // The wait ends after two minutes: siguiente then gives no value, which terminar reports as a
  // failure instead of hanging the run.
  app_test::Buzon buzon{std::chrono::seconds(120)};

  // Notices and status lines are compared with Spanish text, so the locale has to be set first. A
  // failed ASSERT here keeps the test body from running.
  void SetUp() override { ASSERT_TRUE(volka_localize::set_locale("es-PE")); }

  // The chart in the model and its one tab, computed as the window shows it.
  // A record the engine refuses (a NaN second) leaves its error in status.
  void cargar(const velmor_model::Chart& c, bool topocentrico = true) {
    m.chart = c;
    // Tab and model start from the same chart, because apply_rectify is later checked on both.
    m.tabs.assign(1, mdl::OpenTab{});
    m.tabs[0].chart = c;
    m.active_tab = 0;
    // A later call with topocentrico true does not put the overlays back, so a test that uses both
    // settings must load the one with the overlay first.
    if (!topocentrico) m.overlays.clear();
    velmor_app_fendrix::update::recompute_chart(m);
    if (!std::isnan(c.birth_data.second)) {
      ASSERT_FALSE(m.status.has_value()) << *m.status;
    }
  }

  // The next posted answer, applied as update applies message 121.
  void terminar() {
    // An ASSERT in a helper returns from the helper alone. The test goes on with m as it was, so
    // further failures after this one may be mere consequences of it.
    auto msg = buzon.siguiente();
    ASSERT_TRUE(msg.has_value()) << "no answer within the deadline";
    auto* listo = std::get_if<mdl::msg::RectReady>(&*msg);
    ASSERT_NE(listo, nullptr) << "tag " << msg->index();
    ASSERT_TRUE(listo->result);
    ops::al_terminar(m, *listo->result);
  }
};

// --- apply_rectify -----------------------------------------------------------

TEST_F(RectOps, ApplyCarriesDaysAndRewritesTheChart) {
  // inicio is the record before the change and mejor_s the offset in seconds to add to it; the
  // other fields are the civil date and time expected afterwards.
  struct Caso {
    const char* nombre;
    velmor_model::Chart inicio;
    std::int64_t mejor_s;
    std::int32_t y;
    std::uint32_t mo, d, h, mi;
    double s;
  };
  auto en = [](std::int32_t y, std::uint32_t mo, std::uint32_t d, std::uint32_t h, std::uint32_t mi, double s) {
    velmor_model::Chart c = lima_0517(h, mi, s);
    c.birth_data.year = y;
    c.birth_data.month = mo;
    c.birth_data.day = d;
    return c;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 5400 s is 90 minutes: 23:30 becomes 01:00 on the 18th, and 00:30 on 1 March 2000 goes back to
  // 23:00 on 29 February, since 2000 is a leap year. The starting second is truncated before the
  // offset is added: 12.75 gives 12, plus 10 is 22, where rounding would give 23. A NaN second
  // counts as 0.
  const std::vector<Caso> casos = {
      {"forward across midnight", en(1990, 5, 17, 23, 30, 0), 5400, 1990, 5, 18, 1, 0, 0},
      {"back across midnight into a leap day", en(2000, 3, 1, 0, 30, 0), -5400, 2000, 2, 29, 23, 0, 0},
      {"forward into a new year", en(1999, 12, 31, 23, 59, 0), 120, 2000, 1, 1, 0, 1, 0},
      {"fraction of a second dropped", en(1990, 5, 17, 12, 0, 12.75), 10, 1990, 5, 17, 12, 0, 22},
      {"second not a number", en(1990, 5, 17, 12, 0, nan), 0, 1990, 5, 17, 12, 0, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    cargar(c.inicio);
    // A jog left standing would shift the rectified time once more, so apply has to bring it back
    // to 0.
    m.time_offset = 15;
    // The sweep is made by hand. Its profile has its lowest error at 0, whatever mejor_s says, so
    // the case also shows that apply moves the time by the stored best offset and does not search
    // the curve again. The origin is taken after the load, from the chart the offset is meant for.
    m.rect_sweep = mdl::RectSweep{{{-60, 2.0f}, {0, 1.0f}, {60, 3.0f}}, c.mejor_s, 1.0f, ops::origen_actual(m)};
    ops::apply_rectify(m);

    const auto& b = m.chart.birth_data;
    EXPECT_EQ(b.year, c.y);
    EXPECT_EQ(b.month, c.mo);
    EXPECT_EQ(b.day, c.d);
    EXPECT_EQ(b.hour, c.h);
    EXPECT_EQ(b.minute, c.mi);
    EXPECT_EQ(b.second, c.s);
    EXPECT_EQ(b.time_certainty, velmor_model::TimeCertainty::Exact);
    EXPECT_EQ(m.time_offset, 0);
    EXPECT_FALSE(m.rect_sweep.has_value());
    // The tab holds a chart of its own, so the new time has to reach both copies.
    EXPECT_EQ(m.tabs[0].chart, m.chart);
    EXPECT_TRUE(m.astro_dirty && m.estrellas_dirty);
    EXPECT_EQ(m.notice, fmt::format("Hora rectificada: {:02}:{:02}:{:02}", c.h, c.mi, static_cast<unsigned>(c.s)));
    const auto en_disco = velmor_app_fendrix::persist::load_chart_from_disk();
    ASSERT_TRUE(en_disco.has_value());
    EXPECT_EQ(en_disco->birth_data, b);
    // Recomputed at the new time, the jog gone.
    const auto otra = velmor_app_fendrix::engine::compute(m.chart, m.overlays, nullptr, 1, false, 0, false);
    // The whole render is compared, so one computed from the old time, or with the jog of 15 still
    // in it, would fail here.
    EXPECT_EQ(sin_reloj(m.render.clone()), sin_reloj(otra.render.clone()));
  }
  // The last case used up its sweep, so one more press finds none and has to say so.
  ops::apply_rectify(m);
  EXPECT_EQ(m.status, "Rectificador: corre primero el barrido");
}

TEST_F(RectOps, ApplyWithNoTabStillUpdatesTheCurrentChart) {
  cargar(lima_0517(8, 0, 0));
  // active_tab still says 0 while the list is empty, so apply cannot use the index without
  // checking it against the list.
  m.tabs.clear();
  // 95 s before 08:00:00 is 07:58:25: the offset borrows from both the minute and the hour.
  m.rect_sweep = mdl::RectSweep{{{0, 1.0f}}, -95, 1.0f, ops::origen_actual(m)};
  ops::apply_rectify(m);
  EXPECT_EQ(m.chart.birth_data.hour, 7u);
  EXPECT_EQ(m.chart.birth_data.minute, 58u);
  EXPECT_EQ(m.chart.birth_data.second, 25.0);
  EXPECT_EQ(m.notice, "Hora rectificada: 07:58:25");
  const auto en_disco = velmor_app_fendrix::persist::load_chart_from_disk();
  ASSERT_TRUE(en_disco.has_value());
  EXPECT_EQ(en_disco->birth_data, m.chart.birth_data);
  EXPECT_EQ(m.render.angles, velmor_app_fendrix::engine::compute(m.chart, m.overlays, nullptr, 1, false, 0, false)
                                 .render.angles);
}

// --- run_rectify --------------------------------------------------------------

TEST_F(RectOps, SweepNeedsAnEventOrAStatement) {
  cargar(lima_0517());
  // Neither ages nor statements are loaded. The refusal comes from the call itself and not from a
  // job, so the busy flag stays down and nothing is posted.
  ops::run_rectify(m, buzon.handle());
  EXPECT_EQ(m.status, "Rectificador: carga al menos un evento (edad) o una afirmación");
  EXPECT_FALSE(m.rect_busy.sweep);
  EXPECT_EQ(buzon.recibidos(), 0u);
}

TEST_F(RectOps, SweepWithEventsRunsOnAWorkerAndMatchesTheEngine) {
  cargar(lima_0517());
  m.rect_ages = {12.5, 18.3, 27.0};
  ops::run_rectify(m, buzon.handle());
  // The flag is up as soon as run_rectify returns, without waiting for the worker's answer; a
  // second press can be refused because of it.
  EXPECT_TRUE(m.rect_busy.sweep);
  EXPECT_FALSE(m.rect_sweep.has_value());
  // A second press while the sweep runs starts nothing.
  m.rect_ages.push_back(40.0);
  ops::run_rectify(m, buzon.handle());
  // Taken off again before the answer is applied, so the model holds the three ages that the
  // direct call below uses.
  m.rect_ages.pop_back();
  terminar();
  EXPECT_FALSE(m.rect_busy.sweep);

  const std::vector<velmor_engine::EventoConocido> eventos = {{12.5}, {18.3}, {27.0}};
  // These arguments have to agree with those run_rectify gives its job, since the two curves are
  // compared point by point for exact equality.
  const auto directo = velmor_engine::rectificar(m.chart, eventos, {}, 120, "naibod");
  ASSERT_TRUE(directo.has_value()) << velmor_engine::display(directo.error());
  ASSERT_TRUE(m.rect_sweep.has_value());
  // This has to stop the test when the sizes differ: the loop indexes both lists with one counter
  // and would read past the end of a shorter profile.
  ASSERT_EQ(m.rect_sweep->profile.size(), directo->curva.size());
  for (std::size_t i = 0; i < directo->curva.size(); ++i) {
    EXPECT_EQ(m.rect_sweep->profile[i].first, directo->curva[i].segundos);
    EXPECT_EQ(m.rect_sweep->profile[i].second, directo->curva[i].error);
  }
  EXPECT_EQ(m.rect_sweep->best_offset_s, directo->mejor_segundos);
  EXPECT_EQ(m.rect_sweep->best_error, directo->mejor_valor);
  const std::int64_t s = directo->mejor_segundos;
  // Minutes come from integer division, which truncates toward zero: -95 s reads "-95 s (-1 min)"
  // and 30 s reads "+30 s (+0 min)". The error is shown with two significant digits, so 0.456
  // becomes 0.46.
  EXPECT_EQ(m.notice, fmt::format("Rectificación: {:+} s ({:+} min) · error {:.2}", s, s / 60, directo->mejor_valor));

  // A later sweep, started after the first answer, is the only other post:
  // the press while busy had started no job.
  m.chart = refusada();
  ops::run_rectify(m, buzon.handle());
  // A refused record still posts an answer, one that carries the error, so the wait ends and the
  // count comes to 2.
  terminar();
  EXPECT_EQ(buzon.recibidos(), 2u);
}

TEST_F(RectOps, SweepWithStatementsAloneRuns) {
  cargar(lima_0517());
  // rect_ages stays empty, so the statements alone let the sweep start. The numbers are not
  // compared with the engine here; a curve and no error are enough.
  m.afirmaciones = dos_afirmaciones();
  ops::run_rectify(m, buzon.handle());
  EXPECT_TRUE(m.rect_busy.sweep);
  terminar();
  ASSERT_TRUE(m.rect_sweep.has_value());
  EXPECT_FALSE(m.rect_sweep->profile.empty());
  EXPECT_FALSE(m.status.has_value());
}

// A new sweep drops the one shown: its best offset is no answer to the new
// run, whatever the run gives.
TEST_F(RectOps, SweepFailureLeavesNoEarlierResult) {
  cargar(lima_0517());
  // An earlier result that looks usable, with its best offset at 60 s. Left in place after the
  // failed run, it would offer an answer that belongs to another record.
  m.rect_sweep = mdl::RectSweep{{{0, 1.0f}, {60, 0.5f}}, 60, 0.5f};
  m.chart = refusada();
  m.rect_ages = {20.0};
  ops::run_rectify(m, buzon.handle());
  terminar();
  const std::vector<velmor_engine::EventoConocido> eventos = {{20.0}};
  // The direct call supplies the error text, so the check does not depend on the engine's wording.
  const auto directo = velmor_engine::rectificar(m.chart, eventos, {}, 120, "naibod");
  ASSERT_FALSE(directo.has_value());
  EXPECT_EQ(m.status, "rectificar: " + velmor_engine::display(directo.error()));
  EXPECT_FALSE(m.rect_sweep.has_value());
}

// A job's answer counts only for the chart (and, for touches and triggers,
// the jog offset) it started from.
TEST_F(RectOps, AnswerForAChangedChartIsDropped) {
  // lanzar starts the job and cambio alters the model before the answer is applied; aplicado says
  // whether the answer should still count.
  struct Caso {
    const char* nombre;
    void (*lanzar)(mdl::Model&, const ops::Handle&);
    void (*cambio)(mdl::Model&);
    bool aplicado;
  };
  // The first two cases change one part each: the minute moves under the same id, then the id
  // changes under the same birth data, so both have to be compared. A sweep does not depend on the
  // jog and survives a move of 10. Touches and triggers are computed at the jogged time, so the
  // same move makes them stale.
  const std::vector<Caso> casos = {
      {"sweep, birth minute moved", ops::run_rectify, [](mdl::Model& x) { x.chart.birth_data.minute += 1; }, false},
      {"sweep, another chart", ops::run_rectify,
       [](mdl::Model& x) { x.chart.id = *velmor_model::ChartId::from_str("01BX5ZZKBKACTAV9WEVGEMMVS0"); }, false},
      {"sweep, jog moved", ops::run_rectify, [](mdl::Model& x) { x.time_offset += 10; }, true},
      {"touches, jog moved", ops::compute_toques, [](mdl::Model& x) { x.time_offset += 10; }, false},
      {"triggers, jog moved", ops::compute_triggers, [](mdl::Model& x) { x.time_offset += 10; }, false},
      {"triggers, nothing moved", ops::compute_triggers, [](mdl::Model&) {}, true},
  };
  cargar(lima_0517());
  m.afirmaciones = dos_afirmaciones();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Chart, jog and earlier results are put back for each case; otherwise a result from the case
    // before could pass for an answer to this one.
    m.chart = lima_0517();
    m.time_offset = 0;
    m.rect_sweep.reset();
    m.triggers.clear();
    m.direcciones.clear();
    m.notice.reset();
    c.lanzar(m, buzon.handle());
    c.cambio(m);
    terminar();
    // The busy flags come down even when the answer is dropped. If they stayed up, the next press
    // of that operation would start nothing.
    EXPECT_EQ(m.rect_busy, mdl::RectBusy{});
    if (c.aplicado) {
      EXPECT_NE(m.notice, std::string(ops::kDescartado));
      // Which of the two is filled depends on the operation: a sweep sets rect_sweep, the triggers
      // job sets direcciones. Both were emptied before the start.
      EXPECT_TRUE(m.rect_sweep.has_value() || !m.direcciones.empty());
    } else {
      EXPECT_EQ(m.notice, std::string(ops::kDescartado));
      EXPECT_FALSE(m.rect_sweep.has_value());
      EXPECT_TRUE(m.direcciones.empty());
    }
  }
}

// --- compute_toques --------------------------------------------------------------

// The slow transits at that age against the cusps, as the engine and the
// analysis give them when called directly.

std::vector<tension::Cuerpo> transitos(const velmor_model::Chart& c, std::int64_t offset, double edad) {
  const std::vector<PipelineRequest> pedidos = {{PipelineRequest::Transit{edad}}};
  const auto r = velmor_engine::compose(c, offset, pedidos);
  // ASSERT cannot be used in a function that returns a value, so a failure is recorded here and
  // the empty list returned below.
  EXPECT_TRUE(r.has_value());
  std::vector<tension::Cuerpo> out;
  if (!r) return out;
  for (const auto& layer : r->layers) {
    // The composition holds other layers too; without this filter their glyphs would be counted as
    // transiting bodies.
    if (layer.kind != velmor_render::LayerKind::Outer || layer.source != "transit") continue;
    for (const auto& g : layer.glyphs) out.emplace_back(g.key, g.longitude);
  }
  return out;
}

TEST_F(RectOps, TouchesOnNatalAndTopocentricCusps) {
  // The order matters: cargar clears the overlays for false and does not restore them, so true has
  // to come first.
  for (const bool topocentrico : {true, false}) {
    SCOPED_TRACE(topocentrico ? "with the topocentric overlay" : "without it");
    m.time_offset = 4;  // the chart on display and the transits both jogged
    cargar(lima_0517(), topocentrico);
    m.control_age = 27.0;  // an age at which both lists of this chart hold touches
    ops::compute_toques(m, buzon.handle());
    EXPECT_TRUE(m.rect_busy.toques);
    terminar();
    EXPECT_FALSE(m.rect_busy.toques);

    // The same jog of 4 goes in here; with 0 the transits would be taken for another moment than
    // those of the job.
    const auto cuerpos = transitos(m.chart, 4, 27.0);
    const auto natales = tension::cuspides_de(m.render);
    ASSERT_TRUE(natales.has_value());
    EXPECT_EQ(m.toques, gc::toques_de_cuspide(cuerpos, *natales, 0.5f, false));
    // Without this, two empty lists would compare equal and the check above would show nothing.
    EXPECT_FALSE(m.toques.empty());
    const auto topo = tension::cuspides_de_modulo(m.render, "topocentric");
    ASSERT_EQ(topo.has_value(), topocentrico);
    if (topocentrico) {
      EXPECT_EQ(m.toques_topo, gc::toques_de_cuspide(cuerpos, *topo, 0.5f, true));
      EXPECT_FALSE(m.toques_topo.empty());
    } else {
      EXPECT_TRUE(m.toques_topo.empty());
    }
  }
}

TEST_F(RectOps, TouchesWithoutHousesOrWithAFailedComposition) {
  cargar(lima_0517());
  m.control_age = 30.0;
  // Made-up touches that serve as markers: they show whether a run replaced the lists or left them
  // alone.
  const std::vector<gc::ToqueDeCuspide> f = {{"saturn", 0.2f, 90, 4}}, h = {{"pluto", 0.1f, 0, 1}};

  // No houses layer on display: both lists empty, and the status line says so.
  m.toques = f;
  m.toques_topo = h;
  // The cusps are read from the render on display, so taking the layer out of m.render is enough;
  // the chart itself stays valid and the composition succeeds.
  std::erase_if(m.render.layers, [](const auto& l) { return l.kind == velmor_render::LayerKind::Houses; });
  ops::compute_toques(m, buzon.handle());
  terminar();
  EXPECT_TRUE(m.toques.empty());
  EXPECT_TRUE(m.toques_topo.empty());
  EXPECT_EQ(m.notice, "Ningún lento toca una cúspide a los 30.0 años");

  // A record the engine refuses: both earlier lists stay.
  m.toques = f;
  m.toques_topo = h;
  m.notice.reset();
  m.chart = refusada();
  ops::compute_toques(m, buzon.handle());
  // A failed composition says nothing about the touches, so the markers have to survive, with the
  // error in status and no notice beside it.
  terminar();
  const std::vector<PipelineRequest> pedidos = {{PipelineRequest::Transit{30.0}}};
  const auto error = velmor_engine::compose(m.chart, 0, pedidos);
  ASSERT_FALSE(error.has_value());
  EXPECT_EQ(m.status, "tránsitos a los 30.0a: " + velmor_engine::display(error.error()));
  EXPECT_EQ(m.toques, f);
  EXPECT_EQ(m.toques_topo, h);
  EXPECT_FALSE(m.notice.has_value());
}

// --- compute_triggers ----------------------------------------------------------------

std::vector<velmor_render::gr::GrTrigger> triggers_directos(const velmor_model::Chart& c, std::int64_t offset,
                                                           double edad, std::string clave) {
  const std::vector<PipelineRequest> pedidos = {{PipelineRequest::PrimaryDirections{std::move(clave), edad}}};
  const auto r = velmor_engine::compose(c, offset, pedidos);
  EXPECT_TRUE(r.has_value());
  // A failed composition gives an empty list, with the failure already recorded by the EXPECT
  // above.
  return r ? r->gr_triggers : std::vector<velmor_render::gr::GrTrigger>{};
}

TEST_F(RectOps, TriggersAndDirectionsMatchTheEngine) {
  cargar(lima_0517());
  m.control_age = 30.0;
  // Set after the load, so the render on display is not jogged; the triggers are still expected at
  // offset 60.
  m.time_offset = 60;  // a jog the directions must not see
  for (const bool naibod : {true, false}) {
    SCOPED_TRACE(naibod ? "naibod" : "ptolemy");
    m.rect_naibod = naibod;
    ops::compute_triggers(m, buzon.handle());
    EXPECT_TRUE(m.rect_busy.triggers);
    terminar();
    EXPECT_FALSE(m.rect_busy.triggers);
    EXPECT_EQ(m.triggers, triggers_directos(m.chart, 60, 30.0, naibod ? "naibod" : "ptolemy"));
    EXPECT_FALSE(m.triggers.empty());
  }
  // Compared once, after the loop, so the list checked is the one left by the "ptolemy" run.
  const auto sin_jog = velmor_engine::direcciones_topocentricas(m.chart, 100.0);
  ASSERT_TRUE(sin_jog.has_value());
  EXPECT_EQ(m.direcciones, *sin_jog);
  velmor_model::Chart movida = m.chart;
  // An hour later is what a jog of 60 would amount to. This list must differ from the stored one;
  // if it did not, the equality above could not tell whether the jog had leaked in.
  movida.birth_data.hour += 1;
  const auto con_jog = velmor_engine::direcciones_topocentricas(movida, 100.0);
  ASSERT_TRUE(con_jog.has_value());
  EXPECT_NE(m.direcciones, *con_jog);
}

TEST_F(RectOps, NoTriggersAtThatAge) {
  // The Sun alone reaches nothing by primary direction at 30 on this chart.
  velmor_model::Chart solo_sol = lima_0517();
  solo_sol.config.bodies = {"sun"};
  cargar(solo_sol);
  m.control_age = 30.0;
  // Filled from the full chart so that the emptying can be seen. The two ASSERTs below hold the
  // premises: there is something to clear, and the Sun alone gives nothing.
  m.triggers = triggers_directos(lima_0517(), 0, 30.0, "naibod");
  ASSERT_FALSE(m.triggers.empty());
  ASSERT_TRUE(triggers_directos(m.chart, 0, 30.0, "naibod").empty());
  ops::compute_triggers(m, buzon.handle());
  terminar();
  EXPECT_TRUE(m.triggers.empty());
  EXPECT_EQ(m.notice, "Sin triggers GR a los 30.0 años");
}

TEST_F(RectOps, RefusedRecordKeepsBothListsAndReportsTheDirections) {
  cargar(lima_0517());
  // Hand-made entries again as markers: a refused record must leave both lists as they were, and
  // status must end up with the message about the directions.
  const std::vector<velmor_render::gr::GrTrigger> triggers = {{"sun", "asc", 10.0f, 11.0f, 1.0f}};
  const std::vector<velmor_engine::DireccionAgnostica> direcciones = {{"mars", "mc", "square", 20.0, 20.5}};
  m.triggers = triggers;
  m.direcciones = direcciones;
  m.chart = refusada();
  ops::compute_triggers(m, buzon.handle());
  terminar();
  const auto error = velmor_engine::direcciones_topocentricas(m.chart, 100.0);
  ASSERT_FALSE(error.has_value());
  EXPECT_EQ(m.status, "direcciones topocéntricas: " + velmor_engine::display(error.error()));
  EXPECT_EQ(m.triggers, triggers);
  EXPECT_EQ(m.direcciones, direcciones);
}

TEST(RectTruncar, TowardZeroSaturatingNaNZero) {
  const double inf = std::numeric_limits<double>::infinity();
  // A plain cast of NaN or of a value out of range is undefined in C++, hence the clamping. The
  // largest int64 is about 9.223e18, so 9.3e18 saturates. The last case is exactly -2^63, which a
  // double holds and which fits, so it must come through unchanged.
  const struct {
    double v;
    std::int64_t esperado;
  } casos[] = {{12.75, 12},
               {-12.75, -12},
               {std::numeric_limits<double>::quiet_NaN(), 0},
               {inf, std::numeric_limits<std::int64_t>::max()},
               {-inf, std::numeric_limits<std::int64_t>::min()},
               {9.3e18, std::numeric_limits<std::int64_t>::max()},
               {-9223372036854775808.0, std::numeric_limits<std::int64_t>::min()}};
  for (const auto& c : casos) EXPECT_EQ(ops::truncar_saturado(c.v), c.esperado) << c.v;
}

}  // namespace rectify_ops_prueba
