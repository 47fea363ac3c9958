#pragma once
// platform_async::Runtime — a current-thread runtime for Task<T>.
//
//   Runtime::current_thread()  a runtime for the calling thread, or the
//                              RuntimeError of what could not be made (its
//                              wake-up descriptor, the process's I/O thread)
//   rt.block_on(task)          runs the task, and every continuation it
//                              schedules, on the calling thread until the task
//                              ends; returns its value
//   display(RuntimeError)      "no se pudo crear el runtime: …: {system text}"
//
// Any number of runtimes may run at once on different threads; they share the
// process's one I/O thread (started on first use, never at program start),
// which turns finished timers, transfers and readable descriptors into
// completions queued to the runtime whose task awaits them.
//
// Invariants:
//   1. block_on does not nest: a task that calls block_on on its own thread
//      is a broken precondition (the process stops).
//   2. Completions are resumed in the order the I/O thread queued them; one
//      whose awaiter was destroyed meanwhile is dropped, never resumed.
//   3. A Runtime may be moved, but not while block_on runs.

#include <coroutine>
#include <expected>
#include <memory>
#include <string>
#include <system_error>

#include "platform_async/task.hpp"

namespace platform_async {

struct RuntimeError {
  std::string what;      // "descriptor de despertar (eventfd)", "hilo de E/S", …
  std::error_code code;  // the system's error
};
std::string display(const RuntimeError& e);

namespace detail {
class RuntimeCore;
}

class Runtime {
 public:
  static std::expected<Runtime, RuntimeError> current_thread();

  Runtime(Runtime&&) noexcept;
  Runtime& operator=(Runtime&&) noexcept;
  ~Runtime();

  template <class T>
  T block_on(Task<T> task) {
    if (!task.done()) run(task.handle());
    return task.take();
  }

 private:
  explicit Runtime(std::unique_ptr<detail::RuntimeCore> core);
  void run(std::coroutine_handle<> root);
  std::unique_ptr<detail::RuntimeCore> core_;
};

}  // namespace platform_async
