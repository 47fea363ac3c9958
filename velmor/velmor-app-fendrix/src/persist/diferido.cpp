// The interface-state writer: one thread, started with the first deferred
// save, that writes the newest pending state kGuardadoUi after the first
// change it has not written yet. The interface thread only hands the state
// over; reading the old file, writing, syncing and renaming happen here.

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "persist/archivos.hpp"
#include "velmor_app_fendrix/persist.hpp"

namespace velmor_app_fendrix::persist {

namespace {

class EscritorUi {
 public:
  EscritorUi() = default;
  EscritorUi(const EscritorUi&) = delete;
  EscritorUi& operator=(const EscritorUi&) = delete;
  // The program's end: what is pending is written before the thread goes.
  ~EscritorUi() {
    {
      const std::lock_guard<std::mutex> l(m_);
      fin_ = true;
    }
    cv_.notify_all();
    if (hilo_.joinable()) hilo_.join();
  }

  void pedir(detail::Dir dir, UiState s) {
    {
      const std::lock_guard<std::mutex> l(m_);
      if (!pendiente_) desde_ = Reloj::now();
      pendiente_.emplace(Trabajo{std::move(dir), std::move(s)});
      if (!hilo_.joinable()) hilo_ = std::thread([this] { bucle(); });
    }
    cv_.notify_all();
  }

  void vaciar() {
    std::unique_lock<std::mutex> l(m_);
    if (!pendiente_ && !escribiendo_) return;
    ++urgentes_;
    cv_.notify_all();
    cv_.wait(l, [&] { return !pendiente_ && !escribiendo_; });
    --urgentes_;
  }

 private:
  using Reloj = std::chrono::steady_clock;
  struct Trabajo {
    detail::Dir dir;
    UiState estado;
  };

  void bucle() {
    std::unique_lock<std::mutex> l(m_);
    for (;;) {
      cv_.wait(l, [&] { return fin_ || pendiente_.has_value(); });
      if (!pendiente_) return;
      cv_.wait_until(l, desde_ + kGuardadoUi, [&] { return fin_ || urgentes_ > 0; });
      Trabajo t = std::move(*pendiente_);
      pendiente_.reset();
      escribiendo_ = true;
      l.unlock();
      detail::save_ui_state(t.dir, t.estado);
      l.lock();
      escribiendo_ = false;
      cv_.notify_all();
    }
  }

  std::mutex m_;
  std::condition_variable cv_;
  std::optional<Trabajo> pendiente_;
  Reloj::time_point desde_{};
  bool escribiendo_ = false;
  bool fin_ = false;
  int urgentes_ = 0;
  std::thread hilo_;  // last: started after every other member exists
};

EscritorUi& escritor() {
  static EscritorUi e;
  return e;
}

}  // namespace

namespace detail {
void guardar_ui_pronto(const Dir& dir, const UiState& state) { escritor().pedir(dir, state); }
}  // namespace detail

void vaciar_guardado_ui() { escritor().vaciar(); }

}  // namespace velmor_app_fendrix::persist
