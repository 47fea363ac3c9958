// One whole natal chart (the ten bodies and the mean node with their speeds,
// Placidus houses) on the analytic sky session, beside the same chart from
// Swiss Ephemeris (swe_calc_ut per body with SEFLG_SPEED plus swe_houses_ex),
// once on its DE431-based files (SWIEPH) and once on its own analytic theory
// (MOSEPH). Every iteration takes the next of 4096 births spread over
// 1800–2300 and the globe, so no cache of either side keeps the last
// instant's work. NatalChartRatio times both sides on the same births and
// reports ours / theirs. NatalChartCold takes a new random instant of
// 1900–2100 every iteration and reports median thread CPU times: ours, Swiss
// Ephemeris (SWIEPH) cold at that instant (its file segments not in memory),
// and warm a minute later (its segments just read).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <swephexp.h>

#include "velmor_astrology/chart.hpp"

namespace {

constexpr double kDeg = 0.017453292519943295;

struct Birth {
  velmor_astrology::birth_data::BirthData data;
  double jd_ut;
  double latitude_deg;
  double longitude_deg;
};

const std::vector<Birth>& births() {
  static const std::vector<Birth> all = [] {
    std::vector<Birth> out;
    std::mt19937_64 rng(1990);
    std::uniform_int_distribution<int> year(1800, 2299), month(1, 12), day(1, 28), hour(0, 23), minute(0, 59);
    std::uniform_real_distribution<double> lat(-60.0, 60.0), lon(-180.0, 180.0);
    while (out.size() < 4096) {
      Birth b;
      auto at = velmor_sky::instant::Instant::from_civil_utc(year(rng), static_cast<std::uint8_t>(month(rng)),
                                                             static_cast<std::uint8_t>(day(rng)),
                                                             static_cast<std::uint8_t>(hour(rng)),
                                                             static_cast<std::uint8_t>(minute(rng)), 0.0);
      if (!at) continue;
      b.latitude_deg = lat(rng);
      b.longitude_deg = lon(rng);
      b.data.instant = *at;
      b.data.location = {b.latitude_deg * kDeg, b.longitude_deg * kDeg, 0.0};
      const auto ut1 = at->ut1();
      if (!ut1) continue;
      b.jd_ut = ut1->jd1() + ut1->jd2();
      out.push_back(b);
    }
    return out;
  }();
  return all;
}

const velmor_sky::session::EphemerisSession& session() {
  static const auto s = *velmor_sky::session::EphemerisSession::open({});
  return s;
}

void ours(const Birth& b) {
  static const velmor_astrology::chart_config::ChartConfig config;
  auto chart = velmor_astrology::chart::NatalChart::compute(b.data, config, session());
  benchmark::DoNotOptimize(chart);
}

void theirs(const Birth& b, int flag) {
  static const int bodies[] = {SE_SUN,    SE_MOON,   SE_MERCURY, SE_VENUS, SE_MARS,     SE_JUPITER,
                               SE_SATURN, SE_URANUS, SE_NEPTUNE, SE_PLUTO, SE_MEAN_NODE};
  double xx[6];
  char serr[AS_MAXCH];
  for (int body : bodies) benchmark::DoNotOptimize(swe_calc_ut(b.jd_ut, body, flag | SEFLG_SPEED, xx, serr));
  double cusps[13];
  double ascmc[10];
  benchmark::DoNotOptimize(swe_houses_ex(b.jd_ut, 0, b.latitude_deg, b.longitude_deg, 'P', cusps, ascmc));
  benchmark::ClobberMemory();
}

void BM_NatalChart(benchmark::State& state) {
  const auto& all = births();
  session();
  std::size_t i = 0;
  for (auto _ : state) ours(all[i++ % all.size()]);
}
BENCHMARK(BM_NatalChart)->Unit(benchmark::kMicrosecond);

void BM_SwissEphemerisChart(benchmark::State& state) {
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  const int flag = static_cast<int>(state.range(0));
  const auto& all = births();
  std::size_t i = 0;
  for (auto _ : state) theirs(all[i++ % all.size()], flag);
}
BENCHMARK(BM_SwissEphemerisChart)->Arg(SEFLG_SWIEPH)->Arg(SEFLG_MOSEPH)->ArgName("flag")->Unit(benchmark::kMicrosecond);

// Both sides on each birth in turn, timed apart: the mean time of each and
// their ratios.
void BM_NatalChartRatio(benchmark::State& state) {
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  const auto& all = births();
  session();
  using clock = std::chrono::steady_clock;
  clock::duration ours_total{}, swieph_total{}, moseph_total{};
  std::size_t i = 0;
  for (auto _ : state) {
    const Birth& b = all[i++ % all.size()];
    const auto t0 = clock::now();
    ours(b);
    const auto t1 = clock::now();
    theirs(b, SEFLG_SWIEPH);
    const auto t2 = clock::now();
    theirs(b, SEFLG_MOSEPH);
    const auto t3 = clock::now();
    ours_total += t1 - t0;
    swieph_total += t2 - t1;
    moseph_total += t3 - t2;
  }
  const auto us = [&](clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(state.iterations());
  };
  state.counters["ours_us"] = us(ours_total);
  state.counters["swieph_us"] = us(swieph_total);
  state.counters["moseph_us"] = us(moseph_total);
  state.counters["ratio_swieph"] = us(ours_total) / us(swieph_total);
  state.counters["ratio_moseph"] = us(ours_total) / us(moseph_total);
}
BENCHMARK(BM_NatalChartRatio)->Unit(benchmark::kMicrosecond);

double thread_cpu_us() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

const std::vector<Birth>& births_1900_2100() {
  static const std::vector<Birth> all = [] {
    std::vector<Birth> out;
    std::mt19937_64 rng(179);
    std::uniform_real_distribution<double> jd(2415020.5, 2488069.5), lat(-60.0, 60.0), lon(-180.0, 180.0);
    while (out.size() < 8192) {
      Birth b;
      b.data.instant = velmor_sky::instant::Instant(std::floor(jd(rng)) + 0.5, std::uniform_real_distribution<double>(0.0, 1.0)(rng));
      b.latitude_deg = lat(rng);
      b.longitude_deg = lon(rng);
      b.data.location = {b.latitude_deg * kDeg, b.longitude_deg * kDeg, 0.0};
      const auto ut1 = b.data.instant.ut1();
      if (!ut1) continue;
      b.jd_ut = ut1->jd1() + ut1->jd2();
      out.push_back(b);
    }
    return out;
  }();
  return all;
}

void BM_NatalChartCold(benchmark::State& state) {
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  const auto& all = births_1900_2100();
  session();
  std::vector<double> ours_us, cold_us, warm_us;
  std::size_t i = 0;
  for (auto _ : state) {
    const Birth& b = all[i++ % all.size()];
    Birth later = b;
    later.jd_ut += 1.0 / 1440.0;
    const double t0 = thread_cpu_us();
    ours(b);
    const double t1 = thread_cpu_us();
    theirs(b, SEFLG_SWIEPH);
    const double t2 = thread_cpu_us();
    theirs(later, SEFLG_SWIEPH);
    const double t3 = thread_cpu_us();
    ours_us.push_back(t1 - t0);
    cold_us.push_back(t2 - t1);
    warm_us.push_back(t3 - t2);
  }
  const double o = median(ours_us), c = median(cold_us), w = median(warm_us);
  state.counters["ours_us"] = o;
  state.counters["swieph_cold_us"] = c;
  state.counters["swieph_warm_us"] = w;
  state.counters["ratio_cold"] = o / c;
  state.counters["ratio_warm"] = o / w;
}
BENCHMARK(BM_NatalChartCold)->Unit(benchmark::kMicrosecond)->Iterations(4000);

}  // namespace
