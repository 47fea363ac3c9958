// The navigation, dialog and city-picker messages as update handles them, on
// a real store in a fresh configuration directory, with the dialogs' own
// operations and a lifted handle that keeps what the workers post.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "nav_biblioteca.hpp"
#include "update_apoyo.hpp"
#include "velmor_app_fendrix/dialog.hpp"
#include "velmor_app_fendrix/dialog_ciudad/filas.hpp"
#include "velmor_app_fendrix/persist.hpp"
#include "velmor_app_fendrix/update.hpp"
#include "velmor_app_fendrix/update/navegacion.hpp"
#include "velmor_cities/cities.hpp"

namespace update_nav_prueba {
namespace {

using namespace nav_prueba;

namespace fs = std::filesystem;
namespace dg = velmor_app_fendrix::dialog;
namespace dc = velmor_app_fendrix::dialog_ciudad;
namespace upd = velmor_app_fendrix::update;
namespace msg = mdl::msg;
using B = nav_prueba::Biblioteca;
using Clock = std::chrono::steady_clock;
using fendrix_entrada::Key;
using fendrix_entrada::KeyEvent;
using fendrix_entrada::NamedKey;

// A key press as the keyboard delivers it. The space is a named key that still carries its text;
// other characters are both the key and the text.
KeyEvent tecla(std::string_view ch) {
  if (ch == " ") return KeyEvent{Key::named(NamedKey::Space), " ", {}, {}, false};
  return KeyEvent{Key::character(std::string(ch)), std::string(ch), {}, {}, false};
}
// Carries no text, so it types nothing. The tests send it before typing, so that the new text
// replaces what the field held.
KeyEvent ctrl_a() { return KeyEvent{Key::character("a"), std::nullopt, {false, true, false, false}, {}, false}; }

// Keeps the library, its model and the handle together for one case. handle is a reference into
// con_buzon, so con_buzon has to be declared before it, and a copied Banco would still refer to
// the first one's pair. The cases therefore pass it by reference.
struct Banco {
  // One message through update, as the runtime hands it over.
  void enviar(mdl::Msg m) { update_test::enviar(b.m, std::move(m), handle); }
  // Sends one DialogKey per UTF-8 character, not per byte. Bytes of the form 10xxxxxx continue a
  // character and are taken along: for "ñ", which is C3 B1, n grows from 1 to 2 and both bytes
  // travel in one message.
  void teclear(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
      std::size_t n = 1;
      while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
      enviar(msg::DialogKey{tecla(text.substr(i, n))});
      i += n;
    }
  }
  // The cases use the existence of this file as the sign that a message went on to save the
  // interface state.
  fs::path ui_file() const { return b.hogar.ui_file(); }

