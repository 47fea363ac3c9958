#pragma once
// The process's raster workers: one fewer than the cores (at least one), and
// the calling thread works beside them.
//
//   Pool::shared()      created at first use (sized by the cores the process
//                       may use), joined at exit
//   run(n, job)         job(i, worker) for every i < n, spread over the
//                       workers; returns when all are done. worker < size().
//   size()              workers plus the caller
//
// One run at a time: a second caller waits for the first run to end.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform_vector_raster::detail {

class Pool {
 public:
  static Pool& shared();
  explicit Pool(std::size_t workers);
  ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  std::size_t size() const { return threads_.size() + 1; }
  void run(std::size_t n, const std::function<void(std::size_t, std::size_t)>& job);

 private:
  void work(std::size_t worker);
  void drain(std::size_t worker);

  std::mutex run_mutex_;  // one run at a time
  std::mutex m_;
  std::condition_variable wake_, done_;
  const std::function<void(std::size_t, std::size_t)>* job_ = nullptr;
  std::size_t n_ = 0, next_ = 0, finished_ = 0;
  std::uint64_t generation_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace platform_vector_raster::detail
