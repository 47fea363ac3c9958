#pragma once
// Timers and combinators on the steady clock.
//
//   sleep_for(d), sleep_until(t)   end at the deadline; a deadline already
//                                  past ends at once without the I/O thread
//   with_timeout(d, task)          the task's value, or TimedOut at the
//                                  deadline; the inner task is then destroyed
//                                  (so its operation is cancelled) before
//                                  with_timeout gives its result
//   when_all(tasks)                runs the tasks side by side on the current
//                                  runtime and gives their values in order
//
// Destroying a sleeping task takes its timer off the I/O thread's heap at
// once; its continuation never runs.

#include <chrono>
#include <coroutine>
#include <cstddef>
#include <expected>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform_async/task.hpp"

namespace platform_async {

using Clock = std::chrono::steady_clock;

Task<> sleep_until(Clock::time_point deadline);
Task<> sleep_for(Clock::duration d);

// The marker of a deadline that passed first.
struct TimedOut {
  bool operator==(const TimedOut&) const = default;
};

namespace detail {

// A child run that is started by a combinator rather than awaited: when it
// ends it asks `on_done` where control goes next (the parent, or nowhere).
struct Runner {
  struct promise_type {
    std::coroutine_handle<> (*on_done)(void* ctx, std::size_t index) = nullptr;
    void* ctx = nullptr;
    std::size_t index = 0;
    Runner get_return_object() noexcept {
      return Runner{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct Final {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto& p = h.promise();
        return pass_to(p.on_done(p.ctx, p.index));
      }
      void await_resume() noexcept {}
    };
    Final final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { stop_on_exception(std::current_exception()); }
  };
  std::coroutine_handle<promise_type> h;
  Runner() = default;
  explicit Runner(std::coroutine_handle<promise_type> handle) : h(handle) {}
  Runner(Runner&& o) noexcept : h(std::exchange(o.h, {})) {}
  Runner& operator=(Runner&& o) noexcept {
    if (this != &o) {
      if (h) h.destroy();
      h = std::exchange(o.h, {});
    }
    return *this;
  }
  ~Runner() {
    if (h) h.destroy();
  }
};

template <class T>
Runner run_into(Task<T> task, std::optional<T>& slot) {
  slot.emplace(co_await std::move(task));
}
inline Runner run_void(Task<> task) { co_await std::move(task); }

// Awaits every runner; the last one to end resumes the parent.
struct JoinAll {
  std::vector<Runner>& runners;
  std::size_t left = 0;
  std::coroutine_handle<> parent;

  explicit JoinAll(std::vector<Runner>& r) : runners(r) {}

  static std::coroutine_handle<> done(void* ctx, std::size_t) {
    auto* self = static_cast<JoinAll*>(ctx);
    if (--self->left == 0) return self->parent;
    return std::noop_coroutine();
  }
  bool await_ready() const noexcept { return runners.empty(); }
  bool await_suspend(std::coroutine_handle<> p) {
    parent = p;
    left = runners.size() + 1;  // the extra count keeps an early end from resuming p here
    for (std::size_t i = 0; i < runners.size(); ++i) {
      auto& pr = runners[i].h.promise();
      pr.on_done = &JoinAll::done;
      pr.ctx = this;
      pr.index = i;
      drive(runners[i].h);
    }
    return --left != 0;
  }
  void await_resume() noexcept {}
};

// Awaits the first of two runners; the caller then destroys both.
struct FirstOf {
  Runner* runners[2];
  std::optional<std::size_t> winner;
  bool starting = false;
  std::coroutine_handle<> parent;

  FirstOf(Runner& a, Runner& b) : runners{&a, &b} {}

  static std::coroutine_handle<> done(void* ctx, std::size_t index) {
    auto* self = static_cast<FirstOf*>(ctx);
    if (self->winner) return std::noop_coroutine();
    self->winner = index;
    return self->starting ? std::noop_coroutine() : self->parent;
  }
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> p) {
    parent = p;
    starting = true;
    for (std::size_t i = 0; i < 2 && !winner; ++i) {
      auto& pr = runners[i]->h.promise();
      pr.on_done = &FirstOf::done;
      pr.ctx = this;
      pr.index = i;
      drive(runners[i]->h);
    }
    starting = false;
    return !winner;
  }
  std::size_t await_resume() const noexcept { return *winner; }
};

}  // namespace detail

template <class T>
Task<std::expected<T, TimedOut>> with_timeout(Clock::duration d, Task<T> task) {
  const auto deadline = Clock::now() + d;
  if constexpr (std::is_void_v<T>) {
    detail::Runner inner = detail::run_void(std::move(task));
    detail::Runner timer = detail::run_void(sleep_until(deadline));
    const std::size_t first = co_await detail::FirstOf(inner, timer);
    // Destroying the loser cancels what it is suspended on, before we answer.
    inner = {};
    timer = {};
    if (first == 0) co_return std::expected<void, TimedOut>{};
    co_return std::unexpected(TimedOut{});
  } else {
    std::optional<T> value;
    detail::Runner inner = detail::run_into(std::move(task), value);
    detail::Runner timer = detail::run_void(sleep_until(deadline));
    const std::size_t first = co_await detail::FirstOf(inner, timer);
    inner = {};
    timer = {};
    if (first == 0) co_return std::move(*value);
    co_return std::unexpected(TimedOut{});
  }
}

template <class T>
Task<std::vector<T>> when_all(std::vector<Task<T>> tasks) {
  std::vector<std::optional<T>> slots(tasks.size());
  std::vector<detail::Runner> runners;
  runners.reserve(tasks.size());
  for (std::size_t i = 0; i < tasks.size(); ++i) runners.push_back(detail::run_into(std::move(tasks[i]), slots[i]));
  co_await detail::JoinAll(runners);
  runners.clear();
  std::vector<T> out;
  out.reserve(slots.size());
  for (auto& s : slots) out.push_back(std::move(*s));
  co_return out;
}

inline Task<> when_all(std::vector<Task<>> tasks) {
  std::vector<detail::Runner> runners;
  runners.reserve(tasks.size());
  for (auto& t : tasks) runners.push_back(detail::run_void(std::move(t)));
  co_await detail::JoinAll(runners);
}

}  // namespace platform_async
