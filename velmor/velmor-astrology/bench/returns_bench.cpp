// A solar return beside swe_solcross_ut on the same target, the session
// evaluations one return scan costs (60 per period over 1.5 periods, plus the
// bisection), and the transits of ten bodies to a chart's fifteen points at
// one moment (one position per body, one reservation of the result list).
#include <cstdint>

#include <benchmark/benchmark.h>
#include <swephexp.h>

#include "returns/return_search.hpp"
#include "velmor_astrology/returns.hpp"
#include "velmor_astrology/transits.hpp"

namespace {

constexpr double kDeg = 0.017453292519943295;

const velmor_sky::session::EphemerisSession& session() {
  static const auto s = *velmor_sky::session::EphemerisSession::open({});
  return s;
}

velmor_sky::instant::Instant start() { return *velmor_sky::instant::Instant::from_civil_utc(2024, 4, 17, 5, 0, 0.0); }

void BM_SolarReturn(benchmark::State& state) {
  std::int64_t evaluations = 0;
  for (auto _ : state) {
    auto longitude = [&](const velmor_sky::instant::Instant& t) -> std::expected<double, velmor_sky::SkyError> {
      ++evaluations;
      auto p = session().body_apparent(velmor_sky::body::Body::Sun, t, std::nullopt);
      if (!p) return std::unexpected(p.error());
      return p->longitude;
    };
    auto r = velmor_astrology::returns::detail::next_return_with(longitude, velmor_sky::body::Body::Sun, 56.3 * kDeg,
                                                                 start(), std::nullopt);
    benchmark::DoNotOptimize(r);
  }
  state.counters["evaluations"] = benchmark::Counter(double(evaluations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SolarReturn)->Unit(benchmark::kMillisecond);

void BM_SweSolcross(benchmark::State& state) {
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  const double jd = start().jd();
  char serr[AS_MAXCH];
  for (auto _ : state) benchmark::DoNotOptimize(swe_solcross_ut(56.3, jd, SEFLG_SWIEPH, serr));
}
BENCHMARK(BM_SweSolcross)->Unit(benchmark::kMillisecond);

void BM_CurrentTransits(benchmark::State& state) {
  velmor_astrology::birth_data::BirthData b;
  b.instant = *velmor_sky::instant::Instant::from_civil_local(1990, 5, 17, 10, 30, 0.0, -300);
  b.location = {-12.05 * kDeg, -77.04 * kDeg, 0.0};
  const auto natal = *velmor_astrology::chart::NatalChart::compute(b, {}, session());
  const auto targets = velmor_astrology::transits::default_natal_targets(natal);
  const auto& kinds = velmor_astrology::aspect::all_kinds();
  std::vector<velmor_sky::body::Body> bodies;
  for (int i = 0; i < 10; ++i) bodies.push_back(static_cast<velmor_sky::body::Body>(i));
  const velmor_astrology::aspect::OrbTable orbs;
  for (auto _ : state) {
    auto t = velmor_astrology::transits::find_current_transits(natal, session(), start(), bodies, targets, orbs, kinds);
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_CurrentTransits)->Unit(benchmark::kMillisecond);

}  // namespace