  B b;
  std::pair<upd::Handle, std::shared_ptr<update_test::Buzon>> con_buzon = update_test::handle_con_buzon();
  upd::Handle& handle = con_buzon.first;
};

// Rows of navigation messages, each on a new Banco. The loop also checks the row counts of the
// store afterwards, so no row here may add or remove anything in the library.
TEST(UpdateNav, NavigationTable) {
  struct Caso {
    const char* name;
    std::function<void(Banco&)> run;
  };
  const std::vector<Caso> casos = {
      {"NavCut with nothing selected",
       [](Banco& t) {
         // Set beforehand so that the clearing shows: a cut with no selection drops the earlier
         // cut and gives no notice.
         t.b.m.cut_key = B::c(t.b.ana);
         t.enviar(msg::NavCut{});
         EXPECT_EQ(t.b.m.cut_key, std::nullopt);
         EXPECT_EQ(t.b.m.notice, std::nullopt);
       }},
      {"NavCut with a chart selected",
       [](Banco& t) {
         t.b.m.selected = B::h(t.b.ana_natal);
         t.enviar(msg::NavCut{});
         EXPECT_EQ(t.b.m.cut_key, B::h(t.b.ana_natal));
         // The message and apply_nav_act's Cut word this notice differently: "selecciona" here,
         // "elige" there. The two texts are checked separately.
         EXPECT_EQ(t.b.m.notice, "Cortado — selecciona un grupo destino y pega");
       }},
      {"NavCtxPick past the last entry",
       [](Banco& t) {
         t.enviar(msg::NavCtxOpen{B::c(t.b.ana)});
         // Opening the context menu also selects its key, so an entry picked afterwards acts on
         // that item.
         EXPECT_EQ(t.b.m.selected, B::c(t.b.ana));
         // An index beyond the entries closes the menu and does nothing more; the missing file
         // shows that nothing was saved.
         t.enviar(msg::NavCtxPick{6});
         EXPECT_EQ(t.b.m.nav_ctx_key, std::nullopt);
         EXPECT_EQ(t.b.m.renaming, std::nullopt);
         EXPECT_FALSE(fs::exists(t.ui_file()));
       }},
      {"NavCtxPick of an entry",
       [](Banco& t) {
         t.enviar(msg::NavCtxOpen{B::c(t.b.ana)});
         // Positions count the separators too: 1 is a separator and 2 is the rename entry, as this
         // case and the next one show.
         t.enviar(msg::NavCtxPick{2});  // "Renombrar"
         EXPECT_EQ(t.b.m.nav_ctx_key, std::nullopt);
         EXPECT_EQ(t.b.m.renaming, B::c(t.b.ana));
         EXPECT_TRUE(fs::exists(t.ui_file()));
       }},
      {"NavCtxPick of a separator",
       [](Banco& t) {
         t.enviar(msg::NavCtxOpen{B::c(t.b.ana)});
         t.enviar(msg::NavCtxPick{1});
         EXPECT_EQ(t.b.m.nav_ctx_key, std::nullopt);
         EXPECT_FALSE(fs::exists(t.ui_file()));
       }},
      {"NavCtxPick with no menu open",
       [](Banco& t) {
         // The selection is there on purpose: rename would have a target, so the closed menu is
         // what stops it.
         t.b.m.selected = B::c(t.b.ana);
         t.enviar(msg::NavCtxPick{2});
         EXPECT_EQ(t.b.m.renaming, std::nullopt);
         EXPECT_FALSE(fs::exists(t.ui_file()));
       }},
      {"RenameKey while renaming and after RenameCancel",
       [](Banco& t) {
         t.b.m.selected = B::c(t.b.ana);
         t.enviar(msg::RenameStart{});
         t.enviar(msg::RenameKey{tecla("s")});
         // The field starts with the contact's name and the cursor at its end, so "s" makes
         // "Anas".
         EXPECT_EQ(t.b.m.rename_input.text(), "Anas");
         t.enviar(msg::RenameCancel{});
         EXPECT_EQ(t.b.m.renaming, std::nullopt);
         t.enviar(msg::RenameKey{tecla("x")});
         // After the cancel, keys are ignored on both routes, RenameKey and the field's own event,
         // and the input keeps its old text.
         t.enviar(msg::RenameField{{fendrix_widget_text_input::TextInputEvent::Key{tecla("y")}}});
         EXPECT_EQ(t.b.m.rename_input.text(), "Anas");
         t.enviar(msg::RenameCommit{});
         // The pattern would also match "Anas", so a single "Ana" proves that the late commit
         // wrote nothing.
         EXPECT_EQ(t.b.sql("SELECT name FROM contacts WHERE name LIKE 'Ana%'"), "Ana\n");
       }},
      {"GroupImportFrom with no path",
       [](Banco& t) {
         const auto nav = t.b.m.nav;
         // No path and no failure text: the library view, the status and the notice stay as they
         // were.
         t.enviar(msg::GroupImportFrom{std::nullopt});
         t.enviar(msg::GroupExportTo{std::nullopt});
         EXPECT_EQ(t.b.m.nav, nav);
         EXPECT_EQ(t.b.m.status, std::nullopt);
         EXPECT_EQ(t.b.m.notice, std::nullopt);
       }},
      {"GroupExportTo and GroupImportFrom with the chooser's failure",
       [](Banco& t) {
         const auto nav = t.b.m.nav;
         // With a failure text the message does speak: the text goes to the status line, and the
         // next failure replaces it.
         t.enviar(msg::GroupExportTo{std::nullopt, "El selector de archivos terminó sin dar una respuesta"});
         EXPECT_EQ(t.b.m.status, "El selector de archivos terminó sin dar una respuesta");
         t.enviar(msg::GroupImportFrom{std::nullopt, "No se pudo abrir el selector de archivos"});
         EXPECT_EQ(t.b.m.status, "No se pudo abrir el selector de archivos");
         EXPECT_EQ(t.b.m.nav, nav);
       }},
      {"NavNewChart with a key",
       [](Banco& t) {
         t.b.m.selected = B::g(t.b.primos);
         // The key in the message wins over the selected group and becomes the selection. It names
         // a chart, and the form takes that chart's contact.
         t.enviar(msg::NavNewChart{B::h(t.b.ana_natal)});
         EXPECT_EQ(t.b.m.selected, B::h(t.b.ana_natal));
         ASSERT_TRUE(t.b.m.dialog && std::holds_alternative<dg::NewChartForm>(*t.b.m.dialog));
         EXPECT_EQ(std::get<dg::NewChartForm>(*t.b.m.dialog).contact, t.b.ana);
       }},
      {"NavNewChart on the today contact",
       [](Banco& t) {
         // The open menu, the context menu and the old input text are set so that their clearing
         // can be seen when the dialog opens.
         t.b.m.open_menu = mdl::MenuKind{1};
         t.b.m.nav_ctx_key = B::c(t.b.ana);
         t.b.m.dialog_input.set_text("antes");
         // The today contact is not a contact of the library, so its key opens the form for a
         // place instead of the new-chart form.
         t.enviar(msg::NavNewChart{std::string(lib::kHoyKey)});
         ASSERT_TRUE(t.b.m.dialog && std::holds_alternative<dg::HoyLocForm>(*t.b.m.dialog));
         EXPECT_EQ(std::get<dg::HoyLocForm>(*t.b.m.dialog), (dg::HoyLocForm{"", "", "", "", "", true}));
         EXPECT_EQ(t.b.m.dialog_field, dg::DialogField::City);
         EXPECT_EQ(t.b.m.dialog_input.text(), "");
         EXPECT_EQ(t.b.m.open_menu, mdl::kMenuNinguno);
         EXPECT_EQ(t.b.m.nav_ctx_key, std::nullopt);
       }},
      {"apply_nav_act Rename and Cut with nothing selected",
       [](Banco& t) {
         t.b.m.cut_key = B::c(t.b.ana);
         // Called directly, without update's common steps around it. With no selection, Rename
         // starts nothing and Cut clears the key set above.
         upd::apply_nav_act(t.b.m, mdl::NavAct::Rename);
         EXPECT_EQ(t.b.m.renaming, std::nullopt);
         upd::apply_nav_act(t.b.m, mdl::NavAct::Cut);
         EXPECT_EQ(t.b.m.cut_key, std::nullopt);
         EXPECT_EQ(t.b.m.notice, std::nullopt);
         t.b.m.selected = B::c(t.b.ana);
         upd::apply_nav_act(t.b.m, mdl::NavAct::Cut);
         EXPECT_EQ(t.b.m.notice, "Cortado — elige un grupo destino y pega");
       }},
      {"apply_nav_act NewChart on a library contact",
       [](Banco& t) {
         t.b.m.selected = B::c(t.b.luis);
         upd::apply_nav_act(t.b.m, mdl::NavAct::NewChart);
         ASSERT_TRUE(t.b.m.dialog && std::holds_alternative<dg::NewChartForm>(*t.b.m.dialog));
         const auto& f = std::get<dg::NewChartForm>(*t.b.m.dialog);
         EXPECT_EQ(f.contact, t.b.luis);
         EXPECT_EQ(f.name, "Luis");
         // The contact is already known from the selection, so typing starts at the label. Without
         // a selection the form starts at Contact, as the keyboard test shows.
         EXPECT_EQ(t.b.m.dialog_field, dg::DialogField::Label);
       }},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.name);
    // A new store and a new configuration directory for each row, so the initial counts hold for
    // each of them.
    Banco fresh;
    k.run(fresh);
    EXPECT_EQ(fresh.b.conteos(), kConteosIniciales);
  }
}

