/*
 * Turns elapsed time into a fraction of a duration, for a single eased reading or repeatedly from
 * a detached thread. Both paths convert nanoseconds to float seconds the same way and clamp at 1.
 * The ticker reads time and sleeps through two replaceable function pointers, copied before its
 * thread starts so that a later change does not reach it; the single reading takes its time from
 * the caller.
 */
#include <algorithm>
#include <system_error>
#include <thread>

#include "fendrix_motion/motion.hpp"
#include "motion_seams.hpp"
#include "platform_base/stop.hpp"

namespace fendrix_motion {

namespace {

std::chrono::nanoseconds steady_now() { return std::chrono::steady_clock::now().time_since_epoch(); }
void real_sleep(std::chrono::nanoseconds d) { std::this_thread::sleep_for(d); }

detail::ThreadClock g_clock = steady_now;   // set by tests before any thread starts
detail::ThreadSleep g_sleep = real_sleep;

// Splits like Duration::as_secs_f32, so equal spans convert to equal floats and their ratio is
// exactly 1: 1.5 s is 1 + 500000000 / 1e9.
float seconds_f32(std::chrono::nanoseconds d) {
  const auto whole = std::chrono::duration_cast<std::chrono::seconds>(d);
  return static_cast<float>(whole.count()) + static_cast<float>((d - whole).count()) / 1e9f;
}

}  // namespace

float progress_at(Instant start, Duration duration, Easing easing, Instant now) {
  // Returning here avoids a division by zero and lets a zero-length tween leave its easing null.
  if (duration.is_zero()) return 1.0f;
  // A start still in the future counts as no time elapsed, so the easing receives nothing below 0.
  const auto elapsed = std::max(now - start, Instant::duration::zero());
  const float t = seconds_f32(elapsed) / duration.as_secs_f32();
  return easing(std::min(t, 1.0f));
}

namespace detail {

void set_thread_clock(ThreadClock now, ThreadSleep sleep) {
  g_clock = now != nullptr ? now : steady_now;
  g_sleep = sleep != nullptr ? sleep : real_sleep;
}

void spawn_ticker(Duration duration, std::function<void(float)> tick) {
  using std::chrono::nanoseconds;
  const nanoseconds span = std::chrono::seconds(duration.secs) + nanoseconds(duration.nanos);
  // The tail leaves room for ticks that report 1: at exact 16 ms steps an 80 ms span ticks from 0
  // to 112 ms, the last three at 1.
  const nanoseconds end = span + std::chrono::milliseconds(32);
  const float d = duration.as_secs_f32();
  const ThreadClock now = g_clock;
  const ThreadSleep sleep = g_sleep;
  try {
    // Everything is captured by value because the detached thread outlives this call.
    std::thread([tick = std::move(tick), end, d, now, sleep] {
      const nanoseconds t0 = now();
      for (;;) {
        const nanoseconds elapsed = now() - t0;
        if (elapsed > end) break;
        tick(d > 0.0f ? std::min(seconds_f32(elapsed) / d, 1.0f) : 1.0f);
        sleep(std::chrono::milliseconds(16));
      }
    }).detach();
  } catch (const std::system_error&) {
    platform_base::stop("failed to spawn thread");
  }
}

}  // namespace detail

}  // namespace fendrix_motion
