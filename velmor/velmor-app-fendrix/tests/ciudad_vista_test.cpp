// The city picker's views walked as nodes: the field's box and its input,
// the rows' texts and icons, the small buttons and the drop-down's placing.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fendrix_theme/theme.hpp"
#include "velmor_app_fendrix/dialog_ciudad/vista.hpp"

namespace {

namespace dc = velmor_app_fendrix::dialog_ciudad;
namespace dg = velmor_app_fendrix::dialog;
namespace vm = velmor_app_fendrix::model;
using TipoFila = dc::FilaCiudad::Tipo;
using fendrix_layout::Dimension;
using fendrix_layout::LengthPercentage;

// Expected colours come from the same default theme that is handed to the views, so the cases
// check which slot a part uses rather than its colour value. The drop-down's backdrop is the
// exception and is compared by number.
const fendrix_theme::Theme kTema = fendrix_theme::Theme::default_();

// A model whose open dialog is the new-chart form with the given city typed. The focus starts on
// Label, so the city box is drawn unfocused until a test moves dialog_field, and the picker is
// left closed.
vm::Model modelo_con_ciudad(std::string city) {
  vm::Model m;
  dg::NewChartForm f;
  f.city = std::move(city);
  m.dialog = dg::Dialog(f);
  m.dialog_field = dg::DialogField::Label;
  return m;
}

TEST(CityCombo, UnfocusedIsABoxWithTheTextOrThePlaceholderAndReportsItsRectangle) {
  struct Caso {
    std::string city, shown;
    fendrix_compositor::Color color;
  };
  // Only the empty string brings up the muted placeholder. A single blank already counts as typed
  // text: it is shown as it is, in the normal colour, because the box does not trim.
  for (const Caso& c : {Caso{"", "Ciudad de nacimiento", kTema.fg_muted}, Caso{" ", " ", kTema.fg_text},
                        Caso{"Lima, PE", "Lima, PE", kTema.fg_text}}) {
    const vm::Model m = modelo_con_ciudad(c.city);
    const dc::VistaCiudad v = dc::city_combo(m, kTema);
    EXPECT_EQ(v.style.size.height, Dimension::length(26.0f));
    EXPECT_EQ(v.style.flex_grow, 1.0f);
    EXPECT_EQ(v.style.padding.left, LengthPercentage::length(8.0f));
    EXPECT_EQ(v.style.padding.right, LengthPercentage::length(6.0f));
    EXPECT_EQ(v.corner_radius, 4.0);
    EXPECT_EQ(v.background, kTema.bg_panel);
    EXPECT_EQ(v.hover_background, kTema.bg_row_hover);
    ASSERT_EQ(v.children.size(), 2u);
    ASSERT_TRUE(v.children[0].text);
    EXPECT_EQ(v.children[0].text->text, c.shown) << '"' << c.city << '"';
    EXPECT_EQ(v.children[0].text->color, c.color) << '"' << c.city << '"';
    EXPECT_EQ(v.children[0].text->size, 11.5f);
    // A text field to a screen reader, holding the typed name (not the placeholder).
    ASSERT_TRUE(v.semantics && v.semantics->value);
    EXPECT_EQ(v.semantics->role, fendrix_compositor::Role::TextInput);
    EXPECT_EQ(*v.semantics->value, c.city);
    // The second child is the narrow arrow column. Its fixed width leaves the rest of the row to
    // the text, and it stays muted even when a city is typed.
    EXPECT_EQ(v.children[1].style.size.width, Dimension::length(14.0f));
    ASSERT_TRUE(v.children[1].text);
    EXPECT_EQ(v.children[1].text->text, "\u2304");
    EXPECT_EQ(v.children[1].text->color, kTema.fg_muted);
    // The handler receives x, y, width and height, and the message must pass on all four, since a
    // rectangle in that same order is what the drop-down is later placed by. The four numbers
    // differ, so a swapped pair would fail.
    ASSERT_TRUE(v.rare && v.rare->on_click_screen);
    const std::optional<vm::Msg> msg = (*v.rare->on_click_screen)(10.0f, 20.0f, 300.0f, 26.0f);
    ASSERT_TRUE(msg);
    // get_if together with the null check ends the test on a wrong message kind, where std::get
    // would throw.
    const auto* clic = std::get_if<vm::msg::CityFieldClick>(&*msg);
    ASSERT_NE(clic, nullptr);
    EXPECT_EQ((std::array{clic->x, clic->y, clic->width, clic->height}), (std::array{10.0f, 20.0f, 300.0f, 26.0f}));
  }
}

TEST(CityCombo, FocusedIsTheTextInputWhoseEventsBecomeCityInput) {
  vm::Model m = modelo_con_ciudad("");
  // Moving the focus to City is what swaps the plain box for the live input. The city is left
  // empty, and the placeholder text is then expected as the description, not as a typed value.
  m.dialog_field = dg::DialogField::City;
  const dc::VistaCiudad v = dc::city_combo(m, kTema);
  ASSERT_TRUE(v.semantics);
  EXPECT_EQ(v.semantics->role, fendrix_compositor::Role::TextInput);
  EXPECT_EQ(v.semantics->focused, std::optional(true));
  ASSERT_TRUE(v.semantics->description);
  EXPECT_EQ(*v.semantics->description, "Ciudad de nacimiento");
  EXPECT_EQ(v.background, kTema.border_focus);  // the focused ring
  ASSERT_TRUE(v.rare && v.rare->on_click_at);
  // Only the kind of message is checked here. The event that CityInput carries for the press is
  // left to the input itself.
  const std::optional<vm::Msg> msg = (*v.rare->on_click_at)(5.0f, 0.0f, 100.0f, 30.0f);
  ASSERT_TRUE(msg);
  EXPECT_TRUE(std::holds_alternative<vm::msg::CityInput>(*msg));
}

// Each row is checked twice: through rotulo, which gives the two texts, and through items, which
// turns the row into a menu entry with an icon and an enabled flag. Both must agree on the texts.
TEST(CityRows, LabelsSublabelsIconsAndPickability) {
  const auto atlas = velmor_cities::search("Lima", 3);
  ASSERT_FALSE(atlas.empty());
  // The Atlas row with index 0 takes its texts from this first hit, so a change in the search
  // order stops the test here and does not surface as a puzzling wrong label further down.
  ASSERT_EQ(atlas.front().get().label(), "Lima, PE");
  // The two places differ only in the country code. With PE the label becomes "Lima, PE"; without
  // a code the name stands alone, with no trailing comma.
  const std::vector<foreign_geocode::Lugar> lugares = {{"Lima", "Lima, Perú", "PE", -12.0, -77.0},
                                                       {"Lima", "Lima, Perú", "", -12.0, -77.0}};
  // Coordinates are shown with three decimals, so -12.04637 reads -12.046 and -77.0428 is rounded
  // to -77.043.
  const std::vector<dc::Reciente> recientes = {{"Casa", "America/Lima", -12.04637, -77.0428}};
  // Caso holds its source by reference, so both sources are named objects that outlive the list. A
  // temporary written inside a case would leave the reference dangling by the time the loop reads
  // it.
  const dc::FuenteExtra nada{};
  const dc::FuenteExtra fallo{dc::FuenteExtra::Fallo{"x"}};
  struct Caso {
    dc::FilaCiudad fila;
    const dc::FuenteExtra& fuente;
    std::string label, sublabel;
    std::optional<std::string> icon;
    bool enabled;
  };
  // A row's index points into the list of its own kind. The last case asks for atlas hit 9 when at
  // most three were requested, and must give empty texts instead of reading past the end. The
  // three rows that only inform (type something, no results, asking the map) cannot be picked,
  // while a failed search can. Its sublabel is the failure's own text, or empty when the source
  // holds no failure.
  const std::vector<Caso> casos = {
      // The atlas holds Lima at -12.04318, -77.02824 (GeoNames).
      {{TipoFila::Atlas, 0}, nada, "Lima, PE", "-12.043, -77.028 · America/Lima", std::nullopt, true},
      {{TipoFila::Mapa, 0}, nada, "Lima, PE", "Lima, Perú", "\U0001F310", true},
      {{TipoFila::Mapa, 1}, nada, "Lima", "Lima, Perú", "\U0001F310", true},
      {{TipoFila::Reciente, 0}, nada, "Casa", "-12.046, -77.043 · America/Lima", "\U0001F558", true},
      {{TipoFila::Escribir, 0}, nada, "Escribí para buscar una ciudad", "", std::nullopt, false},
      {{TipoFila::SinResultados, 0}, nada, "Ninguna ciudad con ese nombre", "", std::nullopt, false},
      {{TipoFila::Consultando, 0}, nada, "Preguntándole al mapa…", "", std::nullopt, false},
      {{TipoFila::FalloMapa, 0}, fallo, "No se pudo consultar el mapa", "x", "\u26A0", true},
      {{TipoFila::FalloMapa, 0}, nada, "No se pudo consultar el mapa", "", "\u26A0", true},
      {{TipoFila::BuscarEnMapa, 0}, nada, "Buscar en el mapa…", "Le pregunta a OpenStreetMap. Sale una consulta, ahora.",
       "\U0001F310", true},
      {{TipoFila::CrearCiudad, 0}, nada, "Crear esta ciudad…", "Con sus coordenadas. Queda guardada para la próxima.",
       "\uFF0B", true},
      {{TipoFila::Atlas, 9}, nada, "", "", std::nullopt, true},
  };
  for (const Caso& c : casos) {
    const auto [label, sublabel] = dc::rotulo(c.fila, atlas, lugares, recientes, c.fuente);
    EXPECT_EQ(label, c.label) << static_cast<int>(c.fila.tipo);
    EXPECT_EQ(sublabel, c.sublabel) << static_cast<int>(c.fila.tipo);

    vm::Model m;
    m.city_picker.recientes = recientes;
    // items takes the recents and the source from the model, and the hits, places and rows from
    // FilasActuales. Both have to be filled with the data rotulo was given, or the two results
    // could not be compared.
    m.city_picker.fuente = c.fuente;
    const dc::FilasActuales filas{atlas, lugares, {c.fila}};
    const auto its = dc::items(filas, m);
    ASSERT_EQ(its.size(), 1u);
    EXPECT_EQ(its[0].label, c.label);
    // An empty sublabel from rotulo turns into an absent one in the entry, not into an entry with
    // a blank second line.
    EXPECT_EQ(its[0].sublabel, c.sublabel.empty() ? std::nullopt : std::optional(c.sublabel));
    EXPECT_EQ(its[0].icon, c.icon) << static_cast<int>(c.fila.tipo);
    EXPECT_EQ(its[0].enabled, c.enabled) << static_cast<int>(c.fila.tipo);
  }
}

TEST(CityRows, ButtonAndTextLine) {
  // The colour argument applies to the label alone; the box behind it takes its background and
  // hover colours from the theme.
  const dc::VistaCiudad b = dc::boton("Crear", kTema.accent, kTema, vm::Msg(vm::msg::AltaConfirm{}));
  EXPECT_EQ(b.style.size.width, Dimension::length(84.0f));
  EXPECT_EQ(b.style.size.height, Dimension::length(26.0f));
  EXPECT_EQ(b.corner_radius, 5.0);
  EXPECT_EQ(b.background, kTema.bg_panel);
  EXPECT_EQ(b.hover_background, kTema.bg_row_hover);
  ASSERT_TRUE(b.text && b.on_click);
  EXPECT_EQ(b.text->text, "Crear");
  EXPECT_EQ(b.text->color, kTema.accent);
  EXPECT_EQ(b.text->size, 11.0f);
  EXPECT_TRUE(std::holds_alternative<vm::msg::AltaConfirm>(*b.on_click));

  const dc::VistaCiudad f = dc::fila_texto("Ciudad nueva", 12.0f, kTema.fg_text);
  EXPECT_EQ(f.style.size.width, Dimension::percent(1.0f));
  EXPECT_EQ(f.style.size.height, Dimension::length(18.0f));
  ASSERT_TRUE(f.text);
  EXPECT_EQ(f.text->align, fendrix_text::TextAlign::Start);
  EXPECT_EQ(f.text->size, 12.0f);
}

// One model is led through the states in order, each step changing what decides whether the
// drop-down is shown.
TEST(CityDropdown, ShownOnlyWithADialogAndAnOpenPickerWithoutTheForm) {
  vm::Model m = modelo_con_ciudad("");
  EXPECT_FALSE(dc::city_dropdown(m, kTema)) << "picker closed";
  m.city_picker.abierto = true;
  EXPECT_TRUE(dc::city_dropdown(m, kTema));
  m.city_picker.alta = dc::AltaCiudad{};
  EXPECT_FALSE(dc::city_dropdown(m, kTema)) << "new-city form open";
  // The form has to go before the dialog does. With alta still set, the last expectation would
  // already hold because of the form and would prove nothing about the missing dialog.
  m.city_picker.alta.reset();
  m.dialog.reset();
  EXPECT_FALSE(dc::city_dropdown(m, kTema)) << "no dialog";
}

TEST(CityDropdown, PlacedBelowTheFieldAtLeast260WideOneItemPerRow) {
  // The panel takes the field's width but not less than 260: a field of 120 gets 260, one of 400
  // keeps its 400.
  for (const auto& [ancho, esperado] : {std::pair{120.0f, 260.0f}, std::pair{400.0f, 400.0f}}) {
    vm::Model m = modelo_con_ciudad("Lim");
    m.city_picker.abierto = true;
    m.city_picker.ancla = {30.0f, 50.0f, ancho, 26.0f};
    m.city_picker.resaltada = 1;
    // The rows are computed from the same model the view gets, so the expected count follows the
    // atlas and is not written down. A typed query gives at least two rows, so the highlighted
    // index 1 exists.
    const auto filas = dc::filas_actuales(m).filas;
    const auto v = dc::city_dropdown(m, kTema);
    ASSERT_TRUE(v);
    // Black with an alpha of 64/255, which is 0.2509804. This full backdrop is the root node, and
    // a click on it closes the menu.
    EXPECT_EQ(v->background, (fendrix_compositor::Color{0.0f, 0.0f, 0.0f, 0.2509804f}));
    ASSERT_TRUE(v->on_click);
    EXPECT_TRUE(std::holds_alternative<vm::msg::CityMenuClose>(*v->on_click));
    ASSERT_EQ(v->children.size(), 1u);
    const auto& panel = v->children[0];
    EXPECT_EQ(panel.style.inset.left, Dimension::length(30.0f));
    // The panel starts at the lower edge of the field: its top of 50 plus its height of 26 gives
    // 76.
    EXPECT_EQ(panel.style.inset.top, Dimension::length(76.0f));
    EXPECT_EQ(panel.style.size.width, Dimension::length(esperado)) << ancho;
    // The panel itself is painted in the border colour and has a single child; the rows sit one
    // level further in.
    EXPECT_EQ(panel.background, kTema.border);
    ASSERT_EQ(panel.children.size(), 1u);
    const auto& filas_vista = panel.children[0].children;
    ASSERT_EQ(filas_vista.size(), filas.size());
    for (std::size_t i = 0; i < filas_vista.size(); ++i) {
      // Comparing the match with i == 1 checks both sides at once: row 1 has the selected
      // background and no other row has it.
      EXPECT_EQ(filas_vista[i].background == std::optional(kTema.bg_selected), i == 1) << i;
    }
    ASSERT_TRUE(filas_vista[1].rare && filas_vista[1].rare->on_click_at);
    // The press position is all zeros on purpose of the check below: the row number in the message
    // comes from the row that was built, not from where it was pressed.
    const auto pick = (*filas_vista[1].rare->on_click_at)(0, 0, 0, 0);
    ASSERT_TRUE(pick);
    const auto* p = std::get_if<vm::msg::CityMenuPick>(&*pick);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->row, 1u);
  }
}