TEST(UpdateNav, DialogAndPickerTable) {
  struct Caso {
    const char* name;
    std::function<void(Banco&)> run;
  };
  const std::vector<Caso> casos = {
      {"the new-chart form's own messages on other forms",
       [](Banco& t) {
         // The first round runs with no dialog open, the second with the contact form. The three
         // messages must neither change a form that is not theirs nor open one.
         for (const bool contacto : {false, true}) {
           if (contacto) t.enviar(msg::ContactNew{});
           ASSERT_EQ(t.b.m.dialog.has_value(), contacto);
           const auto before = t.b.m.dialog;
           t.enviar(msg::CalendarMonth{1999, 7});
           t.enviar(msg::ChartKindPick{velmor_model::ChartKind::Transit});
           t.enviar(msg::ChartKindToggle{});
           EXPECT_EQ(t.b.m.dialog, before);
         }
       }},
      {"CityFieldClick with width 0",
       [](Banco& t) {
         t.enviar(msg::ChartNew{});
         t.enviar(msg::CityFieldClick{10, 20, 120, 24});
         t.enviar(msg::CityMenuClose{});
         // A click without a width gives no rectangle to hang the list from. The list opens all
         // the same and keeps the anchor of the earlier click.
         t.enviar(msg::CityFieldClick{0, 0, 0, 0});
         EXPECT_TRUE(t.b.m.city_picker.abierto);
         EXPECT_EQ(t.b.m.city_picker.ancla, (std::array<float, 4>{10, 20, 120, 24}));
         EXPECT_EQ(t.b.m.dialog_field, dg::DialogField::City);
       }},
      {"DialogKey with no dialog",
       [](Banco& t) {
         // Keys go to the shared input even with no dialog open, and typing does not bring one up.
         t.teclear("Lim");
         EXPECT_EQ(t.b.m.dialog_input.text(), "Lim");
         EXPECT_FALSE(t.b.m.dialog);
       }},
      {"AltaInput on field 0 and on field 3",
       [](Banco& t) {
         dc::AltaCiudad alta;
         alta.nombre = "Pueblo";
         alta.lat = "-13.53";
         alta.lon = "-71.9";
         t.b.m.city_picker.alta = alta;
         t.enviar(msg::AltaFocus{0});
         // Field 0 is the name. Changing it derives no time zone, although both coordinates are
         // already filled in.
         t.enviar(msg::AltaInput{0, {fendrix_widget_text_input::TextInputEvent::Key{tecla("s")}}});
         EXPECT_EQ(t.b.m.city_picker.alta->nombre, "Pueblos");
         EXPECT_EQ(t.b.m.city_picker.alta->zona, "");
         t.enviar(msg::AltaFocus{3});
         // Field 3 is the longitude: "7" turns -71.9 into -71.97, and with latitude -13.53 the
         // zone is filled in as America/Lima.
         t.enviar(msg::AltaInput{3, {fendrix_widget_text_input::TextInputEvent::Key{tecla("7")}}});
         EXPECT_EQ(t.b.m.city_picker.alta->lon, "-71.97");
         EXPECT_EQ(t.b.m.city_picker.alta->zona, "America/Lima");
       }},
      {"CitySearchResult after CityMenuClose",
       [](Banco& t) {
         t.enviar(msg::ChartNew{});
         t.enviar(msg::CityFieldClick{10, 20, 120, 24});
         t.enviar(msg::CityMenuClose{});
         foreign_geocode::Lugar lugar;
         lugar.nombre = "Lima";
         // An answer may arrive after the user has closed the list. The places found are kept as
         // the source, but the list does not open again.
         t.enviar(msg::CitySearchResult{std::vector<foreign_geocode::Lugar>{lugar}});
         EXPECT_FALSE(t.b.m.city_picker.abierto);
         const auto* lugares = std::get_if<dc::FuenteExtra::Lugares>(&t.b.m.city_picker.fuente.value);
         ASSERT_NE(lugares, nullptr);
         ASSERT_EQ(lugares->lugares.size(), 1u);
         EXPECT_EQ(lugares->lugares[0].nombre, "Lima");
       }},
      {"DialogCancel with the drop-down open",
       [](Banco& t) {
         t.enviar(msg::ChartNew{});
         t.enviar(msg::CityFieldClick{10, 20, 120, 24});
         t.teclear("Cus");
         t.enviar(msg::DialogCancel{});
         EXPECT_FALSE(t.b.m.dialog);
         EXPECT_FALSE(t.b.m.city_picker.abierto);
         // Cancelling also forgets the last query, so the next dialog does not start from "Cus".
         EXPECT_EQ(t.b.m.city_picker.ultima_consulta, "");
       }},
      {"ChartKindPick synastry, then DialogConfirm",
       [](Banco& t) {
         t.b.m.selected = B::c(t.b.ana);
         t.enviar(msg::ChartNew{});
         // Opens the list of kinds; the pick that follows closes it again, which kind_open shows
         // below.
         t.enviar(msg::ChartKindToggle{});
         t.enviar(msg::ChartKindPick{velmor_model::ChartKind::Synastry});
         t.enviar(msg::DialogConfirm{});
         // Confirming this synastry form fails. The reason goes to the status line, and the form
         // stays open with its kind, so the user can go on from there.
         EXPECT_TRUE(t.b.m.status.value_or("").starts_with("crear carta: ")) << t.b.m.status.value_or("none");
         ASSERT_TRUE(t.b.m.dialog && std::holds_alternative<dg::NewChartForm>(*t.b.m.dialog));
         const auto& f = std::get<dg::NewChartForm>(*t.b.m.dialog);
         EXPECT_EQ(f.kind, static_cast<std::uint8_t>(velmor_model::ChartKind::Synastry));
         EXPECT_FALSE(f.kind_open);
         EXPECT_EQ(t.b.m.notice, std::nullopt);
       }},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.name);
    Banco fresh;
    k.run(fresh);
    EXPECT_EQ(fresh.b.conteos(), kConteosIniciales);
  }
}

