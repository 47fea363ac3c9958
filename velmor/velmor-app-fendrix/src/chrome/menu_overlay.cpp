// The open menu drawn over the window by the widget kit's context menu.
#include <algorithm>
#include <cstddef>
#include <functional>

#include "platform_unicode/properties.hpp"
#include "velmor_app_fendrix/chrome/menu.hpp"
#include "velmor_app_fendrix/chrome/nav.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::chrome::menu {

namespace {

namespace cm = fendrix_widget_context_menu;
namespace fc = fendrix_compositor;
using model::Msg;

// Where the tree's rows begin below the window's top, and half a row, so the
// menu opens at the middle of the clicked row.
constexpr float kFilaNav = 26.0f;
constexpr float kPrimeraFilaNav = 62.0f + 13.0f;

// Serves both MenuEntry and NavCtxItem, which share to_item. It makes one item per entry in the
// same order, so a position in the widget is a position in the entry list.
template <class E>
std::vector<cm::ContextMenuItem> filas(const std::vector<E>& entries) {
  std::vector<cm::ContextMenuItem> out;
  out.reserve(entries.size());
  for (const E& e : entries) out.push_back(e.to_item());
  return out;
}

// The part that the three menus share; overlay_spec fills in items, title, position and messages.
cm::ContextMenuSpec<Msg> pedido(const model::Model& m, const fendrix_theme::Theme& theme) {
  cm::ContextMenuSpec<Msg> s;
  // The window, not the first frame's size: in a smaller window a menu
  // placed against 1200 × 860 would reach past the edge, out of the pointer's way.
  s.viewport_w = m.window_size[0];
  s.viewport_h = m.window_size[1];
  s.palette = menu_palette(theme);
  return s;
}

// The row of the node among the rows shown, the first row's when it is not shown.
std::size_t fila_de(const model::Model& m, std::string_view key) {
  // Counts over the rows shown, not over m.nav: nodes under a closed branch take no height in the
  // tree, and counting them would open the menu too low.
  const auto visibles = nav::visible_nav_nodes(m);
  const auto it = std::find_if(visibles.begin(), visibles.end(),
                               [&](const library::NavNode& n) { return n.key == key; });
  return it != visibles.end() ? static_cast<std::size_t>(it - visibles.begin()) : 0;
}

}  // namespace

// Disabled rows and shortcuts share the muted colour. The backdrop is black at 64/255, about a
// quarter opaque. The radius of 10 is given twice, for the panel and for the menu, and the two
// should change together.
cm::ContextMenuPalette menu_palette(const fendrix_theme::Theme& theme) {
  return cm::ContextMenuPalette{
      .hover_bg = theme.bg_row_hover,
      .active_bg = theme.bg_selected,
      .text = theme.fg_text,
      .text_active = theme.fg_text,
      .shortcut_text = theme.fg_muted,
      .text_disabled = theme.fg_muted,
      .text_danger = theme.fg_destructive,
      .title_text = theme.fg_muted,
      .glyph = theme.fg_muted,
      .accent = theme.accent,
      .panel_bg = theme.bg_panel,
      .separator_line = theme.border,
      .backdrop = fendrix_theme::Color{0.0f, 0.0f, 0.0f, 64.0f / 255.0f},
      .panel_style = fendrix_widget_panel::PanelStyle{.bg = theme.bg_panel, .accent = theme.accent, .radius = 10.0,
                                                      .signature = 0.0f, .shade = 0.03f},
      .radius = 10.0,
  };
}

// At most one menu is open over the window: a bar menu wins over the wheel's, and the wheel's over
// the tree's. With none of them open the result is empty.
std::optional<MenuSpec> overlay_spec(const model::Model& m, const fendrix_theme::Theme& theme) {
  cm::ContextMenuSpec<Msg> s = pedido(m, theme);
  cm::ContextMenuEx<Msg> ex;
  // A value of open_menu past the titles means that no bar menu is open, so this test also guards
  // the lookups by kind below.
  if (static_cast<std::size_t>(m.open_menu) < model::kMenuKindTitle.size()) {
    const model::MenuKind kind = m.open_menu;
    s.items = filas(menu_entries(kind, m));
    s.title = platform_unicode::to_upper(model::kMenuKindTitle[static_cast<std::size_t>(kind)]);
    s.name = std::string(model::kMenuKindTitle[static_cast<std::size_t>(kind)]);
    s.x = model::anchor_x(kind);
    s.y = 30.0f;
    s.active = m.menu_hover;
    // The kind is captured by value, so the message names the menu that was drawn and the closure
    // keeps no reference to the model.
    s.on_pick = fc::share<Msg(std::size_t)>([kind](std::size_t i) { return Msg(model::msg::MenuPick{kind, i}); });
    s.on_close = model::msg::MenuClose{};
    // The opening animation is passed on for the bar menus; the other two leave `ex` as
    // constructed.
    ex.progress = m.menu_anim.value();
    return MenuSpec{std::move(s), std::move(ex)};
  }
  if (m.ctx_menu.state != 0) {
    s.items = filas(ctx_entries(m));
    s.title = "RUEDA";
    s.x = m.ctx_menu.x;
    s.y = m.ctx_menu.y;
    s.on_pick = fc::share<Msg(std::size_t)>(&Msg::CtxPick);
    s.on_close = model::msg::CtxClose{};
    return MenuSpec{std::move(s), std::move(ex)};
  }
  if (m.nav_ctx_key) {
    const std::string& key = *m.nav_ctx_key;
    s.items = filas(nav_ctx_entries(m, key));
    const library::NavNode* node = m.node(key);
    // When the node no longer exists, the title falls back to the tree's name, and nav_ctx_entries
    // gives its single row for the same case.
    s.title = node != nullptr ? platform_unicode::to_upper(node->label) : volka_localize::t("velmor-tree");
    // A little left of the drawer's middle: 104.4 for a width of 232. At a width of 80 the result
    // would be 36, so 40 is used.
    s.x = std::max(m.nav_w * 0.45f, 40.0f);
    // Row 4 with the tree scrolled by 50 gives 4 × 26 + 75 − 50 = 129. A row scrolled out above
    // the top would give less than 30, which is held at 30, the height where the bar menus open.
    s.y = std::max(static_cast<float>(fila_de(m, key)) * kFilaNav + kPrimeraFilaNav - m.nav_scroll, 30.0f);
    s.on_pick = fc::share<Msg(std::size_t)>(&Msg::NavCtxPick);
    s.on_close = model::msg::CtxClose{};
    return MenuSpec{std::move(s), std::move(ex)};
  }
  return std::nullopt;
}

std::optional<fc::View<Msg>> overlay_view(const model::Model& m, const fendrix_theme::Theme& theme) {
  std::optional<MenuSpec> abierto = overlay_spec(m, theme);
  if (!abierto) return std::nullopt;
  // `abierto` is a local that is not used again, so both halves are moved into the view.
  return cm::context_menu_view_ex<Msg>(std::move(abierto->first), std::move(abierto->second));
}

}  // namespace velmor_app_fendrix::chrome::menu
