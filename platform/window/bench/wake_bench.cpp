// Wake-from-thread latency: a worker posts through the proxy while the loop
// sleeps, and the user-event callback notes how long the event took to reach
// the main thread. The SDL back end needs a display (run under `xvfb-run -a`;
// a probe of SDL 2.26 on Xvfb measured a median of 136–193 µs); the fake
// back end is the floor of the proxy itself. Each back end runs once (SDL's
// loop is once per process), so each benchmark is one iteration reporting
// the median and 90th percentile of 2000 wake-ups as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "platform_window/event_loop.hpp"
#include "platform_window/fake.hpp"

namespace {

using namespace platform_window;
constexpr int kWakeUps = 2000;

struct WakeProbe final : ApplicationHandler<Instant> {
  EventLoopProxy<Instant> proxy;
  std::vector<double> latencies_us;
  std::atomic<int> received{0};
  std::shared_ptr<Window> window;
  std::thread worker;

  explicit WakeProbe(EventLoopProxy<Instant> p) : proxy(std::move(p)) {}
  ~WakeProbe() override {
    if (worker.joinable()) worker.join();
  }

  void resumed(ActiveLoop& l) override {
    // A window lets SDL sleep on the display connection rather than poll.
    if (auto w = l.create_window({"wake", 64, 64, false})) window = *w;
    worker = std::thread([this] {
      for (int i = 0; i < kWakeUps; ++i) {
        // Let the loop fall asleep before each post.
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        (void)proxy.send(Clock::now());
        while (received.load(std::memory_order_acquire) <= i) std::this_thread::yield();
      }
    });
  }
  void window_event(ActiveLoop&, WindowId, WindowEvent) override {}
  void user_event(ActiveLoop& l, Instant sent) override {
    latencies_us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
    if (received.fetch_add(1, std::memory_order_release) + 1 == kWakeUps) l.exit();
  }
};

void report(benchmark::State& state, std::vector<double> v) {
  if (v.empty()) return;
  std::sort(v.begin(), v.end());
  state.counters["median_us"] = v[v.size() / 2];
  state.counters["p90_us"] = v[v.size() * 9 / 10];
}

std::vector<double> g_fake_latencies;

void BM_WakeFromThread_Fake(benchmark::State& state) {
  for (auto _ : state) {
    FakeBackend::Options o;
    o.idle_real_wait = std::chrono::seconds(5);
    auto fake = std::make_shared<FakeBackend>(o);
    fake->resume_at(fake->start());
    EventLoop<Instant> loop(fake);
    WakeProbe probe(loop.create_proxy());
    (void)loop.run(probe);
    g_fake_latencies = probe.latencies_us;
  }
  report(state, g_fake_latencies);
}
BENCHMARK(BM_WakeFromThread_Fake)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WakeFromThread_Sdl(benchmark::State& state) {
  auto loop = EventLoop<Instant>::create();
  if (!loop) {
    state.SkipWithError(("no SDL event loop (run under xvfb-run -a): " + loop.error()).c_str());
    return;
  }
  std::vector<double> latencies;
  for (auto _ : state) {
    WakeProbe probe(loop->create_proxy());
    (void)loop->run(probe);
    latencies = probe.latencies_us;
  }
  report(state, latencies);
  if (!g_fake_latencies.empty() && !latencies.empty()) {
    std::sort(g_fake_latencies.begin(), g_fake_latencies.end());
    std::sort(latencies.begin(), latencies.end());
    state.counters["sdl_over_fake"] = latencies[latencies.size() / 2] / g_fake_latencies[g_fake_latencies.size() / 2];
  }
}
BENCHMARK(BM_WakeFromThread_Sdl)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
