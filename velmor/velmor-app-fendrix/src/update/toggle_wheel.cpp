/*
 * Flips one wheel setting by its option number; the two that recompute_chart passes to the engine
 * also recompute the chart, while the rest change only the configuration. Saving is left to the
 * caller.
 */
#include "velmor_app_fendrix/update.hpp"

namespace velmor_app_fendrix::update {

void toggle_wheel(model::Model& m, std::uint8_t option) {
  switch (option) {
    case 0:
      m.cfg.minor_aspects = !m.cfg.minor_aspects;
      recompute_chart(m);
      break;
    case 1: m.cfg.coord_labels = !m.cfg.coord_labels; break;
    case 2: m.cfg.dial_3d = !m.cfg.dial_3d; break;
    case 3: m.cfg.asc_cross = !m.cfg.asc_cross; break;
    case 4:
      m.cfg.radix_ascensional = !m.cfg.radix_ascensional;
      recompute_chart(m);
      break;
    default: break;  // only the table's five options exist
  }
}

}  // namespace velmor_app_fendrix::update
