#pragma once
// platform_async::Task<T> — a lazy, move-only coroutine that yields one T.
//
//   Task<T> f() { co_return x; }   the frame lives on the heap; nothing of the
//                                  body runs until the task is awaited or run
//   Task<T>::ready(x)              a task that already holds its value: no
//                                  frame, and awaiting it does not suspend (a
//                                  reader whose data is already buffered
//                                  answers so)
//   co_await std::move(task)       runs it as a child of the awaiting task and
//                                  gives its value (an lvalue task works too)
//   Runtime::block_on(task)        runs a root task (runtime.hpp)
//   ~Task                          destroys the frame whatever its state: an
//                                  operation it is suspended on is cancelled by
//                                  its awaiter's destructor (timer, transfer,
//                                  watched descriptor), and a child process it
//                                  owns is killed by Process's destructor
//
// A task may be moved to another thread before it runs and run there. An
// exception that escapes a body ends the process through platform_base::stop
// (exit code 101); nothing in the layer throws on purpose.
//
// Control passes between frames (a child started, a finished child's parent
// resumed) through the trampoline of the thread: the suspending frame names
// the next one and returns, and the loop of `detail::drive` resumes it. So a
// reader awaited a million times in a row, each time completing at once, runs
// at one depth of the machine stack, whatever the optimiser makes of
// symmetric transfer. Outside a drive (a frame resumed by hand) the transfer
// is a plain symmetric one.
//
// Invariants:
//   1. A frame is resumed only on the thread of the runtime that runs it.
//   2. A child's continuation is its parent; a root has none and its final
//      suspension hands control back to the runtime loop.
//   3. The value is read once, after the frame reached its final suspension
//      (or, for a ready task, once from the task).
//   4. A drive's loop resumes the one frame named to it at a time; a drive
//      inside a frame (a combinator starting its children) has a loop of its
//      own and returns when the chain it started suspends or ends.

#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace platform_async {

template <class T = void>
class Task;

namespace detail {

// Ends the process with the exception's text; never returns.
[[noreturn]] void stop_on_exception(std::exception_ptr e);

// The innermost drive's loop on this thread, or none.
struct Trampoline {
  std::coroutine_handle<> next;
};
inline thread_local Trampoline* tl_trampoline = nullptr;

// Resumes `h`, then each frame control is passed to, one after another at
// this depth, until the chain suspends on something outside or ends.
inline void drive(std::coroutine_handle<> h) {
  Trampoline t;
  Trampoline* outer = std::exchange(tl_trampoline, &t);
  while (h) {
    h.resume();
    h = std::exchange(t.next, {});
  }
  tl_trampoline = outer;
}

// What a suspending frame returns to pass control to `h`: to the loop of the
// drive it runs under, or, under none, `h` itself.
inline std::coroutine_handle<> pass_to(std::coroutine_handle<> h) noexcept {
  if (tl_trampoline == nullptr) return h;
  tl_trampoline->next = h;
  return std::noop_coroutine();
}

struct PromiseBase {
  std::coroutine_handle<> continuation;

  std::suspend_always initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
      std::coroutine_handle<> next = h.promise().continuation;
      return next ? pass_to(next) : std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }

  void unhandled_exception() noexcept { stop_on_exception(std::current_exception()); }
};

template <class T>
struct Promise : PromiseBase {
  std::optional<T> value;
  Task<T> get_return_object() noexcept;
  template <class U = T>
    requires std::is_constructible_v<T, U&&>
  void return_value(U&& v) {
    value.emplace(std::forward<U>(v));
  }
  T take() { return std::move(*value); }
};

template <>
struct Promise<void> : PromiseBase {
  Task<void> get_return_object() noexcept;
  void return_void() noexcept {}
  void take() {}
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::Promise<T>;
  using handle_type = std::coroutine_handle<promise_type>;
  using value_type = T;

  Task() = default;
  explicit Task(handle_type h) noexcept : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})), ready_(std::exchange(o.ready_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
      ready_ = std::exchange(o.ready_, {});
    }
    return *this;
  }

  // A finished task holding `value`, made without a frame.
  template <class U = T>
    requires(!std::is_void_v<T> && std::is_constructible_v<T, U &&>)
  static Task ready(U&& value) {
    Task t;
    t.ready_.emplace(std::forward<U>(value));
    return t;
  }
  static Task ready()
    requires std::is_void_v<T>
  {
    Task t;
    t.ready_ = true;
    return t;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { reset(); }

  // False for a moved-from or default task.
  bool valid() const noexcept { return h_ || has_ready(); }
  bool done() const noexcept { return has_ready() || (h_ && h_.done()); }

  struct Awaiter {
    Task* t;
    bool await_ready() const noexcept { return t->has_ready() || !t->h_ || t->h_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
      t->h_.promise().continuation = parent;
      return detail::pass_to(t->h_);
    }
    T await_resume() { return t->take(); }
  };
  Awaiter operator co_await() && noexcept { return Awaiter{this}; }
  Awaiter operator co_await() & noexcept { return Awaiter{this}; }

  // For the runtime and the combinators: the frame, still owned by the task
  // (none for a ready task).
  handle_type handle() const noexcept { return h_; }
  // The value of a finished task, read once.
  T take() {
    if constexpr (std::is_void_v<T>) {
      if (!has_ready()) h_.promise().take();
    } else {
      if (has_ready()) return std::move(*ready_);
      return h_.promise().take();
    }
  }

 private:
  void reset() noexcept {
    if (h_) std::exchange(h_, {}).destroy();
  }
  bool has_ready() const noexcept {
    if constexpr (std::is_void_v<T>) {
      return ready_;
    } else {
      return ready_.has_value();
    }
  }
  handle_type h_;
  std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> ready_{};
};

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() noexcept {
  return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept {
  return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace detail

}  // namespace platform_async
