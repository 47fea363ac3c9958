#pragma once
// velmor_app_fendrix::dialog — the one modal form of the application: a new
// contact, a new chart or a today location. The records know no Model: the
// model keeps an optional Dialog, the dialog's view and operations take it
// from there.
//
//   Dialog                  a variant of NewContact, NewChartForm, HoyLocForm
//                           (in that order; the index is the form's number)
//   DialogField             the one-byte selector of what has the focus in the
//                           form: a text field (0..7), or from 8 on one of the
//                           controls Tab also stops at (the kind button, the
//                           calendar button, the footer's two buttons, the
//                           new-city form's fields and buttons), which edit no
//                           text: field() gives "" for them, set_field drops
//   es_de_texto(f)          f is one of the text fields 0..7
//   Dialog::field(f)        a copy of that field's text; "" where the form has
//                           no such field (Lat of a new chart, Date of a contact…)
//   Dialog::set_field(f, t) replaces that text; a selector without a field
//                           changes nothing. On a new chart:
//                             Contact  drops the picked contact when the text
//                                      differs from the one shown: the runtime
//                                      writes the field back after every key,
//                                      Shift, Tab and arrows included, and those
//                                      must not turn a picked contact into a
//                                      new one of the same name
//                             Date     the calendar follows a text that reads as
//                                      a date (parsear_fecha); otherwise it stays
//   city_matches(query)     the atlas's best 8 for the city field
//   dialog_overlay(m, theme)  the open dialog as a modal layer over the whole
//                           window: a dimmed backdrop whose click is swallowed
//                           (Refresh) and the 420-px card with the form's rows
//                           and its footer; none without a dialog. Rebuilt each
//                           frame from the model, keeping nothing. Defined with
//                           the view (src/dialog/dialogo_vista.cpp), so this
//                           header only names the model, the message and the
//                           view node. Rows taller than the window leaves the
//                           card (16 px kept above and below it) scroll between
//                           the title and the footer, by dialog_scroll. The
//                           card's top edge stays at dialog_top while one is
//                           kept, so rows that come and go move only what lies
//                           below them; it rises only as far as a card grown
//                           past the window's foot must. Without one the card
//                           is centred
//   dialog_rows_extent(m, theme)  the rows' height and the height they are
//                           shown in, for the scroll's clamp (equal while
//                           they fit)
//   dialog_opening_top(m, theme)  the top edge of the open dialog's card
//                           centred in the window: what its openers keep

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "velmor_cities/cities.hpp"
#include "velmor_model/ids.hpp"

namespace fendrix_compositor {
template <class M>
struct View;
}
namespace fendrix_theme {
struct Theme;
}
namespace velmor_app_fendrix::model {
struct Model;
struct Msg;
}  // namespace velmor_app_fendrix::model

namespace velmor_app_fendrix::dialog {

enum class DialogField : std::uint8_t {
  ContactName,
  Contact,
  Label,
  Date,
  Time,
  City,
  Lat,
  Lon,
  KindButton,
  CalendarButton,
  CancelButton,
  ConfirmButton,
  NewCityField,  // the new-city form's field that alta_field names
  NewCityCancel,
  NewCitySave,
};

constexpr bool es_de_texto(DialogField f) { return static_cast<std::uint8_t>(f) <= static_cast<std::uint8_t>(DialogField::Lon); }

struct NewContact {
  std::optional<velmor_model::GroupId> group{};  // the group that receives the contact
  std::string name{};                            // ContactName
  bool operator==(const NewContact&) const = default;
};

struct NewChartForm {
  std::optional<velmor_model::ContactId> contact{};  // picked from the library; none while a name is typed
  std::optional<velmor_model::GroupId> group{};      // for a contact the confirm creates
  std::string name{};                                // Contact
  std::string label{};                               // Label
  std::string date{};                                // Date, written as 1990-03-15
  std::string time{};                                // Time, written as 07:05
  std::string city{};                                // City: the picker's query
  std::string place{};                               // label of the picked place
  std::string tz{};                                  // its IANA zone; "" without one
  double lat = 0.0;                                  // degrees
  double lon = 0.0;                                  // degrees
  std::int32_t offset_min = 0;                       // from UTC
  std::int32_t cal_year = 2000;                      // the month the calendar shows
  std::uint32_t cal_month = 1;
  bool kind_open = false;
  bool cal_open = false;
  std::uint8_t kind = 0;  // velmor_model::ChartKind by discriminant; 0 natal
  bool operator==(const NewChartForm&) const = default;
};

struct HoyLocForm {
  std::string label{};  // Label
  std::string city{};   // City
  std::string place{};  // label of the picked place
  std::string lat{};    // Lat, as text
  std::string lon{};    // Lon, as text
  bool add = true;      // false: sets the user's own location instead
  bool operator==(const HoyLocForm&) const = default;
};

struct Dialog : std::variant<NewContact, NewChartForm, HoyLocForm> {
  using variant::variant;
  using NewChart = NewChartForm;
  using HoyLoc = HoyLocForm;

  std::string field(DialogField f) const;
  void set_field(DialogField f, std::string text);
  bool operator==(const Dialog&) const = default;
};

// velmor_cities::search with the limit 8, best first.
std::vector<velmor_cities::CityRef> city_matches(std::string_view query);

std::optional<fendrix_compositor::View<model::Msg>> dialog_overlay(const model::Model& m,
                                                                   const fendrix_theme::Theme& theme);

struct RowsExtent {
  float content = 0.0f;
  float viewport = 0.0f;
};
RowsExtent dialog_rows_extent(const model::Model& m, const fendrix_theme::Theme& theme);
float dialog_opening_top(const model::Model& m, const fendrix_theme::Theme& theme);

}  // namespace velmor_app_fendrix::dialog
