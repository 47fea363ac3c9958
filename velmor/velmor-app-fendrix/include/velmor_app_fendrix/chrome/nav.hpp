#pragma once
// velmor_app_fendrix::chrome::nav — the library's navigation tree.
//
//   visible_nav_nodes(m)   the nodes a reader of the tree sees, in the
//                          model's order, as references into m.nav: a root
//                          node always; any other one when every key on its
//                          chain of parents is expanded, the chain ending at a
//                          root or at a key that names no node (which must be
//                          expanded too). Valid while m.nav is unchanged
//   nav_tree(m, theme)     the library's panel: the "Datos" header (Abrir,
//                          Guardar), the toolbar (grupo, contacto, carta and
//                          the rename, cut, paste and delete icons, each muted
//                          and deaf while it has nothing to act on) and the
//                          visible nodes as tree rows in a scroll area
//                          (NavScroll). Reads the model only
//   nav_content_h(m)       the rows' height, visible nodes × 26 + 8
//   nav_viewport_h(height) the tree's viewport in a window that high,
//                          max(height − 148, 60): under the menu bar, the
//                          status line, the dock drawer's header and the
//                          tree's header and toolbar
//   chart_kind_label(kind) the short label at the right of a chart row; no
//                          kind reads as "radix"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "fendrix_compositor/view.hpp"
#include "fendrix_theme/theme.hpp"

#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/model.hpp"

namespace velmor_app_fendrix::chrome::nav {

std::vector<std::reference_wrapper<const library::NavNode>> visible_nav_nodes(const model::Model& m);

inline constexpr float kNavRowH = 26.0f;

fendrix_compositor::View<model::Msg> nav_tree(const model::Model& m, const fendrix_theme::Theme& theme);
float nav_content_h(const model::Model& m);
float nav_viewport_h(float window_height);
std::string_view chart_kind_label(std::optional<velmor_model::ChartKind> kind);

}  // namespace velmor_app_fendrix::chrome::nav
