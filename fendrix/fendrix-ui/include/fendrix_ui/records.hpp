#pragma once
// Records the runtime state keeps between events and frames. The gesture,
// key and selection records carry what their handlers need so far; the
// handlers that fill them extend them.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fendrix_compositor/records.hpp"
#include "fendrix_compositor/render/montaje.hpp"
#include "fendrix_compositor/view.hpp"
#include "fendrix_layout/layout_tree.hpp"
#include "fendrix_ui/eventloop/reloj.hpp"
#include "platform_window/events.hpp"

namespace fendrix_ui {

template <class M>
struct OverlayCache {
  std::optional<std::size_t> hover;
  fendrix_compositor::render::montaje::Mounted<M> montado;
  fendrix_layout::ComputedLayout layout;
};

// The last full frame of the main window: what hit testing and the
// accessibility tree read between frames.
template <class M>
struct RenderCache {
  std::optional<std::size_t> destino;
  std::optional<OverlayCache<M>> overlay;
  fendrix_compositor::render::montaje::Mounted<M> montado;
  fendrix_layout::ComputedLayout layout;
};

struct UltimoCuadro {
  std::uint32_t ancho = 0, alto = 0;  // tam
  bool animando = false;
  bool ripple_activo = false;
  bool overlay_activo = false;
  // 1: the frame needed GPU compositing; 0: it did not; 2: unknown (no full
  // frame since start, since the hit cache was rebuilt or the GPU stack was).
  std::uint8_t compuesto = 2;
};

struct HuellaPrevia {
  bool valida = false;
  std::uint64_t huella = 0;
  std::uint32_t ancho = 0, alto = 0;
  double escala = 1.0;  // of the window when the scene was painted
};

// Which of the node's drag functions receives the drag; DraggableAt keeps
// the press point relative to the node.
template <class M>
struct DragHandlerKind {
  struct Draggable {
    fendrix_compositor::Shared<std::optional<M>(fendrix_compositor::DragPhase, float, float)> f;
  };
  struct DraggableAt {
    fendrix_compositor::Shared<std::optional<M>(fendrix_compositor::DragPhase, float, float, float, float)> f;
    float x0 = 0, y0 = 0;
  };
  struct ConVelocidad {
    fendrix_compositor::Shared<std::optional<M>(fendrix_compositor::DragPhase, float, float, float, float)> f;
  };
  using Variante = std::variant<std::monostate, Draggable, DraggableAt, ConVelocidad>;
  Variante que;
};

// One drag at a time; `dato` present means it can be dropped.
template <class M>
struct DragState {
  struct Muestra {
    eventloop::Instante t{};
    double dx = 0, dy = 0;
  };
  std::optional<std::uint64_t> dato;
  std::deque<Muestra> muestras;  // ConVelocidad only, the newest eight
  DragHandlerKind<M> manejador;
  std::optional<eventloop::Instante> resorte_desde;
  std::uint64_t resorte_destino = 0;
  bool resorte_disparado = false;
  double ultimo_x = 0, ultimo_y = 0;
  std::shared_ptr<const fendrix_compositor::CargaArrastre> carga;
};

// A gesture's target as its press resolved it: a ready message, or the
// node's function with the local point and size of the press.
template <class M>
struct GestureResolved {
  struct Mensaje {
    M mensaje;
  };
  struct Funcion {
    fendrix_compositor::Shared<std::optional<M>(float, float, float, float)> f;
    float x = 0, y = 0, w = 0, h = 0;
  };
  std::variant<Mensaje, Funcion> que;

  std::optional<M> disparar() const {
    if (const auto* m = std::get_if<Mensaje>(&que)) return m->mensaje;
    const auto& f = std::get<Funcion>(que);
    return (*f.f)(f.x, f.y, f.w, f.h);
  }
};

template <class M>
struct PendingLongPress {
  eventloop::Instante limite{};
  std::optional<GestureResolved<M>> gesto;
  double origen_x = 0, origen_y = 0;  // the pointer at the press
};

template <class M>
struct ToquePendiente {
  std::optional<eventloop::Instante> limite;  // not before (exclusive double-tap targets)
  bool soltado = false;
  std::optional<M> mensaje;
  double origen_x = 0, origen_y = 0;  // the pointer at the press
};

// The last tap that did not complete a double tap.
struct UltimoToque {
  eventloop::Instante t{};
  double x = 0, y = 0;
};

namespace file_drop {
// The desktop's side of a drag that leaves the window with files; this
// platform has none, and a bridge would only be handed the paths.
struct Puente {
  void arrastrar(const std::vector<std::string>&) {}
};
}  // namespace file_drop

// The held key of the synthetic auto-repeat.
struct TeclaRepetida {
  eventloop::Instante limite{};
  platform_window::KeyEvent evento;
  bool armado = false;
};

// The one text selection of the main window: anchor and focus as byte
// offsets into the node's text (the range runs from the smaller to the
// larger), the node's selectable key, and whether the button that started it
// is still held.
struct SeleccionTexto {
  std::uint64_t clave = 0;
  std::size_t ancla = 0, cursor = 0;
  bool arrastrando = false;
};

}  // namespace fendrix_ui
