// The chart tabs on a real store in a fresh configuration directory, three
// charts created through the store; the current-chart file read back after
// every activation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoyo.hpp"
#include "velmor_app_fendrix/engine.hpp"
#include "velmor_app_fendrix/nav_ops.hpp"
#include "velmor_app_fendrix/persist.hpp"

namespace {

using velmor_app_fendrix::model::Model;
namespace nav_ops = velmor_app_fendrix::nav_ops;

// Fixture over a library of three charts, "carta 0" to "carta 2". A new model starts with one tab
// that has no library key, so the first chart loaded lands at index 1 unless abrir has closed that
// tab.
class Pestanas : public ::testing::Test {
 protected:
  void SetUp() override {
    auto store = velmor_store::Store::open(hogar_.root() / "velmor.db");
    ASSERT_TRUE(store.has_value());
    m_.store = std::move(*store);
    auto contact = m_.store->create_contact(std::nullopt, "Ana", std::nullopt);
    ASSERT_TRUE(contact.has_value());
    // Latitude and hour differ between the charts (hours 6, 10 and 14), so archivo_es_el_activo
    // can tell by the birth data, not just the label, which tab was written.
    const double lats[] = {-12.05, -13.53, 40.42};
    for (int i = 0; i < 3; ++i) {
      auto base = velmor_app_fendrix::engine::sample_chart();
      base.birth_data.latitude_deg = lats[i];
      base.birth_data.hour = 6u + 4u * static_cast<std::uint32_t>(i);
      auto c = m_.store->create_chart(contact->id, velmor_model::ChartKind::Natal, "carta " + std::to_string(i),
                                      base.birth_data, base.config, std::nullopt);
      ASSERT_TRUE(c.has_value());
      ids_.push_back(c->id.to_string());
    }
    m_.tabs[0].chart = velmor_app_fendrix::engine::sample_chart();
    m_.chart = m_.tabs[0].chart;
  }

  // The tabs of the library charts `which`, in that order, the keyless
  // start tab closed; the last one opened is active.
  void abrir(std::initializer_list<int> which) {
    // The start tab is closed after the loads, not before: closing the last remaining tab leaves a
    // keyless tab in its place (see CloseTheOnlyTab). For {0, 1, 2} the loads fill indexes 1 to 3
    // with 3 active, and closing index 0 shifts them to 0 to 2 with 2 active.
    for (int i : which) nav_ops::do_cargar(m_, ids_[static_cast<std::size_t>(i)]);
    nav_ops::close_chart_tab(m_, 0);
  }

  std::vector<std::string> etiquetas() const {
    std::vector<std::string> out;
    for (const auto& t : m_.tabs) out.push_back(t.chart.label);
    return out;
  }

  // What a later start would read: the active tab's label, birth data and
  // configuration.
  void archivo_es_el_activo() const {
    // Compared field by field and not as a whole chart, because a load gives the chart a new id.
    const auto on_disk = velmor_app_fendrix::persist::load_chart_from_disk();
    ASSERT_TRUE(on_disk.has_value());
    const auto& active = m_.tabs[m_.active_tab].chart;
    EXPECT_EQ(on_disk->label, active.label);
    EXPECT_EQ(on_disk->birth_data, active.birth_data);
    EXPECT_EQ(on_disk->config, active.config);
  }