TEST(CityAltaRows, NoneWithoutAFormElseHeadingFiveFieldsNoteAndButtons) {
  vm::Model m = modelo_con_ciudad("Villa");
  EXPECT_TRUE(dc::city_alta_rows(m, kTema).empty());
  m.city_picker.alta = dc::AltaCiudad{"Villa", "pe", "-12.05", "-77.1", "America/Lima"};
  // Three values together make a field the edited one: the dialog's focus is in the new-city form,
  // alta_field says which field, and alta_input holds its text. Latitud is the third field, index
  // 2.
  m.dialog_field = velmor_app_fendrix::dialog::DialogField::NewCityField;
  m.alta_field = static_cast<std::uint8_t>(dc::CampoAlta::Latitud);
  m.alta_input.set_text("-12.05");
  const auto filas = dc::city_alta_rows(m, kTema);
  // Eight rows are one heading, five fields, one note and one row of buttons. The note counts
  // because the form has a zone.
  ASSERT_EQ(filas.size(), 8u);
  ASSERT_TRUE(filas[0].text);
  EXPECT_EQ(filas[0].text->text, "Ciudad nueva");
  EXPECT_EQ(filas[0].text->color, kTema.fg_text);
  EXPECT_EQ(filas[0].text->size, 12.0f);
  const std::vector<std::pair<std::string, std::string>> campos = {{"Nombre", "Villa"},
                                                                   {"País (AR, PE, ES…)", "pe"},
                                                                   {"Latitud", "-12.05"},
                                                                   {"Longitud", "-77.1"},
                                                                   {"Zona horaria", "America/Lima"}};
  // Field i is at row 1 + i, after the heading. The order of this list is also the field number
  // that the focus and input messages carry.
  for (std::size_t i = 0; i < campos.size(); ++i) {
    const dc::VistaCiudad& fila = filas[1 + i];
    EXPECT_EQ(fila.style.size.height, Dimension::length(30.0f)) << i;
    ASSERT_EQ(fila.children.size(), 2u) << i;
    EXPECT_EQ(fila.children[0].style.size.width, Dimension::length(92.0f));
    ASSERT_EQ(fila.children[0].children.size(), 1u);
    const auto& rotulo = fila.children[0].children[0].text;
    ASSERT_TRUE(rotulo);
    EXPECT_EQ(rotulo->text, campos[i].first);
    EXPECT_EQ(rotulo->color, kTema.fg_muted);
    EXPECT_EQ(rotulo->size, 11.0f);
    const dc::VistaCiudad& campo = fila.children[1];
    if (i == 2) {  // the edited field: the input, its events carrying the field
      ASSERT_TRUE(campo.semantics);
      EXPECT_EQ(campo.semantics->role, fendrix_compositor::Role::TextInput);
      ASSERT_TRUE(campo.rare && campo.rare->on_click_at);
      const auto msg = (*campo.rare->on_click_at)(5.0f, 0.0f, 100.0f, 30.0f);
      ASSERT_TRUE(msg);
      const auto* in = std::get_if<vm::msg::AltaInput>(&*msg);
      ASSERT_NE(in, nullptr);
      EXPECT_EQ(in->field, 2u);
      // The live input has a look of its own, so the checks of the plain box below do not apply to
      // it.
      continue;
    }
    EXPECT_EQ(campo.style.size.height, Dimension::length(26.0f)) << i;
    EXPECT_EQ(campo.style.flex_grow, 1.0f);
    EXPECT_EQ(campo.style.padding.left, LengthPercentage::length(8.0f));
    EXPECT_EQ(campo.style.padding.right, LengthPercentage::length(8.0f));
    EXPECT_EQ(campo.corner_radius, 4.0);
    EXPECT_EQ(campo.background, kTema.bg_panel);
    EXPECT_EQ(campo.hover_background, kTema.bg_row_hover);
    ASSERT_EQ(campo.children.size(), 1u);
    ASSERT_TRUE(campo.children[0].text);
    EXPECT_EQ(campo.children[0].text->text, campos[i].second);
    EXPECT_EQ(campo.children[0].text->color, kTema.fg_text);
    EXPECT_EQ(campo.children[0].text->size, 11.5f);
    ASSERT_TRUE(campo.on_click);
    const auto* foco = std::get_if<vm::msg::AltaFocus>(&*campo.on_click);
    ASSERT_NE(foco, nullptr);
    // Clicking a plain box asks for the focus by position: 0 for the name, up to 4 for the zone.
    EXPECT_EQ(foco->field, i);
  }
  ASSERT_TRUE(filas[6].text);
  EXPECT_EQ(filas[6].text->text, "Deducida de la ciudad conocida más cercana");
  EXPECT_EQ(filas[6].text->color, kTema.fg_muted);
  EXPECT_EQ(filas[6].text->size, 10.0f);
  const dc::VistaCiudad& botones = filas[7];
  EXPECT_EQ(botones.style.size.height, Dimension::length(32.0f));
  ASSERT_EQ(botones.children.size(), 3u);
  // The first child only grows. It takes up the free width and so pushes the two buttons to the
  // end of the row.
  EXPECT_EQ(botones.children[0].style.flex_grow, 1.0f);
  ASSERT_TRUE(botones.children[1].text && botones.children[1].on_click);
  EXPECT_EQ(botones.children[1].text->text, "Cancelar");
  EXPECT_EQ(botones.children[1].text->color, kTema.fg_muted);
  EXPECT_TRUE(std::holds_alternative<vm::msg::AltaCancel>(*botones.children[1].on_click));
}

