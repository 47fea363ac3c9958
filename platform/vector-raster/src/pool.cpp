/*
 * Spreads numbered jobs over long-lived threads and the calling thread. run() publishes a job
 * under the mutex and raises the generation, which wakes the workers; all then draw indices from
 * one shared counter. A job must not call run() itself, as the outer run still holds its mutex.
 */
#include "detail/pool.hpp"

#include <sched.h>

#include <algorithm>

namespace platform_vector_raster::detail {

namespace {

// The cores this process may run on (taskset and cgroups narrow it), else
// the machine's.
unsigned usable_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

Pool& Pool::shared() {
  // A single usable core would give zero workers, so the maximum keeps one.
  static Pool pool(std::max(1u, usable_cores() - 1));
  return pool;
}

Pool::Pool(std::size_t workers) {
  threads_.reserve(workers);
  // Index 0 is left for the caller of run().
  for (std::size_t w = 0; w < workers; ++w) threads_.emplace_back([this, w] { work(w + 1); });
}

Pool::~Pool() {
  {
    std::lock_guard lock(m_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

// Takes jobs of the current run until none is left.
void Pool::drain(std::size_t worker) {
  std::unique_lock lock(m_);
  while (job_ != nullptr && next_ < n_) {
    const std::size_t i = next_++;
    const auto* job = job_;
    lock.unlock();
    (*job)(i, worker);
    lock.lock();
    if (++finished_ == n_) done_.notify_all();
  }
}

void Pool::work(std::size_t worker) {
  std::uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock lock(m_);
      // A worker that wakes after the run has ended finds no index left, or no job, and waits
      // again.
      wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
    }
    drain(worker);
  }
}

void Pool::run(std::size_t n, const std::function<void(std::size_t, std::size_t)>& job) {
  if (n == 0) return;
  std::lock_guard one(run_mutex_);
  if (n == 1) {
    job(0, 0);
    return;
  }
  {
    std::lock_guard lock(m_);
    job_ = &job;
    n_ = n;
    next_ = 0;
    finished_ = 0;
    ++generation_;
  }
  wake_.notify_all();
  drain(0);
  std::unique_lock lock(m_);
  // The job belongs to the caller, so run() must outlast every call to it.
  done_.wait(lock, [&] { return finished_ == n_; });
  job_ = nullptr;
}

}  // namespace platform_vector_raster::detail
