#include <fmt/format.h>

#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/nav_ops.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::nav_ops {

namespace {

// Whether the group `target_key` is `cut` or lies below it, by the parent
// keys of the tree. The store moves a group anywhere, cycles included, so this
// walk is what keeps the library a tree.
bool dentro_de(const model::Model& m, const velmor_model::GroupId& cut, std::string key) {
  // Never more steps than nodes, however the parent links run.
  for (std::size_t steps = 0; steps <= m.nav.size(); ++steps) {
    if (library::parse_group_key(key) == cut) return true;
    const library::NavNode* node = m.node(key);
    if (node == nullptr || !node->parent) return false;
    key = *node->parent;
  }
  return false;
}

}  // namespace

void paste_node(model::Model& m) {
  if (!m.cut_key) {
    m.status = volka_localize::t("velmor-paste-nothing");
    return;
  }
  const std::string cut = *m.cut_key;
  if (cut.starts_with("h:")) {
    m.status = volka_localize::t("velmor-paste-no-move");
    return;
  }
  std::optional<velmor_model::GroupId> target;
  if (const library::NavNode* node = m.selected_node()) {
    if (node->kind != library::NavKind::Group) {
      m.status = volka_localize::t("velmor-paste-pick-group");
      return;
    }
    target = library::parse_group_key(node->key);  // the built-in branch: the top level
  }
  const auto cut_group = library::parse_group_key(cut);
  if (cut_group && target && dentro_de(m, *cut_group, "g:" + target->to_string())) {
    m.status = volka_localize::t("velmor-paste-bad-target");
    return;
  }
  if (!m.store) return;
  velmor_store::StoreResult<void> moved{};
  if (cut_group) {
    moved = m.store->move_group(*cut_group, target);
  } else if (const auto contact = library::parse_contact_key(cut)) {
    moved = m.store->move_contact(*contact, target);
  }
  if (!moved) {
    m.status = fmt::format("mover: {}", velmor_store::display(moved.error()));
    return;
  }
  if (target) m.expanded.insert("g:" + target->to_string());
  m.cut_key.reset();
  refresh_nav(m);
  m.notice = "Movido";
}

}  // namespace velmor_app_fendrix::nav_ops
