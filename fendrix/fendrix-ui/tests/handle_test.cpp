/*
 * Exercises the three kinds of Handle, which differ in where a background job's result goes:
 * nowhere, to a callback, or to an event loop through its proxy. Jobs run on threads of their own,
 * so the tests share atomic counters with them and poll with a time limit. The loop tests check
 * that a ticker stops after its loop ends and that a late message is refused.
 */
#include "fendrix_ui/handle.hpp"

#include "platform_window/fake.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace fendrix_ui {
namespace {

using namespace std::chrono_literals;

// Polls every millisecond and returns as soon as the condition holds, so the long limit costs time
// only on failure. The steady clock keeps changes to the system time from affecting the limit.
template <class P>
bool esperar(P listo, std::chrono::milliseconds tope = 3000ms) {
  const auto fin = std::chrono::steady_clock::now() + tope;
  while (!listo()) {
    if (std::chrono::steady_clock::now() > fin) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(Handle, PeriodicJobsOfTheThreeKinds) {
  // SinLoop starts nothing.
  auto llamadas_sin = std::make_shared<std::atomic<int>>(0);
  Handle<int>::sin_loop().spawn_periodic(2ms, [llamadas_sin] { return ++*llamadas_sin; });
  // Lifteado keeps calling back, with no loop at all; the thread outlives the test.
  auto recibidos = std::make_shared<std::atomic<int>>(0);
  // The counter is shared and captured by value because the thread goes on after the test returns;
  // a reference to a local would dangle.
  auto cb = std::make_shared<const std::function<void(int)>>([recibidos](int) { ++*recibidos; });
  Handle<int>::lifteado(cb).spawn_periodic(2ms, [] { return 1; });
  EXPECT_TRUE(esperar([&] { return recibidos->load() >= 5; }));
  // Checked after the wait for five callbacks at the same period, which gives a wrongly started
  // job time to show itself.
  EXPECT_EQ(llamadas_sin->load(), 0);
}

// Delivers user events until the third, then ends the loop.
struct TresYFin final : platform_window::ApplicationHandler<UserEvent<int>> {
  int vistos = 0;
  void resumed(platform_window::ActiveLoop&) override {}
  void window_event(platform_window::ActiveLoop&, platform_window::WindowId, platform_window::WindowEvent) override {}
  void user_event(platform_window::ActiveLoop& loop, UserEvent<int>) override {
    if (++vistos == 3) loop.exit();
  }
};

TEST(Handle, ProxyTickerStopsWithinOnePeriodOfTheLoopsEnd) {
  platform_window::FakeBackend::Options o;
  o.idle_real_wait = 3000ms;
  platform_window::EventLoop<UserEvent<int>> loop(std::make_shared<platform_window::FakeBackend>(o));
  auto llamadas = std::make_shared<std::atomic<int>>(0);
  Handle<int>::proxy(loop.create_proxy()).spawn_periodic(5ms, [llamadas] { return ++*llamadas; });
  TresYFin h;
  ASSERT_TRUE(loop.run(h).has_value());
  const int al_final = llamadas->load();
  std::this_thread::sleep_for(50ms);  // ten periods
  // One extra call is allowed, because the job runs before its result is posted and the ticker may
  // be in the middle of a period when the loop ends.
  EXPECT_LE(llamadas->load(), al_final + 1);
  EXPECT_EQ(h.vistos, 3);
}

TEST(Handle, SpawnOnAnEndedLoopRunsItsJobAndDropsTheMessage) {
  std::optional<Handle<int>> h;
  {
    // The inner scope destroys the loop while the handle keeps its proxy, which is the state under
    // test.
    platform_window::EventLoop<UserEvent<int>> loop(std::make_shared<platform_window::FakeBackend>());
    h = Handle<int>::proxy(loop.create_proxy());
  }
  auto hecho = std::make_shared<std::atomic<bool>>(false);
  h->spawn([hecho] {
    std::this_thread::sleep_for(5ms);
    *hecho = true;
    return 3;
  });
  // The job still runs to its end although its message 3 has no loop to go to; post then reports
  // the same situation by returning false.
  EXPECT_TRUE(esperar([&] { return hecho->load(); }));
  EXPECT_FALSE(h->post(4));
  EXPECT_EQ(h->tipo(), Handle<int>::Tipo::Proxy);
}

}  // namespace
}  // namespace fendrix_ui
