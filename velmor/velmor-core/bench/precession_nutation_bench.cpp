// Cost of the IAU 2000A/2006A nutation series (1365 terms) and of the
// IAU 2006/2000A NPB matrix, beside ERFA's eraNut00a, eraNut06a and
// eraPnm06a doing the same work. Each of ours reports `vs_erfa`, its time
// over ERFA's for the same epochs, and `allocations`, the heap allocations
// per call (it must be 0: the series are constant tables).
#include <benchmark/benchmark.h>

#include <chrono>

#include <erfa.h>

#include "platform_testkit/allocation_counter.hpp"
#include "velmor_core/nutation/iau2000a.hpp"
#include "velmor_core/nutation/iau2006a.hpp"
#include "velmor_core/precession/iau2006.hpp"

namespace {

using velmor_core::nutation::iau2000a::NutationIAU2000A;
using velmor_core::nutation::iau2006a::NutationIAU2006A;
using velmor_core::precession::iau2006::PrecessionIAU2006;

constexpr double kMjd0 = 2400000.5;
// A day stepped per call, so no two calls see the same epoch.
double epoch(long i) { return 51544.5 + static_cast<double>(i % 36525); }

template <class F>
double seconds_for(F&& f, long calls) {
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < calls; ++i) f(i);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs `ours` under the benchmark, then both side by side for the ratio.
template <class Ours, class Theirs>
void compare(benchmark::State& state, Ours ours, Theirs theirs) {
  long i = 0;
  const auto before = platform_testkit::allocation_count();
  for (auto _ : state) ours(i++);
  const auto allocations = platform_testkit::allocation_count() - before;
  constexpr long kCalls = 2000;
  const double t_ours = seconds_for(ours, kCalls);
  const double t_theirs = seconds_for(theirs, kCalls);
  state.counters["vs_erfa"] = t_ours / t_theirs;
  state.counters["allocations"] = static_cast<double>(allocations) / static_cast<double>(i > 0 ? i : 1);
  if (allocations != 0) state.SkipWithError("the computation allocated");
}

void BM_Nutation2000A(benchmark::State& state) {
  compare(
      state, [](long i) { benchmark::DoNotOptimize(NutationIAU2000A::compute(kMjd0, epoch(i))); },
      [](long i) {
        double dp, de;
        eraNut00a(kMjd0, epoch(i), &dp, &de);
        benchmark::DoNotOptimize(dp + de);
      });
}
BENCHMARK(BM_Nutation2000A);

void BM_Nutation2006A(benchmark::State& state) {
  compare(
      state, [](long i) { benchmark::DoNotOptimize(NutationIAU2006A::compute(kMjd0, epoch(i))); },
      [](long i) {
        double dp, de;
        eraNut06a(kMjd0, epoch(i), &dp, &de);
        benchmark::DoNotOptimize(dp + de);
      });
}
BENCHMARK(BM_Nutation2006A);

// The NPB matrix as every caller forms it: nutation, then the matrix.
void BM_NpbMatrix2006A(benchmark::State& state) {
  compare(
      state,
      [](long i) {
        const double jd2 = epoch(i);
        const auto nut = NutationIAU2006A::compute(kMjd0, jd2);
        const double t = ((kMjd0 - 2451545.0) + jd2) / 36525.0;
        benchmark::DoNotOptimize(PrecessionIAU2006::npb_matrix_iau2006a(t, nut->dpsi, nut->deps));
      },
      [](long i) {
        double r[3][3];
        eraPnm06a(kMjd0, epoch(i), r);
        benchmark::DoNotOptimize(r[2][0]);
      });
}
BENCHMARK(BM_NpbMatrix2006A);

// The matrix alone, from given angles (four sine-cosine pairs).
void BM_NpbMatrixFromAngles(benchmark::State& state) {
  long i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PrecessionIAU2006::npb_matrix_iau2006a(static_cast<double>(i % 100) * 0.01, -9.6e-6, 4.1e-5));
    ++i;
  }
}
BENCHMARK(BM_NpbMatrixFromAngles);

}  // namespace