TEST(CityAltaRows, TheNoteFollowsTheZoneAndSaveIsLiveOnlyWithANameAndAPosition) {
  struct Caso {
    dc::AltaCiudad alta;
    bool nota, lista;
  };
  // A decimal comma is accepted, and a blank zone counts as none, so no note appears. The limits
  // themselves are valid: 90 and -180 can be saved, 90.0001 cannot. A name of blanks is no name,
  // and empty coordinates are refused instead of being read as zero. The note and the button do
  // not depend on each other, as the fourth case shows.
  const std::vector<Caso> casos = {
      {{"Villa", "", "-12,05", "-77.1", ""}, false, true},
      {{"Villa", "", "-12.05", "-77.1", " "}, false, true},
      {{"Villa", "", "90", "-180", "UTC"}, true, true},
      {{"  ", "", "-12.05", "-77.1", "America/Lima"}, true, false},
      {{"Villa", "", "90.0001", "-77.1", ""}, false, false},
      {{"Villa", "", "1,234.5", "-77.1", ""}, false, false},
      {{"Villa", "", "", "", ""}, false, false},
  };
  for (const Caso& c : casos) {
    vm::Model m = modelo_con_ciudad("Villa");
    m.city_picker.alta = c.alta;
    const auto filas = dc::city_alta_rows(m, kTema);
    ASSERT_EQ(filas.size(), c.nota ? 8u : 7u) << c.alta.zona;
    // The button is looked up from the back because the note, when present, moves the row of
    // buttons from index 6 to 7.
    const dc::VistaCiudad& guardar = filas.back().children.back();
    ASSERT_TRUE(guardar.text && guardar.on_click);
    EXPECT_EQ(guardar.text->text, "Crear");
    EXPECT_EQ(guardar.text->color, c.lista ? kTema.accent : kTema.fg_muted) << c.alta.nombre << c.alta.lat;
    if (c.lista) {
      EXPECT_TRUE(std::holds_alternative<vm::msg::AltaConfirm>(*guardar.on_click));
    } else {
      // A button that is not ready still answers a click, but with a hover message for the largest
      // size_t, an index no row can have, so nothing is saved.
      const auto* h = std::get_if<vm::msg::CityMenuHover>(&*guardar.on_click);
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(h->row, std::numeric_limits<std::size_t>::max());
    }
  }
}

}  // namespace
