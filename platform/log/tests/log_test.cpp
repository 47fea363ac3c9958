// The sink slot: empty by default with no formatting done, events delivered
// whole, and safe use from many threads at once.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform_log/log.hpp"

namespace pl = platform_log;

// The assertion on has_sink() checks the precondition first: the sink slot is shared by the whole
// process, so a sink left by an earlier test would make the builder run.
TEST(Log, WithoutASinkNothingIsBuilt) {
  ASSERT_FALSE(pl::has_sink());
  int built = 0;
  pl::warn("t", [&] {
    ++built;
    return pl::Message{"m", {}};
  });
  EXPECT_EQ(built, 0);
}

TEST(Log, CaptureKeepsWholeEventsAndRestoresThePreviousSink) {
  int outer_calls = 0;
  // The sink holds a reference to the local outer_calls, so it has to be out of the slot before
  // this test returns.
  pl::set_sink([&](const pl::Event&) { ++outer_calls; });
  {
    pl::Capture capture;
    pl::warn("mivo_config", [] { return pl::Message{"mivo-config: read failed", {{"path", "/x"}, {"error", "e"}}}; });
    pl::emit(pl::Event{pl::Level::Info, "other", "hola", {}});
    const auto events = capture.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].level, pl::Level::Warn);
    EXPECT_EQ(events[0].target, "mivo_config");
    EXPECT_EQ(*events[0].field("path"), "/x");
    EXPECT_EQ(*events[0].field("error"), "e");
    EXPECT_EQ(events[0].field("nada"), nullptr);
    EXPECT_EQ(capture.with_message("hola").size(), 1u);
    // Still 0 after two events, because a Capture replaces the current sink and does not forward
    // to it.
    EXPECT_EQ(outer_calls, 0);
  }
  pl::warn("t", [] { return pl::Message{"after", {}}; });
  EXPECT_EQ(outer_calls, 1);
  pl::set_sink({});
  EXPECT_FALSE(pl::has_sink());
}

TEST(Log, ManyThreadsEmitWhileTheSinkChanges) {
  std::atomic<bool> stop{false};
  std::vector<std::thread> emitters;
  for (int t = 0; t < 4; ++t) {
    emitters.emplace_back([&] {
      while (!stop.load()) pl::warn("t", [] { return pl::Message{"m", {{"k", "v"}}}; });
    });
  }
  std::size_t seen = 0;
  // Only this thread installs and restores sinks, so each Capture ends before the next begins. An
  // emitter may have copied the sink just before a Capture goes; the copy shares ownership of the
  // store, so that late call still writes to live memory.
  for (int round = 0; round < 50; ++round) {
    pl::Capture capture;
    std::this_thread::yield();
    seen += capture.events().size();
  }
  stop = true;
  // Joining comes before the vector is destroyed, since destroying a joinable std::thread
  // terminates the program.
  for (auto& t : emitters) t.join();
  EXPECT_FALSE(pl::has_sink());
  (void)seen;  // any count is right; the run must just be clean
}
