// The calendar as the new-chart dialog redraws it on every frame while it
// is open: calendar_view_ext with the year row and the ten-year jumps, then
// mounted, laid out with the real typesetter and painted; and the view
// call alone.
#include <benchmark/benchmark.h>

#include <string>

#include "fendrix_widget_calendar/calendar.hpp"
#include "fendrix_widget_testing/cuadro.hpp"

namespace {

namespace ch = std::chrono;
namespace fc = fendrix_compositor;
namespace wc = fendrix_widget_calendar;

struct Pick {
  std::int32_t y = 0;
  std::uint32_t m = 0, d = 0;
};

wc::CalendarSpec<Pick> dialogo() {
  wc::CalendarSpec<Pick> s;
  s.on_pick = fc::share<Pick(wc::Fecha)>(
      [](wc::Fecha f) { return Pick{int(f.year()), unsigned(f.month()), unsigned(f.day())}; });
  s.on_nav = fc::share<Pick(std::int32_t, std::uint32_t)>([](std::int32_t y, std::uint32_t m) { return Pick{y, m, 0}; });
  s.anio = 2024;
  s.mes = 3;
  s.seleccion = wc::Fecha{ch::year{2024}, ch::March, ch::day{5}};
  s.hoy = wc::Fecha{ch::year{2024}, ch::March, ch::day{12}};
  return s;
}

wc::CalendarExt con_anios() {
  wc::CalendarExt e;
  e.con_anios = true;
  e.con_decadas = true;
  return e;
}

void BM_CalendarFrame(benchmark::State& state) {
  for (auto _ : state) {
    const fendrix_widget_testing::Cuadro<Pick> c(wc::calendar_view_ext(dialogo(), con_anios()), 240, 296);
    auto scene = c.escena();
    benchmark::DoNotOptimize(scene);
  }
}
BENCHMARK(BM_CalendarFrame)->Unit(benchmark::kMicrosecond);

void BM_CalendarViewCall(benchmark::State& state) {
  const wc::CalendarSpec<Pick> s = dialogo();
  const wc::CalendarExt e = con_anios();
  for (auto _ : state) {
    auto v = wc::calendar_view_ext(s, e);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_CalendarViewCall)->Unit(benchmark::kMicrosecond);

}  // namespace
