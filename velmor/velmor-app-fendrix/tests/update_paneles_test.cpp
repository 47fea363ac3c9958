// update's menu, scroll, pane and dock handlers: what each leaves in the
// model, whether the interface state file is written after it (a fresh
// configuration directory each case), and the menu's animation jobs counted
// at the gate of a lifted handle.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apoyo.hpp"
#include "fendrix_theme/motion.hpp"
#include "update_apoyo.hpp"
#include "velmor_app_fendrix/chrome/impresion.hpp"
#include "velmor_app_fendrix/chrome/nav.hpp"
#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/persist.hpp"
#include "velmor_app_fendrix/tools.hpp"
#include "velmor_app_fendrix/update/menus.hpp"
#include "velmor_app_fendrix/update/paneles.hpp"

namespace update_paneles_prueba {
namespace {

using namespace update_test;
namespace fs = std::filesystem;
namespace msg = vm::msg;
namespace rs = fendrix_widget_rag_sidebar::state;
using vm::DockItem;

// One model, its own configuration directory and a handle whose menu frames
// wait at the gate: each animation job counts once, at its first frame.
struct BancoPaneles {
  app_test::HogarTemporal hogar;
  vm::Model m;
  // The first half is the handle each message is sent with; the second is the mailbox behind it,
  // where the gate is set and opened.
  std::pair<up::Handle, std::shared_ptr<Buzon>> con_buzon = handle_con_buzon();
  // Shared so that the gate's lambda can hold its own reference: the counter stays valid for as
  // long as the gate function exists, even if a job's thread outlives this struct.
  std::shared_ptr<std::atomic<int>> animaciones = std::make_shared<std::atomic<int>>(0);

  BancoPaneles() {
    m.estrellas_dirty = false;
    // Returning true holds the message and its job at the gate; anything that is not an animation
    // frame passes straight through. The count rises before the hold, so a waiting job is already
    // counted.
    con_buzon.second->retener = [n = animaciones](const vm::Msg& x) {
      if (x.index() != tag<msg::AnimFrame>) return false;
      ++*n;
      return true;
    };
  }
  // The body runs before the members are destroyed, so jobs waiting at the gate are let go while
  // the mailbox, the model and the configuration directory still exist. Without it a held job
  // could wait on a gate that nobody opens.
  ~BancoPaneles() { con_buzon.second->abrir(); }

