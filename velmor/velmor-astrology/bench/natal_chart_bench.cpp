// One whole natal chart (eleven bodies, the south node, Placidus houses) on the
// analytic sky session, beside the same chart from Swiss Ephemeris
// (swe_calc_ut per body plus swe_houses_ex on its DE431 files). The ratio of
// the two times is the figure to read.
#include <benchmark/benchmark.h>
#include <swephexp.h>

#include "velmor_astrology/chart.hpp"

namespace {

constexpr double kDeg = 0.017453292519943295;

velmor_astrology::birth_data::BirthData lima() {
  velmor_astrology::birth_data::BirthData b;
  b.instant = *velmor_sky::instant::Instant::from_civil_local(1990, 5, 17, 10, 30, 0.0, -300);
  b.location = {-12.05 * kDeg, -77.04 * kDeg, 0.0};
  return b;
}

void BM_NatalChart(benchmark::State& state) {
  const auto session = *velmor_sky::session::EphemerisSession::open({});
  const auto birth = lima();
  const velmor_astrology::chart_config::ChartConfig config;
  for (auto _ : state) {
    auto chart = velmor_astrology::chart::NatalChart::compute(birth, config, session);
    benchmark::DoNotOptimize(chart);
  }
}
BENCHMARK(BM_NatalChart);

void BM_SwissEphemerisChart(benchmark::State& state) {
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  const auto birth = lima();
  const double jd_ut = birth.instant.ut1()->jd1() + birth.instant.ut1()->jd2();
  const int bodies[] = {SE_SUN, SE_MOON, SE_MERCURY, SE_VENUS, SE_MARS, SE_JUPITER,
                        SE_SATURN, SE_URANUS, SE_NEPTUNE, SE_PLUTO, SE_MEAN_NODE};
  for (auto _ : state) {
    double xx[6];
    char serr[256];
    for (int b : bodies) benchmark::DoNotOptimize(swe_calc_ut(jd_ut, b, SEFLG_SWIEPH | SEFLG_SPEED, xx, serr));
    double cusps[13];
    double ascmc[10];
    benchmark::DoNotOptimize(swe_houses_ex(jd_ut, 0, -12.05, -77.04, 'P', cusps, ascmc));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SwissEphemerisChart);

}  // namespace
