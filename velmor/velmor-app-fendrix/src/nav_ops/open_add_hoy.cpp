/*
 * Opens the location form in its adding mode, starting at the city field, with the scroll and
 * typed text of an earlier dialog cleared and the open menu closed.
 */
#include "velmor_app_fendrix/nav_ops.hpp"

namespace velmor_app_fendrix::nav_ops {

void open_add_hoy(model::Model& m) {
  dialog::HoyLocForm form;
  form.add = true;
  m.dialog = dialog::Dialog{std::move(form)};
  m.dialog_field = dialog::DialogField::City;
  m.dialog_scroll = 0.0f;
  m.dialog_input.clear();
  m.dialog_top = dialog::dialog_opening_top(m, m.theme);
  m.open_menu = model::kMenuNinguno;
  m.nav_ctx_key.reset();
}

}  // namespace velmor_app_fendrix::nav_ops
