// Each body's geocentric_state (three evaluations of the body's series, of
// the barycentre's 7,813 terms and of the Moon) beside swe_calc on the Swiss
// Ephemeris DE431-based files, and the allocations per call (must read 0).
#include <benchmark/benchmark.h>

#include <swephexp.h>

#include "platform_testkit/allocation_counter.hpp"
#include "velmor_ephemeris/planets.hpp"
#include "velmor_ephemeris/sun.hpp"

namespace {

namespace pl = velmor_ephemeris::planets;

// Body is used only through its static geocentric_state, so no object is built and a type from
// another namespace, such as the Sun below, fits as well.
template <class Body>
void BM_Vsop2013GeocentricState(benchmark::State& state) {
  // Only the second part of the date moves, so each iteration asks for a new instant. The span
  // grows with the iteration count: 10,000 iterations cover 3,700 days, about ten years.
  double jd2 = 0.0;
  // Read just before the loop, so that allocations made during setup stay out of the difference.
  const auto before = platform_testkit::allocation_count();
  for (auto _ : state) {
    auto s = Body::geocentric_state(2460000.5, jd2);
    benchmark::DoNotOptimize(s);
    jd2 += 0.37;
  }
  // kAvgIterations divides the raw difference by the iteration count: 2,000 allocations in 1,000
  // iterations would show as 2.
  state.counters["allocs_per_call"] = benchmark::Counter(
      static_cast<double>(platform_testkit::allocation_count() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Vsop2013GeocentricState<pl::Vsop2013Mercury>)->Name("Vsop2013/Mercury");
BENCHMARK(BM_Vsop2013GeocentricState<pl::Vsop2013Venus>)->Name("Vsop2013/Venus");
BENCHMARK(BM_Vsop2013GeocentricState<pl::Vsop2013Emb>)->Name("Vsop2013/Emb");
BENCHMARK(BM_Vsop2013GeocentricState<pl::Vsop2013Mars>)->Name("Vsop2013/Mars");
BENCHMARK(BM_Vsop2013GeocentricState<pl::Vsop2013Jupiter>)->Name("Vsop2013/Jupiter");
BENCHMARK(BM_Vsop2013GeocentricState<pl::Vsop2013Saturn>)->Name("Vsop2013/Saturn");
BENCHMARK(BM_Vsop2013GeocentricState<pl::Vsop2013Uranus>)->Name("Vsop2013/Uranus");
BENCHMARK(BM_Vsop2013GeocentricState<pl::Vsop2013Neptune>)->Name("Vsop2013/Neptune");
BENCHMARK(BM_Vsop2013GeocentricState<pl::Vsop2013Pluto>)->Name("Vsop2013/Pluto");
BENCHMARK(BM_Vsop2013GeocentricState<velmor_ephemeris::sun::Vsop2013Sun>)->Name("Vsop2013/Sun");

// One series evaluation: a sine-cosine pair per term (168 for Mercury,
// 7,813 for the barycentre, 7,729 for Pluto).
template <class Body>
void BM_Vsop2013HeliocentricPosition(benchmark::State& state) {
  double jd2 = 0.0;
  const auto before = platform_testkit::allocation_count();
  for (auto _ : state) {
    auto p = Body::heliocentric_position(2460000.5, jd2);
    benchmark::DoNotOptimize(p);
    jd2 += 0.37;
  }
  state.counters["allocs_per_call"] = benchmark::Counter(
      static_cast<double>(platform_testkit::allocation_count() - before), benchmark::Counter::kAvgIterations);
  // The term count is a label passed in through Arg, not measured, so it has to be kept in step
  // with the series by hand.
  state.counters["terms"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_Vsop2013HeliocentricPosition<pl::Vsop2013Mercury>)->Name("Vsop2013Series/Mercury")->Arg(168);
BENCHMARK(BM_Vsop2013HeliocentricPosition<pl::Vsop2013Emb>)->Name("Vsop2013Series/Emb")->Arg(7813);
BENCHMARK(BM_Vsop2013HeliocentricPosition<pl::Vsop2013Pluto>)->Name("Vsop2013Series/Pluto")->Arg(7729);

void BM_SweCalc(benchmark::State& state) {
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  // Cartesian equatorial J2000 axes without aberration or light deflection, to match a geometric
  // state. SEFLG_SPEED fills xx[3] to xx[5] with the velocity.
  const int flags = SEFLG_SWIEPH | SEFLG_J2000 | SEFLG_ICRS | SEFLG_EQUATORIAL | SEFLG_XYZ | SEFLG_TRUEPOS |
                    SEFLG_NOABERR | SEFLG_NOGDEFL | SEFLG_SPEED;
  const int body = static_cast<int>(state.range(0));
  // Same start and step as the series benchmarks, held here in one double.
  double jd = 2460000.5;
  for (auto _ : state) {
    double xx[6];
    char serr[AS_MAXCH];
    benchmark::DoNotOptimize(swe_calc(jd, body, flags, xx, serr));
    benchmark::DoNotOptimize(xx);
    jd += 0.37;
  }
}
// Each Arg is a Swiss Ephemeris body number and becomes the name's suffix, so Mercury is reported
// as SweCalc/2. The barycentre has no entry here.
BENCHMARK(BM_SweCalc)
    ->Name("SweCalc")
    ->Arg(SE_MERCURY)
    ->Arg(SE_VENUS)
    ->Arg(SE_MARS)
    ->Arg(SE_JUPITER)
    ->Arg(SE_SATURN)
    ->Arg(SE_URANUS)
    ->Arg(SE_NEPTUNE)
    ->Arg(SE_PLUTO)
    ->Arg(SE_SUN);

}  // namespace
