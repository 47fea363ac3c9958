// What one instant costs on the analytic session, cold: every iteration takes
// the next of 8192 random instants of 1800–2300, so neither the thread's kept
// context nor the table segments of the previous iteration serve it. The
// instant's context alone (with and without its sidereal time), the first
// body of an instant, the eleven bodies of a chart, and one fitted-table read
// cold (a random date) and warm (the same segment again).
#include <cmath>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "velmor_sky/fitted.hpp"
#include "velmor_sky/instant_context.hpp"
#include "velmor_sky/session.hpp"

namespace {

using velmor_sky::body::Body;
using velmor_sky::instant::Instant;

const std::vector<Instant>& instants() {
  static const std::vector<Instant> all = [] {
    std::vector<Instant> out;
    std::mt19937_64 rng(31);
    std::uniform_real_distribution<double> day(velmor_sky::fitted::kFirstJd + 1.0, velmor_sky::fitted::kLastJd - 2.0),
        fraction(0.0, 1.0);
    for (int i = 0; i < 8192; ++i) out.emplace_back(std::floor(day(rng)), fraction(rng));
    return out;
  }();
  return all;
}

const velmor_sky::session::EphemerisSession& bench_session() {
  static const auto s = *velmor_sky::session::EphemerisSession::open({});
  return s;
}

void BM_InstantContext(benchmark::State& state) {
  const auto& all = instants();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(velmor_sky::instant_context::InstantContext::at_instant(all[i++ % all.size()]));
  }
}
BENCHMARK(BM_InstantContext);

void BM_FirstBody(benchmark::State& state) {
  const auto& all = instants();
  const auto& s = bench_session();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(s.body_apparent(Body::Mars, all[i++ % all.size()], std::nullopt));
}
BENCHMARK(BM_FirstBody);

void BM_ChartBodies(benchmark::State& state) {
  const auto& all = instants();
  const auto& s = bench_session();
  const Body bodies[] = {Body::Sun,    Body::Moon,   Body::Mercury, Body::Venus,   Body::Mars,    Body::Jupiter,
                         Body::Saturn, Body::Uranus, Body::Neptune, Body::Pluto, Body::MeanNode};
  std::size_t i = 0;
  for (auto _ : state) {
    const Instant& at = all[i++ % all.size()];
    benchmark::DoNotOptimize(s.instant_context(at));
    for (Body b : bodies) benchmark::DoNotOptimize(s.body_apparent(b, at, std::nullopt));
  }
}
BENCHMARK(BM_ChartBodies);

void BM_TableReadCold(benchmark::State& state) {
  const auto& all = instants();
  std::size_t i = 0;
  for (auto _ : state) {
    const Instant& at = all[i++ % all.size()];
    benchmark::DoNotOptimize(velmor_sky::fitted::state(velmor_sky::fitted::Table::Moon, at.jd1(), at.jd2()));
  }
}
BENCHMARK(BM_TableReadCold);

void BM_TableReadWarm(benchmark::State& state) {
  double offset = 0.0;
  for (auto _ : state) {
    offset = offset > 0.5 ? 0.0 : offset + 1e-3;
    benchmark::DoNotOptimize(velmor_sky::fitted::state(velmor_sky::fitted::Table::Moon, 2451545.0, offset));
  }
}
BENCHMARK(BM_TableReadWarm);

}  // namespace
