#pragma once
// fendrix_ui::run — the program's entry: the event loop over the SDL back
// end with the production traits, until the main window closes.
//
//   run<A>(app)                 the program (ends the process itself on failure)
//   run_con(crear, traits, app) the same over any back end and traits, for tests
//
// Exit codes, as facts:
//   0    the loop ended normally (run returns; background threads are
//        abandoned, and the cells they may read are never destroyed)
//   3    the event loop could not be built, or ended with an error (notices
//        "fendrix-ui · no pude crear el event loop (…)…" and
//        "fendrix-ui · el event loop terminó con error: …")
//   101  a stop: the window, GPU device, surface or renderer could not be
//        made, an internal invariant broke, or an exception escaped on any
//        thread (the terminate handler writes the standard stop report)
// SIGPIPE is ignored first, so that a closed standard output mutes the
// notice writer instead of ending the process.

#include <cstdio>
#include <cstdlib>
#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "fendrix_ui/eventloop/eventloop.hpp"
#include "fendrix_ui/rueda.hpp"
#include "fendrix_ui/runtime.hpp"
#include "fendrix_ui/traits.hpp"
#include "platform_window/event_loop.hpp"

namespace fendrix_ui {

namespace detail {

// SIGPIPE ignored, the terminate handler installed.
void preparar_proceso();
[[noreturn]] void salir_sin_panico(int code);

class RelojDeLoop final : public eventloop::Reloj {
 public:
  explicit RelojDeLoop(const platform_window::ActiveLoop& loop) : loop_(loop) {}
  eventloop::Instante ahora() const override { return loop_.now(); }

 private:
  const platform_window::ActiveLoop& loop_;
};

}  // namespace detail

using CrearBackend = std::function<std::expected<std::shared_ptr<platform_window::Backend>, std::string>()>;

namespace detail {

// Everything after the entry mark: the back end, the loop and its end.
template <App A, class T>
void correr(const CrearBackend& crear, T& traits, A& app, const eventloop::Reloj* reloj,
            const std::function<void(Runtime<A, T>&)>& preparar) {
  using Msg = typename A::Msg;
  auto backend = crear();
  if (!backend) {
    fendrix_hal::aviso::escribir(
        "fendrix-ui · no pude crear el event loop ({}): no hay compositor/display accesible. Salgo sin panichear.",
        backend.error());
    detail::salir_sin_panico(3);
  }
  detail::RelojDeLoop reloj_loop(**backend);
  eventloop::UsarReloj usar(reloj ? *reloj : static_cast<const eventloop::Reloj&>(reloj_loop));
  platform_window::EventLoop<UserEvent<Msg>> loop(std::move(*backend));
  auto runtime = std::make_unique<Runtime<A, T>>(app, traits, Handle<Msg>::proxy(loop.create_proxy()));
  if (preparar) preparar(*runtime);
  auto fin = loop.run(*runtime);
  if (!fin) {
    fendrix_hal::aviso::escribir("fendrix-ui · el event loop terminó con error: {}", fin.error());
    detail::salir_sin_panico(3);
  }
  runtime.reset();
}

}  // namespace detail

// `reloj`: the clock of every timing; none means the back end's own.
// `preparar`: called with the runtime before the loop runs (tests use it to
// reach the runtime; the program needs nothing there).
template <App A, class T>
void run_con(const CrearBackend& crear, T& traits, A& app, const eventloop::Reloj* reloj = nullptr,
             const std::function<void(Runtime<A, T>&)>& preparar = {}) {
  detail::preparar_proceso();
  eventloop::timing_hito("run:entrada");
  detail::correr(crear, traits, app, reloj, preparar);
}

// The entry mark comes first, so that the start-up figure counts the wheel
// policy's settings read too; SIGPIPE is ignored before it, as the mark
// writes to standard output.
template <App A>
void run(A app = A{}) {
  detail::preparar_proceso();
  eventloop::timing_hito("run:entrada");
  rueda::sembrar_politica_rueda();
  TraitsProduccion traits;
  detail::correr(CrearBackend(&platform_window::create_sdl_backend), traits, app, nullptr, {});
}

}  // namespace fendrix_ui
