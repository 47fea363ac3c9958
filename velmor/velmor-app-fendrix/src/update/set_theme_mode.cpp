#include "velmor_app_fendrix/update.hpp"

namespace velmor_app_fendrix::update {

void set_theme_mode(model::Model& m, std::uint32_t mode) {
  switch (mode) {
    case 1:
      m.cfg.theme_dark = false;
      m.cfg.print_mode = false;
      break;
    case 2:
      // Print keeps the dark flag, so leaving print returns to the theme the
      // user had only when the next mode says so.
      m.cfg.print_mode = true;
      break;
    default:
      m.cfg.theme_dark = true;
      m.cfg.print_mode = false;
      break;
  }
  m.theme = m.cfg.active_theme();
}

}  // namespace velmor_app_fendrix::update
