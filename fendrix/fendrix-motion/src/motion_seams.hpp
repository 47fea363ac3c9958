#pragma once
// Seams for tests: the clock and the sleep of the animation threads, in
// production the monotonic clock and std::this_thread::sleep_for. Set them
// before starting the threads that should see them; each thread keeps the
// pair it started with. Internal; the tests include it.

#include <chrono>

namespace fendrix_motion::detail {

using ThreadClock = std::chrono::nanoseconds (*)();
using ThreadSleep = void (*)(std::chrono::nanoseconds);

void set_thread_clock(ThreadClock now, ThreadSleep sleep);  // nullptr: the real ones

}  // namespace fendrix_motion::detail