  void enviar(vm::Msg x) { update_test::enviar(m, std::move(x), con_buzon.first); }
  // Sends x with no interface state file and says whether one was written.
  bool guarda(vm::Msg x) {
    // Removing a file that is not there is no error, so this works on the first call too. It makes
    // the calls independent: a file left by an earlier message cannot count as written by this
    // one.
    fs::remove(hogar.ui_file());
    enviar(std::move(x));
    // Checked as soon as update returns, so what counts is a save made within the handling of the
    // message itself.
    return fs::exists(hogar.ui_file());
  }
  // Polls until `n` animation jobs have reached the gate (60 s at most).
  bool animaciones_llegan(int n) const {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // True means at least `n` jobs, not exactly `n`. A case that needs the exact number reads the
    // counter again afterwards.
    while (animaciones->load() < n) {
      if (std::chrono::steady_clock::now() > fin) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
};

// One row of the table: the name is shown in the trace when a check fails, and the function gets a
// bench that no other case has touched.
struct CasoPaneles {
  const char* name;
  std::function<void(BancoPaneles&)> run;
};

TEST(UpdatePaneles, MenusYPaneles) {
  const std::vector<CasoPaneles> casos = {
      {"MenuToggle of the open kind closes it, with no animation job",
       [](BancoPaneles& t) {
         // The menu is opened by writing the fields, not by a message, so that the setup itself
         // starts no animation job and the count stays at 0.
         t.m.open_menu = vm::MenuKind::Vista;
         t.m.menu_hover = 3;
         t.m.ctx_menu = {1, 10.0f, 20.0f};
         EXPECT_FALSE(t.guarda(msg::MenuToggle{vm::MenuKind::Vista}));
         EXPECT_EQ(t.m.open_menu, vm::kMenuNinguno);
         EXPECT_EQ(t.m.menu_hover, vm::kSinEntrada);
         EXPECT_EQ(t.m.ctx_menu.state, 0u);
         // The next opening is the first job: the closing started none.
         t.enviar(msg::MenuToggle{vm::MenuKind::Capas});
         ASSERT_TRUE(t.animaciones_llegan(1));
         EXPECT_EQ(t.animaciones->load(), 1);
       }},
      {"MenuToggle of another kind switches, starts a second job, closes the chart menu",
       [](BancoPaneles& t) {
         // Taken before the first toggle, so the later check on the start time proves that the
         // animation was started within this case, not that the second toggle restarted it. The
         // job count covers that part.
         const auto antes = std::chrono::steady_clock::now();
         t.enviar(msg::MenuToggle{vm::MenuKind::Archivo});
         // The first job must be at the gate before the second toggle goes out. As it is held
         // there and cannot count again, a count of 2 has to come from a second job.
         ASSERT_TRUE(t.animaciones_llegan(1));
         t.m.menu_hover = 2;
         t.m.ctx_menu = {1, 10.0f, 20.0f};
         t.enviar(msg::MenuToggle{vm::MenuKind::Editar});
         ASSERT_TRUE(t.animaciones_llegan(2));
         EXPECT_EQ(t.m.open_menu, vm::MenuKind::Editar);
         EXPECT_EQ(t.m.menu_hover, vm::kSinEntrada);
         EXPECT_EQ(t.m.ctx_menu.state, 0u);
         EXPECT_GE(t.m.menu_anim.start, antes);
         EXPECT_EQ(t.m.menu_anim.duration, fendrix_motion::Duration::from_millis(80));
         // Compared by address: the animation has to point at the theme's own curve, and an equal
         // copy would fail.
         EXPECT_EQ(t.m.menu_anim.easing, &fendrix_theme::motion::ease_out_cubic);
         EXPECT_EQ(t.m.menu_anim.from, 0.0f);
         EXPECT_EQ(t.m.menu_anim.to, 1.0f);
       }},
      {"MenuPick with an index past the last entry only closes the menu",
       [](BancoPaneles& t) {
         t.m.open_menu = vm::MenuKind::Archivo;
         t.m.menu_hover = 1;
         const std::size_t pestanas = t.m.tabs.size();
         // The entries of this menu run from 0 to 7, so 8 is the first index past the end. The
         // model is asked to close the menu all the same.
         EXPECT_FALSE(t.guarda(msg::MenuPick{vm::MenuKind::Archivo, 8}));
         EXPECT_EQ(t.m.open_menu, vm::kMenuNinguno);
         EXPECT_EQ(t.m.menu_hover, vm::kSinEntrada);
         EXPECT_EQ(t.m.tabs.size(), pestanas);
         // A separator runs nothing either; a real entry runs and saves.
         EXPECT_FALSE(t.guarda(msg::MenuPick{vm::MenuKind::Archivo, 4}));
         // No menu is open by now, since the first pick closed it. The entry is looked up by the
         // menu named in the message, not by the one on display.
         EXPECT_TRUE(t.guarda(msg::MenuPick{vm::MenuKind::Vista, 6}));
         EXPECT_EQ(t.m.chart_view, vm::ChartView::Cielo);
         // Read back from disk: the file must hold the new view, so the save has to come after the
         // entry has run.
         EXPECT_EQ(velmor_app_fendrix::persist::load_ui_state().chart_view, vm::ChartView::Cielo);
       }},
      {"MenuConfirm with no highlighted entry only closes; with one, runs it and saves",
       [](BancoPaneles& t) {
         t.m.open_menu = vm::MenuKind::Ayuda;
         // Relies on a fresh model having no highlighted entry; menu_hover is first set further
         // down.
         EXPECT_FALSE(t.guarda(msg::MenuConfirm{}));
         EXPECT_EQ(t.m.open_menu, vm::kMenuNinguno);
         EXPECT_EQ(t.m.notice, std::nullopt);
         t.m.open_menu = vm::MenuKind::Ayuda;
         t.m.menu_hover = 0;
         EXPECT_TRUE(t.guarda(msg::MenuConfirm{}));
         EXPECT_EQ(t.m.open_menu, vm::kMenuNinguno);
         EXPECT_EQ(t.m.menu_hover, vm::kSinEntrada);
         ASSERT_TRUE(t.m.notice);
         // Only the start of the text is compared, up to the opening bracket, so what follows in
         // the brackets may change freely.
         EXPECT_TRUE(t.m.notice->starts_with("velmor · astronomía + astrología sobre Fendrix (")) << *t.m.notice;
         // With no menu open there is nothing to confirm.
         t.m.menu_hover = 0;
         EXPECT_FALSE(t.guarda(msg::MenuConfirm{}));
         // The notice from the confirm above is gone although this one ran nothing, so an earlier
         // notice does not survive the next message.
         EXPECT_EQ(t.m.notice, std::nullopt);
       }},
      {"MenuStep steps over separators and disabled entries, wrapping",
       [](BancoPaneles& t) {
         // "Archivo" with nothing selected: 4 and 6 separators, 7 disabled.
         t.m.open_menu = vm::MenuKind::Archivo;
         t.m.menu_hover = 3;
         // From 3 the step passes separator 4 and lands on 5. The next passes 6 and 7, runs off
         // the end and wraps to 0; the step back from 0 wraps to 7, passes 7 and 6 and lands on 5
         // again.
         t.enviar(msg::MenuStep{1});
         EXPECT_EQ(t.m.menu_hover, 5u);
         t.enviar(msg::MenuStep{1});
         EXPECT_EQ(t.m.menu_hover, 0u);
         t.enviar(msg::MenuStep{-1});
         EXPECT_EQ(t.m.menu_hover, 5u);
         // Closed by hand rather than with MenuClose, which would also clear the highlight.
         // Keeping 5 there lets the check show that the step left it alone.
         t.m.open_menu = vm::kMenuNinguno;
         t.enviar(msg::MenuStep{1});
         EXPECT_EQ(t.m.menu_hover, 5u) << "no menu open: nothing";
       }},
      {"CtxPick runs the chart menu's entry and saves; past the end it only closes",
       [](BancoPaneles& t) {
         // A state of 1 is an open chart menu and 0 a closed one; the two floats are its position.
         t.m.ctx_menu = {1, 5.0f, 5.0f};
         const bool etiquetas = t.m.cfg.coord_labels;
         EXPECT_FALSE(t.guarda(msg::CtxPick{6}));
         EXPECT_EQ(t.m.ctx_menu.state, 0u);
         EXPECT_EQ(t.m.cfg.coord_labels, etiquetas);
         t.m.ctx_menu = {1, 5.0f, 5.0f};
         EXPECT_TRUE(t.guarda(msg::CtxPick{1}));
         EXPECT_EQ(t.m.ctx_menu.state, 0u);
         // Compared with the value read at the start, so the case holds whatever the default of
         // the setting is.
         EXPECT_EQ(t.m.cfg.coord_labels, !etiquetas);
       }},
      {"CtxOpen closes the menu bar's menu; CtxClose closes both context menus",
       [](BancoPaneles& t) {
         t.m.open_menu = vm::MenuKind::Ayuda;
         EXPECT_FALSE(t.guarda(msg::CtxOpen{40.0f, 50.0f}));
         EXPECT_EQ(t.m.ctx_menu, (vm::CtxMenu{1, 40.0f, 50.0f}));
         EXPECT_EQ(t.m.open_menu, vm::kMenuNinguno);
         t.m.nav_ctx_key = "g:x";
         t.enviar(msg::CtxClose{});
         EXPECT_EQ(t.m.ctx_menu.state, 0u);
         EXPECT_EQ(t.m.nav_ctx_key, std::nullopt);
         t.m.open_menu = vm::MenuKind::Ayuda;
         t.m.menu_hover = 0;
         t.enviar(msg::MenuClose{});
         EXPECT_EQ(t.m.open_menu, vm::kMenuNinguno);
         EXPECT_EQ(t.m.menu_hover, vm::kSinEntrada);
       }},
      {"ToolsScroll with both rails empty, or only the tree: content 0, offset 0",
       [](BancoPaneles& t) {
         for (const auto& izquierda : {std::vector<DockItem>{}, std::vector<DockItem>{DockItem::Arbol}}) {
           t.m.dock_left = izquierda;
           t.m.dock_right.clear();
           // Starts away from 0, so that the expected 0 shows the offset being pulled back and not
           // merely left as it was.
           t.m.tools_scroll = 30.0f;
           EXPECT_FALSE(t.guarda(msg::ToolsScroll{500.0f}));
           EXPECT_EQ(t.m.tools_scroll, 0.0f);
         }
       }},
      {"ToolsScroll: the right rail's category, else the left rail's",
       [](BancoPaneles& t) {
         t.m.window_size = {900.0f, 100.0f};
         const float principal = velmor_app_fendrix::tools::tools_content_h(vm::ToolCat::Principal, t.m);
         // The expected offset below is the content height less a viewport of 60. If the content
         // fitted, that would be zero or negative and the check would say nothing about the lower
         // end.
         ASSERT_GT(principal, 60.0f);
         // A step far larger than the content, so the offset ends at its upper limit and that
         // limit can be read directly.
         t.enviar(msg::ToolsScroll{1e6f});
         EXPECT_EQ(t.m.tools_scroll, principal - 60.0f);
         t.m.dock_left = {DockItem::Arbol, DockItem::Sistema};
         t.m.dock_active_left = DockItem::Sistema;
         // With the right rail empty, the left rail's active item decides which category is
         // measured.
         t.m.dock_right.clear();
         const float sistema = velmor_app_fendrix::tools::tools_content_h(vm::ToolCat::Sistema, t.m);
         t.enviar(msg::ToolsScroll{1e6f});
         // Nothing asserts that this category is taller than 60, so the expected limit is floored
         // at 0 as the offset is.
         EXPECT_EQ(t.m.tools_scroll, std::max(sistema - 60.0f, 0.0f));
         // A painted column taller than the estimate widens the range.
         t.m.tools_alto[static_cast<std::size_t>(vm::ToolCat::Sistema)].escribir(sistema + 500.0f);
         t.enviar(msg::ToolsScroll{1e6f});
         EXPECT_EQ(t.m.tools_scroll, sistema + 500.0f - 60.0f);
       }},
      {"window height 100: the navigation tree's viewport is 60",
       [](BancoPaneles& t) {
         t.m.window_size = {900.0f, 100.0f};
         // Ten root nodes with distinct keys make the tree taller than its viewport of 60, which
         // the expected offset needs in order to be positive.
         for (int i = 0; i < 10; ++i) {
           velmor_app_fendrix::library::NavNode n;
           n.key = "g:raiz" + std::to_string(i);
           n.label = "raíz";
           t.m.nav.push_back(n);
         }
         const float filas = velmor_app_fendrix::chrome::nav::nav_content_h(t.m);
         EXPECT_FALSE(t.guarda(msg::NavScroll{1e6f}));
         EXPECT_EQ(t.m.nav_scroll, filas - 60.0f);
         // A large step the other way stops at 0, so the offset never ends up negative here.
         t.enviar(msg::NavScroll{-1e9f});
         EXPECT_EQ(t.m.nav_scroll, 0.0f);
       }},
      {"window height 100: the print sheet's viewport is 80",
       [](BancoPaneles& t) {
         t.m.window_size = {900.0f, 100.0f};
         const float pagina = velmor_app_fendrix::chrome::impresion::print_sheet_h(t.m.render);
         // No painted central area has been set in this case, so the viewport comes from the
         // window height alone.
         EXPECT_FALSE(t.guarda(msg::PrintScroll{1e6f}));
         EXPECT_EQ(t.m.print_scroll, pagina - 80.0f);
         t.enviar(msg::PrintScroll{-1e9f});
         EXPECT_EQ(t.m.print_scroll, 0.0f);
       }},
      {"a central area painted 490 × 400: the page scaled to 0.75 scrolls to its foot in the pane's 304",
       [](BancoPaneles& t) {
         t.m.window_size = {900.0f, 860.0f};
         // Position first, then size. The pane's 304 is this height of 400 less 96; the window
         // height of 860 does not enter the expected value.
         t.m.center_rect->poner({200.0f, 88.0f, 490.0f, 400.0f});
         const float pagina = velmor_app_fendrix::chrome::impresion::print_sheet_h(t.m.render);
         EXPECT_FALSE(t.guarda(msg::PrintScroll{1e6f}));
         // The page height is scaled before the viewport is taken off: a page of 1000 would give
         // 750 - 304 = 446. The product can round differently, hence the tolerant comparison.
         EXPECT_FLOAT_EQ(t.m.print_scroll, pagina * 0.75f - 304.0f);
       }},
      {"NavResize +1000 and ToolsResize +1000 give 460 and 240, not saved",
       [](BancoPaneles& t) {
         EXPECT_FALSE(t.guarda(msg::NavResize{1000.0f}));
         EXPECT_FALSE(t.guarda(msg::ToolsResize{1000.0f}));
         // The step of 1000 would overshoot both columns, so each width stops at its own upper
         // limit.
         EXPECT_EQ(t.m.nav_w, 460.0f);
         EXPECT_EQ(t.m.tools_w, 240.0f);
       }},
      {"PanelToggle collapses and expands, saved",
       [](BancoPaneles& t) {
         // A copy, not a reference: the toggle takes the panel out of this very list, which would
         // leave a reference to its first element pointing at something else.
         const auto panel = t.m.expanded_panels.front();
         EXPECT_TRUE(t.guarda(msg::PanelToggle{panel}));
         EXPECT_FALSE(t.m.panel_expanded(panel));
         // Read while the panel is collapsed, so the saved list must already lack it.
         EXPECT_EQ(velmor_app_fendrix::persist::load_ui_state().expanded_panels, t.m.expanded_panels);
         EXPECT_TRUE(t.guarda(msg::PanelToggle{panel}));
         EXPECT_TRUE(t.m.panel_expanded(panel));
       }},
      {"DockClick on the left rail's shown item: its open drawer closes, the right one moves left",
       [](BancoPaneles& t) {
         t.m.drawer = vm::kCajonIzquierdo;
         // The second field is the rail, 0 for the left one. Closing a drawer is saved just as
         // opening one is.
         EXPECT_TRUE(t.guarda(msg::DockClick{DockItem::Arbol, 0}));
         EXPECT_EQ(t.m.drawer, vm::kSinCajon);
         // Now the other rail's drawer is open. The item is still the one shown on the left, but
         // its own drawer is not open, so the click opens it instead of closing anything.
         t.m.drawer = vm::kCajonDerecho;
         EXPECT_TRUE(t.guarda(msg::DockClick{DockItem::Arbol, 0}));
         EXPECT_EQ(t.m.drawer, vm::kCajonIzquierdo);
         EXPECT_EQ(t.m.open_dock_item, static_cast<std::uint32_t>(DockItem::Arbol));
       }},
      {"DockClick on another item, or with no drawer open, opens this rail's drawer",
       [](BancoPaneles& t) {
         t.m.drawer = vm::kCajonDerecho;
         // A rail number of 9 is handled as the right rail. The item was not the one shown there,
         // so the click switches to it and the drawer stays open.
         t.enviar(msg::DockClick{DockItem::Sistema, 9});
         EXPECT_EQ(t.m.dock_active_right, DockItem::Sistema);
         EXPECT_EQ(t.m.drawer, vm::kCajonDerecho);
         // The item is now the shown one, and with its drawer open a click would close it. With no
         // drawer open the same click opens it.
         t.m.drawer = vm::kSinCajon;
         t.enviar(msg::DockClick{DockItem::Sistema, 1});
         EXPECT_EQ(t.m.drawer, vm::kCajonDerecho);
         EXPECT_EQ(t.m.open_dock_item, static_cast<std::uint32_t>(DockItem::Sistema));
       }},
      {"DockActivate finds the item's rail; 7 does nothing",
       [](BancoPaneles& t) {
         // The message carries a bare number and no rail; the handler has to find which rail holds
         // the item and open that side's drawer.
         EXPECT_TRUE(t.guarda(msg::DockActivate{static_cast<std::uint32_t>(DockItem::Analisis)}));
         EXPECT_EQ(t.m.dock_active_right, DockItem::Analisis);
         EXPECT_EQ(t.m.drawer, vm::kCajonDerecho);
         EXPECT_TRUE(t.guarda(msg::DockActivate{static_cast<std::uint32_t>(DockItem::Arbol)}));
         EXPECT_EQ(t.m.drawer, vm::kCajonIzquierdo);
         const auto izquierdo = t.m.dock_active_left;
         const auto derecho = t.m.dock_active_right;
         // The number matches no docked item: the drawer, both active items and the file on disk
         // stay as the previous message left them.
         EXPECT_FALSE(t.guarda(msg::DockActivate{7}));
         EXPECT_EQ(t.m.drawer, vm::kCajonIzquierdo);
         EXPECT_EQ(t.m.dock_active_left, izquierdo);
         EXPECT_EQ(t.m.dock_active_right, derecho);
       }},
      {"DockMoveTo of an item already on that rail changes nothing and does not save",
       [](BancoPaneles& t) {
         const auto izquierda = t.m.dock_left;
         const auto derecha = t.m.dock_right;
         // Here the rail comes first and the item second, the reverse of DockClick.
         EXPECT_FALSE(t.guarda(msg::DockMoveTo{1, static_cast<std::size_t>(DockItem::Analisis)}));
         EXPECT_FALSE(t.guarda(msg::DockMoveTo{0, 5}));
         EXPECT_EQ(t.m.dock_left, izquierda);
         EXPECT_EQ(t.m.dock_right, derecha);
         // A real move puts the item at the end of the new rail, makes it the active one there and
         // saves.
         EXPECT_TRUE(t.guarda(msg::DockMoveTo{0, static_cast<std::size_t>(DockItem::Astronomia)}));
         EXPECT_EQ(t.m.dock_left, (std::vector<DockItem>{DockItem::Arbol, DockItem::Astronomia}));
         EXPECT_EQ(t.m.dock_active_left, DockItem::Astronomia);
         EXPECT_EQ(velmor_app_fendrix::persist::load_ui_state().dock_left, t.m.dock_left);
       }},
      {"Sidebar drawer resize on the left rail: nav_w takes the drawer's width, saved",
       [](BancoPaneles& t) {
         const float antes = t.m.left_sidebar.width;
         // Rail 0 is the left sidebar. The step is relative, so the checks use the width read
         // beforehand instead of a fixed default.
         EXPECT_TRUE(t.guarda(msg::Sidebar{0, rs::ResizeBy{40.0f}}));
         EXPECT_EQ(t.m.left_sidebar.width, antes + 40.0f);
         EXPECT_EQ(t.m.nav_w, t.m.left_sidebar.width);
         // The right column's width agrees with its own sidebar as well, although only the left
         // one was resized.
         EXPECT_EQ(t.m.tools_w, t.m.right_sidebar.width);
         EXPECT_EQ(velmor_app_fendrix::persist::load_ui_state().nav_w, antes + 40.0f);
         // Any other event steps the sidebar and saves nothing.
         EXPECT_FALSE(t.guarda(msg::Sidebar{1, rs::ToggleLayoutMenu{}}));
         // Rail 1 reaches the right sidebar alone; the left one's layout menu must stay shut.
         EXPECT_TRUE(t.m.right_sidebar.layout_menu_open);
         EXPECT_FALSE(t.m.left_sidebar.layout_menu_open);
       }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, since the cases write straight into the model. A failed ASSERT
    // leaves just the case's lambda, so the remaining cases still run.
    BancoPaneles t;
    c.run(t);
  }
}

}  // namespace
}  // namespace update_paneles_prueba
