// update's rectification handlers on the example chart: the trial time, the
// event ages, the questionnaire, the cusp and the arc key.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "apoyo.hpp"
#include "proceso_propio.hpp"
#include "update_apoyo.hpp"
#include "velmor_app_fendrix/engine.hpp"
#include "velmor_app_fendrix/persist.hpp"

namespace {

using namespace update_test;
namespace msg = vm::msg;
namespace engine = velmor_app_fendrix::engine;

// A model showing the example chart. The chart goes into both the model and its first tab before
// the recompute, because render_a_ur reads the tab's copy and the two must agree for the renders
// to match.
vm::Model con_carta_ur() {
  vm::Model m;
  m.chart = engine::sample_chart();
  m.tabs[0].chart = m.chart;
  up::recompute_chart(m);
  m.estrellas_dirty = false;
  return m;
}

// Clears the measured computing time, which differs from run to run and would make two otherwise
// equal renders compare unequal.
velmor_render::RenderModel sin_reloj_ur(velmor_render::RenderModel r) {
  r.elapsed_ms = 0;
  return r;
}

// The render engine::compute gives for the model's chart at `offset` minutes.
velmor_render::RenderModel render_a_ur(const vm::Model& m, std::int64_t offset) {
  // Uses the model's present overlays, harmonic and settings, so it matches m.render only if none
  // of them changed since update last computed it.
  return sin_reloj_ur(engine::compute(m.tabs[0].chart, m.overlays, nullptr, m.harmonic, m.cfg.minor_aspects, offset,
                                      m.cfg.radix_ascensional)
                          .render);
}

// The model and handle are passed by reference and made fresh for each case, so a case may alter
// them freely.
struct CasoUr {
  const char* name;
  std::function<void(vm::Model&, up::Handle&)> run;
};

TEST(UpdateRect, Manejadores) {
  const std::vector<CasoUr> casos = {
      {"RectAgeAdd, RectAgeAdjust -100 / +200 on 25, out of range, remove",
       [](vm::Model& m, up::Handle& h) {
         enviar(m, msg::RectAgeAdd{}, h);
         enviar(m, msg::RectAgeAdd{}, h);
         EXPECT_EQ(m.rect_ages, (std::vector<double>{25.0, 25.0}));
         // Ages are kept within 0 to 120: 25 - 100 = -75 becomes 0, and 25 + 200 = 225 becomes
         // 120. Index 2 is one past the two ages and is ignored.
         enviar(m, msg::RectAgeAdjust{0, -100.0}, h);
         enviar(m, msg::RectAgeAdjust{1, 200.0}, h);
         enviar(m, msg::RectAgeAdjust{2, 1.0}, h);
         EXPECT_EQ(m.rect_ages, (std::vector<double>{0.0, 120.0}));
         // Index 5 does not exist and removes nothing; index 0 then drops the first age and leaves
         // 120.
         enviar(m, msg::RectAgeRemove{5}, h);
         enviar(m, msg::RectAgeRemove{0}, h);
         EXPECT_EQ(m.rect_ages, (std::vector<double>{120.0}));
       }},
      {"RectControlAge clamped",
       [](vm::Model& m, up::Handle& h) {
         enviar(m, msg::RectControlAge{-40.0}, h);
         EXPECT_EQ(m.control_age, 0.0);
         enviar(m, msg::RectControlAge{500.0}, h);
         EXPECT_EQ(m.control_age, 120.0);
         // The value is a step, not a new age: 120 - 0.5 = 119.5, and the fraction is kept.
         enviar(m, msg::RectControlAge{-0.5}, h);
         EXPECT_EQ(m.control_age, 119.5);
       }},
      {"QuestionAnswer (3, 2) twice; (0, 1); house 13",
       [](vm::Model& m, up::Handle& h) {
         // House 3 is stored at index 2. Giving the same answer again takes it back, and 0 stands
         // for unanswered.
         enviar(m, msg::QuestionAnswer{3, 2}, h);
         EXPECT_EQ(m.rect_answers[2], 2u);
         enviar(m, msg::QuestionAnswer{3, 2}, h);
         EXPECT_EQ(m.rect_answers[2], 0u);
         // House 0 lands at index 0, the place of house 1, while house 13 below is refused and
         // changes no answer.
         enviar(m, msg::QuestionAnswer{0, 1}, h);
         EXPECT_EQ(m.rect_answers[0], 1u);
         enviar(m, msg::QuestionAnswer{12, 3}, h);
         EXPECT_EQ(m.rect_answers[11], 3u);
         const auto antes = m.rect_answers;
         enviar(m, msg::QuestionAnswer{13, 1}, h);
         EXPECT_EQ(m.rect_answers, antes);
       }},
      {"QuestionHouseToggle, CuspSelect",
       [](vm::Model& m, up::Handle& h) {
         enviar(m, msg::QuestionHouseToggle{4}, h);
         EXPECT_EQ(m.rect_house, 4u);
         // One house is open at a time: another house replaces it, and the same house again closes
         // it. The cusp below follows the same rule when picked twice.
         enviar(m, msg::QuestionHouseToggle{5}, h);
         EXPECT_EQ(m.rect_house, 5u);
         enviar(m, msg::QuestionHouseToggle{5}, h);
         EXPECT_EQ(m.rect_house, std::nullopt);
         enviar(m, msg::CuspSelect{9}, h);
         EXPECT_EQ(m.rect_cusp, 9u);
         enviar(m, msg::CuspSelect{9}, h);
         EXPECT_EQ(m.rect_cusp, std::nullopt);
       }},
      {"RectArcPick with no triggers",
       [](vm::Model& m, up::Handle& h) {
         enviar(m, msg::RectArcPick{false}, h);
         EXPECT_FALSE(m.rect_naibod);
         EXPECT_TRUE(m.triggers.empty());
         EXPECT_EQ(m.rect_busy, vm::RectBusy{});  // a started job would have set its flag
         // With triggers on display they are computed again with the new key.
         m.triggers.emplace_back();
         enviar(m, msg::RectArcPick{true}, h);
         EXPECT_TRUE(m.rect_naibod);
         // The flag can be read without a race: a job's answer waits in the mailbox and reaches
         // the model when it is sent through update, which this case does not do.
         EXPECT_TRUE(m.rect_busy.triggers);
       }},
      {"RectToques and RectTriggers start their jobs",
       [](vm::Model& m, up::Handle& h) {
         enviar(m, msg::RectToques{}, h);
         enviar(m, msg::RectTriggers{}, h);
         // Both jobs are marked as running at once, so starting one does not hold back the other;
         // the sweep is not started.
         EXPECT_EQ(m.rect_busy, (vm::RectBusy{false, true, true}));
       }},
      {"TimeShift +60 then -1; TimeReset",
       [](vm::Model& m, up::Handle& h) {
         enviar(m, msg::TimeShift{60}, h);
         enviar(m, msg::TimeShift{-1}, h);
         // Shifts add up: 60 - 1 = 59.
         EXPECT_EQ(m.time_offset, 59);
         EXPECT_EQ(sin_reloj_ur(m.render), render_a_ur(m, 59));
         // Guards the check above: if 59 minutes made no difference to the render, a match would
         // prove nothing.
         EXPECT_NE(sin_reloj_ur(m.render), render_a_ur(m, 0));
         // The counter stands at 1 before the case, so two shifts bring it to 3 and the reset to
         // 4.
         EXPECT_EQ(m.astro_gen, 3u);  // each shift started the sky job
         enviar(m, msg::TimeReset{}, h);
         EXPECT_EQ(m.time_offset, 0);
         EXPECT_EQ(sin_reloj_ur(m.render), render_a_ur(m, 0));
         EXPECT_EQ(m.astro_gen, 4u);
       }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.name);
    // Declared first, so it is in place before the model is built and is destroyed after the model
    // and the handle.
    app_test::HogarTemporal home;
    auto [h, buzon] = handle_con_buzon();
    vm::Model m = con_carta_ur();
    c.run(m, h);
    // None of them writes the interface state.
    EXPECT_FALSE(std::filesystem::exists(home.ui_file()));
  }
}

// Prints the reason and returns false, so that a check in the separate process can report and stop
// in one statement.
bool falla_ur(const std::string& por_que) {
  std::fprintf(stderr, "FALLO: %s\n", por_que.c_str());
  return false;
}

// In a process of its own, so that the thread count sees this job alone: one
// sweep started (a second request while it runs starts none), its answer
// applied when it comes back through update, then the best offset applied.
TEST(UpdateRect, RectRunUnTrabajo) {
  velmor_app_fendrix::proceso_propio::en_proceso_propio([] {
    app_test::HogarTemporal home;
    auto [h, buzon] = handle_con_buzon();
    // The sweep's thread is held when it delivers its answer, so it cannot have ended before the
    // threads are counted.
    buzon->retener = [](const vm::Msg& x) { return x.index() == tag<msg::RectReady>; };
    vm::Model m = con_carta_ur();
    m.rect_ages = {25.0, 31.5};
    // Counted before the first request, as the check below is on the difference.
    const std::size_t hilos = hilos_ahora();
    enviar(m, msg::RectRun{}, h);
    if (!m.rect_busy.sweep) return falla_ur("no sweep started");
    enviar(m, msg::RectRun{}, h);
    // Exactly one more thread: none would mean no job, and two that the second request started its
    // own.
    if (hilos_ahora() != hilos + 1) return falla_ur("threads " + std::to_string(hilos_ahora() - hilos));
    // Opened after the count and before the answer is taken, which could not arrive with the gate
    // shut.
    buzon->abrir();
    auto r = buzon->tomar(tag<msg::RectReady>);
    if (!r) return falla_ur("no RectReady");
    // The model does not change when the job ends; this is the step that stores the result and
    // clears the busy flag.
    enviar(m, std::move(*r), h);
    if (m.rect_busy.sweep || !m.rect_sweep) return falla_ur("the answer was not applied");
    if (!m.notice || !m.notice->starts_with("Rectificación: ")) return falla_ur("notice " + m.notice.value_or("none"));
    if (buzon->cuantos(tag<msg::RectReady>) != 0) return falla_ur("a second sweep answered");
    // Has to follow the answer, since the best offset comes from the stored sweep.
    enviar(m, msg::RectApply{}, h);
    if (!std::filesystem::exists(home.cfg_dir() / velmor_app_fendrix::persist::kChartFile)) {
      return falla_ur("RectApply saved no chart file");
    }
    return true;
  });
}

}  // namespace
