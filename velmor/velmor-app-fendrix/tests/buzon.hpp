#pragma once
// What a runtime handle posts from worker threads, kept for the test thread:
// Buzon::handle() is a lifted handle whose callback queues every message.
// The state is shared with the callback, so a worker that answers late
// writes into live memory.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "fendrix_ui/handle.hpp"
#include "velmor_app_fendrix/model.hpp"

namespace app_test {

class Buzon {
 public:
  using Msg = velmor_app_fendrix::model::Msg;

  explicit Buzon(std::chrono::seconds plazo = std::chrono::seconds(20)) : plazo_(plazo) {}

  fendrix_ui::Handle<Msg> handle() const {
    return fendrix_ui::Handle<Msg>::lifteado(std::make_shared<const std::function<void(Msg)>>([e = estado_](Msg m) {
      const std::lock_guard lock(e->mu);
      e->cola.push_back(std::move(m));
      ++e->recibidos;
      e->cv.notify_all();
    }));
  }
  // The next message, waiting for it at most the deadline given at construction.
  std::optional<Msg> siguiente() const {
    std::unique_lock lock(estado_->mu);
    if (!estado_->cv.wait_for(lock, plazo_, [&] { return !estado_->cola.empty(); })) return std::nullopt;
    Msg m = std::move(estado_->cola.front());
    estado_->cola.pop_front();
    return m;
  }
  std::size_t pendientes() const {
    const std::lock_guard lock(estado_->mu);
    return estado_->cola.size();
  }
  // Every message posted so far, taken or not.
  std::size_t recibidos() const {
    const std::lock_guard lock(estado_->mu);
    return estado_->recibidos;
  }

 private:
  struct Estado {
    std::mutex mu;
    std::condition_variable cv;
    std::deque<Msg> cola;
    std::size_t recibidos = 0;
  };
  std::chrono::seconds plazo_;
  std::shared_ptr<Estado> estado_ = std::make_shared<Estado>();
};

}  // namespace app_test
