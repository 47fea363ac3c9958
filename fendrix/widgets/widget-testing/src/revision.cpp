/*
 * Turns a finding into one line of text, and holds the helpers that map boxes and pick out control
 * roles.
 */
#include "fendrix_widget_testing/revision.hpp"

#include <cstdio>

namespace fendrix_widget_testing::revision {

namespace detail {

// The result is the upright box around the mapped corners, so a turn enlarges it: 10 × 10 at 45°
// gives about 14.1 × 14.1.
Caja mapear(const platform_geometry::Affine& xf, const Caja& c) {
  return de_geo(xf.transform_rect_bbox(platform_geometry::Rect{c.x0, c.y0, c.x1, c.y1}));
}

bool es_rol_de_control(fendrix_compositor::Role r) {
  using R = fendrix_compositor::Role;
  switch (r) {
    case R::Button:
    case R::TextInput:
    case R::CheckBox:
    case R::Link:
    case R::MenuItem:
    case R::Tab:
    case R::Slider:
    case R::ListItem:
    case R::TreeItem:
    case R::Switch:
    case R::MultilineTextInput:
    case R::Splitter: return true;
    // A role not listed above counts as no control.
    default: return false;
  }
}

}  // namespace detail

std::string describir(const Falta& f) {
  const auto caja = [](const Caja& c) {
    // snprintf cuts longer text to fit.
    char b[96];
    std::snprintf(b, sizeof b, "(%.1f, %.1f)-(%.1f, %.1f)", c.x0, c.y0, c.x1, c.y1);
    return std::string(b);
  };
  return f.regla + " [" + (f.en_overlay ? "overlay" : "view") + " #" + std::to_string(f.nodo) + "] \u00ab" + f.que +
         "\u00bb " + caja(f.caja) + " in " + caja(f.contra) + ": " + f.detalle;
}

}  // namespace fendrix_widget_testing::revision
