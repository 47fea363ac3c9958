// One day's search: 145 samples plus two altitudes per bisection step
// (eleven steps per crossing), for the cheapest and the costliest theory.
#include <benchmark/benchmark.h>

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

}  // namespace
