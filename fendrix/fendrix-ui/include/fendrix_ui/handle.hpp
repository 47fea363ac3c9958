#pragma once
// Messages into the event loop, and the handle through which application
// code posts them and starts background threads.
//
//   UserEvent<M>           the ten events of the loop's queue, in index order
//   EventoA11y             what the accessibility bridge posts for a window
//   Handle<M>::proxy(p)    posts through the loop's proxy (the runtime's own)
//   Handle<M>::sin_loop()  drops every message
//   Handle<M>::lifteado(f) calls a shared thread-safe callback
//   post(msg)              one message, as the variant does it
//   post_evento(e)         any other event, through a proxy only
//   spawn(job)             one detached thread; its message is posted
//   spawn_periodic(p, job) one detached thread: sleep p, call, post, again
//
// Facts:
//   1. Threads are unnamed, have the default stack and are never joined; at
//      exit they are abandoned. A refused thread creation stops the process.
//   2. Proxy: a send after the loop has ended fails; spawn drops that message
//      silently, spawn_periodic ends its thread on the first failed send.
//   3. SinLoop: spawn runs the job and drops its message; spawn_periodic
//      starts nothing. Lifteado: spawn_periodic never ends.
//   4. The first periodic message comes one full period after the call.
//   5. Cloning a Proxy adds a sender to the same queue; cloning a Lifteado
//      shares the same callback.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>

#include "platform_base/stop.hpp"
#include "platform_window/event_loop.hpp"

namespace fendrix_ui {

// The accessibility bridge's event for one window.
struct EventoA11y {
  struct ArbolPedido {};
  struct Accion {
    std::uint64_t nodo = 0;
    std::uint8_t accion = 0;
    std::optional<std::string> dato;
  };
  struct Desactivado {};
  platform_window::WindowId ventana = 0;
  std::variant<ArbolPedido, Accion, Desactivado> que;
};

template <class M>
struct UserEvent {
  struct Msg {
    M msg;
  };
  struct Exit {};
  struct OpenWindow {
    std::uint64_t clave = 0;
    std::string titulo;
    std::uint32_t ancho = 0, alto = 0;  // logical pixels
  };
  struct CloseWindow {
    std::uint64_t clave = 0;
  };
  struct Minimize {
    bool minimizar = false;
  };
  struct Fullscreen {
    bool pantalla_completa = false;
  };
  struct Wake {};
  struct A11y {
    EventoA11y evento;
  };
  struct Text {
    std::string texto;
  };
  struct PickFile {
    std::promise<std::optional<std::filesystem::path>> respuesta;
  };
  std::variant<Msg, Exit, OpenWindow, CloseWindow, Minimize, Fullscreen, Wake, A11y, Text, PickFile> que;
};

namespace detail {
// Starts a detached thread; a refusal by the system is a stop.
template <class F>
void hilo_suelto(F&& cuerpo) {
  try {
    std::thread(std::forward<F>(cuerpo)).detach();
  } catch (const std::system_error& e) {
    platform_base::stop(std::string("failed to spawn thread: ") + e.what());
  }
}
}  // namespace detail

template <class M>
class Handle {
 public:
  using Proxy = platform_window::EventLoopProxy<UserEvent<M>>;
  using Callback = std::shared_ptr<const std::function<void(M)>>;
  enum class Tipo : std::uint8_t { Proxy, SinLoop, Lifteado };

  static Handle proxy(Proxy p) { return Handle(std::move(p)); }
  static Handle sin_loop() { return Handle(SinLoop{}); }
  static Handle lifteado(Callback cb) { return Handle(std::move(cb)); }

  Tipo tipo() const { return static_cast<Tipo>(v_.index()); }

  // Posts one message; false when it was dropped (SinLoop, or the loop has ended).
  bool post(M msg) const { return enviar(v_, std::move(msg)); }

  // Any other event of the loop's queue: through the proxy only, else dropped.
  bool post_evento(UserEvent<M> e) const {
    const Proxy* p = std::get_if<Proxy>(&v_);
    return p != nullptr && p->send(std::move(e)).has_value();
  }

  // `job`: () → M, run once on a new thread.
  template <class F>
  void spawn(F job) const {
    detail::hilo_suelto([v = v_, job = std::move(job)]() mutable { enviar(v, job()); });
  }

  // `job`: () → M, called once per period on one new thread.
  template <class F>
  void spawn_periodic(std::chrono::nanoseconds periodo, F job) const {
    if (tipo() == Tipo::SinLoop) return;
    detail::hilo_suelto([v = v_, periodo, job = std::move(job)]() mutable {
      for (;;) {
        std::this_thread::sleep_for(periodo);
        if (!enviar(v, job()) && std::holds_alternative<Proxy>(v)) return;
      }
    });
  }

 private:
  struct SinLoop {};
  using Variante = std::variant<Proxy, SinLoop, Callback>;
  explicit Handle(Proxy p) : v_(std::move(p)) {}
  explicit Handle(SinLoop s) : v_(s) {}
  explicit Handle(Callback cb) : v_(std::move(cb)) {}

  static bool enviar(const Variante& v, M msg) {
    if (const Proxy* p = std::get_if<Proxy>(&v)) {
      return p->send(UserEvent<M>{typename UserEvent<M>::Msg{std::move(msg)}}).has_value();
    }
    if (const Callback* cb = std::get_if<Callback>(&v)) {
      (**cb)(std::move(msg));
      return true;
    }
    return false;
  }

  Variante v_;
};

}  // namespace fendrix_ui
