// Focus: laziness and ownership of tasks, timers and time-outs, cancellation
// by destruction, many runtimes at once, and the runtime's creation error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <chrono>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "detail/reactor.hpp"
#include "platform_async/runtime.hpp"
#include "platform_async/time.hpp"

namespace {

using namespace std::chrono_literals;
using platform_async::Clock;
using platform_async::Runtime;
using platform_async::Task;
using platform_async::TimedOut;

template <class T>
T run_runtime(Task<T> t) {
  // Each call builds its own runtime, so no test inherits timers or tasks that another left
  // behind.
  auto rt = Runtime::current_thread();
  if (!rt) ADD_FAILURE() << display(rt.error());
  return rt->block_on(std::move(t));
}

Task<> set_flag(std::atomic<bool>& flag) {
  flag = true;
  co_return;
}

TEST(Task, NothingRunsBeforeTheRuntimeRunsIt) {
  std::atomic<bool> flag{false};
  Task<> t = set_flag(flag);
  EXPECT_FALSE(flag);
  // The lambda is mutable because a by-value capture is otherwise const, and the task could then
  // not be moved on into block_on.
  std::thread th([&flag, t = std::move(t)]() mutable {
    EXPECT_FALSE(flag) << "moved to another thread, still not started";
    auto rt = Runtime::current_thread();
    ASSERT_TRUE(rt);
    rt->block_on(std::move(t));
    EXPECT_TRUE(flag);
  });
  th.join();
  EXPECT_TRUE(flag);

  // Destroying a task that was never started must end its frame without entering the body, so the
  // flag stays false after the inner scope closes.
  std::atomic<bool> never{false};
  { Task<> dropped = set_flag(never); }
  EXPECT_FALSE(never) << "a task destroyed unstarted runs no part of its body";
}

Task<int> add_later(int a, int b) {
  co_await platform_async::sleep_for(1ms);
  co_return a + b;
}
Task<int> children() {
  const int x = co_await add_later(1, 2);
  const int y = co_await add_later(x, 10);
  co_return y;
}

// The first child gives 1 + 2 = 3, which feeds the second: 3 + 10 = 13. A result of 13 therefore
// needs both children to finish in order.
TEST(Task, AwaitedTasksRunAsChildren) { EXPECT_EQ(run_runtime(children()), 13); }

// The frame address of a call made from where the caller stands: compared at
// two moments, it tells how far the machine stack grew in between.
[[gnu::noinline]] std::uintptr_t stack_mark() {
  return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
}

Task<int> at_once(int i) { co_return i; }

struct Depth {
  // `deepest` starts at the largest address so that the first note replaces it through min. From
  // then on it is never above `first`, and the unsigned subtraction in growth() cannot wrap.
  std::uintptr_t first = 0, deepest = UINTPTR_MAX, last = 0;
  void note(bool is_first) {
    const std::uintptr_t m = stack_mark();
    if (is_first) first = m;
    deepest = std::min(deepest, m);
    last = m;
  }
  std::uintptr_t growth() const { return first - deepest; }  // the stack grows down
};

// A hundred thousand awaits in a row that complete without waiting (4,000
// overflowed the stack of the sanitizer build before the trampoline):
// children that co_return at once, ready tasks, past deadlines and joins of
// finished work.
Task<long> immediate_chain(Depth& depth) {
  long sum = 0;
  for (int i = 0; i < 100'000; ++i) {
    depth.note(i == 0);
    // Each of the four ways adds exactly 1 to the sum, so the total equals the number of rounds
    // and a lost or repeated completion shows up in it.
    switch (i % 4) {
      case 0: sum += co_await at_once(1); break;
      case 1: sum += co_await Task<int>::ready(1); break;
      case 2: co_await platform_async::sleep_until(Clock::now() - 1s); ++sum; break;
      default: {
        std::vector<Task<int>> two;
        two.push_back(at_once(0));
        two.push_back(Task<int>::ready(1));
        // Index 1 is the ready task's 1; the child at index 0 gives 0, so results returned in the
        // wrong order would lower the sum.
        sum += (co_await platform_async::when_all(std::move(two)))[1];
      }
    }
  }
  co_return sum;
}

TEST(Task, ChainsOfImmediateCompletionsRunAtOneDepth) {
  Depth depth;
  EXPECT_EQ(run_runtime(immediate_chain(depth)), 100'000);
  // Even one byte of stack kept per await would come to about 100,000 bytes, far past this bound.
  EXPECT_LT(depth.growth(), 4096u) << "the stack grew by " << depth.growth() << " bytes";
  EXPECT_EQ(depth.first, depth.last);
  std::printf("100,000 immediate completions; the deepest stack below the first's: %zu bytes\n",
              static_cast<std::size_t>(depth.growth()));
  EXPECT_EQ(run_runtime(Task<int>::ready(7)), 7) << "a ready root needs no loop";
}

Task<> sleep_and_record(Clock::duration d, int label, std::vector<int>& order) {
  co_await platform_async::sleep_for(d);
  order.push_back(label);
}

TEST(Timers, SleepsStartedTogetherEndByDeadline) {
  std::vector<int> order;
  std::vector<Task<>> tasks;
  // Started as 30, 10, 20, so neither the order of starting nor its reverse can pass for the order
  // of the deadlines.
  tasks.push_back(sleep_and_record(30ms, 30, order));
  tasks.push_back(sleep_and_record(10ms, 10, order));
  tasks.push_back(sleep_and_record(20ms, 20, order));
  run_runtime(platform_async::when_all(std::move(tasks)));
  EXPECT_EQ(order, (std::vector<int>{10, 20, 30}));
}

// Sets `destroyed` when its frame goes, whether it finished or not.
struct Guard {
  bool* destroyed;
  ~Guard() { *destroyed = true; }
};
Task<int> guarded_sleep(Clock::duration d, bool& destroyed) {
  // The guard lives in the coroutine frame and exists only once the body has started. `destroyed`
  // therefore proves both that the sleep was entered and that its frame was torn down, by
  // co_return or while suspended.
  Guard g{&destroyed};
  co_await platform_async::sleep_for(d);
  co_return 7;
}

TEST(Timers, WithTimeoutGivesTheValueOrTheMarker) {
  struct Case {
    Clock::duration limit, inner;
    bool times_out;
  };
  const Case cases[] = {
      {50ms, 1s, true},    // the marker; the inner sleep's frame is gone
      {1s, 10ms, false},   // the value
  };
  for (const auto& c : cases) {
    bool destroyed = false;
    const auto t0 = Clock::now();
    auto r = run_runtime(platform_async::with_timeout(c.limit, guarded_sleep(c.inner, destroyed)));
    const auto took = Clock::now() - t0;
    EXPECT_TRUE(destroyed);
    if (c.times_out) {
      EXPECT_EQ(r, std::unexpected(TimedOut{}));
      // The bound lies between the 50 ms limit and the 1 s inner sleep: a run that waited for the
      // inner task would take at least 1 s.
      EXPECT_LT(took, 900ms) << "the inner sleep was waited for";
    } else {
      EXPECT_EQ(r, 7);
    }
  }
}

Task<> long_sleep(bool& continued) {
  co_await platform_async::sleep_for(10s);
  continued = true;
}
Task<> count_timers_soon(std::size_t& seen) {
  // Five milliseconds lets the sibling arm its two timers and ends well before its 300 ms
  // deadline. This sleep is over by the time of the count, so it isn't included.
  co_await platform_async::sleep_for(5ms);
  seen = platform_async::detail::reactor_counts().timers;
}
Task<> cancel_a_long_sleep(bool& continued, std::size_t& seen_while_sleeping) {
  std::vector<Task<>> side;
  // The flag is a parameter, not a capture: the closure is a temporary that dies with this
  // statement, while the lazy body runs later. Parameters are kept in the coroutine frame.
  side.push_back([](bool& c) -> Task<> {
    auto r = co_await platform_async::with_timeout(300ms, long_sleep(c));
    // An ASSERT_ macro would not compile here, since it expands to a plain return, which a
    // coroutine can't contain.
    EXPECT_FALSE(r.has_value());
  }(continued));
  side.push_back(count_timers_soon(seen_while_sleeping));
  co_await platform_async::when_all(std::move(side));
}

TEST(Cancellation, DestroyingASleepTakesItsTimerOffTheHeap) {
  bool continued = false;
  std::size_t seen = 0;
  const auto t0 = Clock::now();
  run_runtime(cancel_a_long_sleep(continued, seen));
  EXPECT_LT(Clock::now() - t0, 2s);
  EXPECT_EQ(seen, 2u) << "the 10 s sleep and the 300 ms deadline were on the heap";
  EXPECT_EQ(platform_async::detail::reactor_counts().timers, 0u);
  EXPECT_FALSE(continued) << "the continuation of a destroyed sleep never runs";
}

Task<> counted_sleep(Clock::duration d, std::atomic<int>& count) {
  co_await platform_async::sleep_for(d);
  count.fetch_add(1);
}

TEST(Cancellation, TenThousandSleepsOnFourRuntimesEachEndOnce) {
  constexpr int kThreads = 4, kPerThread = 2500;
  // Atomics can't be copied or moved, so the vector gets its full size at once. Each sleep owns
  // one slot: thread 3, sleep 2499 uses 3 * 2500 + 2499 = 9999, the last.
  std::vector<std::atomic<int>> ends(kThreads * kPerThread);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &ends] {
      // Fixed seeds repeat the same delays on each run, and adding t gives each thread its own
      // sequence.
      std::mt19937 rng(1234 + t);
      std::uniform_int_distribution<int> us(0, 20'000);
      std::vector<Task<>> tasks;
      for (int i = 0; i < kPerThread; ++i)
        tasks.push_back(counted_sleep(std::chrono::microseconds(us(rng)), ends[t * kPerThread + i]));
      auto rt = Runtime::current_thread();
      // This leaves only the lambda. The thread's 2500 slots then stay 0 and are counted as wrong
      // below.
      ASSERT_TRUE(rt);
      rt->block_on(platform_async::when_all(std::move(tasks)));
    });
  }
  for (auto& th : threads) th.join();
  int wrong = 0;
  // Comparing with 1 catches a sleep that never ended as well as one that ended twice.
  for (auto& e : ends) wrong += e.load() != 1;
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(platform_async::detail::reactor_counts().timers, 0u);
}

