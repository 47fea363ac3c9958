// House cusps, delta T, obliquity, the mean lunar points and the analytic
// oracle, each with its allocation count; Swiss Ephemeris beside the house
// cusps (swe_houses_armc) and the oracle (swe_calc) for the ratio.

#include <benchmark/benchmark.h>
#include <swephexp.h>

#include "platform_testkit/allocation_counter.hpp"
#include "velmor_validation/delta_t.hpp"
#include "velmor_validation/houses.hpp"
#include "velmor_validation/lunar.hpp"
#include "velmor_validation/oracle.hpp"
#include "velmor_validation/sidereal.hpp"

namespace {

namespace h = velmor_validation::houses;
using velmor_time::scales::tt::TT;

// Degrees to radians (π/180): the house functions take radians while swe_houses_armc takes
// degrees, so 51.5 here becomes 0.898845 there for the same latitude.
constexpr double kD2R = 0.017453292519943295;

template <class F>
void with_allocations(benchmark::State& state, F&& f) {
  // Read after the caller's own setup, so only allocations from here on enter the difference.
  const std::uint64_t before = platform_testkit::allocation_count();
  // Handing the result to DoNotOptimize keeps the compiler from dropping a call whose value is
  // otherwise unused.
  for (auto _ : state) benchmark::DoNotOptimize(f());
  // kAvgIterations divides the difference by the iteration count: 2000 allocations over 1000
  // iterations report as 2.
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(platform_testkit::allocation_count() - before),
                         benchmark::Counter::kAvgIterations);
}

void BM_Placidus(benchmark::State& state) {
  // Latitude 51.5° lies below the polar limit 90° − 23.44° = 66.56°, so this times the cusp
  // iteration and not the error text, which would allocate.
  with_allocations(state, [] { return h::placidus_houses(123.456 * kD2R, 51.5 * kD2R, 23.44 * kD2R); });
}
BENCHMARK(BM_Placidus);

void BM_Koch(benchmark::State& state) {
  with_allocations(state, [] { return h::koch_houses(123.456 * kD2R, 51.5 * kD2R, 23.44 * kD2R); });
}
BENCHMARK(BM_Koch);

void BM_Regiomontanus(benchmark::State& state) {
  with_allocations(state, [] { return h::regiomontanus_houses(123.456 * kD2R, 51.5 * kD2R, 23.44 * kD2R); });
}
BENCHMARK(BM_Regiomontanus);

void BM_SwePlacidus(benchmark::State& state) {
  // Swiss Ephemeris fills cusps[1] to cusps[12] and leaves index 0 unused, hence 13 elements.
  double cusps[13], ascmc[10];
  for (auto _ : state) benchmark::DoNotOptimize(swe_houses_armc(123.456, 51.5, 23.44, 'P', cusps, ascmc));
}
BENCHMARK(BM_SwePlacidus);

void BM_DeltaT(benchmark::State& state) {
  // (2460000.5 − 2451545) / 365.25 + 2000 gives year 2023.15, so this times the table
  // interpolation, not the spline or the parabola.
  with_allocations(state, [] { return velmor_validation::delta_t::delta_t_seconds(2460000.5); });
}
BENCHMARK(BM_DeltaT);

void BM_SweDeltaT(benchmark::State& state) {
  char err[AS_MAXCH];
  for (auto _ : state) benchmark::DoNotOptimize(swe_deltat_ex(2460000.5, SEFLG_SWIEPH, err));
}
BENCHMARK(BM_SweDeltaT);

void BM_TrueObliquity(benchmark::State& state) {
  with_allocations(state, [] { return velmor_validation::sidereal::true_obliquity_iau2006a(TT(2460000.5, 0.25)); });
}
BENCHMARK(BM_TrueObliquity);

void BM_MeanLilith(benchmark::State& state) {
  with_allocations(state, [] { return velmor_validation::lunar::mean_lilith(TT(2460000.5, 0.25)); });
}
BENCHMARK(BM_MeanLilith);

void BM_OracleMarsGeocentric(benchmark::State& state) {
  // Built outside the measured lambda, so construction adds neither time nor allocations.
  const auto oracle = velmor_validation::oracle::Oracle::create(std::nullopt);
  with_allocations(state, [&] {
    return oracle->state(4, 399, 2460000.5, velmor_validation::fixture::Frame::Icrf);
  });
}
BENCHMARK(BM_OracleMarsGeocentric);

void BM_SweMarsGeocentric(benchmark::State& state) {
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  double xx[6];
  char err[AS_MAXCH];
  // A geometric state on ICRS equatorial axes, without light time, aberration or deflection; XYZ
  // with SPEED fills all six elements of xx.
  const int flags = SEFLG_SWIEPH | SEFLG_J2000 | SEFLG_ICRS | SEFLG_EQUATORIAL | SEFLG_XYZ | SEFLG_TRUEPOS |
                    SEFLG_NOABERR | SEFLG_NOGDEFL | SEFLG_SPEED;
  for (auto _ : state) benchmark::DoNotOptimize(swe_calc(2460000.5, SE_MARS, flags, xx, err));
}
BENCHMARK(BM_SweMarsGeocentric);

}  // namespace
