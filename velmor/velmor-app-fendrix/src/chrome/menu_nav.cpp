/*
 * Builds the context menu of the data tree, choosing the rows by the kind of the node that the key
 * names. overlay_spec asks for the rows and turns each into a widget item through to_item. A pick
 * comes back as a position, so the order of the rows, separators included, is part of the
 * contract.
 */
#include "velmor_app_fendrix/chrome/menu.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::chrome::menu {

fendrix_widget_context_menu::ContextMenuItem NavCtxItem::to_item() const {
  // The act alone decides: a row without one becomes a separator, whatever its label and flags
  // say.
  if (act == model::kNavActNinguna) return fendrix_widget_context_menu::ContextMenuItem::make_separator();
  fendrix_widget_context_menu::ContextMenuItem item(label);
  item.enabled = enabled;
  item.danger = destructive;
  return item;
}

std::vector<NavCtxItem> nav_ctx_entries(const model::Model& m, std::string_view key) {
  using model::NavAct;
  using volka_localize::t;
  const NavCtxItem separador{};
  const library::NavNode* node = m.node(key);
  // A key that names no node leaves one thing to do, a new group. The braces hold label, enabled,
  // destructive and act, in that order.
  if (node == nullptr) return {{t("velmor-new-group-item"), true, false, NavAct::NewGroup}};
  switch (node->kind) {
    case library::NavKind::Group:
      // Paste is greyed out, not left out, when nothing is cut, so Delete stays at 7.
      return {{t("velmor-new-subgroup"), true, false, NavAct::NewGroup},
              {t("velmor-new-contact"), true, false, NavAct::NewContact},
              separador,
              {"Renombrar", true, false, NavAct::Rename},
              {"Cortar", true, false, NavAct::Cut},
              {t("velmor-paste-here"), m.cut_key.has_value(), false, NavAct::Paste},
              separador,
              {t("velmor-delete-group"), true, true, NavAct::Delete}};
    case library::NavKind::Contact:
      return {{t("velmor-new-chart"), true, false, NavAct::NewChart},
              separador,
              {"Renombrar", true, false, NavAct::Rename},
              {"Cortar", true, false, NavAct::Cut},
              separador,
              {t("velmor-delete-contact"), true, true, NavAct::Delete}};
    case library::NavKind::Chart:
      break;
  }
  // Charts leave the switch to get here.
  return {{"Duplicar carta", true, false, NavAct::Duplicate},
          separador,
          {"Renombrar", true, false, NavAct::Rename},
          separador,
          {t("velmor-delete-chart"), true, true, NavAct::Delete}};
}

}  // namespace velmor_app_fendrix::chrome::menu
