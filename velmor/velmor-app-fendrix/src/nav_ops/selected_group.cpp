/*
 * Finds the group the selection belongs to: the selected node when it is a group, else the nearest
 * group above it.
 */
#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/nav_ops.hpp"

namespace velmor_app_fendrix::nav_ops {

std::optional<std::pair<velmor_model::GroupId, std::string>> selected_group(const model::Model& m) {
  if (!m.selected) return std::nullopt;
  std::string key = *m.selected;
  // Never more steps than nodes, however the parent links run.
  for (std::size_t steps = 0; steps <= m.nav.size(); ++steps) {
    const library::NavNode* node = m.node(key);
    if (node == nullptr) return std::nullopt;
    if (node->kind == library::NavKind::Group) {
      const auto id = library::parse_group_key(node->key);
      // A group node without a group id ends the search, even if it has a parent.
      if (!id) return std::nullopt;
      return std::pair{*id, node->label};
    }
    if (!node->parent) return std::nullopt;
    key = *node->parent;
  }
  // Reached only when parent links form a cycle: with 3 nodes the loop makes 4 lookups, so one
  // node came up twice.
  return std::nullopt;
}

}  // namespace velmor_app_fendrix::nav_ops
