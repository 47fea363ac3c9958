// The dialog's forms: which text a field selector addresses, and the two
// selectors that do more than store their text.

#include "velmor_app_fendrix/dialog.hpp"

#include <chrono>
#include <type_traits>
#include <utility>

#include "fendrix_widget_datetime_picker/datetime_picker.hpp"

namespace velmor_app_fendrix::dialog {

namespace {

// The text member a selector addresses in each form; null where the form has none.
std::string NewContact::*texto_del_campo(const NewContact&, DialogField c) {
  return c == DialogField::ContactName ? &NewContact::name : nullptr;
}

// The form argument only selects the overload: through it the generic lambdas in field and
// set_field reach the table of the active form.
std::string NewChartForm::*texto_del_campo(const NewChartForm&, DialogField c) {
  switch (c) {
    case DialogField::Contact: return &NewChartForm::name;
    case DialogField::Label: return &NewChartForm::label;
    case DialogField::Date: return &NewChartForm::date;
    case DialogField::Time: return &NewChartForm::time;
    case DialogField::City: return &NewChartForm::city;
    default: return nullptr;
  }
}

std::string HoyLocForm::*texto_del_campo(const HoyLocForm&, DialogField c) {
  switch (c) {
    case DialogField::Label: return &HoyLocForm::label;
    case DialogField::City: return &HoyLocForm::city;
    case DialogField::Lat: return &HoyLocForm::lat;
    case DialogField::Lon: return &HoyLocForm::lon;
    default: return nullptr;
  }
}

}  // namespace

std::string Dialog::field(DialogField f) const {
  return std::visit(
      [f](const auto& form) {
        const auto m = texto_del_campo(form, f);
        // A selector the active form has no text for reads as empty, so dialog_focus can ask for a
        // button's text without checking first.
        return m != nullptr ? form.*m : std::string();
      },
      static_cast<const variant&>(*this));
}

void Dialog::set_field(DialogField f, std::string text) {
  std::visit(
      [&]<class Form>(Form& form) {
        const auto m = texto_del_campo(form, f);
        if (m == nullptr) return;
        std::string& t = form.*m;
        if constexpr (std::is_same_v<Form, NewChartForm>) {
          // Typing another name unlinks the picked contact; otherwise the confirm would file the
          // chart under the old one. Writing back the same text, as after a caret key, keeps the
          // link.
          if (f == DialogField::Contact && t != text) form.contact.reset();
          if (f == DialogField::Date) {
            // A half-typed date leaves the calendar on its month; once the text parses, as
            // 2024-03-15 does, it turns to year 2024, month 3.
            if (const auto fecha = fendrix_widget_datetime_picker::parsear_fecha(text)) {
              form.cal_year = static_cast<int>(fecha->year());
              form.cal_month = static_cast<unsigned>(fecha->month());
            }
          }
        }
        // Moved last, because the checks above still read text.
        t = std::move(text);
      },
      static_cast<variant&>(*this));
}

// Same limit as in dialog_pick_city, so an index into this list means the same city there while
// the query stands.
std::vector<velmor_cities::CityRef> city_matches(std::string_view query) { return velmor_cities::search(query, 8); }

}  // namespace velmor_app_fendrix::dialog
