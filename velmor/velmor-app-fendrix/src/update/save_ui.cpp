/*
 * Copies the interface choices worth keeping from the model into one state and hands it to the
 * persistence layer. update calls it when a handler returns Paso::Guarda, so a handler gets its
 * change saved by returning that value.
 */
#include "velmor_app_fendrix/persist.hpp"
#include "velmor_app_fendrix/update.hpp"

namespace velmor_app_fendrix::update {

void save_ui(model::Model& m) {
  persist::UiState state;
  state.overlays = m.overlays;
  state.harmonic = m.harmonic;
  state.cfg = m.cfg;
  state.nav_w = m.nav_w;
  state.tools_w = m.tools_w;
  state.nav_open = m.nav_open;
  state.tools_open = m.tools_open;
  state.chart_view = m.chart_view;
  state.tool_cat = m.tool_cat;
  state.expanded_panels = m.expanded_panels;
  state.tile_mode = m.tile_mode;
  state.dock_left = m.dock_left;
  state.dock_right = m.dock_right;
  // The sphere's quaternion is stored as two angles.
  const auto yp = model::orient_to_yaw_pitch(m.sphere_orient);
  state.sphere_yaw = yp.yaw;
  state.sphere_pitch = yp.pitch;
  state.sky_nadir = m.sky_nadir;
  // A slider's drag saves at every step: the writer thread coalesces them.
  persist::guardar_ui_pronto(state);
}

}  // namespace velmor_app_fendrix::update
