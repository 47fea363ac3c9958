// Scene "menu": a context menu titled "Archivo" anchored at (1100, 200) in
// the window of 1200 × 860, so its panel sits at x 928 (1200 − 268 − 4),
// fully open. Rows: 0 "Abrir" (icon "📂"), 1 "Imprimir" disabled, 2
// "Borrar" danger with "Supr", 3 "Cuadrícula" checked on, 4 a separator,
// 5 "Exportar" with the three-row submenu "PNG", "SVG", "PDF" (open, on the
// left at x 666), 6 "Guardar" with "Ctrl+S". Row 6 starts active.
// Geometry: title 207–233, rows 0–3 at 233 + 32 r, the separator 361–370,
// row 5 370–402, row 6 402–434; the panel 200–441; the submenu 370–480.
// Messages: "on_pick(i)", "on_pick_sub(5, j)", "on_close",
// "on_hover(<submenu>, i)"; the keys move the active row (applied): ArrowUp
// and ArrowDown ("step -1" / "step +1"), Home and End ("edge first" / "edge
// last"), a letter ("type <letter>").
#include <string>
#include <vector>

#include <fmt/format.h>

#include "fendrix_widget_context_menu/context_menu.hpp"
#include "vitrina.hpp"

namespace fendrix_widget_testing::vitrina::escena_menu {

namespace fl = fendrix_layout;
namespace cm = fendrix_widget_context_menu;
namespace fe = fendrix_entrada;
using fendrix_compositor::Color;
using fendrix_compositor::share;

std::vector<cm::ContextMenuItem> filas() {
  std::vector<cm::ContextMenuItem> v;
  v.emplace_back("Abrir").icon = "📂";
  v.emplace_back("Imprimir").enabled = false;
  v.push_back(cm::ContextMenuItem("Borrar").with_shortcut("Supr"));
  v.back().danger = true;
  v.emplace_back("Cuadrícula").checked = true;
  v.push_back(cm::ContextMenuItem::make_separator());
  v.push_back(cm::ContextMenuItem("Exportar")
                  .with_submenu({cm::ContextMenuItem("PNG"), cm::ContextMenuItem("SVG"), cm::ContextMenuItem("PDF")}));
  v.push_back(cm::ContextMenuItem("Guardar").with_shortcut("Ctrl+S"));
  return v;
}

// The recurring dark scheme.
cm::ContextMenuPalette paleta() {
  cm::ContextMenuPalette p;
  p.hover_bg = Color::rgba8(36, 44, 60);
  p.active_bg = Color::rgba8(58, 78, 128);
  p.text = Color::rgba8(214, 222, 232);
  p.text_active = Color::rgba8(255, 255, 255);
  p.shortcut_text = Color::rgba8(140, 152, 170);
  p.text_disabled = Color::rgba8(90, 98, 114);
  p.text_danger = Color::rgba8(230, 100, 100);
  p.title_text = Color::rgba8(140, 152, 170);
  p.glyph = Color::rgba8(160, 170, 188);
  p.accent = Color::rgba8(110, 140, 220);
  p.panel_bg = Color::rgba8(22, 26, 36);
  p.separator_line = Color::rgba8(46, 54, 70);
  p.backdrop = Color::rgba8(0, 0, 0, 40);
  p.panel_style = {Color::rgba8(22, 26, 36), Color::rgba8(110, 140, 220), 10.0, 0.6f, 0.03f};
  p.radius = 10.0;
  return p;
}

class EscenaMenu final : public Escena {
 public:
  explicit EscenaMenu(Argumentos) {}

  Vista vista() const override {
    Vista raiz;
    raiz.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
    raiz.background = Color::rgba8(70, 78, 96);
    return raiz;
  }

  std::optional<Vista> vista_overlay() const override {
    cm::ContextMenuSpec<Mensaje> pedido{
        .items = filas(),
        .title = "Archivo",
        .x = 1100,
        .y = 200,
        .viewport_w = 1200,
        .viewport_h = 860,
        .active = activa_,
        .on_pick = share<Mensaje(std::size_t)>([](std::size_t i) { return nota(fmt::format("on_pick({})", i)); }),
        .on_close = nota("on_close"),
        .palette = paleta(),
    };
    cm::ContextMenuEx<Mensaje> ex{
        .open_sub = 5,
        .on_pick_sub = share<Mensaje(std::size_t, std::size_t)>(
            [](std::size_t i, std::size_t j) { return nota(fmt::format("on_pick_sub({}, {})", i, j)); }),
        .on_hover = share<Mensaje(bool, std::size_t)>(
            [](bool sub, std::size_t i) { return nota(fmt::format("on_hover({}, {})", sub, i)); }),
        .progress = 1.0f,
    };
    return cm::context_menu_view_ex(std::move(pedido), std::move(ex));
  }

  std::optional<Mensaje> tecla(const fe::KeyEvent& k) const override {
    if (k.state != fe::KeyState::Pressed) return std::nullopt;
    if (const auto* n = std::get_if<fe::Key::Named>(&k.key.valor)) {
      switch (n->key) {
        case fe::NamedKey::ArrowUp: return mover("step -1", [](std::size_t a) { return cm::step_active(filas(), a, -1); });
        case fe::NamedKey::ArrowDown: return mover("step +1", [](std::size_t a) { return cm::step_active(filas(), a, 1); });
        case fe::NamedKey::Home: return mover("edge first", [](std::size_t) { return cm::edge_active(filas(), false); });
        case fe::NamedKey::End: return mover("edge last", [](std::size_t) { return cm::edge_active(filas(), true); });
        default: return std::nullopt;
      }
    }
    const auto& c = std::get<fe::Key::Character>(k.key.valor);
    if (c.text.size() != 1) return std::nullopt;
    const char32_t ch = static_cast<unsigned char>(c.text[0]);
    return mover("type " + c.text, [ch](std::size_t a) { return cm::type_ahead(filas(), a, ch); });
  }

 private:
  template <class F>
  static Mensaje mover(std::string texto, F f) {
    return con_paso<EscenaMenu>(std::move(texto), [f](EscenaMenu& s) { s.activa_ = f(s.activa_); });
  }
  std::size_t activa_ = 6;
};

VITRINA_ESCENA("menu", EscenaMenu);

}  // namespace fendrix_widget_testing::vitrina::escena_menu
