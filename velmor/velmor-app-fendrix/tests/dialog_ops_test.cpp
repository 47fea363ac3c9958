// The dialog's operations on a real library file in a fresh configuration
// directory, the real atlas and the es-PE texts: openers over a small tree,
// focus, picks, offsets, time steps, the calendar and the confirm, whose calls
// upward are recorded.

#include "velmor_app_fendrix/dialog_ops.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoyo.hpp"
#include "velmor_app_fendrix/dialog_ciudad.hpp"
#include "velmor_app_fendrix/library.hpp"
#include "velmor_model_testkit/records.hpp"
#include "volka_localize/localize.hpp"

namespace dialog_ops_prueba {

namespace dg = velmor_app_fendrix::dialog;
namespace ops = velmor_app_fendrix::dialog_ops;
namespace lib = velmor_app_fendrix::library;
namespace mdl = velmor_app_fendrix::model;
using dg::DialogField;

// The application's operations as calls in order: "refresh_nav",
// "do_cargar <id>", "open_hoy_chart <key> <label>", "save_ui".
struct Grabadora {
  // One list for all four operations, so a test can check the order between them and not just that
  // each was called.
  std::vector<std::string> llamadas;
  // The lambdas hold this, so the returned operations must not outlive the recorder. They leave
  // the model alone: whatever a test finds changed there was done by the dialog operation itself.
  ops::AppOps ops() {
    return {
        [this](mdl::Model&) { llamadas.push_back("refresh_nav"); },
        [this](mdl::Model&, const std::string& id) { llamadas.push_back("do_cargar " + id); },
        [this](mdl::Model&, const std::string& key, const mdl::GeoLoc& g) {
          llamadas.push_back("open_hoy_chart " + key + " " + g.label);
        },
        [this](mdl::Model&) { llamadas.push_back("save_ui"); },
    };
  }
};

class DialogOps : public testing::Test {
 protected:
  // Declared before the model, so it is built first and destroyed last; the library held by
  // m.store is opened and released while the temporary directory exists.
  app_test::HogarTemporal home;
  mdl::Model m;
  Grabadora rec;

  void SetUp() override {
    // The expected labels, notices and errors below are the Spanish texts, so the locale has to be
    // set before a dialog is opened.
    ASSERT_TRUE(volka_localize::set_locale("es-PE"));
    auto abierto = lib::open_store();
    ASSERT_TRUE(abierto.store) << abierto.error.value_or("");
    m.store = *abierto.store;
    m.chart.birth_data = velmor_model_testkit::lima_1990();
    auto& bd = m.chart.birth_data;
    // Single-digit month, day, hour and minute make missing zero padding visible. The place, its
    // offset of -300 and its altitude of 154 stay as the test record has them.
    bd.year = 1987, bd.month = 3, bd.day = 5, bd.hour = 7, bd.minute = 5;
    m.chart.config.include_lilith = true;  // a configuration unlike the default
  }

