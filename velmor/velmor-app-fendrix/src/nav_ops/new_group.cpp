/*
 * Creates a group in the store below the selected group, or at the top level when the selection's
 * key names no group, and leaves the new node open for renaming.
 */
#include <fmt/format.h>

#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/nav_ops.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::nav_ops {

void new_group(model::Model& m) {
  if (!m.store) return;
  std::optional<velmor_model::GroupId> parent;
  if (const library::NavNode* node = m.selected_node()) parent = library::parse_group_key(node->key);
  auto group = m.store->create_group(parent, volka_localize::t("velmor-new-group"), std::nullopt);
  if (!group) {
    m.status = fmt::format("crear grupo: {}", velmor_store::display(group.error()));
    return;
  }
  if (m.selected) m.expanded.insert(*m.selected);
  // start_rename takes the text to edit from the node in the tree, so the tree has to hold the new
  // group first.
  refresh_nav(m);
  start_rename(m, "g:" + group->id.to_string());
}

}  // namespace velmor_app_fendrix::nav_ops
