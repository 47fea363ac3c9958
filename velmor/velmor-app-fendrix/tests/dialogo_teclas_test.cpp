// Enter in the new-chart form, key by key as a user presses them: each key
// through the application's key hook, each message it gives through update,
// over a real library whose file python3's sqlite3 reads back. The table is
// Enter with the city list open and a row highlighted, open and none
// highlighted, closed with the city typed over and nothing picked, closed
// with a city picked, and the place carried over untouched; each case ends
// with the chart stored at the place the field shows, or the form kept open
// with its message and nothing stored. Then one focus: Tab's stops give the
// key to the control they stop at, and a button takes no letter.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nav_biblioteca.hpp"
#include "update_apoyo.hpp"
#include "velmor_app_fendrix/dialog.hpp"
#include "velmor_app_fendrix/velmor.hpp"
#include "velmor_cities/cities.hpp"
#include "volka_localize/localize.hpp"

namespace dialogo_teclas_prueba {
namespace {

namespace dg = velmor_app_fendrix::dialog;
namespace mdl = velmor_app_fendrix::model;
namespace msg = mdl::msg;
namespace fe = fendrix_entrada;
using nav_prueba::Biblioteca;

fe::KeyEvent nombrada(fe::NamedKey k) { return {fe::Key::named(k), std::nullopt, {}, fe::KeyState::Pressed, false}; }
fe::KeyEvent letra(std::string t) { return {fe::Key::character(t), t, {}, fe::KeyState::Pressed, false}; }

struct Formulario {
  Biblioteca b;
  std::pair<velmor_app_fendrix::update::Handle, std::shared_ptr<update_test::Buzon>> con_buzon =
      update_test::handle_con_buzon();

