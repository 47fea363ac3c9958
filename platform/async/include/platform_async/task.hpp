#pragma once
// platform_async::Task<T> — a lazy, move-only coroutine that yields one T.
//
//   Task<T> f() { co_return x; }   the frame lives on the heap; nothing of the
//                                  body runs until the task is awaited or run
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
// Invariants:
//   1. A frame is resumed only on the thread of the runtime that runs it.
//   2. A child's continuation is its parent; a root has none and its final
//      suspension hands control back to the runtime loop.
//   3. The value is read once, after the frame reached its final suspension.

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

struct PromiseBase {
  std::coroutine_handle<> continuation;

  std::suspend_always initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
      std::coroutine_handle<> next = h.promise().continuation;
      return next ? next : std::noop_coroutine();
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
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { reset(); }

  // False for a moved-from or default task.
  bool valid() const noexcept { return static_cast<bool>(h_); }
  bool done() const noexcept { return h_ && h_.done(); }

  struct Awaiter {
    handle_type h;
    bool await_ready() const noexcept { return !h || h.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
      h.promise().continuation = parent;
      return h;
    }
    T await_resume() { return h.promise().take(); }
  };
  Awaiter operator co_await() && noexcept { return Awaiter{h_}; }
  Awaiter operator co_await() & noexcept { return Awaiter{h_}; }

  // For the runtime and the combinators: the frame, still owned by the task.
  handle_type handle() const noexcept { return h_; }

 private:
  void reset() noexcept {
    if (h_) std::exchange(h_, {}).destroy();
  }
  handle_type h_;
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
