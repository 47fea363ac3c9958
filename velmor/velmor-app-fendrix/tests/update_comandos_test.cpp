// The menus' commands (update::apply_cmd) on the navigation tests' small
// library in a real store, read back with sqlite3; the current-chart file in
// the same fresh configuration directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "nav_biblioteca.hpp"
#include "update_apoyo.hpp"
#include "velmor_app_fendrix/persist.hpp"
#include "velmor_app_fendrix/update.hpp"

namespace update_comandos_prueba {
namespace {

using namespace nav_prueba;
namespace fs = std::filesystem;
namespace upd = velmor_app_fendrix::update;
namespace persist = velmor_app_fendrix::persist;
using B = nav_prueba::Biblioteca;
using Cmd = mdl::MenuCmd;
using mdl::DockItem;

// A library and a collecting handle for one case. Commands go straight to apply_cmd on the
// library's model, not through update().
struct BancoComandos {
  B b;
  std::pair<upd::Handle, std::shared_ptr<update_test::Buzon>> con_buzon = update_test::handle_con_buzon();

  void correr(Cmd cmd) { upd::apply_cmd(b.m, cmd, con_buzon.first); }
  // Returns what sqlite3 prints, newline included, which is why callers compare with "2\n" and not
  // with a number.
  std::string cartas_de(const velmor_model::ContactId& c) const {
    return b.sql("SELECT count(*) FROM charts WHERE contact_id = '" + c.to_string() + "'");
  }
};

struct CasoComandos {
  const char* name;
  std::function<void(BancoComandos&)> run;
};

TEST(UpdateComandos, Comandos) {
  const std::vector<CasoComandos> casos = {
      {"SaveToLibrary with nothing or a group selected",
       [](BancoComandos& t) {
         // Nothing selected, a group, and a chart-style key that no node has: each must give the
         // same hint and leave the row counts alone.
         for (const std::optional<std::string>& sel : {std::optional<std::string>{}, std::optional{B::g(t.b.familia)},
                                                       std::optional<std::string>{"h:no-such-node"}}) {
           // Cleared on each round, so the hint found below was set by this round and not left
           // over from the one before.
           t.b.m.status.reset();
           t.b.m.selected = sel;
           t.correr({Cmd::SaveToLibrary{}});
           EXPECT_EQ(t.b.m.status, "Guardar: selecciona una carta (sobrescribe) o un contacto (crea)");
           EXPECT_EQ(t.b.conteos(), kConteosIniciales);
         }
       }},
      {"SaveToLibrary with a today key selected does nothing",
       [](BancoComandos& t) {
         // A copy of the whole tree, compared by value after each command.
         const auto arbol = t.b.m.nav;
         // These keys carry the same h: and c: prefixes as stored charts and contacts, yet they
         // are no target for saving. Unlike the unknown node in the previous case, they do not
         // even raise the hint.
         for (const char* key : {"h:__hoy_user__", "c:__hoy__"}) {
           t.b.m.selected = key;
           t.correr({Cmd::SaveToLibrary{}});
           EXPECT_EQ(t.b.m.status, std::nullopt);
           EXPECT_EQ(t.b.m.notice, std::nullopt);
           EXPECT_EQ(t.b.m.selected, key);
           EXPECT_EQ(t.b.m.nav, arbol);
           EXPECT_EQ(t.b.conteos(), kConteosIniciales);
         }
       }},
      {"SaveToLibrary on a contact creates a natal chart; again, it overwrites that row",
       [](BancoComandos& t) {
         t.b.m.chart.label = "Sola otra vez";
         t.b.m.selected = B::c(t.b.sola);
         // Emptied so that finding the contact expanded afterwards can only be the command's work.
         t.b.m.expanded.clear();
         t.correr({Cmd::SaveToLibrary{}});
         EXPECT_EQ(t.b.m.notice, "Carta creada: Sola otra vez");
         EXPECT_EQ(t.cartas_de(t.b.sola), "2\n");
         ASSERT_TRUE(t.b.m.chart_key);
         // Copied, since the model's key may change with later commands while the checks must keep
         // following this row.
         const std::string id = *t.b.m.chart_key;
         const std::string fila = "FROM charts WHERE id = '" + id + "'";
         EXPECT_EQ(t.b.sql("SELECT contact_id, label " + fila), t.b.sola.to_string() + "|Sola otra vez\n");
         // Compared with the kind of an existing natal row, so the test does not depend on how the
         // kind is spelled in the table.
         EXPECT_EQ(t.b.sql("SELECT kind " + fila),
                   t.b.sql("SELECT kind FROM charts WHERE id = '" + t.b.sola_natal + "'"));
         // The save moves the selection from the contact to the new chart. That is what makes the
         // second SaveToLibrary overwrite: a c: key creates a row, an h: key rewrites the one it
         // names.
         EXPECT_EQ(t.b.m.selected, "h:" + id);
         EXPECT_TRUE(t.b.m.expanded.contains(B::c(t.b.sola)));
         EXPECT_EQ(t.b.m.tabs[t.b.m.active_tab].key, id);
         EXPECT_EQ(t.b.m.tabs[t.b.m.active_tab].chart, t.b.m.chart);
         EXPECT_NE(t.b.m.node("h:" + id), nullptr) << "the tree shows it";

         // Only the model's working chart is edited here; the command has to carry the changes to
         // the row and to the tree's label.
         t.b.m.chart.label = "Sola corregida";
         t.b.m.chart.birth_data.hour = 21;
         t.correr({Cmd::SaveToLibrary{}});
         EXPECT_EQ(t.b.m.notice, "Carta guardada: Sola corregida");
         // Still two rows, so the second save updated the chart and added none.
         EXPECT_EQ(t.cartas_de(t.b.sola), "2\n");
         EXPECT_EQ(t.b.sql("SELECT label " + fila), "Sola corregida\n");
         EXPECT_EQ(t.b.m.store->get_chart(*velmor_app_fendrix::library::parse_chart_key("h:" + id))->birth_data.hour,
                   21u);
         EXPECT_EQ(t.b.m.node("h:" + id)->label, "Sola corregida");
       }},
      {"SetHarmonic with the current harmonic does not recompute",
       [](BancoComandos& t) {
         t.b.m.status = "sin tocar";
         // An emptied render serves as a marker: a recompute would fill its layers, so they stay
         // empty only if the command stopped early.
         t.b.m.render = {};
         t.correr({Cmd::SetHarmonic{t.b.m.harmonic}});
         EXPECT_EQ(t.b.m.status, "sin tocar");
         EXPECT_TRUE(t.b.m.render.layers.empty());
         // The counterpart: a new harmonic must be stored and must recompute, which shows that the
         // marker does detect it.
         t.correr({Cmd::SetHarmonic{5}});
         EXPECT_EQ(t.b.m.harmonic, 5u);
         EXPECT_FALSE(t.b.m.render.layers.empty());
       }},
      {"Compare with none: no tab computed with a partner",
       [](BancoComandos& t) {
         t.b.m.overlays = {mdl::OverlayKind::Synastry};
         t.b.m.tabs.push_back(t.b.m.tabs[0]);
         t.b.m.tabs[1].chart.label = "pareja";
         t.b.m.tabs[1].chart.id = velmor_model::ChartId::create();  // another record: a chart is not its own partner
         // Computes every tab without a partner first, to get the layer count that the later steps
         // are measured against.
         t.correr({Cmd::Compare{std::nullopt}});
         const std::size_t solas = t.b.m.tabs[0].render.layers.size();
         t.correr({Cmd::Compare{1}});
         EXPECT_EQ(t.b.m.partner_tab, 1u);
         ASSERT_GT(t.b.m.tabs[0].render.layers.size(), solas) << "a partner adds the synastry layer";
         // Going back to none must recompute all tabs, not just the active one; otherwise a tab
         // would keep the synastry layer of the former partner.
         t.correr({Cmd::Compare{std::nullopt}});
         EXPECT_EQ(t.b.m.partner_tab, std::nullopt);
         for (const auto& tab : t.b.m.tabs) EXPECT_EQ(tab.render.layers.size(), solas);
         EXPECT_EQ(t.b.m.render.layers.size(), solas);
       }},
      {"OpenToolCat of a category on the left rail makes it active there",
       [](BancoComandos& t) {
         // The category already sits on the left rail, so opening it may change only the active
         // item there and open the tools; neither rail's list may change.
         t.b.m.dock_left = {DockItem::Arbol, DockItem::Analisis};
         t.b.m.dock_right = {DockItem::Principal, DockItem::Astronomia, DockItem::Sistema};
         t.b.m.tools_open = false;
         t.correr({Cmd::OpenToolCat{mdl::ToolCat::Analisis}});
         EXPECT_EQ(t.b.m.dock_active_left, DockItem::Analisis);
         EXPECT_EQ(t.b.m.dock_left, (std::vector<DockItem>{DockItem::Arbol, DockItem::Analisis}));
         EXPECT_EQ(t.b.m.dock_right,
                   (std::vector<DockItem>{DockItem::Principal, DockItem::Astronomia, DockItem::Sistema}));
         EXPECT_TRUE(t.b.m.tools_open);
       }},
      {"OpenToolCat of any other category puts it on the right rail, sorted, active",
       [](BancoComandos& t) {
         t.b.m.dock_left = {DockItem::Arbol};
         t.b.m.dock_right = {DockItem::Sistema, DockItem::Principal};  // as a hand-edited state file may leave it
         t.b.m.tools_open = false;
         // Sistema is already on the right rail, so it must not appear twice: {Sistema, Principal}
         // becomes {Principal, Sistema}.
         t.correr({Cmd::OpenToolCat{mdl::ToolCat::Sistema}});
         EXPECT_EQ(t.b.m.dock_right, (std::vector<DockItem>{DockItem::Principal, DockItem::Sistema}));
         EXPECT_EQ(t.b.m.dock_active_right, DockItem::Sistema);
         EXPECT_TRUE(t.b.m.tools_open);
         // Astronomia is on neither rail, so it is inserted, and the sort places it between
         // Principal and Sistema instead of at the end.
         t.correr({Cmd::OpenToolCat{mdl::ToolCat::Astronomia}});
         EXPECT_EQ(t.b.m.dock_right,
                   (std::vector<DockItem>{DockItem::Principal, DockItem::Astronomia, DockItem::Sistema}));
         EXPECT_EQ(t.b.m.dock_active_right, DockItem::Astronomia);
         EXPECT_EQ(t.b.m.dock_left, std::vector<DockItem>{DockItem::Arbol});
       }},
      {"ReloadFromDisk after another program edited the file",
       [](BancoComandos& t) {
         // Starting from a file the program wrote itself keeps it valid; only the label's bytes
         // are then replaced, as an outside edit would do.
         persist::save_chart_to_disk(t.b.m.chart);
         const fs::path archivo = t.b.hogar.cfg_dir() / persist::kChartFile;
         std::string bytes = app_test::leer(archivo);
         const auto at = bytes.find(t.b.m.chart.label);
         ASSERT_NE(at, std::string::npos);
         app_test::escribir(archivo, bytes.replace(at, t.b.m.chart.label.size(), "Editada fuera"));
         t.b.m.render = {};
         t.correr({Cmd::ReloadFromDisk{}});
         EXPECT_EQ(t.b.m.chart.label, "Editada fuera");
         // The active tab holds its own copy of the chart, so the reload must update both.
         EXPECT_EQ(t.b.m.tabs[t.b.m.active_tab].chart, t.b.m.chart);
         EXPECT_FALSE(t.b.m.render.layers.empty());
         EXPECT_TRUE(t.b.m.astro_dirty);
         EXPECT_EQ(t.b.m.notice, "Carta recargada de disco");
         // The program's own last save is reloaded too: the user asked.
         t.b.m.chart.label = "otra cosa";
         // The file has not changed since the previous reload, but it must be read again, and the
         // unsaved label "otra cosa" gives way to the one on disk.
         t.correr({Cmd::ReloadFromDisk{}});
         EXPECT_EQ(t.b.m.chart.label, "Editada fuera");
       }},
      {"ReloadFromDisk with no readable file",
       [](BancoComandos& t) {
         // fs::remove just returns false when the file does not exist, so the case holds whether
         // or not one was there.
         fs::remove(t.b.hogar.cfg_dir() / persist::kChartFile);
         const auto antes = t.b.m.chart;
         t.correr({Cmd::ReloadFromDisk{}});
         EXPECT_EQ(t.b.m.chart, antes);
         // The failure is silent: no notice, no status, and the chart in memory stays as it was.
         EXPECT_EQ(t.b.m.notice, std::nullopt);
         EXPECT_EQ(t.b.m.status, std::nullopt);
       }},
      {"NewExample opens the example chart in a new active tab",
       [](BancoComandos& t) {
         // The open tab gets another label, and the model's chart follows it, so the example's
         // label found later must come from the command.
         t.b.m.tabs[0].chart.label = "otra";
         t.b.m.chart = t.b.m.tabs[0].chart;
         t.correr({Cmd::NewExample{}});
         ASSERT_EQ(t.b.m.tabs.size(), 2u);
         EXPECT_EQ(t.b.m.active_tab, 1u);
         EXPECT_EQ(t.b.m.tabs[1].chart.label, "Carta de muestra (Lima)");
         // No key, because the example does not come from a row of the library.
         EXPECT_EQ(t.b.m.tabs[1].key, std::nullopt);
         EXPECT_EQ(t.b.m.chart.label, "Carta de muestra (Lima)");
         EXPECT_FALSE(t.b.m.tabs[1].render.layers.empty());
         EXPECT_EQ(t.b.m.notice, "Carta de ejemplo abierta");
       }},
      {"About names the three layers",
       [](BancoComandos& t) {
         t.correr({Cmd::About{}});
         EXPECT_EQ(t.b.m.notice,
                   "velmor · astronomía + astrología sobre Fendrix (platform-gpu + vector-scene + fendrix-layout)");
       }},
      {"the field commands; Separator does nothing",
       [](BancoComandos& t) {
         t.b.m.wheel_pick = "sun";
         t.correr({Cmd::Separator{}});
         EXPECT_EQ(t.b.m.wheel_pick, "sun");
         t.correr({Cmd::ClearWheelPick{}});
         EXPECT_EQ(t.b.m.wheel_pick, std::nullopt);
         t.correr({Cmd::SetView{mdl::ChartView::Cielo}});
         EXPECT_EQ(t.b.m.chart_view, mdl::ChartView::Cielo);
         // Read beforehand, so the checks hold whichever way the panels start.
         const bool nav = t.b.m.nav_open, tools = t.b.m.tools_open;
         t.correr({Cmd::ToggleNav{}});
         t.correr({Cmd::ToggleTools{}});
         EXPECT_EQ(t.b.m.nav_open, !nav);
         EXPECT_EQ(t.b.m.tools_open, !tools);
         t.correr({Cmd::SetThemeMode{2}});
         EXPECT_TRUE(t.b.m.cfg.print_mode);
         // An overlay that is switched on goes to the end of the list.
         t.correr({Cmd::ToggleOverlay{mdl::OverlayKind::Lots}});
         EXPECT_EQ(t.b.m.overlays.back(), mdl::OverlayKind::Lots);
         const bool menores = t.b.m.cfg.minor_aspects;
         t.correr({Cmd::ToggleWheelOption{0}});
         EXPECT_EQ(t.b.m.cfg.minor_aspects, !menores);
       }},
      {"Duplicate and DeleteSelection go to the tree's operations",
       [](BancoComandos& t) {
         t.b.m.selected = B::c(t.b.luis);
         t.correr({Cmd::Duplicate{}});
         EXPECT_EQ(t.cartas_de(t.b.luis), "2\n");
         // Set again before deleting, so the row to remove is the original natal chart whatever
         // Duplicate left selected. The contact's charts go from 1 to 2 and back to 1.
         t.b.m.selected = B::h(t.b.luis_natal);
         t.correr({Cmd::DeleteSelection{}});
         EXPECT_EQ(t.cartas_de(t.b.luis), "1\n");
       }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.name);
    // A new bench for each case, so no case sees the rows, files or selection that another left
    // behind.
    BancoComandos t;
    c.run(t);
  }
}

}  // namespace
}  // namespace update_comandos_prueba