Task<int> throws() {
  // The sleep comes first so that the throw happens in a resumed body, not in its first run.
  co_await platform_async::sleep_for(std::chrono::milliseconds(1));
  throw std::runtime_error("boom");
}

TEST(Task, AnEscapingExceptionIsTheProcessStop) {
  // The threadsafe style runs the test binary afresh for the child instead of continuing from a
  // bare fork, which matters in a process that has started threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(run_runtime(throws()), testing::ExitedWithCode(101), "exception escaped a task: boom");
}

TEST(Runtime, CreationFailureCarriesTheSystemText) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  // The limit is lowered in a child process, so the tests that follow keep their descriptors.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(p[0]);
    // The lowest free descriptor becomes the limit: nothing more can be opened.
    const int lowest = ::open("/dev/null", O_RDONLY);
    ::close(lowest);
    // The limit is one above the highest number that may be opened; descriptors already open keep
    // working. With a pipe on 3 and 4, the child closes 3, finds 3 the lowest free and sets the
    // limit to 3, yet can still write to 4.
    const rlimit rl{static_cast<rlim_t>(lowest), static_cast<rlim_t>(lowest)};
    ::setrlimit(RLIMIT_NOFILE, &rl);
    auto rt = Runtime::current_thread();
    const std::string text = rt ? std::string("created") : display(rt.error());
    (void)!::write(p[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(p[1]);
  std::string text;
  char buf[256];
  // The loop ends at end of file, which comes only when every write end is closed: the parent's
  // just above, the child's when it exits.
  for (ssize_t n; (n = ::read(p[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  ::close(p[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_THAT(text, testing::HasSubstr("Too many open files"));
  EXPECT_THAT(text, testing::StartsWith("no se pudo crear el runtime: descriptor de despertar"));
}

}  // namespace
