#pragma once
// tesvar_filechooser::vista — the chooser's own window on the framework:
// the App over dialogo's state and its view.
//
//   Selector{pedido, resultado}   the App; when the user chose or cancelled
//                                 it stores the outcome in `resultado` and
//                                 ends the event loop
//   vista(estado), pregunta(estado)   the window and, while replacing waits
//                                 for an answer, the question over it
//
// The window, top to bottom: the button "Subir" and the folder's path; the
// folder's rows (subfolders marked as such for a screen reader), or what
// stands in for them; in save mode the name field; "Cancelar" and "Abrir"
// or "Guardar". Every control carries its name; long names end in an
// ellipsis inside their boxes and keep their whole text as their name.

#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "fendrix_compositor/view.hpp"
#include "fendrix_ui/app.hpp"
#include "fendrix_ui/handle.hpp"
#include "tesvar_filechooser/dialogo.hpp"

namespace tesvar_filechooser::vista {

using View = fendrix_compositor::View<dialogo::Msg>;

View vista(const dialogo::Estado& e);
std::optional<View> pregunta(const dialogo::Estado& e);

// The user's outcome: a path, or none after a cancel; unset while open.
using Resultado = std::optional<std::optional<std::filesystem::path>>;

struct Selector {
  using Model = dialogo::Estado;
  using Msg = dialogo::Msg;

  orden::Pedido pedido;
  std::shared_ptr<Resultado> resultado = std::make_shared<Resultado>();

  Model init(fendrix_ui::Handle<Msg>&) { return dialogo::Estado::abrir(pedido); }
  Model update(Model m, Msg msg, fendrix_ui::Handle<Msg>& h) {
    dialogo::actualizar(m, std::move(msg));
    if (m.terminado && !*resultado) {
      *resultado = m.elegido;
      (void)h.post_evento(fendrix_ui::UserEvent<Msg>{typename fendrix_ui::UserEvent<Msg>::Exit{}});
    }
    return m;
  }
  View view(const Model& m) const { return vista(m); }
  std::optional<View> view_overlay(const Model& m) const { return pregunta(m); }
  std::optional<Msg> on_key(const Model&, const fendrix_entrada::KeyEvent& k) const { return dialogo::msg::Tecla{k}; }
  std::optional<Msg> on_wheel(const Model&, float, float dy, float, float, fendrix_entrada::Modifiers) const {
    return dialogo::msg::Rueda{dy};
  }
  Msg on_resize(float ancho, float alto) const { return dialogo::msg::Tamano{ancho, alto}; }
};

static_assert(fendrix_ui::App<Selector>);

}  // namespace tesvar_filechooser::vista