  Formulario() {
    // Ana's: the form knows its contact and opens on Etiqueta.
    b.m.selected = Biblioteca::c(b.ana);
    enviar(msg::ChartNew{});
    EXPECT_TRUE(b.m.dialog && std::holds_alternative<dg::NewChartForm>(*b.m.dialog));
  }
  void enviar(mdl::Msg m) { update_test::enviar(b.m, std::move(m), con_buzon.first); }
  // A key as the runtime hands it over: the hook's message, if any, to update.
  void pulsar(const fe::KeyEvent& k) {
    if (auto m = velmor_app_fendrix::Velmor{}.on_key(b.m, k)) enviar(std::move(*m));
  }
  void teclear(const std::string& texto) {
    for (char c : texto) pulsar(letra(std::string(1, c)));
  }
  dg::NewChartForm& forma() { return std::get<dg::NewChartForm>(*b.m.dialog); }
  // The stored chart's birthplace, by its label, as the library file holds it.
  std::string lugar_guardado(const std::string& etiqueta) const {
    return b.sql("SELECT json_extract(birth_data_json, '$.birthplace_label') FROM charts WHERE label = '" + etiqueta +
                 "'");
  }
};

std::string atlas(const char* consulta, std::size_t i) {
  const auto hits = velmor_cities::search(consulta, 8);
  EXPECT_GT(hits.size(), i) << consulta;
  return hits.size() > i ? hits[i].get().label() : std::string("?");
}

TEST(DialogoTeclas, EnterInTheCityFieldPicksAndTheChartIsWhereTheFieldSays) {
  ASSERT_TRUE(volka_localize::set_locale("es-PE"));
  const std::string elegir = volka_localize::t("velmor-city-choose");
  struct Caso {
    const char* que;
    std::function<void(Formulario&)> teclas;
    std::string lugar;  // the stored birthplace; empty: nothing stored
  };
  const auto a_la_ciudad = [](Formulario& f) { f.enviar(msg::DialogFocus{dg::DialogField::City}); };
  const std::vector<Caso> casos = {
      {"list open, the second row highlighted",
       [&](Formulario& f) {
         a_la_ciudad(f);
         f.teclear("San");
         f.pulsar(nombrada(fe::NamedKey::ArrowDown));
         f.pulsar(nombrada(fe::NamedKey::ArrowDown));
         f.pulsar(nombrada(fe::NamedKey::Enter));  // picks
         f.pulsar(nombrada(fe::NamedKey::Enter));  // confirms
       },
       atlas("San", 1)},
      {"list open, none highlighted: the first row",
       [&](Formulario& f) {
         a_la_ciudad(f);
         f.teclear("Arequipa");
         ASSERT_TRUE(f.b.m.city_picker.abierto) << "typing opens the list";
         f.pulsar(nombrada(fe::NamedKey::Enter));
         EXPECT_FALSE(f.b.m.city_picker.abierto);
         EXPECT_EQ(f.forma().city, atlas("Arequipa", 0)) << "the field shows the pick";
         f.pulsar(nombrada(fe::NamedKey::Enter));
       },
       atlas("Arequipa", 0)},
      {"list closed, the city typed over, nothing picked",
       [&](Formulario& f) {
         a_la_ciudad(f);
         f.teclear("Arequipa");
         f.pulsar(nombrada(fe::NamedKey::Escape));  // closes the list only
         ASSERT_TRUE(f.b.m.dialog);
         EXPECT_FALSE(f.b.m.city_picker.abierto);
         f.pulsar(nombrada(fe::NamedKey::Enter));
         f.enviar(msg::DialogConfirm{});  // «Crear» as well
       },
       ""},
      {"list closed, a city picked",
       [&](Formulario& f) {
         a_la_ciudad(f);
         f.teclear("Cusco");
         f.pulsar(nombrada(fe::NamedKey::ArrowDown));
         f.pulsar(nombrada(fe::NamedKey::Enter));
         EXPECT_FALSE(f.b.m.city_picker.abierto);
         f.enviar(msg::DialogFocus{dg::DialogField::Label});
         f.pulsar(nombrada(fe::NamedKey::Enter));
       },
       atlas("Cusco", 0)},
      {"the place carried over, untouched", [](Formulario& f) { f.pulsar(nombrada(fe::NamedKey::Enter)); },
       velmor_app_fendrix::engine::sample_chart().birth_data.birthplace_label.value_or("?")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    Formulario f;
    ASSERT_EQ(f.forma().city, f.forma().place) << "the place carried over shows in the field";
    f.forma().label = "caso";
    c.teclas(f);
    if (c.lugar.empty()) {
      ASSERT_TRUE(f.b.m.dialog) << "the form stays open";
      EXPECT_EQ(f.forma().city, "Arequipa") << "with what was typed";
      EXPECT_EQ(f.b.m.status, elegir);
      EXPECT_EQ(f.b.sql("SELECT count(*) FROM charts WHERE label = 'caso'"), "0\n");
    } else {
      EXPECT_FALSE(f.b.m.dialog) << f.b.m.status.value_or("");
      EXPECT_EQ(f.lugar_guardado("caso"), c.lugar + "\n");
    }
  }
}

// Each stop of Tab sends what the runtime sends, the stop's on_focus, here
// as the message itself: the key that follows goes where the focus is.
TEST(DialogoTeclas, TheKeyGoesToWhatHasTheFocus) {
  Formulario f;
  f.forma().label = "x";
  f.enviar(msg::DialogFocus{dg::DialogField::KindButton});
  f.pulsar(letra("q"));
  EXPECT_EQ(f.forma().label, "x") << "a button takes no letter";
  EXPECT_EQ(f.forma().name, "Ana");
  f.pulsar(nombrada(fe::NamedKey::Space));
  EXPECT_TRUE(f.forma().kind_open) << "Space presses the focused button";
  f.enviar(msg::DialogFocus{dg::DialogField::Label});
  f.pulsar(letra("q"));
  EXPECT_EQ(f.forma().label, "q") << "a field reached from the keyboard has its text selected, replaced";
  // A contact picked from the list that floats under Contacto: the focus
  // moves on, and the list with it.
  f.enviar(msg::DialogFocus{dg::DialogField::Contact});
  f.enviar(msg::ContactPick{f.b.luis});
  EXPECT_EQ(f.forma().name, "Luis");
  EXPECT_EQ(f.b.m.dialog_field, dg::DialogField::Label);
  f.enviar(msg::DialogFocus{dg::DialogField::CancelButton});
  f.pulsar(nombrada(fe::NamedKey::Enter));
  EXPECT_FALSE(f.b.m.dialog) << "Enter on «Cancelar» cancels";
  EXPECT_EQ(f.b.sql("SELECT count(*) FROM charts"), "4\n");
}

}  // namespace
}  // namespace dialogo_teclas_prueba
