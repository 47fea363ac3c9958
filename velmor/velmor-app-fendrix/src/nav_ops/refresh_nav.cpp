/*
 * Rebuilds the navigation list whole, the nodes from the configuration first and the store's
 * library after them when there is a store.
 */
#include <iterator>

#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/nav_ops.hpp"

namespace velmor_app_fendrix::nav_ops {

void refresh_nav(model::Model& m) {
  std::optional<std::string> user_label;
  if (m.cfg.user_location) user_label = m.cfg.user_location->label;
  auto nav = library::hoy_nodes(user_label, m.cfg.hoy_locations);
  if (m.store) {
    auto lib = library::snapshot(*m.store);
    nav.insert(nav.end(), std::make_move_iterator(lib.begin()), std::make_move_iterator(lib.end()));
  }
  // Pointers to nodes of the old list are invalid from here on.
  m.nav = std::move(nav);
}

}  // namespace velmor_app_fendrix::nav_ops
