/*
 * Runs the runtime over a fake window back end, with traits and a scripted application that write
 * to one shared log. A test first scripts events on `backend`, then calls `correr`; once that
 * returns, it reads the log and the back end's records.
 */
#pragma once
// One run of the runtime over the fake back end and the kit.

#include <functional>
#include <memory>

#include "fendrix_ui/run.hpp"
#include "kit/kit.hpp"

namespace fendrix_ui::kit {

struct Corrida {
  using Rt = Runtime<AppGuion, TraitsKit>;

  explicit Corrida(platform_window::FakeBackend::Options o = {})
      : backend(std::make_shared<platform_window::FakeBackend>(o)), reloj(*backend) {}

  // Declared before `traits` and `app` because their initialisers copy this pointer.
  std::shared_ptr<Registro> log = std::make_shared<Registro>();
  std::shared_ptr<platform_window::FakeBackend> backend;
  RelojKit reloj;
  TraitsKit traits{log};
  AppGuion app{log, {}, {}, {}, {}, 0, {}, {}, {}, {}};
  Rt* rt = nullptr;  // valid while the run lasts (inside script steps)

  platform_window::Instant t(int ms) const { return backend->start() + std::chrono::milliseconds(ms); }

  void correr(const std::function<void(Rt&)>& preparar = {}) {
    run_con(
        CrearBackend([b = backend] { return std::shared_ptr<platform_window::Backend>(b); }), traits, app, &reloj,
        std::function<void(Rt&)>([&](Rt& r) {
          rt = &r;
          if (preparar) preparar(r);
        }));
    // The reference stored by the start hook does not outlive `run_con`.
    rt = nullptr;
  }

  std::size_t cuantos(platform_window::FakeRecord::Kind k) const {
    std::size_t n = 0;
    for (const auto& r : backend->records()) n += r.kind == k ? 1 : 0;
    return n;
  }
};

}  // namespace fendrix_ui::kit
