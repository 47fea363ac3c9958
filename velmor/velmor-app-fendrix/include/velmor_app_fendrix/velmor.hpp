#pragma once
// velmor_app_fendrix::Velmor — the application as the runtime sees it. It
// holds no data: every hook reads the model it is given, and only update
// (with init, dormir and despertar, from start-up) changes it.
//
//   view(m)          the window: the menu bar (brand chip, the six titles, the
//                    chart's label), the body (left dock sidebar, central
//                    area, right dock sidebar) and the status line
//   view_overlay(m)  the first of the dialog, a dock's layout-options popup
//                    and the open menu, with the city drop-down stacked on top
//   on_key(m, k)     the field that has the keyboard first (dialog, statement,
//                    rename), then the dock shortcuts and the menu keys; with
//                    no menu open, Ctrl+W closes the active tab and any
//                    Ctrl+<letter> a menu entry shows picks that entry
//   on_wheel(m, dx, dy, x, y, mods)   pan with ctrl or alt, else zoom; over
//                    the map and the sky at the pointer; nothing outside the
//                    painted central area
//   on_resize(w, h)  WindowSize, in layout units
//   on_file_drop     never a message: a dropped file opens nothing
//   cambio_visible(m)  what the last update said: false when nothing shown
//                    changed (a tick of an animation off screen), and the
//                    runtime then draws no frame
//
//   view_overlay::apilado(v)   v in a layer over the whole window (absolute,
//                    insets 0, a row, no fill, no click), so layers stack in order
//
// The views format two texts a frame at most (the status line's) and clone
// the chart's label; the drawing itself is in the chrome's paint callbacks.

#include <optional>
#include <string>

#include "fendrix_compositor/view.hpp"
#include "fendrix_entrada/entrada.hpp"
#include "fendrix_ui/handle.hpp"
#include "velmor_app_fendrix/model.hpp"

namespace velmor_app_fendrix {

namespace view_overlay {
fendrix_compositor::View<model::Msg> apilado(fendrix_compositor::View<model::Msg> v);
}  // namespace view_overlay

struct Velmor {
  using Model = model::Model;
  using Msg = model::Msg;
  using Vista = fendrix_compositor::View<Msg>;
  using Handle = fendrix_ui::Handle<Msg>;

  // Start-up (arranque::arrancar over the process's arguments) and update
  // (update::update); dormir and despertar keep and restore the open tabs
  // through the sleep module, despertar starting afresh first.
  Model init(Handle& h);
  Model update(Model m, Msg msg, Handle& h);
  std::string dormir(const Model& m) const;
  std::optional<Model> despertar(std::string bytes, Handle& h);

  Vista view(const Model& m) const;
  std::optional<Vista> view_overlay(const Model& m) const;
  std::optional<Msg> on_key(const Model& m, const fendrix_entrada::KeyEvent& k) const;
  std::optional<Msg> on_wheel(const Model& m, float dx, float dy, float x, float y,
                              fendrix_entrada::Modifiers mods) const;
  Msg on_resize(float width, float height) const;
  std::optional<Msg> on_file_drop(const Model& m, std::string path) const;
  bool cambio_visible(const Model& m) const { return m.cambio_visible; }
};

}  // namespace velmor_app_fendrix
