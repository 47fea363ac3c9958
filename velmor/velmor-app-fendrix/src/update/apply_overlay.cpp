/*
 * Flips one overlay in the model's list, erasing it if present and appending it otherwise, then
 * recomputes the chart.
 */
#include <algorithm>

#include "velmor_app_fendrix/update.hpp"

namespace velmor_app_fendrix::update {

void apply_overlay(model::Model& m, model::OverlayKind kind) {
  const auto at = std::find(m.overlays.begin(), m.overlays.end(), kind);
  if (at != m.overlays.end()) {
    m.overlays.erase(at);
  } else {
    m.overlays.push_back(kind);
  }
  recompute_chart(m);
}

}  // namespace velmor_app_fendrix::update
