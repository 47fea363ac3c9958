// The handlers of the menu bar's menus and the chart's context menu.

#include "velmor_app_fendrix/update/menus.hpp"

#include <chrono>

#include "fendrix_theme/motion.hpp"
#include "velmor_app_fendrix/trabajos.hpp"

namespace velmor_app_fendrix::update {

namespace {

void cerrar_menu(model::Model& m) {
  m.open_menu = model::kMenuNinguno;
  m.menu_hover = model::kSinEntrada;
}

}  // namespace

Paso manejar(model::Model& m, msg::MenuToggle&& p, const Handle& h) {
  m.ctx_menu.state = 0;
  // A kind past the table names no menu: it only closes.
  if (m.open_menu == p.menu || static_cast<std::uint8_t>(p.menu) >= model::kSinMenu) {
    cerrar_menu(m);
    return Paso::Sigue;
  }
  m.open_menu = p.menu;
  m.menu_hover = model::kSinEntrada;
  m.menu_anim = {std::chrono::steady_clock::now(), fendrix_motion::Duration::from_millis(trabajos::kDuracionMenuMs),
                 fendrix_theme::motion::ease_out_cubic, 0.0f, 1.0f};
  trabajos::animar_menu(h);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::MenuClose&&, const Handle&) {
  cerrar_menu(m);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::CtxOpen&& p, const Handle&) {
  m.ctx_menu = {1, p.x, p.y};
  cerrar_menu(m);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::CtxClose&&, const Handle&) {
  m.ctx_menu.state = 0;
  m.nav_ctx_key.reset();
  return Paso::Sigue;
}

}  // namespace velmor_app_fendrix::update
