// One day's search: 145 samples plus two altitudes per bisection step
// (eleven steps per crossing), for the cheapest and the costliest theory;
// beside it Swiss Ephemeris's rise, set and upper transit of the same body
// from the same start (three swe_rise_trans calls on its DE431-based files).
#include <benchmark/benchmark.h>
#include <swephexp.h>

#include "velmor_rise_set/rise_set.hpp"

namespace {

using velmor_rise_set::Body;
using velmor_rise_set::RiseSetHorizon;

void one_day(benchmark::State& state, Body body, RiseSetHorizon::Kind kind) {
  const auto where = *velmor_rise_set::Location::from_degrees(-12.05, -77.04, 0.0);
  double jd = 2460000.5;
  for (auto _ : state) {
    auto r = velmor_rise_set::rise_transit_set(body, velmor_rise_set::UTC(jd, 0.0), where, RiseSetHorizon{kind});
    benchmark::DoNotOptimize(r);
    jd += 1.0;
  }
}

BENCHMARK_CAPTURE(one_day, moon, Body::Moon, RiseSetHorizon::Kind::Refracted)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(one_day, sun, Body::Sun, RiseSetHorizon::Kind::SolarStandard)->Unit(benchmark::kMillisecond);

void swe_one_day(benchmark::State& state, int body) {
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  double geopos[3] = {-77.04, -12.05, 0.0};
  double jd = 2460000.5;
  double t = 0.0;
  char serr[AS_MAXCH];
  for (auto _ : state) {
    for (int how : {SE_CALC_RISE, SE_CALC_SET, SE_CALC_MTRANSIT}) {
      benchmark::DoNotOptimize(swe_rise_trans(jd, body, nullptr, SEFLG_SWIEPH, how, geopos, 1013.25, 15.0, &t, serr));
    }
    jd += 1.0;
  }
}

BENCHMARK_CAPTURE(swe_one_day, moon, SE_MOON)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(swe_one_day, sun, SE_SUN)->Unit(benchmark::kMillisecond);

}  // namespace
