#pragma once
// The widget gallery (test code): one fendrix-ui program that shows one
// scene, named by its first argument, in a real window. Widget libraries add
// their scenes here so that their real-window tests see the widget as the
// runtime drives it.
//
//   Mensaje                 the program's one message: a text, written to
//                           standard error as "vitrina: <text>" (nothing when
//                           empty), and an optional step run on the scene
//   nota(texto)             a message without a step
//   con_paso<E>(texto, f)   a message whose step runs f on the scene (of type E)
//   Escena                  what a scene gives: its view, its overlay, its
//                           answer to a key (none by default), and whether it
//                           asks for a frame every 16 ms
//   VITRINA_ESCENA(n, E)    registers scene type E under the name n; E is
//                           built from the arguments after the name
//
// Adding a scene: a file vitrina/<name>.cpp with the scene's type and its
// VITRINA_ESCENA line, and the scene's library in the gallery's list
// (widget-testing/cmake/vitrina.cmake). Scene files are compiled one by one
// (no unity batches), and only the program's main file instantiates the
// runtime, once.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fendrix_compositor/view.hpp"
#include "fendrix_entrada/entrada.hpp"

namespace fendrix_widget_testing::vitrina {

class Escena;

struct Mensaje {
  std::string texto;
  fendrix_compositor::Shared<void(Escena&)> paso;
};

using Vista = fendrix_compositor::View<Mensaje>;

class Escena {
 public:
  virtual ~Escena() = default;
  virtual Vista vista() const = 0;
  virtual std::optional<Vista> vista_overlay() const { return std::nullopt; }
  // Every key the window gets, releases included.
  virtual std::optional<Mensaje> tecla(const fendrix_entrada::KeyEvent&) const { return std::nullopt; }
  // True: the program asks for a frame every 16 ms (animated widgets).
  virtual bool anima() const { return false; }
};

inline Mensaje nota(std::string texto) { return {std::move(texto), nullptr}; }

template <class E, class F>
Mensaje con_paso(std::string texto, F f) {
  return {std::move(texto),
          fendrix_compositor::share<void(Escena&)>([f = std::move(f)](Escena& e) { f(static_cast<E&>(e)); })};
}

using Argumentos = std::span<const std::string_view>;
using Fabrica = std::function<std::unique_ptr<Escena>(Argumentos)>;

// Registers a scene (at static initialisation); true.
bool registrar(std::string_view nombre, Fabrica fabrica);
// The scene of that name built from `args`; none for an unknown name.
std::unique_ptr<Escena> crear(std::string_view nombre, Argumentos args);
std::vector<std::string> nombres();

}  // namespace fendrix_widget_testing::vitrina

#define VITRINA_CONCAT_(a, b) a##b
#define VITRINA_CONCAT(a, b) VITRINA_CONCAT_(a, b)
#define VITRINA_ESCENA(nombre, Tipo)                                                                   \
  [[maybe_unused]] static const bool VITRINA_CONCAT(vitrina_registrada_, __LINE__) =                    \
      ::fendrix_widget_testing::vitrina::registrar(nombre, [](::fendrix_widget_testing::vitrina::Argumentos a) { \
        return std::unique_ptr<::fendrix_widget_testing::vitrina::Escena>(std::make_unique<Tipo>(a));  \
      })
