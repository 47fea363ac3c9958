// A 10° cone search on a 200,000-star synthetic catalogue (order 6) against a
// brute-force scan of every record, and the same stars indexed at the
// largest accepted order (10): the figure to hold is the order-10 search
// within 10 times the order-6 one (counter order10_over_order6).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "../tests/support/catalog_writer.hpp"
#include "detail/angular.hpp"
#include "velmor_catalog/query/cone.hpp"
#include "velmor_catalog/query/escritura.hpp"

namespace {

using velmor_catalog::query::catalog::Catalog;
using velmor_catalog::query::cone::ConeQuery;
using velmor_catalog::query::cone::ConeSearchResult;

// Builds the order 6 catalogue on the first call and keeps it for later benchmarks. The directory
// is declared before the catalogue, so at exit it is destroyed after the catalogue mapped from its
// file. If opening fails, value() throws.
const Catalog& sky() {
  static const catalog_test::ScratchDir dir("bench");
  static const Catalog catalog = [] {
    const auto stars = velmor_catalog::query::escritura::cielo_sintetico(200000, 2016);
    return std::move(Catalog::open(dir.write("sky.bin", catalog_test::catalog_bytes(6, stars))).value());
  }();
  return catalog;
}

// Magnitude limit, maximum and epoch stay unset, so the whole cone is returned at stored
// positions. A 10° cone covers about 0.76 % of the sphere, roughly 1,500 of the 200,000 uniformly
// spread stars.
const ConeQuery kQuery{.ra = 83.8, .dec = -5.4, .radius = 10.0};

// Measures the distance to every star the catalogue hands out, pixel by pixel, then sorts by
// distance. It reads only the centre and radius of the query, so it matches cone_search just for
// queries without the optional fields.
std::vector<ConeSearchResult> brute_force(const Catalog& cat, const ConeQuery& q) {
  std::vector<ConeSearchResult> out;
  for (std::uint64_t p = 0; p < cat.header().npix; ++p) {
    for (const auto& s : cat.stars_in_pixel(p)) {
      const double d = velmor_catalog::detail::angular_distance(q.ra, q.dec, s.ra, s.dec);
      // The boundary is inclusive. A NaN distance fails this test, which also keeps NaN out of the
      // sort below, where it would break the ordering.
      if (d <= q.radius) out.push_back({s, s.ra, s.dec, d});
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
  return out;
}

void BM_ConeSearch10Deg(benchmark::State& state) {
  // Fetched before the loop, so building the file is not timed.
  const Catalog& cat = sky();
  for (auto _ : state) benchmark::DoNotOptimize(velmor_catalog::query::cone::cone_search(cat, kQuery));
}
BENCHMARK(BM_ConeSearch10Deg)->Unit(benchmark::kMicrosecond);

void BM_BruteForce10Deg(benchmark::State& state) {
  const Catalog& cat = sky();
  for (auto _ : state) benchmark::DoNotOptimize(brute_force(cat, kQuery));
}
BENCHMARK(BM_BruteForce10Deg)->Unit(benchmark::kMicrosecond);

// Both in one loop: the counter brute_over_cone is how many times faster the
// pixel index is than the scan.
void BM_ConeVersusBruteForceRatio(benchmark::State& state) {
  const Catalog& cat = sky();
  using clock = std::chrono::steady_clock;
  clock::duration cone{}, brute{};
  // Both searches run in each iteration, so a slow spell of the machine tends to hit both. The
  // reading t1 ends the first span and starts the second.
  for (auto _ : state) {
    const auto t0 = clock::now();
    benchmark::DoNotOptimize(velmor_catalog::query::cone::cone_search(cat, kQuery));
    const auto t1 = clock::now();
    benchmark::DoNotOptimize(brute_force(cat, kQuery));
    brute += clock::now() - t1;
    cone += t1 - t0;
  }
  // A ratio of summed times, so long iterations weigh more than in a mean of ratios.
  state.counters["brute_over_cone"] =
      std::chrono::duration<double>(brute).count() / std::chrono::duration<double>(cone).count();
}
BENCHMARK(BM_ConeVersusBruteForceRatio)->Unit(benchmark::kMillisecond);

// The same 200,000 stars at order 10: 12.6 million pixels, a 201 MB table.
const Catalog& fine_sky() {
  static const catalog_test::ScratchDir dir("bench-fine");
  static const Catalog catalog = [] {
    // Count and seed must equal those in sky(), because the order comparison expects the same
    // stars in both catalogues.
    const auto stars = velmor_catalog::query::escritura::cielo_sintetico(200000, 2016);
    return std::move(
        Catalog::open(dir.write("fine.bin", catalog_test::catalog_bytes(velmor_catalog::query::catalog::kMaxCatalogOrder,
                                                                        stars)))
            .value());
  }();
  return catalog;
}

void BM_ConeSearch10DegAtOrder10(benchmark::State& state) {
  const Catalog& cat = fine_sky();
  for (auto _ : state) benchmark::DoNotOptimize(velmor_catalog::query::cone::cone_search(cat, kQuery));
}
BENCHMARK(BM_ConeSearch10DegAtOrder10)->Unit(benchmark::kMicrosecond);

void BM_Order10VersusOrder6Ratio(benchmark::State& state) {
  const Catalog& coarse = sky();
  const Catalog& fine = fine_sky();
  using clock = std::chrono::steady_clock;
  clock::duration at6{}, at10{};
  // Counts the iterations in which both orders found equally many stars; only the sizes are
  // compared, not the stars.
  std::size_t same = 0;
  for (auto _ : state) {
    const auto t0 = clock::now();
    const auto a = velmor_catalog::query::cone::cone_search(coarse, kQuery);
    const auto t1 = clock::now();
    const auto b = velmor_catalog::query::cone::cone_search(fine, kQuery);
    // Read before the size check, so that check is in neither span. Both result lists live until
    // the iteration ends, so freeing them is not timed either.
    at10 += clock::now() - t1;
    at6 += t1 - t0;
    same += a.size() == b.size();
  }
  // Any iteration with differing sizes turns the run into an error, as a ratio between unequal
  // results would mean nothing.
  if (same != static_cast<std::size_t>(state.iterations())) state.SkipWithError("the two orders found different stars");
  state.counters["order10_over_order6"] =
      std::chrono::duration<double>(at10).count() / std::chrono::duration<double>(at6).count();
}
BENCHMARK(BM_Order10VersusOrder6Ratio)->Unit(benchmark::kMillisecond);

}  // namespace
