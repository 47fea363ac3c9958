#include <string>
#include <utility>

#include <fmt/format.h>

#include "platform_unicode/white_space.hpp"
#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/nav_ops.hpp"
#include "velmor_app_fendrix/persist.hpp"

namespace velmor_app_fendrix::nav_ops {

namespace {

void poner_etiqueta(model::Model& m, const std::string& chart_id, const std::string& label) {
  for (std::size_t i = 0; i < m.tabs.size(); ++i) {
    if (m.tabs[i].key != chart_id) continue;
    velmor_model::Chart carta = m.tabs[i].chart;
    carta.label = label;
    m.poner_carta_en(i, std::move(carta));
  }
  if (m.chart_key == chart_id) persist::save_chart_to_disk(m.chart);
}

}  // namespace

void start_rename(model::Model& m, std::string_view key_view) {
  const std::string key(key_view);
  const library::NavNode* node = m.node(key);
  m.rename_input.set_text(node != nullptr ? node->label : std::string());
  m.selected = key;
  m.renaming = key;
}

void commit_rename(model::Model& m) {
  const auto key = std::exchange(m.renaming, std::nullopt);
  if (!key) return;
  const std::string text = m.rename_input.text();
  if (m.store) {
    // A blank name is a slip, not a name: nothing is stored or rebuilt.
    if (platform_unicode::trim_white_space(text).empty()) return;
    velmor_store::StoreResult<void> done{};
    if (const auto g = library::parse_group_key(*key)) {
      done = m.store->rename_group(*g, text);
    } else if (const auto c = library::parse_contact_key(*key)) {
      done = m.store->rename_contact(*c, text);
    } else if (const auto h = library::parse_chart_key(*key)) {
      done = m.store->rename_chart(*h, text);
      // The open tabs of that chart take the new label, or a later save
      // would write the old one back.
      if (done) poner_etiqueta(m, h->to_string(), text);
    }
    if (!done) m.status = fmt::format("renombrar: {}", velmor_store::display(done.error()));
  }
  refresh_nav(m);
}

}  // namespace velmor_app_fendrix::nav_ops
