/*
 * Runs one detached I/O thread for the process, which waits on timers, readable descriptors, curl
 * transfers and exited children. Coroutines reach it through the awaiters further down: an awaiter
 * fills in an Op, registers it under m_ and suspends; the loop later marks the Op posted and
 * queues it on the runtime that awaits it, so the coroutine resumes on the runtime's thread and
 * not on this one. An awaiter destroyed early cancels its Op. The loop calls RuntimeCore::post
 * with m_ held, so that function must not call back into the reactor.
 */
#include "detail/reactor.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>

#include "platform_async/io.hpp"
#include "platform_async/time.hpp"
#include "platform_base/stop.hpp"

namespace platform_async {
namespace detail {

namespace {
// The process's reactor: made by the first Reactor::get() and never destroyed,
// so that its detached thread never outlives the memory it works on.
std::mutex g_start;
// Guarded by g_start and set once the thread has started, so a failed start leaves it null and the
// next get() tries again.
Reactor* g_reactor = nullptr;

// The longest the I/O thread sleeps without a reason to wake (ms).
constexpr long kIdlePollMs = 60'000;
}  // namespace

std::expected<Reactor*, RuntimeError> Reactor::get() {
  std::lock_guard lk(g_start);
  if (g_reactor != nullptr) return g_reactor;
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    return std::unexpected(RuntimeError{"inicio de libcurl", std::make_error_code(std::errc::not_enough_memory)});
  }
  auto* r = new Reactor();
  // Cleared so that a leftover errno is not reported as the cause; if curl sets none, ENOMEM
  // stands in.
  errno = 0;
  r->multi_ = curl_multi_init();
  if (r->multi_ == nullptr) {
    const int e = errno != 0 ? errno : ENOMEM;
    delete r;
    return std::unexpected(RuntimeError{"multi de curl", {e, std::system_category()}});
  }
  try {
    std::thread([r] { r->loop(); }).detach();
  } catch (const std::system_error& e) {
    curl_multi_cleanup(r->multi_);
    delete r;
    return std::unexpected(RuntimeError{"hilo de E/S", e.code()});
  }
  g_reactor = r;
  return r;
}

// curl lets other threads call this while the loop polls, and a wakeup sent between polls makes
// the next one return at once, so a request queued just before the sleep is not missed.
void Reactor::wake() { curl_multi_wakeup(multi_); }

void Reactor::add_timer(const std::shared_ptr<Op>& op) {
  std::lock_guard lk(m_);
  op->timer_pos = timers_.emplace(op->deadline, op);
  op->in_heap = true;
  // A timer behind an earlier one needs no wakeup, since the loop already sleeps no longer than
  // the first deadline.
  if (op->timer_pos == timers_.begin()) wake();
}

void Reactor::add_watch(const std::shared_ptr<Op>& op) {
  std::lock_guard lk(m_);
  watches_.push_back(op);
  wake();
}

void Reactor::add_transfer(const std::shared_ptr<Op>& op) {
  std::lock_guard lk(m_);
  op->transfer = Op::TransferState::Queued;
  to_add_.push_back(op);
  wake();
}

// Once this returns, the reactor will not post op any more: it was posted before, or it has been
// taken out. An active transfer sits in the I/O thread's multi handle, so the caller hands it over
// and sleeps until that thread has let go of the easy handle. Doing that on the I/O thread itself
// would wait forever.
void Reactor::cancel(const std::shared_ptr<Op>& op) {
  std::unique_lock lk(m_);
  if (op->posted) return;
  switch (op->kind) {
    case Op::Kind::Timer:
      if (op->in_heap) {
        timers_.erase(op->timer_pos);
        op->in_heap = false;
      }
      break;
    case Op::Kind::Watch:
      std::erase(watches_, op);
      break;
    case Op::Kind::Transfer:
      if (op->transfer == Op::TransferState::Queued) {
        std::erase(to_add_, op);
        op->transfer = Op::TransferState::Out;
      } else if (op->transfer == Op::TransferState::Active) {
        op->transfer = Op::TransferState::Removing;
        to_remove_.push_back(op);
        wake();
        removed_.wait(lk, [&] { return op->transfer == Op::TransferState::Out; });
      }
      break;
  }
}

// Takes over pidfd: the loop closes it once the child has been reaped or waitid fails for good.
void Reactor::reap(int pidfd) {
  std::lock_guard lk(m_);
  reap_fds_.push_back(pidfd);
  wake();
}

ReactorCounts Reactor::counts() {
  std::lock_guard lk(m_);
  return {timers_.size(), watches_.size(), to_add_.size() + active_.size(), reap_fds_.size()};
}

ReactorCounts reactor_counts() {
  auto r = Reactor::get();
  return r ? (*r)->counts() : ReactorCounts{};
}

// A round applies the queued requests under m_, polls and runs curl without it, then takes m_
// again to hand out results. Other threads touch the running multi handle just through wake(),
// which is why adding and removing transfers is left to this one.
void Reactor::loop() {
  std::vector<curl_waitfd> fds;
  std::vector<std::shared_ptr<Op>> fd_ops;  // parallel to fds; nullptr marks a pidfd to reap
  for (;;) {
    long timeout_ms = kIdlePollMs;
    {
      std::lock_guard lk(m_);
      while (!to_add_.empty()) {
        auto op = std::move(to_add_.front());
        to_add_.pop_front();
        const CURLMcode mc = curl_multi_add_handle(multi_, op->easy);
        if (mc != CURLM_OK) {
          op->transfer = Op::TransferState::Out;
          // curl refused the handle, so the coroutine gets this code as its result instead of
          // waiting for a completion that cannot come.
          op->code = CURLE_FAILED_INIT;
          op->posted = true;
          op->rt->post(op);
          continue;
        }
        op->transfer = Op::TransferState::Active;
        active_.emplace(op->easy, op);
      }
      if (!to_remove_.empty()) {
        for (auto& op : to_remove_) {
          // A transfer that finished after its cancel was requested is already Out; its canceller
          // may have freed the easy handle, so it must not be used here.
          if (op->transfer != Op::TransferState::Removing) continue;
          curl_multi_remove_handle(multi_, op->easy);
          active_.erase(op->easy);
          op->transfer = Op::TransferState::Out;
        }
        to_remove_.clear();
        removed_.notify_all();
      }
      // Rebuilt each round because watches and pidfds come and go. The copies in fd_ops keep the
      // ops alive while the lock is released.
      fds.clear();
      fd_ops.clear();
      for (auto& op : watches_) {
        fds.push_back(curl_waitfd{op->fd, CURL_WAIT_POLLIN, 0});
        fd_ops.push_back(op);
      }
      for (int fd : reap_fds_) {
        fds.push_back(curl_waitfd{fd, CURL_WAIT_POLLIN, 0});
        fd_ops.push_back(nullptr);
      }
      if (!timers_.empty()) {
        const auto left = timers_.begin()->first - Clock::now();
        // Rounded up, so the loop never spins on a deadline less than 1 ms away.
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        // 0.4 ms left becomes 1, a deadline already past becomes 0, and 90 s is cut to 60,000.
        timeout_ms = std::clamp<long>(ms, 0, kIdlePollMs);
      }
    }
    curl_multi_poll(multi_, fds.data(), static_cast<unsigned>(fds.size()), static_cast<int>(timeout_ms), nullptr);
    int running = 0;
    curl_multi_perform(multi_, &running);

    std::lock_guard lk(m_);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CURL* easy = msg->easy_handle;
      const CURLcode code = msg->data.result;  // msg dies with the removal below
      auto it = active_.find(easy);
      if (it == active_.end()) continue;
      auto op = std::move(it->second);
      active_.erase(it);
      curl_multi_remove_handle(multi_, easy);
      // The transfer ended by itself while its canceller waited in cancel(): that thread is
      // released, and nothing is posted because the awaiter is going away.
      const bool cancelling = op->transfer == Op::TransferState::Removing;
      op->transfer = Op::TransferState::Out;
      op->code = code;
      if (cancelling) {
        removed_.notify_all();
      } else {
        op->posted = true;
        op->rt->post(op);
      }
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      if (fd_ops[i]) {
        auto& op = fd_ops[i];
        auto w = std::find(watches_.begin(), watches_.end(), op);
        if (w == watches_.end()) continue;  // cancelled while we polled
        watches_.erase(w);
        op->revents = fds[i].revents;
        op->posted = true;
        op->rt->post(op);
      } else {
        const int fd = fds[i].fd;
        siginfo_t info{};
        const int r = ::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(fd), &info, WEXITED | WNOHANG);
        // With WNOHANG, waitid returns 0 and si_pid stays 0 when the child has not exited, which
        // is why info starts zeroed. Then, or on EINTR, the pidfd stays listed for the next round.
        if ((r == 0 && info.si_pid != 0) || (r < 0 && errno != EINTR)) {
          ::close(fd);
          std::erase(reap_fds_, fd);
        }
      }
    }
    const auto now = Clock::now();
    while (!timers_.empty() && timers_.begin()->first <= now) {
      auto op = std::move(timers_.begin()->second);
      timers_.erase(timers_.begin());
      op->in_heap = false;
      op->posted = true;
      op->rt->post(op);
    }
  }
}

