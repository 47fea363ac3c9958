// Kernel reader costs: opening (one pass over the summaries) and one state
// (one trailer read, one record read, six Chebyshev sums), beside Swiss
// Ephemeris' swe_calc for the same body from its DE431 files.
#include <benchmark/benchmark.h>

#include <filesystem>

#include <swephexp.h>

#include "platform_testkit/allocation_counter.hpp"
#include "velmor_ephemeris/jpl/spk.hpp"
#include "velmor_ephemeris_testkit/de431_kernel.hpp"

namespace {

using velmor_ephemeris::jpl::spk::SpkFile;

// A one-year DE431 kernel from 2020-01-01 TDB, written once per run; empty
// when it cannot be written.
const std::filesystem::path& de431_kernel() {
  static const std::filesystem::path path = [] {
    auto p = std::filesystem::temp_directory_path() / "velmor_jpl_bench_de431.bsp";
    if (!velmor_ephemeris_testkit::de431_kernel::write_kernel(p, 2458849.5, 2458849.5 + 365.25)) return std::filesystem::path();
    return p;
  }();
  return path;
}

void BM_SpkOpen(benchmark::State& state) {
  const auto& p = de431_kernel();
  if (p.empty()) {
    state.SkipWithError("cannot write the kernel");
    return;
  }
  for (auto _ : state) {
    auto k = SpkFile::open(p);
    benchmark::DoNotOptimize(k);
  }
}
BENCHMARK(BM_SpkOpen);

void BM_SpkMoonState(benchmark::State& state) {
  auto k = SpkFile::open(de431_kernel());
  if (!k) {
    state.SkipWithError("cannot open the kernel");
    return;
  }
  double jd = 2458900.0;
  const auto before = platform_testkit::allocation_count();
  for (auto _ : state) {
    auto st = k->compute_state(301, 3, jd);
    benchmark::DoNotOptimize(st);
    jd += 0.01;
    if (jd > 2459100.0) jd = 2458900.0;
  }
  // The two short-lived lists of a request: the trailer and one record.
  state.counters["allocations_per_state"] =
      static_cast<double>(platform_testkit::allocation_count() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SpkMoonState);

// The peer: Swiss Ephemeris, geocentric Moon with speed from its DE431 file.
void BM_SpkPeerSweCalcMoon(benchmark::State& state) {
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  const int flags = SEFLG_SWIEPH | SEFLG_J2000 | SEFLG_EQUATORIAL | SEFLG_XYZ | SEFLG_TRUEPOS | SEFLG_NONUT |
                    SEFLG_ICRS | SEFLG_NOABERR | SEFLG_NOGDEFL | SEFLG_SPEED;
  double x[6];
  char err[AS_MAXCH];
  double jd = 2458900.0;
  for (auto _ : state) {
    swe_calc(jd, SE_MOON, flags, x, err);
    benchmark::DoNotOptimize(x);
    jd += 0.01;
    if (jd > 2459100.0) jd = 2458900.0;
  }
}
BENCHMARK(BM_SpkPeerSweCalcMoon);

}  // namespace
