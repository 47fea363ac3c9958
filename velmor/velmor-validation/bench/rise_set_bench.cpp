// Cost of one apparent altitude and of the rise and transit searches built on
// it (at most 434 + 2 + 32 and 434 + 4 + 48 altitudes with the 1.5-day
// window), on a DE431 test kernel over a few days.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "velmor_ephemeris_testkit/de431_kernel.hpp"
#include "velmor_validation/rise_set.hpp"
#include "velmor_validation/topocentric.hpp"

namespace {

namespace rs = velmor_validation::rise_set;

constexpr double kStart = 2460400.5;  // 2024-03-30

const rs::Oracle& oracle() {
  static const rs::Oracle* o = [] {
    const auto path = std::filesystem::temp_directory_path() /
                      ("velmor_riseset_bench_" + std::to_string(::getpid()) + ".bsp");
    if (!velmor_ephemeris_testkit::de431_kernel::write_kernel(path, kStart - 1.0, kStart + 4.0)) std::abort();
    auto made = rs::Oracle::create(path);
    if (!made) std::abort();
    std::filesystem::remove(path);  // the mapping stays valid
    return new rs::Oracle(std::move(*made));
  }();
  return *o;
}

const rs::Location kLima{-0.21025, -1.34466, 154.0};

void BM_ApparentAltitude(benchmark::State& state) {
  const auto& o = oracle();
  double t = kStart;
  for (auto _ : state) {
    benchmark::DoNotOptimize(velmor_validation::topocentric::apparent_alt_az(o, 10, t, kLima, 69.0));
    t += 1e-4;
    if (t > kStart + 1.0) t = kStart;
  }
}
BENCHMARK(BM_ApparentAltitude);

void BM_NextSunrise(benchmark::State& state) {
  const auto& o = oracle();
  for (auto _ : state) benchmark::DoNotOptimize(rs::next_rise(o, 10, kLima, kStart, 69.0));
}
BENCHMARK(BM_NextSunrise)->Unit(benchmark::kMillisecond);

void BM_NextMoonTransit(benchmark::State& state) {
  const auto& o = oracle();
  for (auto _ : state) benchmark::DoNotOptimize(rs::next_transit(o, 301, kLima, kStart, 69.0));
}
BENCHMARK(BM_NextMoonTransit)->Unit(benchmark::kMillisecond);

}  // namespace
