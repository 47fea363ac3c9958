#pragma once
// velmor_app_fendrix::chrome::menu — the six menus of the menu bar, the
// chart's context menu and the navigation tree's, and the overlay that draws
// whichever is open. Entries are rebuilt from the model each time they are
// asked for, so their checks and enabled flags follow the model; update asks
// again when an entry is picked and runs that entry's command
// (update::apply_cmd) or action (update::apply_nav_act).
//
//   menu_entries(kind, m)    "Archivo" 8, "Editar" 7, "Vista" (views, tool
//                            categories, the two docks, the theme modes),
//                            "Capas" (11 overlays, then the comparison section
//                            while another tab is open), "Armónico" H1 H4 H5
//                            H7 H9, "Ayuda" 1; none for kMenuNinguno
//   ctx_entries(m)           the wheel's menu: clear the picked body (only
//                            while one is picked), the four wheel options,
//                            duplicate
//   nav_ctx_entries(m, key)  group: new subgroup, new contact, —, rename, cut,
//                            paste here (only while something is cut), —,
//                            delete group; contact: new chart, —, rename, cut,
//                            —, delete contact; chart: duplicate, —, rename,
//                            —, delete chart; no node: new group
//   to_item()                an entry as a context-menu row: separators as
//                            separator rows, no icon, no submenu; an entry
//                            with a mark is a check row ("•" for the one
//                            chosen of a group: the view, the theme, the
//                            comparison, the harmonic), its label bare
//   menu_palette(theme)      the three menus' colours
//   overlay_spec(m, theme)   what the overlay shows, the first that applies:
//                            the open menu bar menu (title upper-cased, at
//                            (anchor_x, 30), its keyboard row menu_hover,
//                            opening by menu_anim); the wheel's menu ("RUEDA"
//                            at ctx_menu's point); the tree's menu (the node's
//                            label upper-cased, or "ÁRBOL", beside its row);
//                            none
//   overlay_view(m, theme)   that as the context-menu widget, kept inside the
//                            window (window_size)
//
// A separator is an entry with an empty label and command Separator, or act
// kNavActNinguna in the tree's menu.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fendrix_compositor/view.hpp"
#include "fendrix_theme/theme.hpp"
#include "fendrix_widget_context_menu/context_menu.hpp"
#include "velmor_app_fendrix/model.hpp"

namespace velmor_app_fendrix::chrome::menu {

struct MenuEntry {
  model::MenuCmd command{};
  std::string label{};
  std::optional<std::string_view> shortcut{};  // static text
  bool separator = false;
  bool destructive = false;
  bool enabled = true;
  std::optional<bool> checked{};  // none: no mark; else a check (or radio) entry
  bool radio = false;             // its mark one choice of a group

  fendrix_widget_context_menu::ContextMenuItem to_item() const;
  bool operator==(const MenuEntry&) const = default;
};

struct NavCtxItem {
  std::string label{};
  bool enabled = true;
  bool destructive = false;
  model::NavAct act = model::kNavActNinguna;

  fendrix_widget_context_menu::ContextMenuItem to_item() const;
  bool operator==(const NavCtxItem&) const = default;
};

std::vector<MenuEntry> menu_entries(model::MenuKind kind, const model::Model& m);
std::vector<MenuEntry> ctx_entries(const model::Model& m);
std::vector<NavCtxItem> nav_ctx_entries(const model::Model& m, std::string_view key);

fendrix_widget_context_menu::ContextMenuPalette menu_palette(const fendrix_theme::Theme& theme);

using MenuSpec = std::pair<fendrix_widget_context_menu::ContextMenuSpec<model::Msg>,
                           fendrix_widget_context_menu::ContextMenuEx<model::Msg>>;
std::optional<MenuSpec> overlay_spec(const model::Model& m, const fendrix_theme::Theme& theme);
std::optional<fendrix_compositor::View<model::Msg>> overlay_view(const model::Model& m,
                                                                const fendrix_theme::Theme& theme);

}  // namespace velmor_app_fendrix::chrome::menu
