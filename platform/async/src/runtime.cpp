/*
 * Runs a coroutine to its end on the calling thread. Finished operations arrive through post(),
 * which the I/O thread calls: it queues the op and then bumps an eventfd. run() swaps the queue
 * out under the lock, resumes the waiters in order of arrival, and sleeps on the eventfd when it
 * finds the queue empty.
 */
#include "platform_async/runtime.hpp"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <exception>
#include <string>

#include "detail/reactor.hpp"
#include "platform_base/stop.hpp"

namespace platform_async {

namespace detail {

void stop_on_exception(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    platform_base::stop(std::string("exception escaped a task: ") + x.what());
  } catch (...) {
    platform_base::stop("exception escaped a task");
  }
}

namespace {
// The runtime running block_on on this thread; written and read only by the
// thread itself.
thread_local RuntimeCore* tl_current = nullptr;
}  // namespace

RuntimeCore* RuntimeCore::current() { return tl_current; }

std::expected<std::unique_ptr<RuntimeCore>, RuntimeError> RuntimeCore::create() {
  const int fd = ::eventfd(0, EFD_CLOEXEC);
  if (fd < 0) {
    return std::unexpected(RuntimeError{"descriptor de despertar (eventfd)", {errno, std::system_category()}});
  }
  std::unique_ptr<RuntimeCore> core(new RuntimeCore(fd));
  // core owns the eventfd already, so a failed reactor start closes it on the way out.
  if (auto r = Reactor::get(); !r) return std::unexpected(r.error());
  return core;
}

RuntimeCore::~RuntimeCore() { ::close(wake_fd_); }

void RuntimeCore::post(std::shared_ptr<Op> op) {
  {
    std::lock_guard lk(m_);
    queue_.push_back(std::move(op));
  }
  // Written after the push, so a run() that has just found the queue empty still wakes up and sees
  // the op.
  const std::uint64_t one = 1;
  while (::write(wake_fd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void RuntimeCore::run(std::coroutine_handle<> root) {
  if (!root) platform_base::stop("block_on of a task that holds no coroutine");
  if (tl_current != nullptr) platform_base::stop("block_on called inside block_on on the same thread");
  tl_current = this;
  drive(root);
  std::vector<std::shared_ptr<Op>> batch;
  while (!root.done()) {
    {
      std::lock_guard lk(m_);
      batch.swap(queue_);
    }
    if (batch.empty()) {
      std::uint64_t count = 0;
      // Two posts leave the counter at 2 and one read clears it. A count left over from ops
      // already taken costs one extra pass.
      while (::read(wake_fd_, &count, sizeof count) < 0 && errno == EINTR) {
      }
      continue;
    }
    for (auto& op : batch) {
      // An awaiter destroyed after its completion was queued leaves the op
      // abandoned: it must not be resumed (its frame is gone).
      if (op->abandoned || op->consumed) continue;
      // Set before resuming, because the resumed coroutine destroys its awaiter, whose destructor
      // would otherwise cancel the op.
      op->consumed = true;
      drive(op->waiter);
    }
    batch.clear();
  }
  tl_current = nullptr;
}

}  // namespace detail

std::string display(const RuntimeError& e) {
  return "no se pudo crear el runtime: " + e.what + ": " + e.code.message();
}

Runtime::Runtime(std::unique_ptr<detail::RuntimeCore> core) : core_(std::move(core)) {}
// Defaulted here because destroying the unique_ptr needs the full RuntimeCore type.
Runtime::Runtime(Runtime&&) noexcept = default;
Runtime& Runtime::operator=(Runtime&&) noexcept = default;
Runtime::~Runtime() = default;

std::expected<Runtime, RuntimeError> Runtime::current_thread() {
  auto core = detail::RuntimeCore::create();
  if (!core) return std::unexpected(core.error());
  return Runtime(std::move(*core));
}

void Runtime::run(std::coroutine_handle<> root) { core_->run(root); }

}  // namespace platform_async
