// Opening a library of 10,000 charts, quick_check included: the figure to
// hold is under 50 ms. The counter budget_share is the measured time over
// those 50 ms (below 1 passes). Listing every chart, whole and as entries, is
// measured beside it.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "velmor_store/store.hpp"

namespace {

namespace vm = velmor_model;

constexpr int kCharts = 10'000;

struct ScratchDir {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("velmor_store_bench_" + std::to_string(::getpid()));
  ScratchDir() { std::filesystem::create_directories(path); }
  ~ScratchDir() { std::filesystem::remove_all(path); }
};

// One chart made by the store, copied in one transaction to 10,000 rows with
// distinct ids and labels: the same pages a library of that size has.
const std::filesystem::path& library() {
  static const ScratchDir dir;
  static const std::filesystem::path path = [] {
    const auto db = dir.path / "velmor.db";
    auto store = velmor_store::Store::open(db).value();
    const auto contact = store.create_contact(std::nullopt, "Ana", "notas").value();
    vm::StoredBirthData bd;
    bd.year = 1990;
    bd.month = 4;
    bd.day = 12;
    bd.latitude_deg = -12.0464;
    bd.longitude_deg = -77.0428;
    bd.subject_name = "Ana";
    bd.birthplace_label = "Lima, PE";
    store.create_chart(contact.id, vm::ChartKind::Natal, "first", bd, {}, std::nullopt).value();
    sqlite3* con = nullptr;
    sqlite3_open(db.c_str(), &con);
    const std::string sql = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                            std::to_string(kCharts - 1) +
                            ") INSERT INTO charts SELECT '0' || printf('%025d', i), contact_id, kind, "
                            "'carta ' || i, birth_data_json, config_json, NULL, created_at_ms + i "
                            "FROM n, (SELECT * FROM charts LIMIT 1)";
    if (sqlite3_exec(con, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    sqlite3_close(con);
    return db;
  }();
  return path;
}

void BM_OpenTenThousandCharts(benchmark::State& state) {
  const auto& db = library();
  std::chrono::duration<double> spent{0};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto store = velmor_store::Store::open(db);
    spent += std::chrono::steady_clock::now() - start;
    if (!store) state.SkipWithError(display(store.error()).c_str());
    benchmark::DoNotOptimize(store);
  }
  state.counters["budget_share"] = spent.count() / (static_cast<double>(state.iterations()) * 0.050);
}
BENCHMARK(BM_OpenTenThousandCharts)->Unit(benchmark::kMillisecond);

void BM_ListTenThousandCharts(benchmark::State& state) {
  auto store = velmor_store::Store::open(library()).value();
  for (auto _ : state) {
    auto all = store.list_all_charts();
    if (!all || all->rows.size() != kCharts) state.SkipWithError("not 10,000 charts");
    benchmark::DoNotOptimize(all);
  }
}
BENCHMARK(BM_ListTenThousandCharts)->Unit(benchmark::kMillisecond);

// The same rows as the navigation tree reads them: no birth data or
// configuration decoded.
void BM_ListTenThousandChartEntries(benchmark::State& state) {
  auto store = velmor_store::Store::open(library()).value();
  for (auto _ : state) {
    auto all = store.list_chart_entries();
    if (!all || all->rows.size() != kCharts) state.SkipWithError("not 10,000 entries");
    benchmark::DoNotOptimize(all);
  }
}
BENCHMARK(BM_ListTenThousandChartEntries)->Unit(benchmark::kMillisecond);

}  // namespace
