// Every conjunction direction of the Lima 1990 chart (eleven bodies and the
// south node) under the proportional pole with the Naibod key and a 100-year
// limit: n × (n + 3) calls of a handful of trigonometric evaluations each.
// Beside it the ascensional radix and the topocentric place of every body.
#include <benchmark/benchmark.h>

#include "velmor_astrology/ascensional_radix.hpp"
#include "velmor_astrology/chart.hpp"
#include "velmor_astrology/primary_direction.hpp"
#include "velmor_astrology/topocentric.hpp"

namespace {

constexpr double kDeg = 0.017453292519943295;

velmor_astrology::chart::NatalChart lima_chart() {
  velmor_astrology::birth_data::BirthData b;
  b.instant = *velmor_sky::instant::Instant::from_civil_local(1990, 5, 17, 10, 30, 0.0, -300);
  b.location = {-12.05 * kDeg, -77.04 * kDeg, 0.0};
  const auto session = *velmor_sky::session::EphemerisSession::open({});
  return *velmor_astrology::chart::NatalChart::compute(b, {}, session);
}

void BM_AllDirectionsProportionalPole(benchmark::State& state) {
  const auto chart = lima_chart();
  for (auto _ : state) {
    auto d = velmor_astrology::primary_direction::all_directions(
        chart, velmor_astrology::primary_direction::DirectionMethod::ProportionalPole, true, 100.0);
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_AllDirectionsProportionalPole);

void BM_AscensionalRadix(benchmark::State& state) {
  const auto chart = lima_chart();
  for (auto _ : state) {
    auto r = velmor_astrology::ascensional_radix::ascensional_radix(chart);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_AscensionalRadix);

void BM_TopocentricPlaces(benchmark::State& state) {
  const auto chart = lima_chart();
  for (auto _ : state) {
    for (const auto& p : chart.placements) {
      auto t = velmor_astrology::topocentric::topocentric_ecliptic(
          p.longitude, p.latitude, p.distance_km / 149597870.7, chart.birth.location.latitude, chart.sidereal_time,
          chart.obliquity);
      benchmark::DoNotOptimize(t);
    }
  }
}
BENCHMARK(BM_TopocentricPlaces);

}  // namespace
