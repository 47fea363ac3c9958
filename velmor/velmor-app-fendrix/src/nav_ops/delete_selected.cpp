#include <fmt/format.h>

#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/nav_ops.hpp"

namespace velmor_app_fendrix::nav_ops {

void delete_selected(model::Model& m) {
  if (!m.store) return;
  const library::NavNode* node = m.selected_node();
  if (node == nullptr) return;
  // All of the node or, on a failure, none of it: the store's Transaction.
  velmor_store::StoreResult<std::vector<velmor_model::ChartId>> deleted;
  switch (node->kind) {
    case library::NavKind::Group: {
      const auto id = library::parse_group_key(node->key);
      if (!id) return;
      deleted = library::delete_group_recursive(*m.store, *id);
      break;
    }
    case library::NavKind::Contact: {
      const auto id = library::parse_contact_key(node->key);
      if (!id) return;
      deleted = library::delete_contact_recursive(*m.store, *id);
      break;
    }
    case library::NavKind::Chart: {
      const auto id = library::parse_chart_key(node->key);
      if (!id) return;
      if (auto r = m.store->delete_chart(*id); r) {
        deleted = std::vector<velmor_model::ChartId>{*id};
      } else {
        deleted = std::unexpected(std::move(r.error()));
      }
      break;
    }
  }
  if (!deleted) {
    // Rolled back whole; the tree is read again all the same, as another
    // program may have changed the library (a node already gone is NotFound).
    m.status = fmt::format("eliminar: no se eliminó nada: {}", velmor_store::display(deleted.error()));
    refresh_nav(m);
    return;
  }
  close_tabs_of_charts(m, *deleted);
  m.selected.reset();
  refresh_nav(m);
  m.notice = "Elemento eliminado";
}

}  // namespace velmor_app_fendrix::nav_ops
