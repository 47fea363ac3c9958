// The handlers of the navigation tree's messages, and its menu's actions.

#include "velmor_app_fendrix/update/navegacion.hpp"

#include <string>
#include <utility>

#include "velmor_app_fendrix/chrome/menu.hpp"
#include "velmor_app_fendrix/dialog_ops.hpp"
#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/nav_ops.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::update {

Paso manejar(model::Model& m, msg::NavToggle&& p, const Handle&) {
  m.toggle_nav(std::move(p.key));
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::NavClick&& p, const Handle&) {
  nav_ops::nav_click(m, p.key);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::NavNewChart&& p, const Handle&) {
  // The form is seeded from the node the user asked on, not the old selection.
  m.selected = std::move(p.key);
  // Chooses the dialog from m.selected, so the assignment above must come first.
  open_new_chart_or_hoy(m);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::NavNewGroup&&, const Handle&) {
  nav_ops::new_group(m);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::NavDelete&&, const Handle&) {
  nav_ops::delete_selected(m);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::NavCut&&, const Handle&) {
  // Only marks the node; nothing moves until a paste. With no selection this clears an earlier cut
  // and gives no notice.
  m.cut_key = m.selected;
  if (m.cut_key) m.notice = volka_localize::t("velmor-cut-select-group");
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::NavPaste&&, const Handle&) {
  nav_ops::paste_node(m);
  // Guarda is returned whatever paste_node did.
  return Paso::Guarda;
}

Paso manejar(model::Model& m, msg::RenameStart&&, const Handle&) {
  // Passes a copy of the key, since start_rename also receives the model that holds the selection.
  if (m.selected) nav_ops::start_rename(m, std::string(*m.selected));
  return Paso::Sigue;
}

// The rename field takes input only while it is shown.
Paso manejar(model::Model& m, msg::RenameKey&& p, const Handle&) {
  using fendrix_widget_text_input::TextInputEvent;
  // The bare key is wrapped as a text input event, so it goes through the same handle call as the
  // events of RenameField.
  if (m.renaming) (void)m.rename_input.handle(TextInputEvent{TextInputEvent::Key{std::move(p.ev)}}, m.clipboard);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::RenameField&& p, const Handle&) {
  if (m.renaming) (void)m.rename_input.handle(p.ev, m.clipboard);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::RenameCommit&&, const Handle&) {
  nav_ops::commit_rename(m);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::RenameCancel&&, const Handle&) {
  // Clearing this is enough to end the edit: the text stays in rename_input, but RenameKey and
  // RenameField then ignore input.
  m.renaming.reset();
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::NavCtxOpen&& p, const Handle&) {
  // Copied here and moved on the next line; in the other order the selection would get a
  // moved-from string. Selecting the node matters because the menu's actions work on m.selected.
  m.selected = p.key;
  m.nav_ctx_key = std::move(p.key);
  // The chart's context menu and the bar's menu are both put away, leaving the tree's menu alone.
  m.ctx_menu = model::CtxMenu{};
  m.open_menu = model::kMenuNinguno;
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::NavCtxPick&& p, const Handle&) {
  if (!m.nav_ctx_key) return Paso::Sigue;
  // The entries are built from the node key, so this must come before the key is reset.
  const auto entries = chrome::menu::nav_ctx_entries(m, *m.nav_ctx_key);
  // An index past the entries counts as no action: with 5 entries, index 5 gives kNavActNinguna.
  const model::NavAct act = p.entry < entries.size() ? entries[p.entry].act : model::kNavActNinguna;
  // Reset before the action runs, so the menu closes even when the entry has none.
  m.nav_ctx_key.reset();
  if (act == model::kNavActNinguna) return Paso::Sigue;
  apply_nav_act(m, act);
  return Paso::Guarda;
}

Paso manejar(model::Model& m, msg::GroupImportRequest&&, const Handle& h) {
  nav_ops::request_import_group(m.store, h);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::GroupImportFrom&& p, const Handle&) {
  // Failure and path are tested separately; a message with neither changes nothing.
  if (p.fallo) m.status = std::move(*p.fallo);
  if (p.path) nav_ops::do_import_group_from(m, *p.path);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::GroupExportRequest&&, const Handle& h) {
  nav_ops::request_export_group(m, h);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::GroupExportTo&& p, const Handle&) {
  if (p.fallo) m.status = std::move(*p.fallo);
  // The group comes with the message, so a selection changed in the meantime does not alter what
  // is exported.
  if (p.path) nav_ops::do_export_group_to(m, *p.path, p.grupo);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::HoyAdd&&, const Handle&) {
  nav_ops::open_add_hoy(m);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::ContactNew&&, const Handle&) {
  dialog_ops::open_contact_dialog(m);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::ChartNew&&, const Handle&) {
  open_new_chart_or_hoy(m);
  return Paso::Sigue;
}

// Runs an action of the tree's menu; Rename and Cut read the selection that NavCtxOpen set.
// NewChart opens the chart dialog directly, without the test for today nodes in
// open_new_chart_or_hoy.
void apply_nav_act(model::Model& m, model::NavAct act) {
  switch (act) {
    case model::NavAct::NewGroup: return nav_ops::new_group(m);
    case model::NavAct::NewContact: return dialog_ops::open_contact_dialog(m);
    case model::NavAct::NewChart: return dialog_ops::open_chart_dialog(m);
    case model::NavAct::Rename:
      if (m.selected) nav_ops::start_rename(m, std::string(*m.selected));
      return;
    case model::NavAct::Cut:
      m.cut_key = m.selected;
      if (m.cut_key) m.notice = volka_localize::t("velmor-cut-pick-group");
      return;
    case model::NavAct::Paste: return nav_ops::paste_node(m);
    case model::NavAct::Duplicate: return nav_ops::do_duplicar(m);
    case model::NavAct::Delete: return nav_ops::delete_selected(m);
  }
}

void open_new_chart_or_hoy(model::Model& m) {
  const auto& key = m.selected;
  // The optional is tested before it is read, so with nothing selected the chart dialog opens. A
  // selection of kHoyUserKey, or a key that parse_hoy_loc_key accepts, leads to the today dialog.
  const bool hoy = key && (*key == library::kHoyKey || *key == library::kHoyUserKey ||
                           library::parse_hoy_loc_key(*key).has_value());
  if (hoy) {
    dialog_ops::open_hoy_dialog(m, true);
  } else {
    dialog_ops::open_chart_dialog(m);
  }
}

}  // namespace velmor_app_fendrix::update
