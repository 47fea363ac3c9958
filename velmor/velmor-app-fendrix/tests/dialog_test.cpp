// The dialog's forms, on their own header: which text each field selector
// reaches, and the contact and date rules of the new-chart form.

#include "velmor_app_fendrix/dialog.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace dg = velmor_app_fendrix::dialog;
using dg::DialogField;

// The new-chart form holds its latitude as a number, so the Lat selector has no text to reach
// there: reading it gives an empty string and writing it does nothing.
TEST(Dialog, FieldsReachTheirFormsTextOnly) {
  dg::Dialog chart = dg::NewChartForm{};
  EXPECT_EQ(chart.index(), 1u);
  auto& form = std::get<dg::NewChartForm>(chart);
  form.lat = -12.0464;
  // Copied after lat is set, so the comparison below would also catch "1" being parsed into the
  // number.
  const dg::Dialog before = chart;
  EXPECT_EQ(chart.field(DialogField::Lat), "");
  chart.set_field(DialogField::Lat, "1");
  chart.set_field(DialogField::ContactName, "x");
  EXPECT_EQ(chart, before) << "selectors without a field change nothing";

  // Each form's selectors, written and read back; the others stay empty.
  struct Caso {
    dg::Dialog dialog;
    std::vector<DialogField> campos;
  };
  const std::vector<Caso> casos = {
      {dg::NewContact{}, {DialogField::ContactName}},
      {dg::NewChartForm{},
       {DialogField::Contact, DialogField::Label, DialogField::Date, DialogField::Time, DialogField::City}},
      {dg::HoyLocForm{}, {DialogField::Label, DialogField::City, DialogField::Lat, DialogField::Lon}},
  };
  // Taken by value because the writes below change the dialog while the table is const.
  for (Caso c : casos) {
    // All eight writes come before the first read, each with its own text ("t0" to "t7"), so a
    // selector that lands on another one's field shows up as the wrong text.
    for (std::uint8_t f = 0; f < 8; ++f) c.dialog.set_field(DialogField{f}, "t" + std::to_string(f));
    for (std::uint8_t f = 0; f < 8; ++f) {
      const bool tiene = std::find(c.campos.begin(), c.campos.end(), DialogField{f}) != c.campos.end();
      EXPECT_EQ(c.dialog.field(DialogField{f}), tiene ? "t" + std::to_string(f) : "")
          << "form " << c.dialog.index() << ", field " << int{f};
    }
  }
  // Built in a lambda so the finished dialog can be const. Unlike the chart's, this form's
  // latitude is text and keeps exactly what was typed.
  const dg::Dialog hoy = [] {
    dg::Dialog d = dg::HoyLocForm{};
    d.set_field(DialogField::Lat, "-12.0464");
    return d;
  }();
  EXPECT_EQ(std::get<dg::HoyLocForm>(hoy).lat, "-12.0464");
}

TEST(Dialog, DateMovesTheCalendarAndContactTextDropsAPickOnlyWhenItChanges) {
  const auto ana = velmor_model::ContactId::create();
  // Each case starts from a fresh form. July 2001 matches no date in the table, so a calendar that
  // moved can be told from one that stayed.
  const auto picked = [&] {
    dg::NewChartForm f;
    f.contact = ana;
    f.name = "Ana María";
    f.cal_year = 2001;
    f.cal_month = 7;
    return dg::Dialog(f);
  };
  struct Caso {
    const char* accion;
    DialogField campo;
    const char* texto;
    std::int32_t year;
    std::uint32_t month;
    bool contacto;
  };
  const Caso casos[] = {
      {"no such date", DialogField::Date, "2024-02-30", 2001, 7, true},
      {"day/month/year", DialogField::Date, "15/3/1990", 1990, 3, true},
      {"another contact text", DialogField::Contact, "Ana", 2001, 7, false},
      {"the same text written back (a Shift, Tab or arrow key)", DialogField::Contact, "Ana María", 2001, 7, true},
  };
  for (const Caso& c : casos) {
    dg::Dialog d = picked();
    d.set_field(c.campo, c.texto);
    const auto& f = std::get<dg::NewChartForm>(d);
    // The text is kept even when it is no date: "2024-02-30" stays in the field while the calendar
    // remains at 2001, 7.
    EXPECT_EQ(d.field(c.campo), c.texto) << c.accion;
    EXPECT_EQ(f.cal_year, c.year) << c.accion;
    EXPECT_EQ(f.cal_month, c.month) << c.accion;
    EXPECT_EQ(f.contact.has_value(), c.contacto) << c.accion;
  }
}

TEST(Dialog, CityMatchesAreTheAtlasBestEight) {
  const auto etiquetas = [](const std::vector<velmor_cities::CityRef>& v) {
    std::vector<std::string> out;
    for (const velmor_cities::City& c : v) out.push_back(c.label());
    return out;
  };
  const auto hits = dg::city_matches("San");
  ASSERT_EQ(hits.size(), 8u);
  // Compared in order, so the ranking must match the atlas search as well as the set of cities.
  EXPECT_EQ(etiquetas(hits), etiquetas(velmor_cities::search("San", 8)));
  EXPECT_EQ(dg::city_matches("Lima").front().get().label(), "Lima, PE");
}

}  // namespace
