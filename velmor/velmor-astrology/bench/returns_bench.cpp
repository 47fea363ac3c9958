// Solar and lunar returns beside swe_solcross_ut and swe_mooncross_ut, one
// body's apparent place beside swe_calc_ut, and the transits of ten bodies to
// a chart's fifteen points at one moment. Every iteration starts from the
// next of 1024 instants spread over 1800–2300 (with its own target), so no
// cache of either side keeps the last instant's work; the Ratio benchmarks
// time both sides on the same cases and report ours / theirs. Swiss
// Ephemeris runs on its DE431-based files (SWIEPH).
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <swephexp.h>

#include "returns/return_search.hpp"
#include "velmor_astrology/returns.hpp"
#include "velmor_astrology/transits.hpp"

namespace {

// Radians per degree. Targets are kept in degrees because the swe_ crossing calls take degrees, so
// calls into velmor_astrology multiply by this factor: 180 becomes about 3.14159.
constexpr double kDeg = 0.017453292519943295;
using velmor_sky::body::Body;
using velmor_sky::instant::Instant;

// Opened on the first call and shared by every benchmark here. BM_Ours and BM_Ratio call it once
// before their loops so that opening is not timed as part of an iteration.
const velmor_sky::session::EphemerisSession& session() {
  static const auto s = *velmor_sky::session::EphemerisSession::open({});
  return s;
}

// One start moment in the two forms the sides need: an Instant for the session and a UT1 Julian
// date for Swiss Ephemeris. Both must describe the same moment, or the two sides would solve
// different problems.
struct Case {
  Instant start;
  double jd_ut;
  double target_deg;
};

// Built once from a fixed seed, so all benchmarks walk the same list. Days stop at 28 to be valid
// in every month, and a start late in 2298 still finds its next solar return before 2300.
const std::vector<Case>& cases() {
  static const std::vector<Case> all = [] {
    std::vector<Case> out;
    std::mt19937_64 rng(2024);
    std::uniform_int_distribution<int> year(1800, 2298), month(1, 12), day(1, 28), hour(0, 23);
    std::uniform_real_distribution<double> target(0.0, 360.0);
    while (out.size() < 1024) {
      const auto at = Instant::from_civil_utc(year(rng), static_cast<std::uint8_t>(month(rng)),
                                              static_cast<std::uint8_t>(day(rng)), static_cast<std::uint8_t>(hour(rng)),
                                              0, 0.0);
      // A draw that fails to convert is dropped and drawn again; the loop ends only at 1024
      // accepted cases.
      if (!at) continue;
      const auto ut1 = at->ut1();
      if (!ut1) continue;
      out.push_back({*at, ut1->jd1() + ut1->jd2(), target(rng)});
    }
    // Every swe_ call in this file takes its input from a Case, so setting the path while the list
    // is built puts it ahead of all of them.
    swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
    return out;
  }();
  return all;
}

// The caller owns the counter, which only grows; the remainder wraps it, so i = 1024 yields case 0
// again.
const Case& next_case(std::size_t& i) { return cases()[i++ % cases().size()]; }

void our_return(const Case& c, Body body) {
  auto r = velmor_astrology::returns::next_return(session(), body, c.target_deg * kDeg, c.start, std::nullopt);
  benchmark::DoNotOptimize(r);
}
void their_return(const Case& c, Body body) {
  char serr[AS_MAXCH];
  // Any body other than the Sun falls through to the Moon search, so only Sun and Moon may be
  // passed.
  benchmark::DoNotOptimize(body == Body::Sun ? swe_solcross_ut(c.target_deg, c.jd_ut, SEFLG_SWIEPH, serr)
                                             : swe_mooncross_ut(c.target_deg, c.jd_ut, SEFLG_SWIEPH, serr));
}
void our_place(const Case& c, Body body) {
  benchmark::DoNotOptimize(session().body_apparent(body, c.start, std::nullopt));
}
void their_place(const Case& c, Body body) {
  double xx[6];
  char serr[AS_MAXCH];
  // Any body other than Mars is computed as the Moon.
  const int id = body == Body::Mars ? SE_MARS : SE_MOON;
  // The speed flag keeps the work comparable, since body_apparent also delivers a longitude speed.
  benchmark::DoNotOptimize(swe_calc_ut(c.jd_ut, id, SEFLG_SWIEPH | SEFLG_SPEED, xx, serr));
}

using Side = void (*)(const Case&, Body);

void BM_Ours(benchmark::State& state, Side side, Body body) {
  std::size_t i = 0;
  session();
  for (auto _ : state) side(next_case(i), body);
}
void BM_Theirs(benchmark::State& state, Side side, Body body) {
  std::size_t i = 0;
  for (auto _ : state) side(next_case(i), body);
}
BENCHMARK_CAPTURE(BM_Ours, SolarReturn, our_return, Body::Sun)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Theirs, SweSolcross, their_return, Body::Sun)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Ours, LunarReturn, our_return, Body::Moon)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Theirs, SweMooncross, their_return, Body::Moon)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Ours, MarsPlace, our_place, Body::Mars)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Theirs, SweCalcMars, their_place, Body::Mars)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Ours, MoonPlace, our_place, Body::Moon)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Theirs, SweCalcMoon, their_place, Body::Moon)->Unit(benchmark::kMicrosecond);

