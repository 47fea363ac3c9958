/*
 * Stores a copy of the chart on screen under the selected contact, or under the parent contact of
 * the selected chart, then selects the copy in the tree. No tab is opened for it here.
 */
#include <fmt/format.h>

#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/nav_ops.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::nav_ops {

void do_duplicar(model::Model& m) {
  std::optional<velmor_model::ContactId> contact;
  if (const library::NavNode* node = m.selected_node()) {
    if (node->kind == library::NavKind::Contact) {
      contact = library::parse_contact_key(node->key);
    } else if (node->kind == library::NavKind::Chart && node->parent) {
      contact = library::parse_contact_key(*node->parent);
    }
  }
  if (!contact) {
    m.status = volka_localize::t("velmor-dup-pick");
    return;
  }
  // The copy is of the chart on screen, whichever node is selected.
  const std::string label = fmt::format("{} (copia)", m.chart.label);
  if (!m.store) return;
  // The copy is always created as Natal, with the birth data and configuration on screen.
  auto copy = m.store->create_chart(*contact, velmor_model::ChartKind::Natal, label, m.chart.birth_data,
                                    m.chart.config, std::nullopt);
  if (!copy) {
    m.status = fmt::format("duplicar: {}", velmor_store::display(copy.error()));
    return;
  }
  // The contact is opened too, so that the newly selected copy is not hidden inside a closed node.
  m.expanded.insert("c:" + contact->to_string());
  m.selected = "h:" + copy->id.to_string();
  refresh_nav(m);
  m.notice = fmt::format("Carta duplicada: {}", label);
}

}  // namespace velmor_app_fendrix::nav_ops
