#pragma once
// Animation by redrawing: a Tween held by the application gives the current
// value from the monotonic clock, and animate() keeps frames coming by
// posting a message from a background thread at a steady rate.
//
//   Duration                 whole seconds and nanoseconds
//   Tween<T>::progress()     1 for a zero duration (the easing is not called),
//                            else easing(min(elapsed / duration, 1)) in f32
//   Tween<T>::value()        from + (to − from) · progress
//   animate(handle, duration, message)
//       one detached, unnamed thread with its own copy of the handle: from
//       its own start it posts message(fraction) every 16 ms while the time
//       elapsed is at most duration + 32 ms (a failed post is ignored), the
//       fraction being the elapsed share of the duration, clamped to 1.
//       A thread that cannot be started stops the process (exit 101).
//
// The handle is anything copyable with post(message); its result, if any,
// is ignored. Nothing stops a running animation; each ends on its own clock.

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

namespace fendrix_motion {

using Instant = std::chrono::steady_clock::time_point;
using Easing = float (*)(float);

struct Duration {
  std::uint64_t secs = 0;
  std::uint32_t nanos = 0;  // below 10^9

  static constexpr Duration from_millis(std::uint64_t ms) {
    return {ms / 1000, static_cast<std::uint32_t>(ms % 1000 * 1'000'000)};
  }
  constexpr bool is_zero() const { return secs == 0 && nanos == 0; }
  // Seconds as a 32-bit float: secs converted, plus nanos / 10^9.
  constexpr float as_secs_f32() const { return static_cast<float>(secs) + static_cast<float>(nanos) / 1e9f; }
  friend constexpr bool operator==(const Duration&, const Duration&) = default;
};

// The eased progress of a tween begun at `start`, read at `now`.
float progress_at(Instant start, Duration duration, Easing easing, Instant now);

template <class T = float>
struct Tween {
  Instant start;
  Duration duration;
  Easing easing = nullptr;
  T from{};
  T to{};

  float progress() const { return progress_at(start, duration, easing, std::chrono::steady_clock::now()); }
  T value() const { return from + (to - from) * progress(); }
};

namespace detail {
// Starts the ticking thread; `tick` receives the fraction of one tick.
void spawn_ticker(Duration duration, std::function<void(float)> tick);
}  // namespace detail

template <class Handle, class MessageFn>
void animate(const Handle& handle, Duration duration, MessageFn message) {
  detail::spawn_ticker(duration, [h = handle, message = std::move(message)](float fraction) mutable {
    static_cast<void>(h.post(message(fraction)));  // a failed post changes nothing
  });
}

}  // namespace fendrix_motion