// CPU time of the calling thread in microseconds; time spent descheduled does not count. 2 s and
// 500 ns give 2000000.5.
double thread_cpu_us() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// Takes a copy because nth_element reorders its input. With an even count it returns the upper of
// the two middle values: {4, 1, 3, 2} picks index 2 of the sorted order, 3. Empty input gives 0.
double median_of(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// Both sides on each case in turn, timed apart: the mean wall time of each
// and their ratio, and the median thread CPU times and theirs (steadier on
// a loaded machine).
void BM_Ratio(benchmark::State& state, Side ours, Side theirs, Body body) {
  using clock = std::chrono::steady_clock;
  clock::duration a{}, b{};
  std::vector<double> cpu_a, cpu_b;
  std::size_t i = 0;
  session();
  for (auto _ : state) {
    // Fetched before the first clock reading, so building the list on first use falls outside both
    // totals.
    const Case& c = next_case(i);
    const auto t0 = clock::now();
    // The CPU readings sit inside the wall readings, so the wall totals carry the small cost of
    // the CPU clock calls. c1 and t1 each end our side and start theirs.
    const double c0 = thread_cpu_us();
    ours(c, body);
    const double c1 = thread_cpu_us();
    const auto t1 = clock::now();
    theirs(c, body);
    const double c2 = thread_cpu_us();
    const auto t2 = clock::now();
    a += t1 - t0;
    b += t2 - t1;
    cpu_a.push_back(c1 - c0);
    cpu_b.push_back(c2 - c1);
  }
  // Mean per iteration; it is used only after the loop, when the iteration count is final.
  const auto us = [&](clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(state.iterations());
  };
  state.counters["ours_us"] = us(a);
  state.counters["swe_us"] = us(b);
  state.counters["ratio"] = us(a) / us(b);
  const double ma = median_of(std::move(cpu_a)), mb = median_of(std::move(cpu_b));
  state.counters["ours_cpu_median_us"] = ma;
  state.counters["swe_cpu_median_us"] = mb;
  state.counters["ratio_cpu_median"] = ma / mb;
}
BENCHMARK_CAPTURE(BM_Ratio, SolarReturn, our_return, their_return, Body::Sun)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Ratio, LunarReturn, our_return, their_return, Body::Moon)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Ratio, MarsPlace, our_place, their_place, Body::Mars)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Ratio, MoonPlace, our_place, their_place, Body::Moon)->Unit(benchmark::kMicrosecond);

// The session evaluations one return costs: the Sun's and the Moon's Newton
// search (the start and two or three steps), and the scan that every other
// body takes (60 per period over 1.5 periods, plus the bisection), here run
// on the Sun.
void BM_ReturnEvaluations(benchmark::State& state, Body body, bool scan) {
  std::int64_t evaluations = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    const Case& c = next_case(i);
    auto place = [&](const Instant& t) -> std::expected<velmor_astrology::returns::detail::Motion, velmor_sky::SkyError> {
      // The scan's longitude callback also goes through place, so this one counter covers both
      // searches, failed evaluations included.
      ++evaluations;
      auto p = session().body_apparent(body, t, std::nullopt);
      if (!p) return std::unexpected(p.error());
      return velmor_astrology::returns::detail::Motion{p->longitude, p->longitude_speed};
    };
    auto longitude = [&](const Instant& t) -> std::expected<double, velmor_sky::SkyError> {
      auto m = place(t);
      if (!m) return std::unexpected(m.error());
      return m->longitude;
    };
    namespace d = velmor_astrology::returns::detail;
    // The scan needs longitudes alone, while the Newton search also uses the speed that place
    // returns.
    auto r = scan ? d::next_return_with(longitude, body, c.target_deg * kDeg, c.start, std::nullopt)
                  : d::next_direct_return_with(place, body, c.target_deg * kDeg, c.start, std::nullopt);
    benchmark::DoNotOptimize(r);
  }
  // The total is divided by the iterations: 12 evaluations over 3 returns report 4.
  state.counters["evaluations"] = benchmark::Counter(double(evaluations), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_ReturnEvaluations, SunNewton, Body::Sun, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReturnEvaluations, MoonNewton, Body::Moon, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReturnEvaluations, SunScan, Body::Sun, true)->Unit(benchmark::kMicrosecond);

// Chart, targets, orbs and aspect kinds are prepared once outside the loop; only the transit
// moment changes between iterations.
void BM_CurrentTransits(benchmark::State& state) {
  velmor_astrology::birth_data::BirthData b;
  b.instant = *Instant::from_civil_local(1990, 5, 17, 10, 30, 0.0, -300);
  b.location = {-12.05 * kDeg, -77.04 * kDeg, 0.0};
  const auto natal = *velmor_astrology::chart::NatalChart::compute(b, {}, session());
  const auto targets = velmor_astrology::transits::default_natal_targets(natal);
  const auto& kinds = velmor_astrology::aspect::all_kinds();
  std::vector<Body> bodies;
  // Picks the bodies by enumerator values 0 to 9, so renumbering Body would change what is
  // measured.
  for (int i = 0; i < 10; ++i) bodies.push_back(static_cast<Body>(i));
  const velmor_astrology::aspect::OrbTable orbs;
  std::size_t i = 0;
  for (auto _ : state) {
    auto t = velmor_astrology::transits::find_current_transits(natal, session(), next_case(i).start, bodies, targets,
                                                               orbs, kinds);
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_CurrentTransits)->Unit(benchmark::kMillisecond);

}  // namespace
