#include "velmor_app_fendrix/dialog_ops.hpp"
#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/nav_ops.hpp"

namespace velmor_app_fendrix::nav_ops {

void nav_click(model::Model& m, std::string_view key_view) {
  // The key may live in the model itself (the selection, a node's key).
  const std::string key(key_view);
  m.selected = key;
  // Picked now, with this tab shown: saving may go there.
  m.seleccion_al_activar.reset();
  const library::NavNode* node = m.node(key);
  if (node == nullptr) return;
  if (node->kind != library::NavKind::Chart) {
    m.toggle_nav(key);
    return;
  }
  if (key == library::kHoyUserKey) {
    if (m.cfg.user_location) {
      const model::GeoLoc loc = *m.cfg.user_location;
      open_hoy_chart(m, key, loc.label, loc.lat, loc.lon);
    } else {
      dialog_ops::open_hoy_dialog(m, false);
    }
    return;
  }
  if (const auto n = library::parse_hoy_loc_key(key)) {
    if (*n < m.cfg.hoy_locations.size()) {
      const model::GeoLoc loc = m.cfg.hoy_locations[*n];
      open_hoy_chart(m, key, loc.label, loc.lat, loc.lon);
    }
    return;
  }
  if (node->chart_id) {
    const std::string id = *node->chart_id;
    m.hoy_key.reset();
    do_cargar(m, id);
  }
}

}  // namespace velmor_app_fendrix::nav_ops
