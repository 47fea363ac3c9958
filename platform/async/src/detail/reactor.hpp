#pragma once
// The process's one I/O thread and the runtimes it serves.
//
// An Op is one suspended awaiter's registration. It is shared between the
// awaiter (which lives in a coroutine frame on a runtime thread) and the
// reactor. Its life:
//
//   registered ──(I/O thread: due, readable, transfer done)──▶ posted
//        │                                                      │
//        └──(awaiter destroyed: cancel under the lock)──▶ gone  ▼
//                                        runtime thread: resumed once, or
//                                        dropped when the awaiter is gone
//
// Invariants:
//   1. `posted` and the reactor's containers change only under Reactor::m.
//      After cancel() returns, the I/O thread never posts the op, so it never
//      touches the op's runtime again.
//   2. `consumed` and `abandoned` are touched only on the op's runtime thread:
//      a posted op is resumed at most once, and never after its awaiter died.
//   3. The curl multi handle is used by the I/O thread alone; other threads
//      hand it work through the queues and curl_multi_wakeup.
//   4. Lock order: Reactor::m before RuntimeCore::m.

#include <curl/curl.h>
#include <sys/types.h>

#include <condition_variable>
#include <coroutine>
#include <cstddef>
#include <deque>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform_async/runtime.hpp"
#include "platform_async/time.hpp"

namespace platform_async::detail {

class RuntimeCore;

struct Op {
  enum class Kind : unsigned char { Timer, Watch, Transfer };
  Kind kind;
  RuntimeCore* rt = nullptr;
  std::coroutine_handle<> waiter;

  // Reactor side (under Reactor::m).
  bool posted = false;
  Clock::time_point deadline{};
  std::multimap<Clock::time_point, std::shared_ptr<Op>>::iterator timer_pos{};
  bool in_heap = false;
  int fd = -1;
  short revents = 0;
  CURL* easy = nullptr;
  enum class TransferState : unsigned char { Queued, Active, Removing, Out } transfer = TransferState::Queued;
  CURLcode code = CURLE_OK;

  // Runtime side.
  bool consumed = false;
  bool abandoned = false;

  explicit Op(Kind k) : kind(k) {}
};

class RuntimeCore {
 public:
  static std::expected<std::unique_ptr<RuntimeCore>, RuntimeError> create();
  ~RuntimeCore();

  // Runs `root` until it reaches its final suspension.
  void run(std::coroutine_handle<> root);
  // Queues a completion and wakes the runtime; called by the I/O thread.
  void post(std::shared_ptr<Op> op);

  // The runtime whose block_on runs on this thread, or nullptr.
  static RuntimeCore* current();

 private:
  explicit RuntimeCore(int wake_fd) : wake_fd_(wake_fd) {}
  int wake_fd_;
  std::mutex m_;
  std::vector<std::shared_ptr<Op>> queue_;
};

// Counts for tests: what the I/O thread still holds.
struct ReactorCounts {
  std::size_t timers = 0;
  std::size_t watches = 0;
  std::size_t transfers = 0;  // queued or in the multi handle
  std::size_t reaping = 0;
};

class Reactor {
 public:
  // The process's reactor, started on the first call.
  static std::expected<Reactor*, RuntimeError> get();

  void add_timer(const std::shared_ptr<Op>& op);
  void add_watch(const std::shared_ptr<Op>& op);
  void add_transfer(const std::shared_ptr<Op>& op);
  // Takes a registered op back; for a transfer, returns once the easy handle
  // is out of the multi handle.
  void cancel(const std::shared_ptr<Op>& op);
  // Reaps the child behind `pidfd` when it ends, then closes the descriptor.
  void reap(int pidfd);

  ReactorCounts counts();

 private:
  Reactor() = default;
  void loop();
  void wake();

  std::mutex m_;
  std::condition_variable removed_;
  CURLM* multi_ = nullptr;
  std::multimap<Clock::time_point, std::shared_ptr<Op>> timers_;
  std::vector<std::shared_ptr<Op>> watches_;
  std::deque<std::shared_ptr<Op>> to_add_;
  std::vector<std::shared_ptr<Op>> to_remove_;
  std::unordered_map<CURL*, std::shared_ptr<Op>> active_;
  std::vector<int> reap_fds_;
};

ReactorCounts reactor_counts();

}  // namespace platform_async::detail
