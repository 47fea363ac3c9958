#pragma once
// velmor_app_fendrix::dialog_ops — what the dialog's messages do to the model:
// opening a form, moving the focus, the picks, the time steps, the calendar and
// confirming a form into the library and the settings. Synchronous, on the
// caller's thread; update calls these and writes none of it itself.
//
//   open_dialog(m, d, f)     every opening: the form stored (the previous one
//                            dropped), the focus f, the input holding field f,
//                            the top menu and the navigation context menu closed
//   open_chart_dialog(m)     a new chart seeded from the selected node and the
//                            current chart; focus Label with a known contact,
//                            else Contact
//   open_contact_dialog(m)   a new contact in the selected group (or the
//                            selected contact's group)
//   open_hoy_dialog(m, add)  a today location: add one (all empty), or set the
//                            user's own ("Mi ubicación"); focus City
//   dialog_focus(m, f)       focus f (a field or a button), its text into the
//                            input, selected whole; any but City and the new-city form's
//                            fields and buttons closes the city picker
//   dialog_field_click(m, f, x)   dialog_focus, then the caret placed at x
//   dialog_input(m, ev)      the event to the input only (with m.clipboard)
//   dialog_key(m, key)       the key to the input, its text written back into
//                            the focused field; true when that field is City
//                            (the city picker's keystroke handling follows).
//                            With a button focused no field takes it
//   dialog_key_message(m, key)  what a key does while a dialog is open, by
//                            what has the focus:
//                              the city field with its list open: Enter picks
//                                the highlighted row, or the first when none
//                                is; Down and Up move the highlight; Escape
//                                closes the list
//                              the city field, list closed: Down opens it
//                              a field of the new-city form: Enter saves the
//                                city, Escape closes the form, other keys edit
//                              a button: Space presses it; Enter confirms,
//                                but presses Cancelar and the new-city form's
//                                buttons; Escape cancels (the new-city form's
//                                buttons close that form); other keys nothing
//                              any other field: Enter confirms, Escape
//                                cancels, other keys (released ones too) edit
//   dialog_pick_contact(m, id)
//   dialog_pick_city(m, i)   hit i of the atlas search of the form's city text
//   offset_for(tz, date, time)   the zone's offset at that local civil time
//   dialog_time_step(m, hours, n)  hour or minute stepped modulo, no carry
//   dialog_toggle_calendar(m), dialog_cal_pick(m, y, mo, d), dialog_cal_month(m, y, mo)
//   dialog_kind_pick(m, k), dialog_kind_toggle(m)
//   dialog_confirm(m, ops)   validates and applies the form. Failures write the
//                            error line (status) and put the form back as it
//                            was, so nothing typed is lost, the field at fault
//                            focused. A city field whose text is not the picked
//                            place (typed over, nothing picked) is refused: the
//                            chart is stored where the field says; successes write the
//                            status line (notice), clear the error line and
//                            leave the slot empty.
//                            A contact the confirm created stays picked in a
//                            form that comes back, so a retry never makes it twice
//
// The application's own operations reach the confirm through AppOps; nothing
// else here calls upward.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "fendrix_entrada/entrada.hpp"
#include "fendrix_widget_text_input/state.hpp"
#include "velmor_app_fendrix/dialog.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_model/chart.hpp"
#include "velmor_model/ids.hpp"

namespace velmor_app_fendrix::dialog_ops {

// nav_ops::refresh_nav, nav_ops::do_cargar, nav_ops::open_hoy_chart and
// update::save_ui, as the caller passes them.
struct AppOps {
  std::function<void(model::Model&)> refresh_nav;
  std::function<void(model::Model&, const std::string& chart_id)> do_cargar;
  std::function<void(model::Model&, const std::string& key, const model::GeoLoc& loc)> open_hoy_chart;
  std::function<void(model::Model&)> save_ui;
};

void open_dialog(model::Model& m, dialog::Dialog d, dialog::DialogField focus);
void open_chart_dialog(model::Model& m);
void open_contact_dialog(model::Model& m);
void open_hoy_dialog(model::Model& m, bool add);

void dialog_focus(model::Model& m, dialog::DialogField f);
void dialog_field_click(model::Model& m, dialog::DialogField f, float x);
std::optional<model::Msg> dialog_key_message(const model::Model& m, const fendrix_entrada::KeyEvent& key);
void dialog_input(model::Model& m, const fendrix_widget_text_input::TextInputEvent& ev);
bool dialog_key(model::Model& m, const fendrix_entrada::KeyEvent& key);

void dialog_pick_contact(model::Model& m, const velmor_model::ContactId& id);
void dialog_pick_city(model::Model& m, std::size_t index);
std::optional<std::int32_t> offset_for(std::string_view tz, std::string_view date, std::string_view time);

void dialog_time_step(model::Model& m, bool hours, std::int32_t step);
void dialog_toggle_calendar(model::Model& m);
void dialog_cal_pick(model::Model& m, std::int32_t year, std::uint32_t month, std::uint32_t day);
void dialog_cal_month(model::Model& m, std::int32_t year, std::uint32_t month);
void dialog_kind_pick(model::Model& m, velmor_model::ChartKind kind);
void dialog_kind_toggle(model::Model& m);

void dialog_confirm(model::Model& m, const AppOps& ops);

// "1990-03-05": the year zero-padded to four places, month and day to two.
std::string date_text(std::int32_t year, std::uint32_t month, std::uint32_t day);

}  // namespace velmor_app_fendrix::dialog_ops