// A new chart as a keyboard user makes it, message by message.
TEST(UpdateNav, ANewChartFromTheKeyboard) {
  Banco t;
  t.enviar(msg::ChartNew{});
  // With nothing selected the form starts at the contact, so the name can be typed without moving
  // the focus first.
  ASSERT_EQ(t.b.m.dialog_field, dg::DialogField::Contact);
  t.teclear("Ana Torres");
  // Focus, select the old text, type: a field may already hold a carried-over value, and typing
  // alone would add to it.
  const auto campo = [&](dg::DialogField f, std::string_view text) {
    t.enviar(msg::DialogFocus{f});
    t.enviar(msg::DialogKey{ctrl_a()});
    t.teclear(text);
  };
  campo(dg::DialogField::Label, "Ana");
  campo(dg::DialogField::Date, "1985-04-23");
  campo(dg::DialogField::Time, "07:45");
  // This message both moves the focus to the city and opens its list, so no DialogFocus is needed.
  t.enviar(msg::CityFieldClick{10, 20, 120, 24});
  t.enviar(msg::DialogKey{ctrl_a()});
  t.teclear("Cusco");
  ASSERT_FALSE(dc::filas_actuales(t.b.m).filas.empty());
  // The pick below takes row 0, so that row has to be a city of the atlas and not another kind of
  // row.
  ASSERT_EQ(dc::filas_actuales(t.b.m).filas[0].tipo, dc::FilaCiudad::Tipo::Atlas);
  t.enviar(msg::CityMenuPick{0});
  EXPECT_FALSE(t.b.m.city_picker.abierto);
  // The pick puts the city's full label in the field in place of the typed word.
  EXPECT_EQ(t.b.m.dialog->field(dg::DialogField::City), velmor_cities::search("Cusco", 1)[0].get().label());
  t.enviar(msg::DialogConfirm{});

  const auto cusco = velmor_cities::search("Cusco", 1);
  ASSERT_FALSE(cusco.empty());
  // The coordinates are compared inside the query and come out as 1 when equal, which avoids
  // depending on how SQLite prints a number. The offset is in minutes: five hours behind UTC is
  // -300.
  EXPECT_EQ(t.b.sql("SELECT c.name, h.label, json_extract(h.birth_data_json, '$.year'), "
                  "json_extract(h.birth_data_json, '$.month'), json_extract(h.birth_data_json, '$.day'), "
                  "json_extract(h.birth_data_json, '$.hour'), json_extract(h.birth_data_json, '$.minute'), "
                  "json_extract(h.birth_data_json, '$.tz_offset_minutes'), "
                  "json_extract(h.birth_data_json, '$.latitude_deg') = " + fmt::format("{}", cusco[0].get().lat) + ", "
                  "json_extract(h.birth_data_json, '$.longitude_deg') = " + fmt::format("{}", cusco[0].get().lon) +
                  " FROM charts h JOIN contacts c ON h.contact_id = c.id WHERE h.label = 'Ana'"),
            "Ana Torres|Ana|1985|4|23|7|45|-300|1|1\n");
  EXPECT_EQ(t.b.m.notice, "Carta creada: Ana");
  EXPECT_FALSE(t.b.m.dialog);
  ASSERT_TRUE(t.b.m.tabs[t.b.m.active_tab].key);
  // The active tab's key must be the id of the stored chart, not just of a chart with the same
  // data.
  EXPECT_EQ(t.b.sql("SELECT label FROM charts WHERE id = '" + *t.b.m.tabs[t.b.m.active_tab].key + "'"), "Ana\n");
  // The new chart is also written as the current chart file, so its label and birth data are read
  // back from there.
  const auto on_disk = velmor_app_fendrix::persist::load_chart_from_disk();
  ASSERT_TRUE(on_disk);
  EXPECT_EQ(on_disk->label, "Ana");
  EXPECT_EQ(on_disk->birth_data, t.b.m.chart.birth_data);
  EXPECT_TRUE(fs::exists(t.ui_file()));
}