  app_test::HogarTemporal hogar_;
  Model m_;
  std::vector<std::string> ids_;
};

// The third load finds the chart already open in tab 1 and goes back to it, so there are three
// tabs (start, carta 0, carta 1) and not four.
TEST_F(Pestanas, CargarReusesTheTab) {
  nav_ops::do_cargar(m_, ids_[0]);
  nav_ops::do_cargar(m_, ids_[1]);
  nav_ops::do_cargar(m_, ids_[0]);
  EXPECT_EQ(m_.tabs.size(), 3u);
  EXPECT_EQ(m_.active_tab, 1u);
  archivo_es_el_activo();
  // Activating a library tab: its node selected, its key current.
  EXPECT_EQ(m_.selected, "h:" + ids_[0]);
  EXPECT_EQ(m_.chart_key, ids_[0]);
  EXPECT_TRUE(m_.astro_dirty);
  EXPECT_TRUE(m_.estrellas_dirty);
  EXPECT_EQ(m_.render, m_.tabs[1].render);
  EXPECT_EQ(m_.chart, m_.tabs[1].chart);
}

TEST_F(Pestanas, CloseTable) {
  struct Caso {
    const char* name;
    std::size_t active, close;
    std::vector<std::string> left;
    std::size_t now_active;
  };
  // Closing a tab left of the active one lowers the active index: with 2 active, closing 0 leaves
  // carta 2 active at index 1. Closing the active tab keeps the index when a tab follows (index 1
  // becomes carta 2) and otherwise steps back to the new last tab. An index past the end changes
  // nothing.
  for (const Caso& k : {Caso{"active last", 2, 2, {"carta 0", "carta 1"}, 1},
                        Caso{"left of active", 2, 0, {"carta 1", "carta 2"}, 1},
                        Caso{"right of active", 0, 2, {"carta 0", "carta 1"}, 0},
                        Caso{"active middle", 1, 1, {"carta 0", "carta 2"}, 1},
                        Caso{"index 9", 1, 9, {"carta 0", "carta 1", "carta 2"}, 1}}) {
    SCOPED_TRACE(k.name);
    // Back to a single keyless tab, which abrir expects at index 0; active_tab still has the
    // previous case's value here, until the loads in abrir move it.
    m_.tabs.assign(1, velmor_app_fendrix::model::OpenTab{std::nullopt, m_.chart, {}});
    abrir({0, 1, 2});
    ASSERT_EQ(etiquetas(), (std::vector<std::string>{"carta 0", "carta 1", "carta 2"}));
    nav_ops::activate_tab(m_, k.active);
    const auto active_label = m_.tabs[k.active].chart.label;
    nav_ops::close_chart_tab(m_, k.close);
    EXPECT_EQ(etiquetas(), k.left);
    EXPECT_EQ(m_.active_tab, k.now_active);
    // Closing some other tab must leave the current chart as it was. The cases left out are the
    // active tab closed, where the chart has to change, and index 9, where no tab is closed.
    if (k.close != k.active && k.close < 3) {
      EXPECT_EQ(m_.chart.label, active_label);
    }
    archivo_es_el_activo();
  }
}

TEST_F(Pestanas, CloseTheOnlyTab) {
  abrir({1});
  ASSERT_EQ(m_.tabs.size(), 1u);
  const auto chart = m_.chart;
  const auto render = m_.render;
  // With the file gone, finding it again below proves that the close itself wrote it.
  std::filesystem::remove(hogar_.cfg_dir() / "velmor-chart.json");
  nav_ops::close_chart_tab(m_, 0);
  ASSERT_EQ(m_.tabs.size(), 1u);
  EXPECT_EQ(m_.tabs[0].key, std::nullopt);
  EXPECT_EQ(m_.tabs[0].chart, chart);
  EXPECT_EQ(m_.tabs[0].render.layers, render.layers);
  EXPECT_EQ(m_.active_tab, 0u);
  EXPECT_EQ(m_.chart_key, std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(hogar_.cfg_dir() / "velmor-chart.json"));
  archivo_es_el_activo();
}

TEST_F(Pestanas, ActivateTodayAndKeylessTabs) {
  nav_ops::do_cargar(m_, ids_[0]);
  nav_ops::open_hoy_chart(m_, velmor_app_fendrix::library::kHoyUserKey, "Cusco", -13.5, -72.0);
  ASSERT_EQ(m_.tabs.size(), 3u);
  nav_ops::activate_tab(m_, 1);
  nav_ops::activate_tab(m_, 2);
  EXPECT_EQ(m_.selected, velmor_app_fendrix::library::kHoyUserKey);
  EXPECT_EQ(m_.chart_key, velmor_app_fendrix::library::kHoyUserKey);
  archivo_es_el_activo();
  nav_ops::activate_tab(m_, 0);  // the keyless start tab
  // A keyless tab has no node to select, so the selection stays on the today chart while chart_key
  // is cleared.
  EXPECT_EQ(m_.selected, velmor_app_fendrix::library::kHoyUserKey);
  EXPECT_EQ(m_.chart_key, std::nullopt);
  archivo_es_el_activo();
  const auto before = m_.active_tab;
  nav_ops::activate_tab(m_, 9);
  EXPECT_EQ(m_.active_tab, before);
}

TEST_F(Pestanas, CargarFailures) {
  const auto gone = ids_[2];
  ASSERT_TRUE(m_.store->delete_chart(*velmor_model::ChartId::from_str(gone)).has_value());
  // A text that is no identifier has nothing to add; a chart gone, the store's reason.
  for (const auto& [text, status] :
       {std::pair{std::string("xyz"), std::string("no se pudo cargar carta: xyz")},
        std::pair{gone, "no se pudo cargar carta: " + gone + " · not found: chart " + gone}}) {
    nav_ops::do_cargar(m_, text);
    EXPECT_EQ(m_.status, status);
    EXPECT_EQ(m_.tabs.size(), 1u);
  }
  // ids_[0] is still a valid chart; without a store the message is the plain one, with no reason
  // after it.
  m_.store.reset();
  nav_ops::do_cargar(m_, ids_[0]);
  EXPECT_EQ(m_.status, "no se pudo cargar carta: " + ids_[0]);
}

TEST_F(Pestanas, TodayChartRefreshesInPlace) {
  const std::string key(velmor_app_fendrix::library::kHoyUserKey);
  std::filesystem::remove(hogar_.cfg_dir() / "velmor-chart.json");
  nav_ops::open_hoy_chart(m_, key, "Lima", -12.05, -77.04);
  ASSERT_EQ(m_.tabs.size(), 2u);
  // This reference serves for the edit below and must not be used after the next open: a call that
  // grew the vector would leave it dangling.
  auto& tab = m_.tabs[1];
  tab.chart.birth_data.year = 1900;  // an old moment, so the refresh shows
  nav_ops::open_hoy_chart(m_, key, "Lima", -12.05, -77.04);
  ASSERT_EQ(m_.tabs.size(), 2u);
  // The call takes no date, so a year above 1900 shows that the tab's moment was computed again;
  // the check relies on the machine's clock.
  EXPECT_GE(m_.tabs[1].chart.birth_data.year, 2026);
  EXPECT_EQ(m_.tabs[1].chart.kind, velmor_model::ChartKind::Mundane);
  EXPECT_EQ(m_.tabs[1].render.title, m_.render.title);
  EXPECT_EQ(m_.active_tab, 1u);
  EXPECT_EQ(m_.chart, m_.tabs[1].chart);
  EXPECT_EQ(m_.hoy_key, key);
  EXPECT_EQ(m_.selected, key);
  EXPECT_EQ(m_.chart_key, key);
  EXPECT_FALSE(std::filesystem::exists(hogar_.cfg_dir() / "velmor-chart.json"));
}

TEST_F(Pestanas, PartnerBeyondTheListIsNone) {
  m_.overlays = {velmor_app_fendrix::model::OverlayKind::Synastry};
  abrir({0, 1});
  // An index into tabs: 0 is carta 0, the synastry partner of tab 1. With two tabs, 5 points past
  // the end and must count as no partner.
  m_.partner_tab = 0;
  EXPECT_EQ(nav_ops::compute_render(m_, m_.tabs[1].chart).overlays.size(), 1u);
  m_.partner_tab = 5;
  EXPECT_TRUE(nav_ops::compute_render(m_, m_.tabs[1].chart).overlays.empty());
  nav_ops::activate_tab(m_, 1);
  for (const auto& t : m_.tabs) EXPECT_TRUE(t.render.overlays.empty());
}

TEST_F(Pestanas, OpenAddHoy) {
  // Leftovers of a menu, a context key and typed text, which the dialog must clear when it opens.
  m_.open_menu = velmor_app_fendrix::model::MenuKind{0};
  m_.nav_ctx_key = "g:x";
  m_.dialog_input.set_text("resto");
  nav_ops::open_add_hoy(m_);
  ASSERT_TRUE(m_.dialog.has_value());
  const auto* form = std::get_if<velmor_app_fendrix::dialog::HoyLocForm>(&*m_.dialog);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(*form, (velmor_app_fendrix::dialog::HoyLocForm{"", "", "", "", "", true}));
  EXPECT_EQ(m_.dialog_field, velmor_app_fendrix::dialog::DialogField::City);
  EXPECT_TRUE(m_.dialog_input.text().empty());
  EXPECT_EQ(m_.open_menu, velmor_app_fendrix::model::kMenuNinguno);
  EXPECT_EQ(m_.nav_ctx_key, std::nullopt);
}

}  // namespace
