#pragma once
// velmor_app_fendrix::tools — the drawer content of one tool category: the
// category's title and one collapsible section per tool panel, in a
// vertically scrolling column, and the estimate of its height that the
// scroll area and the update's clamping share.
//
//   dock_tool_content(cat, m, theme)  the category's view, rebuilt every frame;
//                                     a header click sends PanelToggle (112),
//                                     the wheel ToolsScroll (14); Tab walks
//                                     its enabled buttons (a focus key each:
//                                     its name and how many buttons of that
//                                     name come before it), and focus on one
//                                     out of view sends the ToolsScroll that
//                                     brings it in
//   tools_content_h(cat, m)           32, then 34 a section and, when it is
//                                     expanded, 20 a row of panel_rows + 22
//   tools_scroll_h(cat, m)            the scroll range's content height: the
//                                     estimate, or the column's height in the
//                                     last painted frame when that is larger
//   panel_rows(panel, m)              a panel's estimated rows (the catalogue)
//   renglones(text, s)                lines of 300 px at font size s (at least 1),
//                                     k = max(300 / (s × 0.5), 1) characters a line
//
// The estimate counts characters and rows instead of measuring text: a
// phrase of the reading is ⌈characters / 48⌉ lines (at least 1) and a
// spacing row. Characters are Unicode scalar values. Counts are unsigned;
// conversions from f32 truncate and saturate at 0 and at the u64 maximum.
//
// detail (public for the tests and the benchmarks):
//   Panel, kCatalogo           title, category, rows and tile of each ToolPanel,
//                              indexed by its value; kPanelesDe gives the order
//   titulo_de(cat)             the category's title upper-cased ("ANÁLISIS")
//   viewport_h(window_h)       max(window_h − 30 − 22 − 40, 60): under the menu
//                              bar and the dock drawer's header, above the
//                              status line
//   filas_de_frases(phrases)   Σ max(⌈c / 48⌉, 1) + 1
//   filas_de_lectura(render)   R: those of the reading tile's phrases, 0
//                              without house cusps
//   a_u64(x)                   x truncated, NaN and negatives 0, beyond the
//                              range the u64 maximum

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "fendrix_compositor/view.hpp"
#include "fendrix_theme/theme.hpp"
#include "velmor_app_fendrix/lectura.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_render/render_model.hpp"

namespace velmor_app_fendrix::tools {

using Vista = fendrix_compositor::View<model::Msg>;

Vista dock_tool_content(model::ToolCat cat, const model::Model& m, const fendrix_theme::Theme& theme);
float tools_content_h(model::ToolCat cat, const model::Model& m);
float tools_scroll_h(model::ToolCat cat, const model::Model& m);
std::uint64_t panel_rows(model::ToolPanel panel, const model::Model& m);
std::uint64_t renglones(std::string_view text, float font_size);

namespace detail {

struct Panel {
  model::ToolPanel panel;
  std::string_view titulo;
  std::optional<model::ToolCat> categoria;  // none: listed in no category
  std::uint64_t (*filas)(const model::Model& m);
  Vista (*tile)(const model::Model& m, const fendrix_theme::Theme& theme);
};

extern const std::array<Panel, 19> kCatalogo;

inline constexpr float kAltoFila = 20.0f;          // a row of the estimate
inline constexpr std::uint64_t kLetrasPorLinea = 48;  // characters of a phrase line

std::string titulo_de(model::ToolCat cat);
float viewport_h(float window_h);
std::uint64_t filas_de_frases(std::span<const lectura::Frase> frases);
std::uint64_t filas_de_lectura(const velmor_render::RenderModel& render);
std::uint64_t a_u64(float x);

}  // namespace detail

}  // namespace velmor_app_fendrix::tools