// The pause's message, stamped on arrival by the thread that posts it.
TEST(UpdateNav, TypingACityPausesBeforeItsSearch) {
  Banco t;
  struct Llegadas {
    std::mutex mu;
    std::condition_variable cv;
    std::vector<std::pair<std::uint64_t, Clock::time_point>> pausas;
  };
  // Shared with the handle's function, so a worker that posts late still finds the list and its
  // mutex alive.
  auto llegadas = std::make_shared<Llegadas>();
  // handle refers to the pair's first element, so this assignment replaces the handle that enviar
  // passes to update, and the mailbox gets nothing from here on.
  t.handle = upd::Handle::lifteado(std::make_shared<const std::function<void(mdl::Msg)>>([llegadas](mdl::Msg m) {
    // Read before taking the lock, so that waiting for the mutex does not lengthen the measured
    // pause.
    const auto at = Clock::now();
    if (const auto* p = std::get_if<msg::CityDebounce>(&m)) {
      std::lock_guard lock(llegadas->mu);
      llegadas->pausas.emplace_back(p->tecleos, at);
      llegadas->cv.notify_all();
    }
  }));
  t.enviar(msg::ChartNew{});
  std::get<dg::NewChartForm>(*t.b.m.dialog).city.clear();  // the place carried over, cleared
  t.enviar(msg::CityFieldClick{10, 20, 120, 24});
  ASSERT_EQ(t.b.m.dialog_input.text(), "");
  t.teclear("Li");
  // Taken before the last key: the pause begins after it.
  const auto last_key = Clock::now();
  t.teclear("m");
  std::unique_lock lock(llegadas->mu);
  // The 30 seconds are just the limit for giving up; the wait ends as soon as the first pause
  // message arrives.
  ASSERT_TRUE(llegadas->cv.wait_for(lock, std::chrono::seconds(30), [&] { return !llegadas->pausas.empty(); }));
  // Three keys, one message: "L" and "i" were overtaken by the next key and posted none of their
  // own. The message carries the count of keystrokes, 3.
  ASSERT_EQ(llegadas->pausas.size(), 1u);
  EXPECT_EQ(llegadas->pausas[0].first, 3u);
  // last_key was read before "m" was sent, so the measured time includes the whole pause and a
  // slow machine can only make it longer. There is no upper bound for that reason.
  EXPECT_GE(llegadas->pausas[0].second - last_key, std::chrono::milliseconds(400));
}

}  // namespace
}  // namespace update_nav_prueba
