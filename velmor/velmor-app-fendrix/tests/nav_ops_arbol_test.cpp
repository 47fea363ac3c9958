// The navigation tree's operations, each case on its own real store in a fresh
// configuration directory; sqlite3 counts the rows after every case.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "nav_biblioteca.hpp"
#include "velmor_app_fendrix/dialog.hpp"

namespace nav_arbol_prueba {
namespace {

using namespace nav_prueba;

using B = nav_prueba::Biblioteca;
namespace dg = velmor_app_fendrix::dialog;

// One row of the table: an action with its own checks, and the row counts the library must show
// afterwards. The counts catch stray inserts and deletes that the action's checks do not look for.
struct Caso {
  const char* name;
  std::function<void(B&)> run;  // acts and checks the model and the rows it names
  std::string conteos;          // groups|contacts|charts afterwards
};

// Built once and shared by reference. The lambdas capture nothing and receive their library as an
// argument, so no state passes from one case to the next.
const std::vector<Caso>& casos() {
  static const std::vector<Caso> k = {
      {"click a group twice",
       [](B& b) {
         // Ana's key is there to show that the click toggles the group's key alone. The second
         // click closes the group again but leaves it selected.
         b.m.expanded = {B::c(b.ana)};
         nav_ops::nav_click(b.m, B::g(b.familia));
         EXPECT_TRUE(b.m.expanded.contains(B::g(b.familia)));
         nav_ops::nav_click(b.m, B::g(b.familia));
         EXPECT_EQ(b.m.expanded, std::set<std::string>{B::c(b.ana)});
         EXPECT_EQ(b.m.selected, B::g(b.familia));
       },
       kConteosIniciales},
      {"click a chart",
       [](B& b) {
         b.m.expanded = {B::g(b.familia)};
         // Set beforehand so that the clearing checked at the end of the case is visible: opening
         // a stored chart ends the today mode.
         b.m.hoy_key = std::string(lib::kHoyUserKey);
         nav_ops::nav_click(b.m, B::h(b.ana_natal));
         EXPECT_EQ(b.m.expanded, std::set<std::string>{B::g(b.familia)});
         ASSERT_EQ(b.m.tabs.size(), 2u);
         // A tab's key is the bare chart identifier, without the "h:" of the tree key. The keyless
         // example tab stays at index 0, so the opened chart becomes tab 1.
         EXPECT_EQ(b.m.tabs[1].key, b.ana_natal);
         EXPECT_EQ(b.m.active_tab, 1u);
         EXPECT_EQ(b.m.chart.label, "natal Ana");
         EXPECT_EQ(b.m.hoy_key, std::nullopt);
       },
       kConteosIniciales},
      {"click the user's today chart without a place",
       [](B& b) {
         // An open menu, a context key and old input text are planted first; opening the place
         // dialog has to clear all three, which checks on a fresh model could not show.
         b.m.open_menu = mdl::MenuKind{0};
         b.m.nav_ctx_key = B::c(b.ana);
         b.m.dialog_input.set_text("antes");
         nav_ops::nav_click(b.m, lib::kHoyUserKey);
         ASSERT_TRUE(b.m.dialog && std::holds_alternative<dg::HoyLocForm>(*b.m.dialog));
         EXPECT_EQ(std::get<dg::HoyLocForm>(*b.m.dialog), (dg::HoyLocForm{"Mi ubicación", "", "", "", "", false}));
         EXPECT_EQ(b.m.dialog_field, dg::DialogField::City);
         EXPECT_EQ(b.m.dialog_input.text(), "");
         EXPECT_EQ(b.m.open_menu, mdl::kMenuNinguno);
         EXPECT_EQ(b.m.nav_ctx_key, std::nullopt);
         EXPECT_EQ(b.m.tabs.size(), 1u);
       },
       kConteosIniciales},
      {"click the user's today chart with a place",
       [](B& b) {
         b.m.cfg.user_location = mdl::GeoLoc{"Cusco", -13.53, -71.97};
         nav_ops::refresh_nav(b.m);
         // The second click must find the tab by its key and reuse it, so the total stays at two:
         // the example tab and this one.
         for (int twice = 0; twice < 2; ++twice) nav_ops::nav_click(b.m, lib::kHoyUserKey);
         ASSERT_EQ(b.m.tabs.size(), 2u);
         EXPECT_EQ(b.m.tabs[1].key, std::string(lib::kHoyUserKey));
         EXPECT_EQ(b.m.active_tab, 1u);
         EXPECT_EQ(b.m.chart.label, "Cusco");
         EXPECT_DOUBLE_EQ(b.m.chart.birth_data.latitude_deg, -13.53);
         EXPECT_EQ(b.m.hoy_key, std::string(lib::kHoyUserKey));
         EXPECT_FALSE(b.m.dialog);
       },
       kConteosIniciales},
      {"click a today place beyond the list",
       [](B& b) {
         b.m.cfg.hoy_locations = {{"Lima", -12.05, -77.04}, {"Puno", -15.84, -70.02}};
         nav_ops::refresh_nav(b.m);
         b.m.cfg.hoy_locations.pop_back();  // the tree still shows the second place
         const auto expanded = b.m.expanded;
         nav_ops::nav_click(b.m, lib::hoy_loc_key(1));
         // Index 1 no longer exists in a list of one place. The click still moves the selection,
         // but no tab, dialog or today key may result from the missing entry.
         EXPECT_EQ(b.m.selected, lib::hoy_loc_key(1));
         EXPECT_EQ(b.m.tabs.size(), 1u);
         EXPECT_EQ(b.m.expanded, expanded);
         EXPECT_FALSE(b.m.dialog);
         EXPECT_EQ(b.m.hoy_key, std::nullopt);
       },
       kConteosIniciales},
      {"rename to white space",
       [](B& b) {
         // Renamed behind the tree's back: a rebuild would show it.
         b.sql("UPDATE contacts SET name = 'Otra' WHERE name = 'Sola'");
         nav_ops::start_rename(b.m, B::c(b.ana));
         EXPECT_EQ(b.m.rename_input.text(), "Ana");
         // Includes U+3000, the ideographic space, so the test for a blank name has to know more
         // than ASCII white space.
         b.m.rename_input.set_text(" \t\u3000 ");
         nav_ops::commit_rename(b.m);
         EXPECT_EQ(b.m.renaming, std::nullopt);
         EXPECT_EQ(b.sql("SELECT name FROM contacts WHERE id = '" + b.ana.to_string() + "'"), "Ana\n");
         // The database already says "Otra" for this contact, so the old label proves that a blank
         // name ends the rename without rebuilding the tree.
         EXPECT_EQ(b.m.node(B::c(b.sola))->label, "Sola");
       },
       kConteosIniciales},
      {"rename with spaces around",
       [](B& b) {
         nav_ops::start_rename(b.m, B::c(b.ana));
         EXPECT_EQ(b.m.selected, B::c(b.ana));
         EXPECT_EQ(b.m.renaming, B::c(b.ana));
         b.m.rename_input.set_text("  Ana  ");
         nav_ops::commit_rename(b.m);
         // The brackets make the outer spaces visible in the query's output. Only an entirely
         // blank name is rejected; any other text is stored as typed, without trimming.
         EXPECT_EQ(b.sql("SELECT '[' || name || ']' FROM contacts WHERE id = '" + b.ana.to_string() + "'"),
                   "[  Ana  ]\n");
         EXPECT_EQ(b.m.node(B::c(b.ana))->label, "  Ana  ");
       },
       kConteosIniciales},
      {"new group with a chart selected",
       [](B& b) {
         b.m.selected = B::h(b.ana_natal);
         nav_ops::new_group(b.m);
         // Builds the tree key from the row itself and compares it with the key being renamed. If
         // no rename had started, value_or would give "none" and the check would fail instead of
         // reading an empty optional.
         EXPECT_EQ(b.sql("SELECT 'g:' || id FROM groups WHERE parent_id IS NULL AND name = 'Grupo nuevo'"),
                   b.m.renaming.value_or("none") + "\n");
         EXPECT_EQ(b.m.selected, b.m.renaming);
         EXPECT_EQ(b.m.rename_input.text(), "Grupo nuevo");
         // Fatal, because the following line dereferences both the optional and the node.
         ASSERT_NE(b.m.node(b.m.renaming.value_or("")), nullptr);
         EXPECT_EQ(b.m.node(*b.m.renaming)->parent, std::nullopt);
       },
       "3|3|4\n"},
      {"new group with a group selected",
       [](B& b) {
         b.m.selected = B::g(b.primos);
         nav_ops::new_group(b.m);
         EXPECT_EQ(b.sql("SELECT 'g:' || id FROM groups WHERE parent_id = '" + b.primos.to_string() + "'"),
                   b.m.renaming.value_or("none") + "\n");
         // The parent has to be opened as well, or the new group being renamed would sit inside a
         // closed branch.
         EXPECT_TRUE(b.m.expanded.contains(B::g(b.primos)));
         ASSERT_NE(b.m.node(b.m.renaming.value_or("")), nullptr);
         EXPECT_EQ(b.m.node(*b.m.renaming)->parent, B::g(b.primos));
       },
       "3|3|4\n"},
      {"paste refused: nothing cut, a chart cut, a contact as the target",
       [](B& b) {
         // Lists where every contact and group hangs, so a refused paste that moved something
         // shows up even though the counts stay equal. Sorting by label after name fixes the order
         // of Ana's two charts.
         const std::string donde =
             "SELECT c.name, c.group_id, h.label FROM contacts c JOIN charts h ON h.contact_id = c.id "
             "UNION ALL SELECT name, parent_id, '' FROM groups ORDER BY 1, 3";
         const auto where = b.sql(donde);
         struct Fila {
           std::optional<std::string> cut, selected;
           const char* status;
         };
         for (const Fila& f : {Fila{std::nullopt, B::g(b.primos), "Pegar: nada cortado"},
                               Fila{B::h(b.ana_natal), B::g(b.primos), "Pegar: las cartas no se mueven entre contactos"},
                               Fila{B::g(b.primos), B::c(b.sola),
                                    "Pegar: elige un grupo destino (o deselecciona para la raíz)"}}) {
           b.m.cut_key = f.cut;
           b.m.selected = f.selected;
           nav_ops::paste_node(b.m);
           EXPECT_EQ(b.m.status, f.status);
           // A refusal keeps the cut key, so the user can choose another target and paste again.
           // The reason goes to status, while notice stays empty because it reports successes.
           EXPECT_EQ(b.m.cut_key, f.cut);
           EXPECT_EQ(b.m.notice, std::nullopt);
         }
         EXPECT_EQ(b.sql(donde), where);
       },
       kConteosIniciales},
      {"paste a group into itself and into its subgroup",
       [](B& b) {
         const auto before = b.sql("SELECT name, parent_id FROM groups ORDER BY name");
         b.m.cut_key = B::g(b.familia);
         // Primos lies inside Familia, so the second target would make each group the other's
         // ancestor and cut both off from the root. Both targets must be refused.
         for (const auto& target : {B::g(b.familia), B::g(b.primos)}) {
           // Cleared on each pass, otherwise the message from the first target would satisfy the
           // check for the second.
           b.m.status.reset();
           b.m.selected = target;
           nav_ops::paste_node(b.m);
           EXPECT_EQ(b.m.status, "Pegar: destino inválido");
           EXPECT_EQ(b.m.cut_key, B::g(b.familia));
         }
         EXPECT_EQ(b.sql("SELECT name, parent_id FROM groups ORDER BY name"), before);
       },
       kConteosIniciales},
      {"paste a contact with nothing selected",
       [](B& b) {
         b.m.cut_key = B::c(b.luis);
         // No selection means the root: the contact's group becomes NULL. A successful move also
         // uses up the cut key, so a second paste would find nothing cut.
         nav_ops::paste_node(b.m);
         EXPECT_EQ(b.m.notice, "Movido");
         EXPECT_EQ(b.m.cut_key, std::nullopt);
         EXPECT_EQ(b.sql("SELECT group_id IS NULL FROM contacts WHERE name = 'Luis'"), "1\n");
         EXPECT_EQ(b.m.node(B::c(b.luis))->parent, std::nullopt);
       },
       kConteosIniciales},
      {"duplicate the active chart into the selected chart's contact",
       [](B& b) {
         nav_ops::do_cargar(b.m, b.ana_natal);
         const std::size_t tabs = b.m.tabs.size();
         // The destination comes from the selection and the content from the active chart: Ana's
         // chart is copied, and Luis, who owns the selected chart, receives it.
         b.m.selected = B::h(b.luis_natal);
         nav_ops::do_duplicar(b.m);
         EXPECT_EQ(b.m.notice, "Carta duplicada: natal Ana (copia)");
         // The row reads as key, kind and a flag. The kind is stored with its JSON quotes, and the
         // 1 says that the copy is not linked to another chart. The key must equal the new
         // selection.
         EXPECT_EQ(b.sql("SELECT 'h:' || id, kind, related_chart_id IS NULL FROM charts WHERE contact_id = '" +
                         b.luis.to_string() + "' AND label = 'natal Ana (copia)'"),
                   b.m.selected.value_or("none") + "|\"natal\"|1\n");
         EXPECT_EQ(b.sql("SELECT a.birth_data_json = c.birth_data_json AND a.config_json = c.config_json FROM charts a, "
                         "charts c WHERE a.label = 'natal Ana' AND c.label = 'natal Ana (copia)'"),
                   "1\n");
         EXPECT_TRUE(b.m.expanded.contains(B::c(b.luis)));
         EXPECT_NE(b.m.node(b.m.selected.value_or("")), nullptr);
         // Duplicating selects the copy in the tree but does not open it: the tab count and the
         // current chart stay as they were.
         EXPECT_EQ(b.m.tabs.size(), tabs);
         EXPECT_EQ(b.m.chart.label, "natal Ana");
       },
       "2|3|5\n"},
      {"duplicate with a group or the today contact selected",
       [](B& b) {
         // Neither key leads to a stored contact: a group may hold several, and the today contact
         // belongs to the tree without being among the library's rows.
         for (const std::string& key : {B::g(b.familia), std::string(lib::kHoyKey)}) {
           b.m.status.reset();
           b.m.selected = key;
           nav_ops::do_duplicar(b.m);
           EXPECT_EQ(b.m.status, "Duplicar: selecciona una carta o un contacto");
           EXPECT_EQ(b.m.notice, std::nullopt);
         }
       },
       kConteosIniciales},
      {"delete a selected contact",
       [](B& b) {
         b.m.selected = B::c(b.ana);
         nav_ops::delete_selected(b.m);
         EXPECT_EQ(b.m.selected, std::nullopt);
         EXPECT_EQ(b.m.notice, "Elemento eliminado");
         EXPECT_EQ(b.m.node(B::c(b.ana)), nullptr);
         EXPECT_EQ(b.m.node(B::h(b.ana_natal)), nullptr);
         // The pattern matches "natal Ana" and "retorno Ana". Deleting a contact takes its charts
         // along, which is why the counts fall from 3 contacts and 4 charts to 2 and 2.
         EXPECT_EQ(b.sql("SELECT count(*) FROM charts WHERE label LIKE '%Ana'"), "0\n");
       },
       "2|2|2\n"},
  };
  return k;
}

TEST(NavOps, NavigationTable) {
  for (const Caso& k : casos()) {
    SCOPED_TRACE(k.name);
    B b;
    // A fatal assertion inside a case returns from its lambda only, so the row counts are still
    // compared afterwards. The fresh library made for each case keeps changes from leaking into
    // the next one.
    k.run(b);
    EXPECT_EQ(b.conteos(), k.conteos);
  }
}

// What a test can see of the model the operations touch.
std::string huella(const mdl::Model& m) {
  // Flattens the model into one string so that a single comparison covers it. Unset optionals
  // become "-", and status and notice are included, so an operation that merely reports something
  // also counts as a change.
  std::string out;
  for (const auto& n : m.nav) out += n.key + "=" + n.label + ";";
  for (const auto& k : m.expanded) out += "+" + k;
  out += "|" + m.selected.value_or("-") + "|" + m.cut_key.value_or("-") + "|" + m.renaming.value_or("-");
  out += "|" + m.status.value_or("-") + "|" + m.notice.value_or("-") + "|" + std::to_string(m.tabs.size());
  out += m.dialog ? "|dialog" : "|-";
  return out;
}

// The bytes of every file under the configuration directory.
std::string archivos(const B& b) {
  std::string out;
  // Paths are recorded along with contents, so a new, removed or renamed file is noticed as well
  // as a changed one.
  for (const auto& e : std::filesystem::recursive_directory_iterator(b.hogar.root()))
    if (e.is_regular_file()) out += e.path().string() + "\n" + app_test::leer(e.path()) + "\n";
  return out;
}

TEST(NavOps, WithoutAStoreNothingChanges) {
  B b;
  // Placed inside the configuration directory on purpose: an export that wrote the file would then
  // alter the result of archivos.
  const auto grupo = b.hogar.root() / "grupo.json";
  // Selection and cut key are set so that the operations would have something to work on;
  // otherwise an early return for lack of a selection could pass for the missing-store check.
  b.m.selected = B::h(b.luis_natal);
  b.m.expanded = {B::g(b.familia)};
  b.m.cut_key = B::c(b.sola);
  b.m.store.reset();
  // Both snapshots are taken after the store is dropped, so that step is not itself counted as a
  // change.
  const std::string model = huella(b.m);
  const std::string files = archivos(b);
  int posted = 0;
  const auto handle = nav_ops::Handle::lifteado(
      std::make_shared<const std::function<void(mdl::Msg)>>([&posted](mdl::Msg) { ++posted; }));
  const std::vector<std::pair<const char*, std::function<void()>>> ops = {
      {"new_group", [&] { nav_ops::new_group(b.m); }},
      {"delete_selected", [&] { nav_ops::delete_selected(b.m); }},
      {"paste_node", [&] {
         // Pasting needs a group as its target, so the selection is switched for the call and then
         // restored, because huella includes it.
         b.m.selected = B::g(b.primos);
         nav_ops::paste_node(b.m);
         b.m.selected = B::h(b.luis_natal);
       }},
      {"do_duplicar", [&] { nav_ops::do_duplicar(b.m); }},
      {"request_export_group", [&] { nav_ops::request_export_group(b.m, handle); }},
      {"request_import_group", [&] { nav_ops::request_import_group(b.m.store, handle); }},
      {"do_export_group_to", [&] { nav_ops::do_export_group_to(b.m, grupo, nav_ops::selected_group(b.m)); }},
      {"do_import_group_from", [&] { nav_ops::do_import_group_from(b.m, grupo); }},
  };
  for (const auto& [name, op] : ops) {
    SCOPED_TRACE(name);
    op();
    // Compared after each operation rather than once at the end, so the trace names the one that
    // changed something.
    EXPECT_EQ(huella(b.m), model);
    EXPECT_EQ(archivos(b), files);
  }
  EXPECT_EQ(posted, 0);  // no thread was started to post anything
}

// The group comes from the nearest ancestor: a chart leads to its contact and from there to the
// contact's group. Luis's chart therefore gives Primos, not the outer Familia, and Sola, who has
// no group, gives nothing.
TEST(NavOps, SelectedGroup) {
  B b;
  struct Fila {
    std::optional<std::string> selected;
    std::optional<std::pair<velmor_model::GroupId, std::string>> group;
  };
  for (const Fila& f : std::vector<Fila>{
           {B::h(b.ana_natal), std::pair{b.familia, std::string("Familia")}},
           {B::h(b.luis_natal), std::pair{b.primos, std::string("Primos")}},
           {B::c(b.ana), std::pair{b.familia, std::string("Familia")}},
           {B::g(b.familia), std::pair{b.familia, std::string("Familia")}},
           {B::h(b.sola_natal), std::nullopt},
           {B::c(b.sola), std::nullopt},
           {std::string(lib::kEfemeridesKey), std::nullopt},
           {std::string(lib::kHoyUserKey), std::nullopt},
           {"g:no-such-node", std::nullopt},
           {std::nullopt, std::nullopt},
       }) {
    SCOPED_TRACE(f.selected.value_or("nothing"));
    // The same library serves all rows, since the lookup is driven by the selection alone. Today
    // keys, an unknown key and no selection must all give an empty result instead of failing.
    b.m.selected = f.selected;
    EXPECT_EQ(nav_ops::selected_group(b.m), f.group);
  }
}

}  // namespace
}  // namespace nav_arbol_prueba
