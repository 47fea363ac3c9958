// GMST and GAST beside ERFA (eraGmst06, eraGst06a), with allocation counts.
// GAST pays for the IAU 2006/2000A nutation (1365 terms) and the CIO locator.

#include <benchmark/benchmark.h>
#include <erfa.h>

#include "platform_testkit/allocation_counter.hpp"
#include "velmor_time/sidereal/gast.hpp"
#include "velmor_time/sidereal/gmst.hpp"

namespace {

using velmor_time::scales::tt::TT;
using velmor_time::scales::ut1::UT1;

// Times sidereal-time calls at one fixed instant, with ERFA given the same date parts so that the
// figures can be compared. The full computations come first. The later GAST forms take a matrix
// prepared by bench_npb, and one also takes a ready locator, so their timings leave that
// preparation out. Allocations are counted only for the two full library computations.
void BM_Gmst(benchmark::State& state) {
  const UT1 ut1(2460000.5, 0.25);
  const TT tt(2460000.5, 0.2508);
  // Read after the inputs are built, so that only the loop's allocations enter the difference.
  const std::uint64_t before = platform_testkit::allocation_count();
  for (auto _ : state) benchmark::DoNotOptimize(velmor_time::sidereal::gmst::GMST::from_ut1_and_tt(ut1, tt));
  // kAvgIterations divides by the iteration count: 2000 allocations over 1000 iterations would
  // show as 2.
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(platform_testkit::allocation_count() - before),
                                                benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Gmst);

void BM_EraGmst06(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(eraGmst06(2460000.5, 0.25, 2460000.5, 0.2508));
}
BENCHMARK(BM_EraGmst06);

void BM_Gast(benchmark::State& state) {
  const UT1 ut1(2460000.5, 0.25);
  const TT tt(2460000.5, 0.2508);
  const std::uint64_t before = platform_testkit::allocation_count();
  for (auto _ : state) benchmark::DoNotOptimize(velmor_time::sidereal::gast::GAST::from_ut1_and_tt(ut1, tt));
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(platform_testkit::allocation_count() - before),
                                                benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Gast);

void BM_EraGst06a(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(eraGst06a(2460000.5, 0.25, 2460000.5, 0.2508));
}
BENCHMARK(BM_EraGst06a);

// The forms for a caller that holds the instant's matrix (and the CIO
// locator), beside eraGst06.
const velmor_core::matrix::rotation_matrix::RotationMatrix3& bench_npb() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for every benchmark that uses it.
  static const auto m = [] {
    double r[3][3];
    eraPnm06a(2460000.5, 0.2508, r);
    velmor_core::matrix::rotation_matrix::RotationMatrix3 out{};
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j) out.elements[i][j] = r[i][j];
    return out;
  }();
  return m;
}

void BM_GastFromNpb(benchmark::State& state) {
  const UT1 ut1(2460000.5, 0.25);
  const TT tt(2460000.5, 0.2508);
  // Fetched before the loop, so building the matrix is never timed.
  const auto& npb = bench_npb();
  for (auto _ : state) benchmark::DoNotOptimize(velmor_time::sidereal::gast::GAST::from_ut1_tt_and_npb(ut1, tt, npb));
}
BENCHMARK(BM_GastFromNpb);

void BM_GastFromNpbAndLocator(benchmark::State& state) {
  const UT1 ut1(2460000.5, 0.25);
  const auto& npb = bench_npb();
  // The locator belongs to this matrix and TT date: its X and Y are the first two elements of the
  // bottom row. A change to the date here must also be made in bench_npb.
  const double s = eraS06(2460000.5, 0.2508, npb.elements[2][0], npb.elements[2][1]);
  for (auto _ : state) {
    benchmark::DoNotOptimize(velmor_time::sidereal::gast::GAST::from_ut1_npb_and_locator(ut1, npb, s));
  }
}
BENCHMARK(BM_GastFromNpbAndLocator);

void BM_EraGst06(benchmark::State& state) {
  double r[3][3];
  // The matrix is prepared outside the loop, but eraGst06 still derives the locator on each call,
  // unlike BM_GastFromNpbAndLocator, which receives it ready.
  eraPnm06a(2460000.5, 0.2508, r);
  for (auto _ : state) benchmark::DoNotOptimize(eraGst06(2460000.5, 0.25, 2460000.5, 0.2508, r));
}
BENCHMARK(BM_EraGst06);

}  // namespace
