// The menu bar's six menus and the wheel's context menu, rebuilt from the
// model on every call.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "velmor_app_fendrix/chrome/menu.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::chrome::menu {

namespace {

using model::MenuCmd;
using volka_localize::t;

// Only rows that depend on the model pass `enabled`; the rest can be picked at any time. The mark,
// shortcut and flags keep the defaults of MenuEntry.
MenuEntry entrada(MenuCmd cmd, std::string label, bool enabled = true) {
  return MenuEntry{.command = std::move(cmd), .label = std::move(label), .enabled = enabled};
}
// An entry whose mark is its state: one of a group of which one is chosen
// (`radio`), or a check of its own.
MenuEntry marcada(MenuCmd cmd, std::string label, bool on, bool radio) {
  // `enabled` is not set here, so a marked row that must be greyed out is changed after the call,
  // as capas does.
  return MenuEntry{.command = std::move(cmd), .label = std::move(label), .checked = on, .radio = radio};
}
// Carries no label and no command of its own: to_item looks at the flag first.
MenuEntry separador() { return MenuEntry{.separator = true}; }
// Takes the entry by value and hands it back, so it can wrap entrada inside a list. It sets the
// text shown beside the label and binds no key.
MenuEntry con_atajo(MenuEntry e, std::string_view atajo) {
  e.shortcut = atajo;
  return e;
}
MenuEntry destructiva(MenuEntry e) {
  e.destructive = true;
  return e;
}

std::vector<MenuEntry> archivo(const model::Model& m) {
  // Separators hold a place in the list like any row: Print is at 5 and Delete at 7. overlay_spec
  // sends a pick as menu kind plus position, so a row added or moved here shifts the positions
  // after it.
  return {entrada({MenuCmd::NewExample{}}, t("velmor-new-chart-example")),
          con_atajo(entrada({MenuCmd::SaveToLibrary{}}, t("velmor-save-to-library")), "Ctrl+S"),
          entrada({MenuCmd::Duplicate{}}, "Duplicar carta actual"),
          entrada({MenuCmd::ReloadFromDisk{}}, t("velmor-reload-from-disk")),
          separador(),
          con_atajo(entrada({MenuCmd::Print{}}, "Imprimir hoja…"), "Ctrl+P"),
          separador(),
          destructiva(entrada({MenuCmd::DeleteSelection{}}, t("velmor-delete-selection"), m.selected.has_value()))};
}

std::vector<MenuEntry> editar(const model::Model& m) {
  // The two rows that act on a selection stay in the list and are greyed out when there is none,
  // so the positions do not depend on the model.
  return {entrada({MenuCmd::ClearWheelPick{}}, t("velmor-remove-from-body"), m.wheel_pick.has_value()),
          separador(),
          entrada({MenuCmd::ReloadFromDisk{}}, t("velmor-reload-chart")),
          con_atajo(entrada({MenuCmd::SaveToLibrary{}}, t("velmor-save-to-library")), "Ctrl+S"),
          entrada({MenuCmd::Duplicate{}}, "Duplicar carta actual"),
          separador(),
          destructiva(entrada({MenuCmd::DeleteSelection{}}, t("velmor-delete-selection"), m.selected.has_value()))};
}

std::vector<MenuEntry> vista(const model::Model& m) {
  std::vector<MenuEntry> out;
  // A capacity hint and no limit: the two label tables decide how many rows there are.
  out.reserve(21);
  for (std::size_t v = 0; v < model::kChartViewLabel.size(); ++v) {
    // The position in the label table is taken as the enum value, so kChartViewLabel must list its
    // labels in the order of ChartView, from 0.
    const auto view = static_cast<model::ChartView>(v);
    out.push_back(marcada({MenuCmd::SetView{view}}, std::string(model::kChartViewLabel[v]), m.chart_view == view, true));
  }
  out.push_back(separador());
  // Whether a side is shown does not matter: its effective active item does.
  const std::optional<model::DockItem> izquierda = m.dock_active(model::kCajonIzquierdo);
  const std::optional<model::DockItem> derecha = m.dock_active(model::kCajonDerecho);
  for (std::size_t c = 0; c < model::kToolCatLabel.size(); ++c) {
    // A tool category's dock item is its own number plus one: category 0 is DockItem 1, category 3
    // is DockItem 4. Both enums and kToolCatLabel must keep the same order, or a row would open
    // one category and show the mark of another.
    const auto item = static_cast<model::DockItem>(c + 1);
    // Checks and not a radio group, because each side has its own active item: two categories can
    // be marked at once, or none.
    out.push_back(marcada({MenuCmd::OpenToolCat{static_cast<model::ToolCat>(c)}}, std::string(model::kToolCatLabel[c]),
                          izquierda == item || derecha == item, false));
  }
  out.push_back(separador());
  out.push_back(marcada({MenuCmd::ToggleNav{}}, t("velmor-data-tree"), m.nav_open, false));
  out.push_back(marcada({MenuCmd::ToggleTools{}}, t("velmor-tools-panel"), m.tools_open, false));
  out.push_back(separador());
  // Print mode wins over the theme, so exactly one of the three rows is marked. With print_mode
  // and theme_dark both true, "Modo impresión" is marked and "Tema oscuro" is not.
  const bool impresion = m.cfg.print_mode;
  out.push_back(marcada({MenuCmd::SetThemeMode{0}}, "Tema oscuro", !impresion && m.cfg.theme_dark, true));
  out.push_back(marcada({MenuCmd::SetThemeMode{1}}, "Tema claro", !impresion && !m.cfg.theme_dark, true));
  out.push_back(marcada({MenuCmd::SetThemeMode{2}}, "Modo impresión (B/N)", impresion, true));
  return out;
}

// Does not check `i`: the caller must pass an index below tabs.size(). capas does so through
// con_pareja and through its loop bound.
std::string etiqueta_de_pestana(const model::Model& m, std::size_t i) { return m.tabs[i].chart.label; }

std::vector<MenuEntry> capas(const model::Model& m) {
  using K = model::OverlayKind;
  // The order on screen, which need not be the enum's: each label is looked up by the kind's own
  // value, not by its place here.
  static constexpr std::array<K, 11> kOrden = {K::Transit,   K::Progression, K::SolarArc,   K::SolarReturn,
                                               K::Synastry,  K::Composite,   K::Uranian,    K::Lots,
                                               K::FixedStars, K::Midpoints,  K::Topocentric};
  // A comparison tab past the open tabs compares with nothing; one that
  // holds the chart shown does not apply to it (the chart is not compared
  // with itself).
  const bool con_pareja = m.partner_tab && *m.partner_tab < m.tabs.size();
  // True for the same tab and also for another tab that holds the same chart. con_pareja comes
  // first because the partner index is read through the optional. With 3 tabs and tab 0 active,
  // partner 0 gives true, while partner 5 is past the tabs and gives false.
  const bool consigo = con_pareja && m.active_tab < m.tabs.size() &&
                       (*m.partner_tab == m.active_tab ||
                        model::same_chart(m.tabs[*m.partner_tab].chart, m.tabs[m.active_tab].chart));
  // The three cases are tested in this order because consigo implies con_pareja; the other way
  // round, the "no se aplica" note would never show.
  const std::string nota = consigo      ? " — no se aplica: es la carta mostrada"
                           : con_pareja ? " · " + etiqueta_de_pestana(m, *m.partner_tab)
                                        : std::string(" — elegí una carta abajo");
  std::vector<MenuEntry> out;
  // Room for the layers, the separator, "Sin comparación" and one row per tab; the active tab's
  // row is skipped, so this can be one more than needed.
  out.reserve(kOrden.size() + 2 + m.tabs.size());
  for (const K k : kOrden) {
    std::string label(model::kOverlayKindLabel[static_cast<std::size_t>(k)]);
    // These two kinds need a second chart, so they alone carry the note and can be greyed out.
    const bool pareja = k == K::Synastry || k == K::Composite;
    if (pareja) label += nota;
    const bool activa = std::find(m.overlays.begin(), m.overlays.end(), k) != m.overlays.end();
    // A kind that is on in m.overlays but does not apply is shown unmarked. The model is left as
    // it is, so the mark returns once another chart is compared.
    MenuEntry e = marcada({MenuCmd::ToggleOverlay{k}}, std::move(label), activa && !(pareja && consigo), false);
    if (pareja && consigo) e.enabled = false;
    out.push_back(std::move(e));
  }
  // The tabs other than the active one; an active index past the tabs is none of them.
  const std::size_t otras = m.tabs.size() - (m.active_tab < m.tabs.size() ? 1 : 0);
  // With 3 tabs and tab 1 active there are 2 others; with an active index of 7 there are 3. With
  // no tabs nothing is subtracted, so the unsigned count stays at 0.
  if (otras == 0) return out;
  out.push_back(separador());
  // Marked only when no partner is set. A partner index past the tabs, or equal to the active tab,
  // leaves every row of this group unmarked.
  out.push_back(marcada({MenuCmd::Compare{std::nullopt}}, "Sin comparación", !m.partner_tab.has_value(), true));
  for (std::size_t i = 0; i < m.tabs.size(); ++i) {
    if (i == m.active_tab) continue;
    // The command carries the tab's index, not the row's place: with tab 0 active, the first of
    // these rows compares with tab 1.
    out.push_back(marcada({MenuCmd::Compare{i}}, "Comparar con " + etiqueta_de_pestana(m, i), m.partner_tab == i, true));
  }
  return out;
}

std::vector<MenuEntry> armonico(const model::Model& m) {
  // A harmonic outside this list, such as 3, leaves every row unmarked.
  static constexpr std::array<std::uint32_t, 5> kArmonicos = {1, 4, 5, 7, 9};
  std::vector<MenuEntry> out;
  out.reserve(kArmonicos.size());
  for (const std::uint32_t h : kArmonicos)
    out.push_back(marcada({MenuCmd::SetHarmonic{h}}, "H" + std::to_string(h), m.harmonic == h, true));
  return out;
}

}  // namespace

