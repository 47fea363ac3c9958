// The shared update helpers on a real Model{}, against engine::compute, and
// save_ui read back from a fresh configuration directory.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "apoyo.hpp"
#include "velmor_app_fendrix/engine.hpp"
#include "velmor_app_fendrix/persist.hpp"
#include "velmor_app_fendrix/update.hpp"

namespace {

using velmor_app_fendrix::model::Model;
using velmor_app_fendrix::model::OpenTab;
using velmor_app_fendrix::model::OverlayKind;
using velmor_render::RenderModel;
namespace update = velmor_app_fendrix::update;

// The elapsed time differs between two runs of the same computation, so it is zeroed before
// renders are compared. The parameter is a copy; the caller's render keeps its value.
RenderModel sin_reloj_u(RenderModel m) {
  m.elapsed_ms = 0;
  return m;
}

// Fields not set here stay as in the sample chart, so the charts built with this differ only in
// place, hour and label.
velmor_model::Chart carta_en(double lat, double lon, std::uint32_t hour, std::string label) {
  auto c = velmor_app_fendrix::engine::sample_chart();
  c.birth_data.latitude_deg = lat;
  c.birth_data.longitude_deg = lon;
  c.birth_data.hour = hour;
  c.label = std::move(label);
  return c;
}

// What engine::compute gives for `c` with the model's options and `partner`.
velmor_app_fendrix::engine::Computed esperado(const Model& m, const velmor_model::Chart& c,
                                              const velmor_model::Chart* partner) {
  // Reads the options from the model at the time of the call, so tests set overlays, harmonic and
  // the rest before asking for the expected result.
  return velmor_app_fendrix::engine::compute(c, m.overlays, partner, m.harmonic, m.cfg.minor_aspects, m.time_offset,
                                             m.cfg.radix_ascensional);
}

// Each tab has its own place and hour, so a render stored in the wrong tab would not match. The
// renders start empty, and the active and partner indices are left to the caller.
void tres_pestanas(Model& m) {
  m.tabs.clear();
  m.tabs.push_back(OpenTab{"a", carta_en(-12.0, -77.0, 12, "A"), {}});
  m.tabs.push_back(OpenTab{"b", carta_en(-13.5, -72.0, 8, "B"), {}});
  m.tabs.push_back(OpenTab{std::nullopt, carta_en(40.4, -3.7, 20, "C"), {}});
}

TEST(UpdateHelpers, RecomputeChart) {
  {  // No tab: the model's chart itself.
    Model m;
    m.tabs.clear();
    m.chart = carta_en(-12.0, -77.0, 12, "solo");
    // A message left from before; a successful recompute has to clear it.
    m.status = "viejo";
    update::recompute_chart(m);
    EXPECT_EQ(sin_reloj_u(m.render), sin_reloj_u(esperado(m, m.chart, nullptr).render));
    EXPECT_EQ(m.status, std::nullopt);
  }
  struct Caso {
    const char* name;
    std::size_t active;
    std::optional<std::size_t> partner;
    // The tab whose render must end up as the model's own.
    std::size_t target;
  };
  // Indices past the three tabs are included on purpose: an active tab of 7 falls back to the last
  // one, 2, while a partner of 5 counts as no partner.
  for (const Caso& k : {Caso{"active middle", 1, std::nullopt, 1}, Caso{"active 7", 7, std::nullopt, 2},
                        Caso{"partner 0", 0, 0, 0}, Caso{"partner 5", 1, 5, 1}}) {
    SCOPED_TRACE(k.name);
    Model m;
    tres_pestanas(m);
    // Synastry needs a partner and Topocentric does not, so a tab shows two overlays with a
    // partner and one without. With partner 0, tab A has one, B and C two.
    m.overlays = {OverlayKind::Synastry, OverlayKind::Topocentric};
    m.active_tab = k.active;
    m.partner_tab = k.partner;
    update::recompute_chart(m);
    const velmor_model::Chart* partner = (k.partner && *k.partner < 3) ? &m.tabs[*k.partner].chart : nullptr;
    for (const auto& tab : m.tabs) {
      EXPECT_EQ(sin_reloj_u(tab.render), sin_reloj_u(esperado(m, tab.chart, partner).render)) << tab.chart.label;
      // The partner's own tab is not compared with itself.
      EXPECT_EQ(tab.render.overlays.size(), partner && &tab.chart != partner ? 2u : 1u);
    }
    // Compared with the clock left in, since the model's render is a copy of the tab's and not a
    // second computation.
    EXPECT_EQ(m.render, m.tabs[k.target].render);
    EXPECT_EQ(m.status, std::nullopt);
  }
  {  // A failure outside the target is dropped; the target's own is kept.
    Model m;
    tres_pestanas(m);
    // Latitude ends at 90, so this tab alone cannot be computed. It is first outside the target,
    // then the target itself.
    m.tabs[0].chart.birth_data.latitude_deg = 95.0;
    m.active_tab = 1;
    m.status = "viejo";
    update::recompute_chart(m);
    EXPECT_EQ(m.status, std::nullopt);
    m.active_tab = 0;
    update::recompute_chart(m);
    ASSERT_TRUE(m.status.has_value());
    EXPECT_TRUE(m.status->starts_with("model: invalid field latitude_deg")) << *m.status;
    EXPECT_EQ(m.render, m.tabs[0].render);
  }
}

TEST(UpdateHelpers, ApplyOverlay) {
  Model m;
  m.tabs[0].chart = carta_en(-12.0, -77.0, 12, "A");
  m.overlays = {OverlayKind::Transit, OverlayKind::Topocentric, OverlayKind::Lots};
  // Switching off keeps the order of the others; switching on again appends, so Topocentric does
  // not return to its middle place.
  update::apply_overlay(m, OverlayKind::Topocentric);
  EXPECT_EQ(m.overlays, (std::vector{OverlayKind::Transit, OverlayKind::Lots}));
  update::apply_overlay(m, OverlayKind::Topocentric);
  EXPECT_EQ(m.overlays, (std::vector{OverlayKind::Transit, OverlayKind::Lots, OverlayKind::Topocentric}));
  // And the charts follow.
  EXPECT_EQ(m.render.overlays.size(), 3u);
}

TEST(UpdateHelpers, SetThemeMode) {
  struct Paso {
    std::uint32_t mode;
    bool dark, print;
    const char* theme;
  };
  Model m;
  m.cfg.theme_dark = false;
  // One model goes through all the steps, so each starts from the last. Mode 2 leaves theme_dark
  // as it finds it, false in the first step and true in the third, and the unknown mode 7 acts
  // like 0.
  for (const Paso& p : {Paso{2, false, true, "Print"}, Paso{0, true, false, "Dark"}, Paso{2, true, true, "Print"},
                        Paso{1, false, false, "Light"}, Paso{7, true, false, "Dark"}}) {
    SCOPED_TRACE(p.mode);
    update::set_theme_mode(m, p.mode);
    EXPECT_EQ(m.cfg.theme_dark, p.dark);
    EXPECT_EQ(m.cfg.print_mode, p.print);
    EXPECT_EQ(m.theme.name, p.theme);
  }
}

TEST(UpdateHelpers, ToggleWheel) {
  Model m;
  tres_pestanas(m);
  // A render the engine would not produce: if it is still there after the toggle, nothing was
  // recomputed.
  RenderModel marca;
  marca.title = "marca que el motor no hace";
  marca.harmonic = 977;
  for (std::uint8_t option = 0; option <= 4; ++option) {
    SCOPED_TRACE(int(option));
    const auto before = m.cfg;
    m.render = marca;
    m.status = "marca";
    update::toggle_wheel(m, option);
    EXPECT_NE(m.cfg, before);
    // Options 0 and 4 change minor_aspects and radix_ascensional, which are inputs of
    // engine::compute; the other three leave the computed result as it is.
    const bool recomputes = option == 0 || option == 4;
    EXPECT_EQ(m.render == marca, !recomputes);
    EXPECT_EQ(m.status == std::optional<std::string>("marca"), !recomputes);
  }
  // Each option has been flipped once, so these values are the opposite of the defaults.
  EXPECT_TRUE(m.cfg.minor_aspects);
  EXPECT_FALSE(m.cfg.coord_labels);
  EXPECT_FALSE(m.cfg.dial_3d);
  EXPECT_FALSE(m.cfg.asc_cross);
  EXPECT_TRUE(m.cfg.radix_ascensional);
}

TEST(UpdateHelpers, SaveUiReadsBack) {
  // sin 45° = cos 45° = √0.5, so {0, s, 0, s} is a 90° turn about the y axis, with w last as in
  // the identity.
  const float s = std::sqrt(0.5f);
  struct Caso {
    const char* name;
    velmor_app_fendrix::model::Quat q;
    float yaw, pitch;
  };
  // The orientation is saved as yaw and pitch. The quarter turn must read back as a yaw of -90,
  // and the zero quaternion, which is no rotation at all, as 0 and 0 instead of NaN.
  for (const Caso& k : {Caso{"identity", {0, 0, 0, 1}, 0.0f, 0.0f}, Caso{"quarter turn", {0, s, 0, s}, -90.0f, 0.0f},
                        Caso{"zero", {0, 0, 0, 0}, 0.0f, 0.0f}}) {
    SCOPED_TRACE(k.name);
    // Created before save_ui and anew for each case, so the file found below was written by this
    // save.
    app_test::HogarTemporal hogar;
    Model m;
    m.sphere_orient = k.q;
    m.overlays = {OverlayKind::Lots, OverlayKind::Transit};
    m.harmonic = 7;
    m.cfg.minor_aspects = true;
    m.cfg.theme_dark = false;
    m.nav_w = 300.0f;
    m.tools_w = 500.0f;
    m.nav_open = false;
    m.tools_open = false;
    m.chart_view = velmor_app_fendrix::model::ChartView{3};
    m.tool_cat = velmor_app_fendrix::model::ToolCat{2};
    m.expanded_panels = {velmor_app_fendrix::model::ToolPanel{4}};
    m.tile_mode = true;
    using velmor_app_fendrix::model::DockItem;
    m.dock_left = {DockItem::Arbol, DockItem::Sistema};
    m.dock_right = {DockItem::Principal, DockItem::Analisis, DockItem::Astronomia};
    m.sky_nadir = true;
    update::save_ui(m);
    ASSERT_TRUE(std::filesystem::exists(hogar.ui_file()));
    const auto st = velmor_app_fendrix::persist::load_ui_state();
    // The angles come out of floating-point trigonometry, hence a tolerance; the widths and the
    // harmonic are stored values and must match exactly.
    EXPECT_NEAR(st.sphere_yaw, k.yaw, 1e-3);
    EXPECT_NEAR(st.sphere_pitch, k.pitch, 1e-3);
    EXPECT_EQ(st.overlays, m.overlays);
    EXPECT_EQ(st.harmonic, 7u);
    EXPECT_EQ(st.cfg, m.cfg);
    EXPECT_EQ(st.nav_w, 300.0f);
    EXPECT_EQ(st.tools_w, 500.0f);
    EXPECT_FALSE(st.nav_open);
    EXPECT_FALSE(st.tools_open);
    EXPECT_EQ(st.chart_view, m.chart_view);
    EXPECT_EQ(st.tool_cat, m.tool_cat);
    EXPECT_EQ(st.expanded_panels, m.expanded_panels);
    EXPECT_TRUE(st.tile_mode);
    EXPECT_EQ(st.dock_left, m.dock_left);
    EXPECT_EQ(st.dock_right, m.dock_right);
    EXPECT_TRUE(st.sky_nadir);
  }
}

}  // namespace