// --- awaiters ----------------------------------------------------------------

namespace {

Reactor& reactor() {
  auto r = Reactor::get();
  if (!r) platform_base::stop("the I/O thread is not running: " + display(r.error()));
  return **r;
}

RuntimeCore& this_runtime() {
  RuntimeCore* rt = RuntimeCore::current();
  if (rt == nullptr) platform_base::stop("an asynchronous operation was awaited outside Runtime::block_on");
  return *rt;
}

// One registration with the reactor; the destructor takes it back unless the
// completion was already resumed.
struct OpAwaiter {
  std::shared_ptr<Op> op;
  bool registered = false;

  explicit OpAwaiter(Op::Kind k) : op(std::make_shared<Op>(k)) {}
  OpAwaiter(const OpAwaiter&) = delete;
  OpAwaiter& operator=(const OpAwaiter&) = delete;
  // A coroutine destroyed while suspended comes through here. cancel() may find the completion
  // already queued, so abandoned tells the runtime to skip it.
  ~OpAwaiter() {
    if (!registered || op->consumed) return;
    reactor().cancel(op);
    op->abandoned = true;
  }
  // Must run before the op is registered, because the I/O thread may post it at once and needs rt
  // by then.
  void prepare(std::coroutine_handle<> h) {
    op->rt = &this_runtime();
    op->waiter = h;
    registered = true;
  }
};

struct SleepAwaiter : OpAwaiter {
  explicit SleepAwaiter(Clock::time_point t) : OpAwaiter(Op::Kind::Timer) { op->deadline = t; }
  bool await_ready() const { return op->deadline <= Clock::now(); }
  void await_suspend(std::coroutine_handle<> h) {
    prepare(h);
    reactor().add_timer(op);
  }
  void await_resume() const noexcept {}
};

struct WatchAwaiter : OpAwaiter {
  explicit WatchAwaiter(int fd) : OpAwaiter(Op::Kind::Watch) { op->fd = fd; }
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) {
    prepare(h);
    reactor().add_watch(op);
  }
  // The event mask in op->revents is not passed on, so a caller learns what happened from its own
  // read.
  void await_resume() const noexcept {}
};

struct TransferAwaiter : OpAwaiter {
  explicit TransferAwaiter(CURL* easy) : OpAwaiter(Op::Kind::Transfer) { op->easy = easy; }
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) {
    prepare(h);
    reactor().add_transfer(op);
  }
  CURLcode await_resume() const noexcept { return op->code; }
};

}  // namespace
}  // namespace detail

Task<> sleep_until(Clock::time_point deadline) { co_await detail::SleepAwaiter(deadline); }

Task<> sleep_for(Clock::duration d) { co_await detail::SleepAwaiter(Clock::now() + d); }

Task<> readable(int fd) { co_await detail::WatchAwaiter(fd); }

// The awaiter lives in this coroutine's frame, so destroying the suspended task cancels the
// transfer. The easy handle must stay valid until the task ends or is destroyed.
Task<CURLcode> transfer(CURL* easy) { co_return co_await detail::TransferAwaiter(easy); }

}  // namespace platform_async