fendrix_widget_context_menu::ContextMenuItem MenuEntry::to_item() const {
  // A separator can come from the flag or from the command; either way the label, mark and other
  // fields are dropped.
  if (separator || command.as<MenuCmd::Separator>() != nullptr)
    return fendrix_widget_context_menu::ContextMenuItem::make_separator();
  fendrix_widget_context_menu::ContextMenuItem item(label);
  if (shortcut) item = std::move(item).with_shortcut(*shortcut);
  item.enabled = enabled;
  item.danger = destructive;
  item.checked = checked;
  item.radio = radio;
  return item;
}

std::vector<MenuEntry> menu_entries(model::MenuKind kind, const model::Model& m) {
  switch (kind) {
    case model::MenuKind::Archivo:
      return archivo(m);
    case model::MenuKind::Editar:
      return editar(m);
    case model::MenuKind::Vista:
      return vista(m);
    case model::MenuKind::Capas:
      return capas(m);
    case model::MenuKind::Armonico:
      return armonico(m);
    case model::MenuKind::Ayuda:
      return {entrada({MenuCmd::About{}}, t("velmor-about"))};
  }
  // Reached only by a kind that is none of the enumerators, which gets an empty menu.
  return {};
}

std::vector<MenuEntry> ctx_entries(const model::Model& m) {
  std::vector<MenuEntry> out;
  // The longest case: 2 rows for the wheel pick, 4 options, a separator and "Duplicar carta".
  out.reserve(8);
  // These two rows come and go with the pick and shift the rest: "Aspectos menores" is at 0
  // without a pick and at 2 with one. A picked position therefore has meaning only against a list
  // built from the same state.
  if (m.wheel_pick) {
    out.push_back(entrada({MenuCmd::ClearWheelPick{}}, t("velmor-clear-selection")));
    out.push_back(separador());
  }
  // The number in ToggleWheelOption stands for the option, and each row pairs it with the cfg
  // field it marks. The numbers must agree with the code that carries out the command.
  out.push_back(marcada({MenuCmd::ToggleWheelOption{0}}, "Aspectos menores", m.cfg.minor_aspects, false));
  out.push_back(marcada({MenuCmd::ToggleWheelOption{1}}, t("velmor-coord-labels"), m.cfg.coord_labels, false));
  out.push_back(marcada({MenuCmd::ToggleWheelOption{2}}, "Dial 3D", m.cfg.dial_3d, false));
  out.push_back(marcada({MenuCmd::ToggleWheelOption{3}}, "Cruz ascensional", m.cfg.asc_cross, false));
  out.push_back(separador());
  out.push_back(entrada({MenuCmd::Duplicate{}}, "Duplicar carta"));
  return out;
}

}  // namespace velmor_app_fendrix::chrome::menu
