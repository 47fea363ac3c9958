#pragma once
// velmor_app_fendrix::update — the helpers that update and the menu
// commands share. Main thread, model by mutable reference; what they leave is
// in the model (and, for save_ui, in "velmor-ui.json").
//
//   recompute_chart(m)     every tab through engine::compute with the model's
//                          options and one partner (the chart of partner_tab
//                          when it names a tab); render and status from the
//                          target tab (active_tab, or the last one). With no
//                          tab, `chart` itself. Writes no file
//   save_ui(m)             the layout and settings as a UiState, the sphere's
//                          orientation as yaw and pitch, to save_ui_state
//   apply_overlay(m, k)    drops k's first occurrence, or appends it; recomputes
//   set_theme_mode(m, n)   1 light, 2 print (theme_dark kept), else dark; then
//                          the theme the settings name. No recomputation
//   toggle_wheel(m, o)     0 minor aspects, 1 coordinate labels, 2 3D dial,
//                          3 ascendant cross, 4 ascensional radix; 0 and 4
//                          recompute. Other values change nothing

#include <cstdint>

#include "velmor_app_fendrix/model.hpp"

namespace velmor_app_fendrix::update {

void recompute_chart(model::Model& m);
void save_ui(model::Model& m);
void apply_overlay(model::Model& m, model::OverlayKind kind);
void set_theme_mode(model::Model& m, std::uint32_t mode);
void toggle_wheel(model::Model& m, std::uint8_t option);

}  // namespace velmor_app_fendrix::update
