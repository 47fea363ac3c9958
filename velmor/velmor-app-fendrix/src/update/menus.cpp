// The handlers of the menu bar's menus and the chart's context menu.

#include "velmor_app_fendrix/update/menus.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fendrix_theme/motion.hpp"
#include "fendrix_widget_context_menu/context_menu.hpp"
#include "velmor_app_fendrix/chrome/menu.hpp"
#include "velmor_app_fendrix/trabajos.hpp"
#include "velmor_app_fendrix/update.hpp"

namespace velmor_app_fendrix::update {

namespace {

// The highlighted row is reset with the menu, so it does not carry over to the next one opened.
void cerrar_menu(model::Model& m) {
  m.open_menu = model::kMenuNinguno;
  m.menu_hover = model::kSinEntrada;
}

// Uses the same bound, kSinMenu, by which MenuToggle refuses a kind.
bool menu_abierto(const model::Model& m) { return static_cast<std::uint8_t>(m.open_menu) < model::kSinMenu; }

// Entry i's command; an index past the entries, or a separator, runs nothing
// and saves nothing.
Paso correr_entrada(model::Model& m, const std::vector<chrome::menu::MenuEntry>& entradas, std::size_t i,
                    const Handle& h) {
  // The range test must come first, as the separator test reads entradas[i].
  if (i >= entradas.size() || entradas[i].command.as<model::MenuCmd::Separator>() != nullptr) return Paso::Sigue;
  apply_cmd(m, entradas[i].command, h);
  return Paso::Guarda;
}

}  // namespace

Paso manejar(model::Model& m, msg::MenuToggle&& p, const Handle& h) {
  // The context menu closes whether the toggle opens or closes a bar menu.
  m.ctx_menu.state = 0;
  // A kind past the table names no menu: it only closes.
  if (m.open_menu == p.menu || static_cast<std::uint8_t>(p.menu) >= model::kSinMenu) {
    cerrar_menu(m);
    return Paso::Sigue;
  }
  // Another menu that was open is simply replaced; its highlighted row must not pass to this one.
  m.open_menu = p.menu;
  m.menu_hover = model::kSinEntrada;
  // The tween runs from 0 to 1 over the same kDuracionMenuMs that animar_menu uses for its frames,
  // so the two durations must stay equal for the redraws to cover the whole opening.
  m.menu_anim = {std::chrono::steady_clock::now(), fendrix_motion::Duration::from_millis(trabajos::kDuracionMenuMs),
                 fendrix_theme::motion::ease_out_cubic, 0.0f, 1.0f};
  trabajos::animar_menu(h);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::MenuPick&& p, const Handle& h) {
  // Closing first loses nothing here, as the menu and the entry both come in the message.
  cerrar_menu(m);
  return correr_entrada(m, chrome::menu::menu_entries(p.menu, m), p.entry, h);
}

Paso manejar(model::Model& m, msg::MenuStep&& p, const Handle&) {
  if (!menu_abierto(m)) return Paso::Sigue;
  const auto entradas = chrome::menu::menu_entries(m.open_menu, m);
  std::vector<fendrix_widget_context_menu::ContextMenuItem> filas;
  filas.reserve(entradas.size());
  // The step works on the widget's own items, one for each entry in the same order, so the
  // resulting row also indexes the entries.
  for (const auto& e : entradas) filas.push_back(e.to_item());
  m.menu_hover = fendrix_widget_context_menu::step_active(filas, m.menu_hover, p.step);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::MenuConfirm&&, const Handle& h) {
  if (!menu_abierto(m)) return Paso::Sigue;
  const auto entradas = chrome::menu::menu_entries(m.open_menu, m);
  // Read before cerrar_menu resets it; otherwise the chosen row would be lost.
  const std::size_t fila = m.menu_hover;
  cerrar_menu(m);
  return correr_entrada(m, entradas, fila, h);
}

Paso manejar(model::Model& m, msg::MenuClose&&, const Handle&) {
  cerrar_menu(m);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::CtxOpen&& p, const Handle&) {
  m.ctx_menu = {1, p.x, p.y};
  // Opening the context menu closes the bar's menu, the reverse of what MenuToggle does.
  cerrar_menu(m);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::CtxPick&& p, const Handle& h) {
  m.ctx_menu.state = 0;
  return correr_entrada(m, chrome::menu::ctx_entries(m), p.entry, h);
}

Paso manejar(model::Model& m, msg::CtxClose&&, const Handle&) {
  m.ctx_menu.state = 0;
  // The tree's menu closes too: without its node key, NavCtxPick does nothing.
  m.nav_ctx_key.reset();
  return Paso::Sigue;
}

}  // namespace velmor_app_fendrix::update
