// Charts composed from several threads at once. This file also builds alone
// under ThreadSanitizer (velmor_engine_tsan_tests), where the first compose of
// the process races for the sky-session cell and the natal cache.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "records.hpp"
#include "velmor_engine/engine.hpp"
#include "velmor_engine/natal_cache.hpp"

namespace {

using namespace velmor_engine;

TEST(Concurrency, EightThreadsComposeOneRecord) {
  velmor_model::Chart chart = velmor_engine::testing::lima_chart();
  chart.birth_data.minute = 44;  // not cached by any other test
  std::vector<ComposeResult> results(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < results.size(); ++i) {
    threads.emplace_back([&, i] { results[i] = compute(chart); });
  }
  for (std::thread& t : threads) t.join();
  for (ComposeResult& r : results) {
    ASSERT_TRUE(r.has_value()) << display(r.error());
    r->elapsed_ms = 0;
  }
  for (const ComposeResult& r : results) EXPECT_EQ(*r, *results[0]);
  EXPECT_NE(natal_cache::get(natal_cache::key_for(chart.birth_data, chart.config, 0)), nullptr);
}

TEST(Concurrency, ThreadsShareOneCacheOfTen) {
  // Eight threads cycle through ten charts: eviction, hits and replacement
  // interleave on one cache; every answer is the chart asked for.
  natal_cache::BasicCache<int> cache;
  std::vector<natal_cache::Key> keys;
  for (std::uint32_t m = 0; m < 10; ++m) {
    velmor_model::Chart c = velmor_engine::testing::lima_chart();
    c.birth_data.minute = m;
    keys.push_back(natal_cache::key_for(c.birth_data, c.config, 0));
  }
  std::vector<int> wrong(8, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 200; ++round) {
        const int i = (round * 3 + t) % 10;
        const auto got = cache.get_or_compute(keys[i], [i]() -> std::expected<int, int> { return i; });
        if (!got || **got != i) ++wrong[t];
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong, std::vector<int>(8, 0));
  EXPECT_EQ(cache.size(), natal_cache::BasicCache<int>::kCapacity);
}

}  // namespace
