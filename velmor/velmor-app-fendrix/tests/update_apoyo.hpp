#pragma once
// What the update tests share: a handle that collects what the jobs post and
// can hold a job's answer back behind a gate, polling with a deadline, and
// one message through update.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "velmor_app_fendrix/model.hpp"
#include "velmor_app_fendrix/update.hpp"

namespace update_test {

namespace vm = velmor_app_fendrix::model;
namespace up = velmor_app_fendrix::update;

template <class T>
constexpr std::size_t tag = vm::tag_de<T>();

// The posted messages. `retener` picks messages whose poster waits at the
// gate until abrir(); shared with the workers, which may outlive a test.
struct Buzon {
  std::mutex mu;
  std::vector<vm::Msg> msgs;
  std::function<bool(const vm::Msg&)> retener;
  std::promise<void> puerta;
  std::shared_future<void> abierta = puerta.get_future().share();

  void abrir() { puerta.set_value(); }

  std::size_t cuantos(std::size_t t) {
    std::lock_guard l(mu);
    std::size_t n = 0;
    for (const auto& m : msgs) n += m.index() == t ? 1 : 0;
    return n;
  }

  // The first collected message satisfying `pred`, taken out of the box;
  // polls until one comes or 60 s pass.
  std::optional<vm::Msg> tomar(const std::function<bool(const vm::Msg&)>& pred) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      {
        std::lock_guard l(mu);
        for (auto it = msgs.begin(); it != msgs.end(); ++it) {
          if (pred(*it)) {
            vm::Msg m = std::move(*it);
            msgs.erase(it);
            return m;
          }
        }
      }
      if (std::chrono::steady_clock::now() > fin) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  std::optional<vm::Msg> tomar(std::size_t t) {
    return tomar([t](const vm::Msg& m) { return m.index() == t; });
  }
};

inline std::pair<up::Handle, std::shared_ptr<Buzon>> handle_con_buzon() {
  auto b = std::make_shared<Buzon>();
  auto cb = std::make_shared<const std::function<void(vm::Msg)>>([b](vm::Msg m) {
    if (b->retener && b->retener(m)) b->abierta.wait();
    std::lock_guard l(b->mu);
    b->msgs.push_back(std::move(m));
  });
  return {up::Handle::lifteado(std::move(cb)), b};
}

// The threads of this process now.
inline std::size_t hilos_ahora() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

inline void enviar(vm::Model& m, vm::Msg msg, up::Handle& h) { m = up::update(std::move(m), std::move(msg), h); }

}  // namespace update_test
