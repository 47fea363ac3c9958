// The application's key and wheel hooks over Model{} fixtures: which field
// takes a key, the dock's shortcuts over the left rail, the menus' keys, and
// the wheel's pan and zoom (at the pointer over the map and the sky).

#include "velmor_app_fendrix/velmor.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "velmor_app_fendrix/chrome/menu.hpp"
#include "velmor_app_fendrix/dialog.hpp"

namespace velmor_teclas_prueba {

namespace fe = fendrix_entrada;
namespace ms = velmor_app_fendrix::model::msg;
namespace vm = velmor_app_fendrix::model;
using velmor_app_fendrix::Velmor;
using vm::DockItem;

// Builds the event of a named key, which carries no text; the last field marks an auto-repeat and
// is false here. A press is the default, so a row passes a state only to test a release.
fe::KeyEvent nombrada(fe::NamedKey k, fe::Modifiers mods = {}, fe::KeyState st = fe::KeyState::Pressed) {
  return {fe::Key::named(k), std::nullopt, mods, st, false};
}
// The character serves as both the key and its text. The state is value-initialised, which must
// not be the released one: a dialog answers a released Enter with DialogKey, but an Enter built
// with this same empty state with DialogConfirm.
fe::KeyEvent letra(std::string t, fe::Modifiers mods = {}) { return {fe::Key::character(t), t, mods, {}, false}; }
// The fields are positional: shift, ctrl, alt, then a fourth that stays false in these three
// constants. A swapped position would still compile and silently test another chord.
constexpr fe::Modifiers kCtrl{false, true, false, false};
constexpr fe::Modifiers kCtrlShift{true, true, false, false};
constexpr fe::Modifiers kCtrlAlt{false, true, true, false};

// A message as the table writes it: its payload type's tag and the fields
// the rules decide.
std::string texto(const std::optional<vm::Msg>& m) {
  // An empty optional gets a word of its own, so a row can demand that a key gives no message at
  // all.
  if (!m) return "none";
  return std::visit(
      [&]<class T>(const T& v) -> std::string {
        if constexpr (std::is_same_v<T, ms::DockClick>) {
          // Enumerators are written as numbers, so the expected strings depend on their order:
          // Analisis on the left rail reads "DockClick 2 0". Reordering DockItem or MenuKind means
          // rewriting those strings.
          return fmt::format("DockClick {} {}", static_cast<int>(v.item), v.rail);
        } else if constexpr (std::is_same_v<T, ms::MenuPick>) {
          return fmt::format("MenuPick {} {}", static_cast<int>(v.menu), v.entry);
        } else if constexpr (std::is_same_v<T, ms::MenuToggle>) {
          return fmt::format("MenuToggle {}", static_cast<int>(v.menu));
        } else if constexpr (std::is_same_v<T, ms::MenuStep>) {
          return fmt::format("MenuStep {}", v.step);
        } else if constexpr (std::is_same_v<T, ms::TabClose>) {
          return fmt::format("TabClose {}", v.tab);
        } else if constexpr (std::is_same_v<T, ms::GraphicPan>) {
          // Three decimals hide float rounding and still tell the wheel's factors apart, such as
          // 0.892 and 1.120.
          return fmt::format("GraphicPan {:.3f} {:.3f}", v.dx, v.dy);
        } else if constexpr (std::is_same_v<T, ms::GraphicZoom>) {
          return fmt::format("GraphicZoom {:.3f}", v.factor);
        } else if constexpr (std::is_same_v<T, ms::GraphicZoomAt>) {
          return fmt::format("GraphicZoomAt {:.3f} {:.3f} {:.3f}", v.zoom, v.pan_x, v.pan_y);
        } else if constexpr (requires { v.ev; }) {
          // Reached by a payload that has an ev member and no branch above. The text proves that
          // the key was handed on to a field, but the event itself is not compared.
          return fmt::format("tag {} with its key", m->index());
        } else {
          // The fallback shows just the variant index, so a row that expects it checks which
          // message came back and none of its fields.
          return fmt::format("tag {}", m->index());
        }
      },
      *m);
}
template <class T>
std::string tag() {
  // Takes the index from the type, so adding or moving a message in the variant does not break the
  // table. The wording must match the fallback of texto.
  return fmt::format("tag {}", vm::tag_de<T>());
}
template <class T>
std::string con_tecla() {
  // Must stay identical to the text that texto writes for payloads with an ev member, since the
  // two are compared as strings.
  return fmt::format("tag {} with its key", vm::tag_de<T>());
}

// The rail most dock rows start from: three items, the first one active, no drawer open. The
// active item matters to the PageUp and PageDown rows, and the closed drawer to Ctrl+1, which
// gives nothing when its item is already showing.
void tres_en_el_carril(vm::Model& m) {
  m.dock_left = {DockItem::Arbol, DockItem::Principal, DockItem::Analisis};
  m.dock_active_left = DockItem::Arbol;
  m.drawer = vm::kSinCajon;
}

// Finds the save entry by its command rather than by label or fixed position, so the result stays
// right when entries are added before it. The index is the one MenuPick carries as its entry.
std::size_t entrada_de_guardar(const vm::Model& m) {
  const auto e = velmor_app_fendrix::chrome::menu::menu_entries(vm::MenuKind::Archivo, m);
  for (std::size_t i = 0; i < e.size(); ++i)
    if (e[i].command.as<vm::MenuCmd::SaveToLibrary>()) return i;
  // A function that returns a value cannot use a fatal ASSERT, so the failure is recorded and 0 is
  // returned just to let the caller go on.
  ADD_FAILURE() << "Archivo has no save entry";
  return 0;
}

// Each row gives one model state, one key and the message that must win. Many states satisfy
// several rules at once, so the table fixes the precedence: a dialog or a focused field takes the
// key first, then the rail's shortcuts, then an open menu.
TEST(VelmorTeclas, FirstMatchingRuleGivesTheMessage) {
  // que names the row in a failure, estado changes a freshly built model, and espera is written in
  // the wording of texto.
  struct Caso {
    const char* que;
    std::function<void(vm::Model&)> estado;
    fe::KeyEvent tecla;
    std::string espera;
  };
  // The Vista menu is left open under the dialog on purpose: Enter and Escape would otherwise mean
  // MenuConfirm and MenuClose, so every row with this state also proves that the dialog comes
  // before the menu.
  const auto dialogo = [](vm::Model& m) {
    m.dialog = velmor_app_fendrix::dialog::Dialog(velmor_app_fendrix::dialog::NewChartForm{});
    m.dialog_field = velmor_app_fendrix::dialog::DialogField::City;
    m.open_menu = vm::MenuKind::Vista;
  };
  const auto nada = [](vm::Model&) {};
  // Ayuda is the last of the six menus, number 5. From there ArrowRight must wrap to 0 and
  // ArrowLeft go to 4.
  const auto menu5 = [](vm::Model& m) { m.open_menu = vm::MenuKind::Ayuda; };
  const fe::KeyEvent enter = nombrada(fe::NamedKey::Enter);
  const fe::KeyEvent escape = nombrada(fe::NamedKey::Escape);
  // Digits count the rail from one and are clamped to its length: with three items Ctrl+3 and
  // Ctrl+9 both give index 2, and Ctrl+0 means the last. PageUp from index 0 wraps to 2. Shift or
  // alt turns a digit shortcut off, while Ctrl+W still closes the tab with alt held.
  const Caso casos[] = {
      {"dialog, Enter pressed on the city field, a menu open too", dialogo, enter, tag<ms::DialogConfirm>()},
      {"dialog, held Enter repeats", dialogo, fe::KeyEvent{fe::Key::named(fe::NamedKey::Enter), {}, {}, {}, true},
       tag<ms::DialogConfirm>()},
      {"dialog, Enter released", dialogo, nombrada(fe::NamedKey::Enter, {}, fe::KeyState::Released),
       con_tecla<ms::DialogKey>()},
      {"dialog, Escape", dialogo, escape, tag<ms::DialogCancel>()},
      {"dialog, Ctrl+W goes to the field", dialogo, letra("w", kCtrl), con_tecla<ms::DialogKey>()},
      {"statement field, Enter", [](vm::Model& m) { m.afirmacion_focus = true; }, enter,
       tag<ms::AfirmacionSubmit>()},
      {"statement field, Escape", [](vm::Model& m) { m.afirmacion_focus = true; }, escape, tag<ms::AfirmacionBlur>()},
      {"statement field, a letter", [](vm::Model& m) { m.afirmacion_focus = true; }, letra("a"),
       con_tecla<ms::AfirmacionKey>()},
      {"rename, Enter", [](vm::Model& m) { m.renaming = "g:1"; }, enter, tag<ms::RenameCommit>()},
      {"rename, Escape", [](vm::Model& m) { m.renaming = "g:1"; }, escape, tag<ms::RenameCancel>()},
      {"rename, Ctrl+1 goes to the field", [](vm::Model& m) { m.renaming = "g:1"; }, letra("1", kCtrl),
       con_tecla<ms::RenameKey>()},
      {"three on the rail, Ctrl+3", tres_en_el_carril, letra("3", kCtrl), "DockClick 2 0"},
      {"three on the rail, Ctrl+9 clamps", tres_en_el_carril, letra("9", kCtrl), "DockClick 2 0"},
      {"three on the rail, Ctrl+0 the last", tres_en_el_carril, letra("0", kCtrl), "DockClick 2 0"},
      {"Ctrl+PageUp on the first wraps", tres_en_el_carril, nombrada(fe::NamedKey::PageUp, kCtrl), "DockClick 2 0"},
      {"Ctrl+PageDown, none active counts as the first",
       [](vm::Model& m) {
         tres_en_el_carril(m);
         // Must come after the fixture, which sets an active item. With none active the step
         // starts from index 0, so PageDown lands on 1.
         m.dock_active_left = vm::kDockNinguno;
       },
       nombrada(fe::NamedKey::PageDown, kCtrl), "DockClick 1 0"},
      {"Ctrl+1, first active, left drawer open",
       [](vm::Model& m) {
         tres_en_el_carril(m);
         // With the left drawer open the active item is already on show, so choosing it again has
         // nothing to do and the key gives no message.
         m.drawer = vm::kCajonIzquierdo;
       },
       letra("1", kCtrl), "none"},
      {"Ctrl+1, first active, drawer closed", tres_en_el_carril, letra("1", kCtrl), "DockClick 0 0"},
      {"Ctrl+1, first active, right drawer open",
       [](vm::Model& m) {
         tres_en_el_carril(m);
         // The open drawer is the right one, so the left rail's active item is not showing and the
         // click must still be sent.
         m.drawer = vm::kCajonDerecho;
       },
       letra("1", kCtrl), "DockClick 0 0"},
      {"Ctrl+Shift+1", tres_en_el_carril, letra("1", kCtrlShift), "none"},
      {"Ctrl+Tab", tres_en_el_carril, nombrada(fe::NamedKey::Tab, kCtrl), "none"},
      {"Ctrl+Alt+1", tres_en_el_carril, letra("1", kCtrlAlt), "none"},
      {"a shortcut beats an open menu", [](vm::Model& m) {
         tres_en_el_carril(m);
         // The digit still reaches the rail with a menu open, unlike the letter shortcuts, which
         // an open menu silences.
         m.open_menu = vm::MenuKind::Capas;
       },
       letra("2", kCtrl), "DockClick 1 0"},
      {"empty rail: Ctrl+0 goes on to the menu keys", [](vm::Model& m) { m.dock_left.clear(); }, letra("0", kCtrl),
       "none"},
      {"nothing open, Escape", nada, escape, "none"},
      {"nothing open, a released key", nada, nombrada(fe::NamedKey::Escape, {}, fe::KeyState::Released), "none"},
      {"chart context menu, Escape", [](vm::Model& m) { m.ctx_menu.state = 1; }, escape, tag<ms::CtxClose>()},
      {"Ctrl+w", [](vm::Model& m) { m.active_tab = 3; }, letra("w", kCtrl), "TabClose 3"},
      {"Ctrl+Alt+W, case and alt ignored", [](vm::Model& m) { m.active_tab = 1; }, letra("W", kCtrlAlt),
       "TabClose 1"},
      {"w without ctrl", nada, letra("w"), "none"},
      {"menu 5, ArrowRight wraps", menu5, nombrada(fe::NamedKey::ArrowRight), "MenuToggle 0"},
      {"menu 5, ArrowLeft", menu5, nombrada(fe::NamedKey::ArrowLeft), "MenuToggle 4"},
      {"menu 0, ArrowLeft wraps", [](vm::Model& m) { m.open_menu = vm::MenuKind::Archivo; },
       nombrada(fe::NamedKey::ArrowLeft), "MenuToggle 5"},
      {"menu, ArrowUp", menu5, nombrada(fe::NamedKey::ArrowUp), "MenuStep -1"},
      {"menu, ArrowDown", menu5, nombrada(fe::NamedKey::ArrowDown), "MenuStep 1"},
      {"menu, Enter", menu5, enter, tag<ms::MenuConfirm>()},
      {"menu, Escape", menu5, escape, tag<ms::MenuClose>()},
      {"menu, Ctrl+S is not looked at", menu5, letra("s", kCtrl), "none"},
  };
  for (const Caso& c : casos) {
    // A new model for each row keeps a field, menu or drawer set by one row from deciding the
    // next.
    vm::Model m;
    c.estado(m);
    EXPECT_EQ(texto(Velmor{}.on_key(m, c.tecla)), c.espera) << c.que;
  }
}

TEST(VelmorTeclas, CtrlSPicksTheFileMenusSaveEntryInEitherCase) {
  const vm::Model m;
  // The first number is Archivo's position among the menus. The entry is looked up in the same
  // model that receives the key, so both sides count the same list.
  const std::string espera = fmt::format("MenuPick 0 {}", entrada_de_guardar(m));
  EXPECT_EQ(texto(Velmor{}.on_key(m, letra("s", kCtrl))), espera);
  // Shift is ignored for this letter, while the table above shows that it disables Ctrl+1.
  EXPECT_EQ(texto(Velmor{}.on_key(m, letra("S", kCtrlShift))), espera);
}

// Every shortcut a menu shows picks the first entry that shows it, as the
// pointer would, in either case; with a field focused or a menu open it is
// no shortcut; a letter no menu shows does nothing.
TEST(VelmorTeclas, EveryShortcutTheMenusShowPicksItsEntry) {
  vm::Model m;
  m.wheel_pick = "sun";
  m.selected = "g:1";
  // Holds the shortcuts in the order they first appear. It serves to skip repeats during the walk
  // and to check the complete list at the end.
  std::vector<std::string> vistos;
  for (std::size_t k = 0; k < vm::kMenuKindTitle.size(); ++k) {
    // The cast relies on the menu kinds being numbered from 0 in the order of their titles.
    const auto kind = static_cast<vm::MenuKind>(k);
    const auto e = velmor_app_fendrix::chrome::menu::menu_entries(kind, m);
    for (std::size_t i = 0; i < e.size(); ++i) {
      // A shortcut shown by a later entry as well is skipped, because the key picks the first
      // entry and the later index would not match.
      if (!e[i].shortcut || std::ranges::find(vistos, std::string(*e[i].shortcut)) != vistos.end()) continue;
      const std::string atajo(*e[i].shortcut);
      vistos.push_back(atajo);
      SCOPED_TRACE(atajo);
      // "Ctrl+" takes five characters, so a size of six leaves exactly one for the letter. The
      // substr and the case arithmetic below depend on it, hence a fatal check.
      ASSERT_TRUE(atajo.starts_with("Ctrl+") && atajo.size() == 6);
      const std::string mayuscula = atajo.substr(5);
      // Plain ASCII arithmetic: 'S' − 'A' + 'a' gives 's'. It holds only for the letters A to Z.
      const std::string minuscula(1, static_cast<char>(mayuscula[0] - 'A' + 'a'));
      const std::string espera = fmt::format("MenuPick {} {}", k, i);
      EXPECT_EQ(texto(Velmor{}.on_key(m, letra(minuscula, kCtrl))), espera);
      EXPECT_EQ(texto(Velmor{}.on_key(m, letra(mayuscula, kCtrlShift))), espera);
      vm::Model con_campo;
      con_campo.renaming = "g:1";
      EXPECT_EQ(texto(Velmor{}.on_key(con_campo, letra(minuscula, kCtrl))), con_tecla<ms::RenameKey>());
      // The rename is cleared before the statement field gets the focus, so that just one field
      // can claim the key in each check.
      con_campo.renaming.reset();
      con_campo.afirmacion_focus = true;
      EXPECT_EQ(texto(Velmor{}.on_key(con_campo, letra(minuscula, kCtrl))), con_tecla<ms::AfirmacionKey>());
      vm::Model con_menu;
      con_menu.open_menu = vm::MenuKind::Vista;
      EXPECT_EQ(texto(Velmor{}.on_key(con_menu, letra(minuscula, kCtrl))), "none");
    }
  }
  // The exact list in walking order, so a shortcut added to a menu must be added here too. It also
  // keeps the loop from passing without having checked anything.
  EXPECT_EQ(vistos, (std::vector<std::string>{"Ctrl+S", "Ctrl+P"}));
  const auto imprimir = velmor_app_fendrix::chrome::menu::menu_entries(vm::MenuKind::Archivo, m);
  const auto pulsada = Velmor{}.on_key(m, letra("p", kCtrl));
  ASSERT_TRUE(pulsada.has_value());
  // The pointer refers into pulsada, which must stay alive while p is used.
  const auto* p = std::get_if<ms::MenuPick>(&*pulsada);
  ASSERT_NE(p, nullptr);
  // The loop compared positions; this looks at the command behind the position, so Ctrl+P is shown
  // to print and not merely to pick some entry.
  EXPECT_NE(imprimir[p->entry].command.as<vm::MenuCmd::Print>(), nullptr);
  EXPECT_EQ(texto(Velmor{}.on_key(m, letra("q", kCtrl))), "none");
  EXPECT_EQ(texto(Velmor{}.on_key(m, letra("p"))), "none");
}

// The sign of dy gives the direction: below zero zooms in by 1.12, zero or more zooms out by
// 0.892. The two are not exact inverses, as 1.12 × 0.892 = 0.99904. With a modifier the wheel pans
// −40 px per unit instead: 1.5 gives −60 and −0.5 gives 20.
TEST(VelmorRueda, PanWithAModifierElseZoomAtThePointer) {
  struct Caso {
    const char* que;
    std::function<void(vm::Model&)> estado;
    float dy, x, y;
    fe::Modifiers mods;
    std::string espera;
  };
  // The central area spans x from 0 to 800 and y from 60 to 660. The pointer at y = 20 is
  // therefore above it, and x = 800 is already outside because the right edge is exclusive.
  const auto sobre_la_carta = [](vm::Model& m) { m.center_rect->poner({0.0f, 60.0f, 800.0f, 600.0f}); };
  const auto mapa = [](vm::Model& m) {
    m.chart_view = vm::ChartView::Carto;
    // The rectangle has the map's own 2 to 1 shape, so the scale is 2 on both axes and no margin
    // enters the worked numbers below.
    m.graphic_rect->poner({100.0f, 50.0f, 640.0f, 320.0f});
  };
  const Caso casos[] = {
      {"delta exactly 0 over the chart zooms out", sobre_la_carta, 0.0f, 400, 300, {}, "GraphicZoom 0.892"},
      {"delta -1 zooms in", sobre_la_carta, -1.0f, 400, 300, {}, "GraphicZoom 1.120"},
      {"outside the central area, even with ctrl", sobre_la_carta, -1.0f, 400, 20, kCtrl, "none"},
      {"on its right edge is outside", sobre_la_carta, 1.0f, 800, 300, {}, "none"},
      {"no central area lets it through", [](vm::Model&) {}, 1.0f, 5000, 5000, {}, "GraphicZoom 0.892"},
      {"a degenerate area lets it through", [](vm::Model& m) { m.center_rect->poner({0, 0, 0.5f, 600}); }, 1.0f, 900,
       900, {}, "GraphicZoom 0.892"},
      {"ctrl pans vertically", sobre_la_carta, 1.5f, 400, 300, kCtrl, "GraphicPan 0.000 -60.000"},
      {"alt pans horizontally", sobre_la_carta, -0.5f, 400, 300, {false, false, true, false},
       "GraphicPan 20.000 0.000"},
      // s = min(640 / 320, 320 / 160) = 2, k = 2, c = (420, 210), the map's
      // corner o = c − (320, 160) = (100, 50); under the pointer u = (200, 75).
      // k′ = 1.12 × 2 = 2.24: pan = (500, 200) − c − u k′ + (160 k′, 80 k′)
      // = (80 − 448 + 358.4, −10 − 168 + 179.2).
      {"the map zooms at the pointer", mapa, -1.0f, 500, 200, {}, "GraphicZoomAt 1.120 -9.600 1.200"},
      {"the map without its rectangle", [](vm::Model& m) { m.chart_view = vm::ChartView::Carto; }, -1.0f, 500, 200,
       {}, "GraphicZoom 1.120"},
      {"the sky at zoom 8 keeps zoom and pan",
       [](vm::Model& m) {
         m.chart_view = vm::ChartView::Cielo;
         // 8 is the largest zoom: a step in would give 8.96 and is held at 8. The real ratio is
         // then 1, so the pan must not move either; using 1.12 for it would make the sky drift at
         // the limit.
         m.zoom = 8.0f;
         m.pan = {30.0f, -20.0f};
         m.graphic_rect->poner({0, 0, 800, 600});
       },
       -1.0f, 100, 500, {}, "GraphicZoomAt 8.000 30.000 -20.000"},
      // r = 0.892: (1 − r)(pointer − c) + r pan = 0.108 (−300, 200) + 0.892 (10, 0).
      {"the sky zooms out about the pointer",
       [](vm::Model& m) {
         m.chart_view = vm::ChartView::Cielo;
         m.pan = {10.0f, 0.0f};
         // The centre is (400, 300), so the pointer at (100, 500) lies (−300, 200) from it.
         m.graphic_rect->poner({0, 0, 800, 600});
       },
       2.0f, 100, 500, {}, "GraphicZoomAt 0.892 -23.480 21.600"},
      {"the dial zooms plainly", [](vm::Model& m) { m.chart_view = vm::ChartView::Uraniano; }, -1.0f, 1, 1, {},
       "GraphicZoom 1.120"},
  };
  for (const Caso& c : casos) {
    vm::Model m;
    c.estado(m);
    // The horizontal delta is 0 in every row, so the pan along x under alt comes from the vertical
    // one.
    EXPECT_EQ(texto(Velmor{}.on_wheel(m, 0.0f, c.dy, c.x, c.y, c.mods)), c.espera) << c.que;
  }
}

// The map point under the pointer stays there: drawn again with the answer's
// zoom and pan, the pointer falls on the same map units.
TEST(VelmorRueda, TheMapPointUnderThePointerStays) {
  vm::Model m;
  m.chart_view = vm::ChartView::Carto;
  m.zoom = 1.7f;
  // A zoom other than 1 and a pan off the centre make the check cover the general case, where a
  // term left out of the formula would show.
  m.pan = {-35.0f, 12.0f};
  m.graphic_rect->poner({100.0f, 50.0f, 640.0f, 400.0f});
  // Inverts the drawing: the map's corner is the centre minus half the scaled map plus the pan,
  // and the distance from it divided by k gives map units. At zoom 1.7, k = 3.4 and the corner is
  // (−159, −10), so the pointer (610, 130) falls on about (226.2, 41.2).
  const auto unidades = [](float zoom, std::array<float, 2> pan, float px, float py) {
    const float k = zoom * 2.0f;  // s = min(640 / 320, 400 / 160)
    return std::array<float, 2>{(px - (420.0f - 160.0f * k + pan[0])) / k, (py - (250.0f - 80.0f * k + pan[1])) / k};
  };
  // One step each way, to 1.904 and to about 1.516. Both stay below the limit of 8, so the full
  // factor applies.
  for (const float dy : {-1.0f, 1.0f}) {
    const auto msg = Velmor{}.on_wheel(m, 0.0f, dy, 610.0f, 130.0f, {});
    // Fatal, because the std::get below would throw on another message.
    ASSERT_TRUE(msg && std::holds_alternative<ms::GraphicZoomAt>(*msg));
    const auto& z = std::get<ms::GraphicZoomAt>(*msg);
    const auto antes = unidades(m.zoom, m.pan, 610.0f, 130.0f);
    const auto despues = unidades(z.zoom, {z.pan_x, z.pan_y}, 610.0f, 130.0f);
    // The tolerance is in map units and covers the float rounding of zoom and pan; at these scales
    // it is a few thousandths of a pixel.
    EXPECT_NEAR(despues[0], antes[0], 1e-3f) << dy;
    EXPECT_NEAR(despues[1], antes[1], 1e-3f) << dy;
  }
}

TEST(VelmorRueda, ResizeAndFileDrop) {
  // A resize answers with a message directly, not an optional, and the size must pass through
  // unchanged.
  const auto r = Velmor{}.on_resize(2400.0f, 1720.0f);
  ASSERT_TRUE(std::holds_alternative<ms::WindowSize>(r));
  EXPECT_EQ(std::get<ms::WindowSize>(r).width, 2400.0f);
  EXPECT_EQ(std::get<ms::WindowSize>(r).height, 1720.0f);
  EXPECT_FALSE(Velmor{}.on_file_drop(vm::Model{}, "/tmp/carta.json"));
}

}  // namespace velmor_teclas_prueba
