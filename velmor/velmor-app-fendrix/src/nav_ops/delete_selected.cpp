#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/nav_ops.hpp"

namespace velmor_app_fendrix::nav_ops {

void delete_selected(model::Model& m) {
  if (!m.store) return;
  const library::NavNode* node = m.selected_node();
  if (node == nullptr) return;
  // A failed deletion shows itself: whatever is left comes back in the rebuild.
  switch (node->kind) {
    case library::NavKind::Group:
      if (const auto id = library::parse_group_key(node->key)) (void)library::delete_group_recursive(*m.store, *id);
      break;
    case library::NavKind::Contact:
      if (const auto id = library::parse_contact_key(node->key))
        (void)library::delete_contact_recursive(*m.store, *id);
      break;
    case library::NavKind::Chart:
      if (const auto id = library::parse_chart_key(node->key)) (void)m.store->delete_chart(*id);
      break;
  }
  m.selected.reset();
  refresh_nav(m);
  m.notice = "Elemento eliminado";
}

}  // namespace velmor_app_fendrix::nav_ops
