/*
 * Checks how frame samples become the performance report: averages, 95th percentiles, counters and
 * the segments that appear only on demand. Some tests call the formatter directly, others feed
 * samples through a window or time them with a fake clock. The census, the skip counters and the
 * sample window live outside the tests, so a test that changes them has to drain or reset them
 * before the next one.
 */
#include "fendrix_ui/eventloop/perf.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "fendrix_hal/aviso_testing.hpp"
#include "reloj_falso.hpp"

namespace fendrix_ui::eventloop::perf {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Samples that differ in their total alone; the other fields keep their defaults.
std::vector<FrameSample> con_totales(std::initializer_list<double> totales) {
  std::vector<FrameSample> v;
  for (double t : totales) v.push_back(FrameSample{.total_us = t});
  return v;
}

TEST(Perf, PercentileIndexAndTotals) {
  // The expected values match the whole part of 0.95 × n: 5 gives 4.75, so index 4, the largest of
  // five.
  EXPECT_EQ(detail::indice_p95(1), 0u);
  EXPECT_EQ(detail::indice_p95(5), 4u);
  EXPECT_EQ(detail::indice_p95(20), 19u);
  EXPECT_EQ(detail::indice_p95(100), 95u);
  // The average is 1100 / 5 = 220, and index 4 of the sorted totals holds 1000.
  EXPECT_THAT(linea_report(con_totales({10, 20, 30, 40, 1000})), HasSubstr("| total 220/1000 |"));
  // A NaN is equal to everything, so the insertion sort moves nothing past
  // it: [30, NaN, 10] stays as it is and index 2 holds 10.
  EXPECT_THAT(linea_report(con_totales({30, NAN, 10})), HasSubstr("/10 |"));
}

TEST(Perf, IdleTimeAndRateNeverGoNegativeOrDivideByZero) {
  // Events take longer than the gap between frames, 1200 against 1000, so the idle time would be
  // -200 and is held at 0.
  FrameSample s{.entre_us = 1000, .eventos_us = 1200};
  EXPECT_THAT(linea_report(std::vector{s}), HasSubstr("(eventos 1200 + ocio 0)"));
  EXPECT_THAT(linea_report(std::vector{FrameSample{}}), HasSubstr("⇒ 0.0 fps"));
}

TEST(Perf, SubmitReportsEveryNSamples) {
  fendrix_hal::aviso::CapturaAvisos captura;
  // Twelve samples in windows of five give two reports and leave samples 10 and 11 waiting.
  for (int i = 0; i < 12; ++i) detail::submit_con(FrameSample{.total_us = double(i)}, 5);
  const auto lineas = captura.lineas();
  ASSERT_EQ(lineas.size(), 2u);
  EXPECT_THAT(lineas[0], ::testing::StartsWith("[fendrix-perf] n=5 "));
  // Samples 5 to 9 average 7, and the percentile picks the largest, 9.
  EXPECT_THAT(lineas[1], HasSubstr("total 7/9"));  // the second window, 5 to 9
  // The two waiting samples plus these three complete a window, so nothing is carried into another
  // test.
  for (int i = 0; i < 3; ++i) detail::submit_con(FrameSample{}, 5);  // empties the window again
}

TEST(Perf, CensusAndSkippedSegmentsShowOnlyWhenThereIsSomething) {
  EXPECT_THAT(linea_report(con_totales({1})), Not(HasSubstr("rare=")));
  (void)linea_report(con_totales({1}));  // earlier counts are now previous
  // The counter keeps growing; a report shows the increase since the one before. The next line
  // therefore says 2, and the report after it finds no increase and drops the segment.
  RETENIDOS += 2;
  EXPECT_THAT(linea_report(con_totales({1})), HasSubstr(" | salteados 0/1 retenidos 2 tapados 0 |"));
  EXPECT_THAT(linea_report(con_totales({1})), Not(HasSubstr("salteados")));
}

TEST(Perf, TileSegmentShowsTheRendersTilesOnlyWhenThereAreAny) {
  EXPECT_THAT(linea_report(con_totales({1})), Not(HasSubstr("mosaicos")));
  std::vector<FrameSample> v;
  // The tiles drawn average (140 + 2 + 4 + 0) / 4 = 36.5, with 140 at the percentile. The bands
  // average (14 + 1 + 1 + 1) / 4 = 4.25, printed as 4.2.
  for (std::uint64_t d : {140u, 2u, 4u, 0u})
    v.push_back(FrameSample{.mosaicos = 140, .mosaicos_dibujados = d, .bandas = d == 140 ? 14u : 1u,
                            .raster_cpu_us = 100, .subida_us = 20});
  EXPECT_THAT(linea_report(v), HasSubstr(" | mosaicos 36.5/140 (p95 140) bandas 4.2 raster-cpu 100 subida 20"));
}

TEST(Perf, BoundaryHintsEveryMFrames) {
  const std::vector<Sugerencia> dos{{3, "fila A"}, {4, "fila B"}};
  std::string salida;
  for (int cuadro = 1; cuadro <= 9; ++cuadro) {
    ::testing::internal::CaptureStdout();
    // Frame 6 falls on the period of 3 but has no hints, so it prints nothing; the output comes at
    // frames 3 and 9. The 7 nodes are the sum 3 + 4.
    detail::reportar_boundaries_con(cuadro == 6 ? std::span<const Sugerencia>{} : std::span(dos), 3);
    salida += std::to_string(cuadro) + ":" + ::testing::internal::GetCapturedStdout();
  }
  const std::string bloque =
      "[fendrix] 2 subárbol(es) quieto(s), 7 nodos que se repintan de gusto — poneles "
      ".repaint_boundary(clave):\nfila A\nfila B\n";
  EXPECT_EQ(salida, "1:2:3:" + bloque + "4:5:6:7:8:9:" + bloque);
}

TEST(Perf, WholeLineOfOneWindow) {
  std::vector<FrameSample> v(5);
  // Most times grow in equal steps, so the average is the middle sample and the percentile the
  // last: the view gives 300 and 500. `present_us` falls instead, which checks that the values are
  // sorted first.
  for (int i = 0; i < 5; ++i) {
    const double d = i;
    FrameSample& s = v[i];
    s.view_us = 100 + 100 * d;
    s.mount_us = 10 + 10 * d;
    s.layout_us = 5 + 10 * d;
    s.paint_us = 1000 + 100 * d;
    s.raster_us = 60 + 10 * d;
    s.gpu_us = 2 + 2 * d;
    s.over_paint_us = 11 + d;
    s.over_tex_us = 21 + d;
    s.over_raster_us = 31 + d;
    s.submit_us = 41 + d;
    s.present_us = 500 - 100 * d;
    s.acquire_us = 7 + 2 * d;
    s.entre_us = 3000 + 100 * d;
    s.eventos_us = 600 + 100 * d;
    s.total_us = 2000 + 100 * d;
    s.nodos = 50 + i;
    // A running total: the report takes last minus first, 110 - 100 = 10 hits, and 12 - 7 = 5
    // misses for the next field.
    s.boundary_hits = std::array<std::uint64_t, 5>{100, 101, 103, 106, 110}[i];
    s.boundary_miss = std::array<std::uint64_t, 5>{7, 8, 9, 10, 12}[i];
    s.asignaciones = 900 + i;
    s.bytes = 90'000 + i;
    s.over_cache = std::array<std::uint8_t, 5>{1, 0, 1, 0, 0}[i];
    s.salteado = i == 3;
    s.layout_reusado = i != 3;
    s.mount_reciclado = std::array<std::uint8_t, 5>{0, 1, 1, 0, 1}[i];
    s.layout_reciclado = 0;
  }
  set_tam_view(312);
  set_censo(40, 6);
  (void)linea_report(v);
  // Added after a discarded report has absorbed earlier counts, so the line shows exactly 4 and 1.
  RETENIDOS += 4;
  OCLUIDOS += 1;
  // The wall time is 3200 + 11 + 2200 = 5411 µs, and 1,000,000 / 5411 gives 184.8 fps. Idle time
  // is 3200 - 800 = 2400.
  EXPECT_EQ(linea_report(v),
            "[fendrix-perf] n=5 nodes=54 View=312B rare=6/40(15%) | total 2200/2400 | view 300/500 mount 30/50 "
            "layout 25/45 paint 1200/1400 raster 80/100 gpu 6/10 present 300/500 µs (media/p95) | pared 5411 = "
            "entre 3200/3400 (eventos 800 + ocio 2400) + acquire 11/15 + total 2200 ⇒ 184.8 fps | layout-reuso 4/5 "
            "mount-reciclo 3/5 layout-reciclo 0/5 | salteados 1/5 retenidos 4 tapados 1 | boundary 10 hits / 5 "
            "miss | over-paint 13 over-tex 23 over-raster 33 over-cache 2/5 submit 43 | alloc n/a "
            "(--features fendrix-ui/perf-alloc)");
  // The census outlives the test; left at 40, it would bring "rare=" into reports that expect
  // none.
  set_censo(0, 0);
}

TEST(Perf, GapAndEventTimeOnTheThreadClock) {
  fendrix_ui::testing::RelojFalso reloj;
  UsarReloj usar(reloj);
  // No frame end has been stamped yet, so the gap is 0 rather than a time since some arbitrary
  // origin.
  EXPECT_EQ(hueco(), 0.0);
  sellar_fin();
  reloj.avanzar(std::chrono::microseconds(1500));
  EXPECT_EQ(hueco(), 1500.0);
  (void)tomar_otros();
  {
    // Adds the time of its scope when destroyed, hence the inner block. Reading the sum also
    // empties it, so the second read gives 0.
    CronometroOtros c;
    reloj.avanzar(std::chrono::microseconds(250));
  }
  EXPECT_EQ(tomar_otros(), 250.0);
  EXPECT_EQ(tomar_otros(), 0.0);
}

}  // namespace
}  // namespace fendrix_ui::eventloop::perf