  // Reads the contacts from the library itself, not from the tree in m.nav. A failed listing fails
  // the test and returns an empty list, so the caller never reads a missing result.
  std::vector<velmor_model::Contact> contactos() const {
    auto l = m.store->list_contacts(std::nullopt);
    EXPECT_TRUE(l);
    return l ? l->rows : std::vector<velmor_model::Contact>{};
  }
  // The same for charts, whoever their contact is.
  std::vector<velmor_model::Chart> cartas() const {
    auto l = m.store->list_all_charts();
    EXPECT_TRUE(l);
    return l ? l->rows : std::vector<velmor_model::Chart>{};
  }
  // Throws if another kind of form is open. The reference points into m.dialog, so it must not be
  // used after another dialog has been opened.
  dg::NewChartForm& carta() { return std::get<dg::NewChartForm>(*m.dialog); }
  dg::HoyLocForm& hoy() { return std::get<dg::HoyLocForm>(*m.dialog); }
};

TEST_F(DialogOps, OpenersSeedFromTheSelectedNode) {
  const auto grupo = m.store->create_group(std::nullopt, "Familia", std::nullopt);
  ASSERT_TRUE(grupo);
  const auto ana = m.store->create_contact(grupo->id, "Ana", std::nullopt);
  ASSERT_TRUE(ana);
  const auto natal =
      m.store->create_chart(ana->id, velmor_model::ChartKind::Natal, "Natal", m.chart.birth_data, {}, std::nullopt);
  ASSERT_TRUE(natal);
  const std::string kg = "g:" + grupo->id.to_string(), kc = "c:" + ana->id.to_string();
  const std::string kh = "h:" + natal->id.to_string();
  // The tree is written by hand, because refresh_nav is only recorded here and builds nothing. The
  // last row is a chart with neither a parent nor an id of its own.
  m.nav = {
      {kg, "Familia", std::nullopt, std::nullopt, 0, lib::NavKind::Group, std::nullopt},
      {kc, "Ana", kg, std::nullopt, 1, lib::NavKind::Contact, std::nullopt},
      {kh, "Natal", kc, natal->id.to_string(), 2, lib::NavKind::Chart, velmor_model::ChartKind::Natal},
      {"h:suelta", "Suelta", std::nullopt, std::nullopt, 0, lib::NavKind::Chart, std::nullopt},
  };
  struct Caso {
    std::optional<std::string> selected;
    std::optional<velmor_model::ContactId> contact;
    std::optional<velmor_model::GroupId> group;
    std::string name;
    DialogField focus;
    std::string input;
  };
  // From a chart the opener climbs to its contact and on to the group. The loose chart and the
  // unknown key behave like no selection at all. The focus follows from that: with a contact known
  // it goes to the label, filled with its default, otherwise to the empty contact field.
  const std::vector<Caso> casos = {
      {kg, std::nullopt, grupo->id, "", DialogField::Contact, ""},
      {kc, ana->id, grupo->id, "Ana", DialogField::Label, "Carta nueva"},
      {kh, ana->id, grupo->id, "Ana", DialogField::Label, "Carta nueva"},
      {"h:suelta", std::nullopt, std::nullopt, "", DialogField::Contact, ""},
      {"g:no-such-node", std::nullopt, std::nullopt, "", DialogField::Contact, ""},
      {std::nullopt, std::nullopt, std::nullopt, "", DialogField::Contact, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.selected.value_or("nothing selected"));
    m.selected = c.selected;
    // The menu and the context key are set again in each round, so every opening has to clear them
    // itself.
    m.open_menu = mdl::MenuKind{0};
    m.nav_ctx_key = kc;
    ops::open_chart_dialog(m);
    EXPECT_EQ(carta().contact, c.contact);
    EXPECT_EQ(carta().group, c.group);
    EXPECT_EQ(carta().name, c.name);
    EXPECT_EQ(m.dialog_field, c.focus);
    EXPECT_EQ(m.dialog_input.text(), c.input);
    EXPECT_EQ(m.open_menu, mdl::kMenuNinguno);
    EXPECT_EQ(m.nav_ctx_key, std::nullopt);
  }

  // New contact: a group's own key, a contact's parent, none under a chart.
  const std::vector<std::pair<std::string, std::optional<velmor_model::GroupId>>> contacto = {
      {kg, grupo->id}, {kc, grupo->id}, {kh, std::nullopt}};
  // Under the chart kh the group stays empty, although the chart dialog climbs from the same row
  // up to Familia.
  for (const auto& [sel, group] : contacto) {
    m.selected = sel;
    m.nav_ctx_key = kc;
    ops::open_contact_dialog(m);
    EXPECT_EQ(std::get<dg::NewContact>(*m.dialog), (dg::NewContact{group, ""})) << sel;
    EXPECT_EQ(m.dialog_field, DialogField::ContactName);
    EXPECT_EQ(m.dialog_input.text(), "");
    EXPECT_EQ(m.nav_ctx_key, std::nullopt);
  }
}

TEST_F(DialogOps, NewChartDefaultsComeFromTheCurrentChart) {
  ops::open_chart_dialog(m);
  // A reference into the open form; the checks on it are finished before the loop below opens the
  // dialog again.
  const dg::NewChartForm& f = carta();
  EXPECT_EQ(f.label, "Carta nueva");
  EXPECT_EQ(f.date, "1987-03-05");
  EXPECT_EQ(f.time, "07:05");
  EXPECT_EQ(f.city, "Lima, PE") << "the place carried over shows in the city field";
  EXPECT_EQ(f.place, "Lima, PE");
  // The shown chart carries an offset but no zone name, so the form starts with an empty zone and
  // the plain number -300.
  EXPECT_EQ(f.tz, "");
  EXPECT_EQ(f.lat, -12.0464);
  EXPECT_EQ(f.lon, -77.0428);
  EXPECT_EQ(f.offset_min, -300);
  EXPECT_EQ(f.cal_year, 1987);
  EXPECT_EQ(f.cal_month, 3u);
  EXPECT_EQ(f.kind, 0);
  EXPECT_FALSE(f.kind_open || f.cal_open);

  // The calendar needs a real month, so a month outside 1 to 12 is brought to the nearest end: 0
  // shows January, 13 shows December.
  for (const auto& [mes, mostrado] : {std::pair{0u, 1u}, std::pair{13u, 12u}}) {
    m.chart.birth_data.month = mes;
    ops::open_chart_dialog(m);
    EXPECT_EQ(carta().cal_month, mostrado) << mes;
  }

  m.nav_ctx_key = "c:x";
  // With false the form is for the user's own location and comes with a ready label; with true it
  // is for a further place and starts blank.
  ops::open_hoy_dialog(m, false);
  EXPECT_EQ(hoy(), (dg::HoyLocForm{"Mi ubicación", "", "", "", "", false}));
  EXPECT_EQ(m.dialog_field, DialogField::City);
  EXPECT_EQ(m.dialog_input.text(), "");
  EXPECT_EQ(m.nav_ctx_key, std::nullopt);
  ops::open_hoy_dialog(m, true);
  EXPECT_EQ(hoy(), (dg::HoyLocForm{}));
}

TEST_F(DialogOps, FocusMovesTheInputAndClosesThePickerOffTheCityField) {
  ops::open_chart_dialog(m);
  // Written straight into the form, so the input does not know it yet; the focus call below is
  // what loads it.
  carta().city = "Lim";
  m.city_picker.abierto = true;
  m.city_picker.resaltada = 2;
  m.city_picker.ultima_consulta = "Lim";
  m.city_picker.fuente.value = velmor_app_fendrix::dialog_ciudad::FuenteExtra::Buscando{};
  m.city_picker.alta = velmor_app_fendrix::dialog_ciudad::AltaCiudad{};
  // Focusing the city field leaves an open picker open, while the move to the label closes it and
  // also drops its search, its pending entry, its query and its highlighted row.
  ops::dialog_focus(m, DialogField::City);
  EXPECT_TRUE(m.city_picker.abierto);
  EXPECT_EQ(m.dialog_input.text(), "Lim");
  ops::dialog_focus(m, DialogField::Label);
  EXPECT_EQ(m.dialog_field, DialogField::Label);
  EXPECT_EQ(m.dialog_input.text(), "Carta nueva");
  EXPECT_FALSE(m.city_picker.abierto);
  EXPECT_EQ(m.city_picker.fuente, velmor_app_fendrix::dialog_ciudad::FuenteExtra{});
  EXPECT_EQ(m.city_picker.alta, std::nullopt);
  EXPECT_EQ(m.city_picker.ultima_consulta, "");
  EXPECT_EQ(m.city_picker.resaltada, velmor_app_fendrix::dialog_ciudad::kSinFila);
  // A field the form lacks gives an empty input.
  ops::dialog_focus(m, DialogField::Lat);
  EXPECT_EQ(m.dialog_input.text(), "");
}

TEST_F(DialogOps, PickingAnAtlasCity) {
  const auto recientes = home.cfg_dir() / std::string(velmor_app_fendrix::dialog_ciudad::kArchivoRecientes);
  ops::open_chart_dialog(m);
  carta().city = "Lima";
  carta().date = "1990-03-15";
  // The offset is set to a wrong value and the city cut short, so the values checked below can
  // only come from the pick.
  carta().offset_min = 0;
  ops::dialog_focus(m, DialogField::City);
  // The index counts the hits for the text in the city field; 0 is the first of them.
  ops::dialog_pick_city(m, 0);
  EXPECT_EQ(carta().place, "Lima, PE");
  EXPECT_EQ(carta().city, "Lima, PE");
  EXPECT_EQ(carta().tz, "America/Lima");
  EXPECT_NEAR(carta().lat, -12.05, 0.05);
  EXPECT_NEAR(carta().lon, -77.04, 0.05);
  // Peru kept summer time from January to April 1990 (Python's zoneinfo agrees).
  EXPECT_EQ(carta().offset_min, -240);
  EXPECT_EQ(m.dialog_input.text(), "Lima, PE");
  EXPECT_TRUE(app_test::leer(recientes).starts_with("Lima, PE\t")) << app_test::leer(recientes);

  // An index past the hits changes nothing.
  carta().city = "Lima";
  // A copy of the whole form, so a change to any field would show.
  const dg::Dialog antes = *m.dialog;
  ops::dialog_pick_city(m, 9);
  EXPECT_EQ(*m.dialog, antes);

  // A date that is no date keeps the offset the form had.
  carta().date = "1990-02-30";
  // An offset that the pick would not produce. Finding 77 again shows it was left alone, while the
  // zone was still taken from the city.
  carta().offset_min = 77;
  ops::dialog_pick_city(m, 0);
  EXPECT_EQ(carta().tz, "America/Lima");
  EXPECT_EQ(carta().offset_min, 77);

  ops::open_hoy_dialog(m, true);
  hoy().city = "Lima";
  // A label of blanks counts as none and is filled with the place; "Casa" further down is the
  // user's own and stays.
  hoy().label = "  ";
  ops::dialog_pick_city(m, 0);
  EXPECT_EQ(hoy().place, "Lima, PE");
  EXPECT_EQ(hoy().city, "Lima, PE");
  EXPECT_EQ(hoy().label, "Lima, PE");
  // This form keeps coordinates as text with four decimals. The picked city is at the front of the
  // recent ones, which gives the unrounded value to compare with.
  EXPECT_EQ(hoy().lat, fmt::format("{:.4f}", m.city_picker.recientes.front().lat));
  EXPECT_EQ(hoy().lat.size(), std::string("-12.0464").size()) << hoy().lat;
  // The text from the point on has five characters: the point and four decimals.
  EXPECT_EQ(hoy().lon.substr(hoy().lon.find('.')).size(), 5u) << hoy().lon;
  hoy().label = "Casa";
  ops::dialog_pick_city(m, 0);
  EXPECT_EQ(hoy().label, "Casa");

  // A new contact has no city, so a pick leaves the form alone.
  ops::open_contact_dialog(m);
  const dg::Dialog contacto = *m.dialog;
  ops::dialog_pick_city(m, 0);
  EXPECT_EQ(*m.dialog, contacto);
}

// Needs no fixture, since the function works from its three strings alone. The result is in
// minutes east of UTC, or nothing when no offset can be told.
TEST(DialogOpsOffset, OffsetOfAZoneAtALocalTime) {
  struct Caso {
    const char* tz;
    const char* date;
    const char* time;
    std::optional<std::int32_t> offset;
  };
  // Madrid gives 120 in July and 60 in January, so the date matters and not just the zone. Dates
  // may also be day first and hours may have one digit. On 28 March 2021 clocks went from 02:00 to
  // 03:00, so 02:30 did not exist. Each of the last five rows has one bad part: no zone, an
  // unknown one, 30 February, hour 24 or minute 60.
  const Caso casos[] = {
      {"Europe/Madrid", "1990-07-15", "12:00", 120},
      {"Europe/Madrid", "1990-01-15", "12:00", 60},
      // Peru's summer time of 1990 and the standard offset after it, as Python's zoneinfo gives them.
      {"America/Lima", "15/3/1990", "7:05", -240},
      {"America/Lima", "1990-05-15", "07:05", -300},
      {"Europe/Madrid", "2021-03-28", "02:30", std::nullopt},  // skipped by the change
      {"", "1990-07-15", "12:00", std::nullopt},
      {"Mars/Olympus", "1990-07-15", "12:00", std::nullopt},
      {"Europe/Madrid", "1990-02-30", "12:00", std::nullopt},
      {"Europe/Madrid", "1990-07-15", "24:00", std::nullopt},
      {"Europe/Madrid", "1990-07-15", "12:60", std::nullopt},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(ops::offset_for(c.tz, c.date, c.time), c.offset) << c.tz << " " << c.date << " " << c.time;
  }
}

TEST_F(DialogOps, TimeStepsWrapWithoutCarry) {
  struct Caso {
    const char* time;
    bool hours;
    std::int32_t step;
    const char* result;
  };
  // An unreadable time counts as 00:00. Hours and minutes wrap each on their own: 23:59 plus a
  // minute keeps the hour and gives 23:00, and 07:05 less ten minutes gives 07:55. Steps may
  // exceed a full turn: 7 + 49 is 56, which leaves 8 after two days.
  const Caso casos[] = {
      {"xx", false, 1, "00:01"}, {"xx", true, -1, "23:00"},    {"23:59", false, 1, "23:00"},
      {"00:00", true, -1, "23:00"}, {"07:05", false, -10, "07:55"}, {"07:05", true, 49, "08:05"},
  };
  ops::open_chart_dialog(m);
  for (const Caso& c : casos) {
    carta().time = c.time;
    // First with the focus elsewhere: the form's time changes but the input must not.
    ops::dialog_focus(m, DialogField::Label);
    ops::dialog_time_step(m, c.hours, c.step);
    EXPECT_EQ(carta().time, c.result) << c.time << " " << c.step;
    EXPECT_EQ(m.dialog_input.text(), "Carta nueva") << "the input follows the focused field only";
    // The first step has already changed the time, so it is put back before the same step is tried
    // with the focus on it.
    carta().time = c.time;
    ops::dialog_focus(m, DialogField::Time);
    ops::dialog_time_step(m, c.hours, c.step);
    EXPECT_EQ(m.dialog_input.text(), c.result);
  }
  ops::open_contact_dialog(m);
  // A contact form has no time. The typed text is there to show that the input is not overwritten
  // either.
  m.dialog_input.set_text("Ana");
  const dg::Dialog antes = *m.dialog;
  ops::dialog_time_step(m, true, 1);
  EXPECT_EQ(*m.dialog, antes);
  EXPECT_EQ(m.dialog_input.text(), "Ana");
}

TEST_F(DialogOps, CalendarOpensOnTheTypedDateAndPicksADay) {
  ops::open_chart_dialog(m);
  carta().date = "15/3/1990";  // typed around set_field: the calendar has not followed
  // A month far from the typed date, so the calendar has to move to it when it opens.
  carta().cal_year = 2000;
  carta().cal_month = 1;
  ops::dialog_toggle_calendar(m);
  EXPECT_TRUE(carta().cal_open);
  EXPECT_EQ(std::pair(carta().cal_year, carta().cal_month), std::pair(1990, 3u));
  ops::dialog_cal_month(m, 1991, 7);
  EXPECT_EQ(std::pair(carta().cal_year, carta().cal_month), std::pair(1991, 7u));
  // The month on view is July 1991 by now, so the pick must bring the view back to March 1990
  // besides writing the padded date and closing the calendar.
  ops::dialog_cal_pick(m, 1990, 3, 5);
  EXPECT_EQ(carta().date, "1990-03-05");
  EXPECT_FALSE(carta().cal_open);
  EXPECT_EQ(std::pair(carta().cal_year, carta().cal_month), std::pair(1990, 3u));
  EXPECT_EQ(m.dialog_input.text(), "") << "Contact has the focus";
  // With the focus on the date, the picked day shows up in the input as well.
  ops::dialog_focus(m, DialogField::Date);
  ops::dialog_cal_pick(m, 2024, 12, 31);
  EXPECT_EQ(m.dialog_input.text(), "2024-12-31");
  // Closing keeps the month; an unreadable date leaves it on reopening.
  ops::dialog_toggle_calendar(m);
  // Not a date even in a leap year. The first toggle opened the calendar and the next two close
  // and reopen it; with nothing readable to follow, it stays on December 2024.
  carta().date = "2024-02-30";
  ops::dialog_toggle_calendar(m);
  ops::dialog_toggle_calendar(m);
  EXPECT_EQ(std::pair(carta().cal_year, carta().cal_month), std::pair(2024, 12u));

  ops::dialog_kind_toggle(m);
  EXPECT_TRUE(carta().kind_open);
  // The form holds the kind as a number: a solar return is 6, natal is 0 and synastry, used
  // further down, is 8.
  ops::dialog_kind_pick(m, velmor_model::ChartKind::SolarReturn);
  EXPECT_EQ(carta().kind, 6);
  EXPECT_FALSE(carta().kind_open);

  ops::open_contact_dialog(m);
  // None of the five calendar and kind operations below applies to a contact form, and each must
  // leave it as it is.
  const dg::Dialog contacto = *m.dialog;
  ops::dialog_toggle_calendar(m);
  ops::dialog_cal_pick(m, 1990, 3, 5);
  ops::dialog_cal_month(m, 1990, 3);
  ops::dialog_kind_toggle(m);
  ops::dialog_kind_pick(m, velmor_model::ChartKind::Transit);
  EXPECT_EQ(*m.dialog, contacto);
}

TEST_F(DialogOps, FailedConfirmsKeepTheFormAndWhatWasTyped) {
  struct Caso {
    const char* nombre;
    // The form to confirm, the error expected in the status, and the number of contacts the
    // library may hold afterwards.
    dg::Dialog form;
    std::string error;
    std::size_t contactos;
  };
  // Name, label, date and time are all acceptable here, so a case built on it fails only through
  // the field it changes.
  dg::NewChartForm base;
  base.name = "Ana";
  base.label = "Mía";
  base.date = "1990-03-15";
  base.time = "07:05";
  // Works on a copy of the base, so one case cannot leak into the next.
  auto con = [&](auto cambio) {
    dg::NewChartForm f = base;
    cambio(f);
    return dg::Dialog(f);
  };
  // This one passes the form's own checks and is refused when the chart is created. By then the
  // new contact has been written, hence the single contact in its row.
  const std::string sinastria =
      "crear carta: model invariant: chart Synastry requiere related_chart_id pero recibió None";
  // The place cases refuse a city that was typed but not picked, even beside valid coordinates.
  // Latitude must stay within 90 and longitude within 180; "nan" and "-inf" are refused like any
  // text that is not a number.
  const std::vector<Caso> casos = {
      {"blank contact", dg::NewContact{std::nullopt, "  "}, "El contacto necesita un nombre", 0},
      {"bad date", con([](auto& f) { f.date = "2024-02-30"; }), "Fecha inválida (usa AAAA-MM-DD)", 0},
      {"bad time", con([](auto& f) { f.time = "7:61"; }), "Hora inválida (usa HH:MM)", 0},
      {"no contact", con([](auto& f) { f.name = ""; }), "Nueva carta: elige o nombra un contacto", 0},
      {"synastry", con([](auto& f) { f.kind = 8; }), sinastria, 1},
      {"city typed over the place", con([](auto& f) {
         // The place still names the earlier pick while the city field says something else.
         // Accepting it would save Lima for a user who was typing another city.
         f.place = "Lima, PE";
         f.city = "Arequ";
       }),
       "Elige una ciudad de la lista", 0},
      {"today city typed, not picked", dg::HoyLocForm{"", "Cusco", "", "1", "2", true}, "Elige una ciudad de la lista",
       0},
      {"today lat 91", dg::HoyLocForm{"", "", "", "91", "-77", true}, "Elige una ciudad o teclea lat/lon válidas", 0},
      {"today lon 180.5", dg::HoyLocForm{"", "", "", "1", "180.5", false}, "Elige una ciudad o teclea lat/lon válidas", 0},
      {"today nan", dg::HoyLocForm{"", "", "", "nan", "-77", true}, "Elige una ciudad o teclea lat/lon válidas", 0},
      {"today inf", dg::HoyLocForm{"", "", "", "1", "-inf", true}, "Elige una ciudad o teclea lat/lon válidas", 0},
      {"today abc", dg::HoyLocForm{"", "", "", "abc", "-77", true}, "Elige una ciudad o teclea lat/lon válidas", 0},
      {"today empty", dg::HoyLocForm{"", "", "", "", "-77", true}, "Elige una ciudad o teclea lat/lon válidas", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // A directory and library for each case, so the contact count starts from zero.
    app_test::HogarTemporal propio;
    auto abierto = lib::open_store();
    ASSERT_TRUE(abierto.store);
    m.store = *abierto.store;
    // One saved location, so a refused form that still added or removed one would be noticed.
    m.cfg.hoy_locations = {{"Casa", 1, 2}};
    m.expanded.clear();
    rec.llamadas.clear();
    // Three confirms in a row, as a held Enter sends them.
    m.dialog = c.form;
    // The synastry case depends on the repetition: the first confirm creates the contact, and the
    // next two must use it and not add another Ana.
    for (int i = 0; i < 3; ++i) {
      // Cleared before each confirm, so the error seen has to come from this one.
      m.status.reset();
      ops::dialog_confirm(m, rec.ops());
      EXPECT_EQ(m.status, c.error);
      EXPECT_EQ(m.notice, std::nullopt);
      ASSERT_TRUE(m.dialog);
    }
    EXPECT_EQ(contactos().size(), c.contactos);
    EXPECT_TRUE(cartas().empty());
    EXPECT_EQ(m.cfg.hoy_locations, (std::vector<mdl::GeoLoc>{{"Casa", 1, 2}}));
    // Where no contact was created, nothing at all may have happened: same form, no calls upward.
    if (c.contactos == 0) {
      EXPECT_EQ(*m.dialog, c.form) << "the form comes back as it was";
      EXPECT_TRUE(rec.llamadas.empty());
    } else {
      // The contact now exists: it stays picked, the tree shows it.
      dg::Dialog esperado = c.form;
      // The only change to the form is the id of the contact just created, which is what keeps a
      // repeated confirm from creating it again.
      std::get<dg::NewChartForm>(esperado).contact = contactos().front().id;
      EXPECT_EQ(*m.dialog, esperado);
      EXPECT_EQ(contactos().front().name, "Ana");
      // One refresh for three confirms, as only the first added a contact; no chart is loaded.
      EXPECT_EQ(rec.llamadas, std::vector<std::string>{"refresh_nav"});
    }
  }
}

TEST_F(DialogOps, WithoutALibraryNothingIsLost) {
  // The model now has no library at all, unlike the cases above, where the library is open and the
  // request is bad.
  m.store.reset();
  dg::NewChartForm f;
  // Name, date and time are valid, so the confirm gets past the form's checks to the missing
  // library.
  f.name = "Ana";
  f.date = "1990-03-15";
  f.time = "07:05";
  for (const auto& [form, error] : {std::pair<dg::Dialog, std::string>{f, "crear carta: no hay biblioteca abierta"},
                                    {dg::NewContact{std::nullopt, "Ana"}, "crear contacto: no hay biblioteca abierta"}}) {
    m.dialog = form;
    ops::dialog_confirm(m, rec.ops());
    EXPECT_EQ(m.status, error);
    ASSERT_TRUE(m.dialog);
    // The typed form must survive, so the user can try again.
    EXPECT_EQ(*m.dialog, form);
    EXPECT_TRUE(rec.llamadas.empty());
  }
}

TEST_F(DialogOps, ANewChartWithANewContact) {
  ops::open_chart_dialog(m);
  ops::dialog_focus(m, DialogField::Contact);
  // The name is trimmed on confirm, and a label of blanks falls back to "Carta nueva".
  carta().name = "  Bea  ";
  carta().label = "  ";
  carta().kind = 0;
  carta().city = "Madrid";
  // A summer date, so the pick first sets 120; the later change to January must not leave that
  // value in the saved chart.
  carta().date = "1990-07-15";
  carta().time = "12:30";
  ops::dialog_pick_city(m, 0);
  ASSERT_EQ(carta().tz, "Europe/Madrid");
  EXPECT_EQ(carta().offset_min, 120);
  carta().date = "1990-01-15";  // after the pick: the confirm takes the winter offset
  m.status = "an earlier error";
  ops::dialog_confirm(m, rec.ops());
  EXPECT_EQ(m.dialog, std::nullopt);
  EXPECT_EQ(m.status, std::nullopt) << "a success clears the error of an earlier try";

  const auto cs = contactos();
  ASSERT_EQ(cs.size(), 1u);
  EXPECT_EQ(cs[0].name, "Bea");
  const auto todas = cartas();
  ASSERT_EQ(todas.size(), 1u);
  // Read again from the library by its id, so the checks below see what was stored.
  const auto leida = m.store->get_chart(todas[0].id);
  ASSERT_TRUE(leida);
  const velmor_model::StoredBirthData& bd = leida->birth_data;
  EXPECT_EQ(std::tuple(bd.year, bd.month, bd.day, bd.hour, bd.minute, bd.second), std::tuple(1990, 1u, 15u, 12u, 30u, 0.0));
  EXPECT_EQ(bd.tz_offset_minutes, 60);
  EXPECT_EQ(bd.birthplace_label, "Madrid, ES");
  EXPECT_NEAR(bd.latitude_deg, 40.42, 0.05);
  EXPECT_NEAR(bd.longitude_deg, -3.70, 0.05);
  // Another contact at another place: nothing of the shown chart's subject,
  // altitude or estimated time.
  EXPECT_EQ(bd.subject_name, std::nullopt);
  EXPECT_EQ(bd.altitude_m, 0.0);
  EXPECT_EQ(bd.time_certainty, velmor_model::TimeCertainty::Exact);
  EXPECT_EQ(leida->kind, velmor_model::ChartKind::Natal);
  EXPECT_EQ(leida->label, "Carta nueva");
  EXPECT_EQ(leida->contact_id, cs[0].id);
  // The fixture turned on an option that is off by default, so equality shows that the shown
  // chart's configuration was copied.
  EXPECT_EQ(leida->config, m.chart.config);
  EXPECT_EQ(leida->related_chart_id, std::nullopt);

  // The tree is refreshed once for the new contact and once for the new chart, and only then is
  // the chart loaded.
  EXPECT_EQ(rec.llamadas, (std::vector<std::string>{"refresh_nav", "refresh_nav", "do_cargar " + leida->id.to_string()}));
  EXPECT_EQ(m.notice, "Carta creada: Carta nueva");
  // The contact's node is opened, so the new chart is visible under it.
  EXPECT_TRUE(m.expanded.contains("c:" + cs[0].id.to_string()));
}

TEST_F(DialogOps, ANewChartWithoutACityPickKeepsTheCurrentPlace) {
  const auto ana = m.store->create_contact(std::nullopt, "Ana", std::nullopt);
  ASSERT_TRUE(ana);
  m.nav = {{"c:" + ana->id.to_string(), "Ana", std::nullopt, std::nullopt, 0, lib::NavKind::Contact, std::nullopt}};
  // This link decides whether the subject name may be carried over; the new chart must be for the
  // same contact.
  m.chart.contact_id = ana->id;  // the shown chart is Ana's
  ops::open_chart_dialog(m);
  ops::dialog_focus(m, DialogField::Contact);
  // The contact field has the focus, so the pick changes the input along with the form.
  ops::dialog_pick_contact(m, ana->id);
  EXPECT_EQ(carta().contact, ana->id);
  EXPECT_EQ(carta().name, "Ana");
  EXPECT_EQ(m.dialog_input.text(), "Ana");
  carta().label = " Ana natal ";
  ops::dialog_confirm(m, rec.ops());
  EXPECT_EQ(m.notice, "Carta creada: Ana natal");
  EXPECT_EQ(contactos().size(), 1u) << "the picked contact is used";
  const auto todas = cartas();
  ASSERT_EQ(todas.size(), 1u);
  const velmor_model::StoredBirthData& bd = todas[0].birth_data;
  EXPECT_EQ(bd.birthplace_label, "Lima, PE");
  EXPECT_EQ(std::pair(bd.latitude_deg, bd.longitude_deg), std::pair(-12.0464, -77.0428));
  // No city was picked and the zone is empty, so the offset the form took from the shown chart
  // stands.
  EXPECT_EQ(bd.tz_offset_minutes, -300);
  EXPECT_EQ(std::tuple(bd.year, bd.month, bd.day, bd.hour, bd.minute), std::tuple(1987, 3u, 5u, 7u, 5u));
  // The same contact at the same place keeps the subject and the altitude;
  // the typed time is exact all the same.
  EXPECT_EQ(bd.subject_name, m.chart.birth_data.subject_name);
  EXPECT_EQ(bd.altitude_m, 154.0);
  EXPECT_EQ(bd.time_certainty, velmor_model::TimeCertainty::Exact);
  // A single refresh this time, since no contact had to be created.
  EXPECT_EQ(rec.llamadas, (std::vector<std::string>{"refresh_nav", "do_cargar " + todas[0].id.to_string()}));
}

// Each of the two kept only with its own condition: the shown contact at
// another place, another contact at the shown place.
TEST_F(DialogOps, SubjectGoesWithTheContactAltitudeWithThePlace) {
  const auto ana = m.store->create_contact(std::nullopt, "Ana", std::nullopt);
  const auto bea = m.store->create_contact(std::nullopt, "Bea", std::nullopt);
  ASSERT_TRUE(ana && bea);
  m.chart.contact_id = ana->id;
  struct Case {
    velmor_model::ContactId contact;
    const char* city;  // empty: the shown chart's place
    bool subject, altitude;
  };
  // Ana at Cusco keeps the subject and loses the altitude; Bea at the shown place, Lima, does the
  // opposite. A rule that tied the two together would fail one of the rounds.
  for (const Case& c : {Case{ana->id, "Cusco", true, false}, Case{bea->id, "", false, true}}) {
    SCOPED_TRACE(c.city);
    m.nav = {{"c:" + c.contact.to_string(), "x", std::nullopt, std::nullopt, 0, lib::NavKind::Contact, std::nullopt}};
    // Selecting the row makes the opener fill in the contact, so no pick is needed.
    m.selected = m.nav[0].key;
    ops::open_chart_dialog(m);
    // The label serves to find this round's chart, as the second round also sees the chart of the
    // first. For Bea it is empty and becomes the default.
    carta().label = c.city;
    if (*c.city) {
      carta().city = c.city;
      ops::dialog_pick_city(m, 0);
      // Makes sure the pick really moved the place; otherwise the altitude check would prove
      // nothing.
      ASSERT_NE(carta().lat, m.chart.birth_data.latitude_deg);
    }
    ops::dialog_confirm(m, rec.ops());
    ASSERT_EQ(m.dialog, std::nullopt) << m.status.value_or("");
    // Stays empty if no chart has the label, so a missing chart is told apart from wrong data.
    std::optional<velmor_model::StoredBirthData> bd;
    for (const auto& ch : cartas())
      if (ch.label == (*c.city ? c.city : "Carta nueva")) bd = ch.birth_data;
    ASSERT_TRUE(bd);
    EXPECT_EQ(bd->subject_name.has_value(), c.subject);
    EXPECT_EQ(bd->altitude_m, c.altitude ? 154.0 : 0.0);
    EXPECT_EQ(bd->time_certainty, velmor_model::TimeCertainty::Exact);
  }
}

TEST_F(DialogOps, ANewContact) {
  const auto grupo = m.store->create_group(std::nullopt, "Familia", std::nullopt);
  ASSERT_TRUE(grupo);
  // The form is placed directly, without the opener, with blanks around the name for the confirm
  // to trim.
  m.dialog = dg::NewContact{grupo->id, " Carla "};
  ops::dialog_confirm(m, rec.ops());
  EXPECT_EQ(m.dialog, std::nullopt);
  // Listed by group, to show that the contact was put into the one the form named.
  const auto l = m.store->list_contacts(grupo->id);
  ASSERT_TRUE(l);
  ASSERT_EQ(l->rows.size(), 1u);
  EXPECT_EQ(l->rows[0].name, "Carla");
  // The new contact becomes the selection and its group is opened, so it can be seen in the tree.
  EXPECT_EQ(m.selected, "c:" + l->rows[0].id.to_string());
  EXPECT_TRUE(m.expanded.contains("g:" + grupo->id.to_string()));
  EXPECT_EQ(m.notice, "Contacto creado: Carla");
  EXPECT_EQ(rec.llamadas, std::vector<std::string>{"refresh_nav"});
}

TEST_F(DialogOps, TodayLocations) {
  ops::open_hoy_dialog(m, true);
  // Blanks around a coordinate are accepted. With neither label nor place, the name is made from
  // the coordinates at two decimals: 40.4168 and -3.7038 give "40.42°, -3.70°".
  hoy().lat = " 40.4168 ";
  hoy().lon = "-3.7038";
  ops::dialog_confirm(m, rec.ops());
  EXPECT_EQ(m.dialog, std::nullopt);
  EXPECT_EQ(m.cfg.hoy_locations, (std::vector<mdl::GeoLoc>{{"40.42°, -3.70°", 40.4168, -3.7038}}));
  EXPECT_TRUE(m.expanded.contains("c:__hoy__"));
  // The settings are saved and the tree refreshed before the chart opens. The number in the key is
  // the position in the list: 0 for this first location, 1 for the next.
  EXPECT_EQ(rec.llamadas, (std::vector<std::string>{"save_ui", "refresh_nav",
                                                    "open_hoy_chart h:__hoy_loc_0__ 40.42°, -3.70°"}));
  EXPECT_EQ(m.notice, "Carta de hoy: 40.42°, -3.70°");

  rec.llamadas.clear();
  ops::open_hoy_dialog(m, true);
  // With no label the trimmed place is the name. An empty city field does not conflict with it, a
  // leading plus is accepted, and -180 is still within range.
  hoy().place = " Lima, PE ";
  hoy().lat = "+5";
  hoy().lon = "-180";
  ops::dialog_confirm(m, rec.ops());
  EXPECT_EQ(m.cfg.hoy_locations.back(), (mdl::GeoLoc{"Lima, PE", 5, -180}));
  EXPECT_EQ(rec.llamadas.back(), "open_hoy_chart h:__hoy_loc_1__ Lima, PE");

  rec.llamadas.clear();
  // The user's own location is kept apart from the list, which stays at two, and its chart opens
  // under a fixed key without a number.
  ops::open_hoy_dialog(m, false);
  hoy().lat = "-12.0464";
  hoy().lon = "-77.0428";
  ops::dialog_confirm(m, rec.ops());
  EXPECT_EQ(m.cfg.user_location, (mdl::GeoLoc{"Mi ubicación", -12.0464, -77.0428}));
  EXPECT_EQ(m.cfg.hoy_locations.size(), 2u);
  EXPECT_EQ(rec.llamadas, (std::vector<std::string>{"save_ui", "refresh_nav", "open_hoy_chart h:__hoy_user__ Mi ubicación"}));
  EXPECT_EQ(m.notice, "Ubicación fijada: Mi ubicación");
}

}  // namespace dialog_ops_prueba
