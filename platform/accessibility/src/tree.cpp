/*
 * Turns roles and actions into display names and decides whether a box lies wholly outside an
 * area. The box test works on each axis by itself, and being outside on one axis is enough.
 */
#include "platform_accessibility/tree.hpp"

#include <array>

namespace platform_accessibility {

std::string_view role_name(Role role) {
  // Indexed by the enumerator's value, so the names must keep the order of Role.
  static constexpr std::array<std::string_view, kRoleCount> kNames = {
      "button", "text input", "heading", "check box", "label", "link", "menu item", "tab", "image",
      "slider", "group", "tab list", "toolbar", "menu bar", "menu", "list", "list item", "tree",
      "tree item", "table", "row", "cell", "column header", "progress indicator", "alert", "status",
      "tooltip", "switch", "dialog", "multiline text input", "terminal", "splitter",
      "generic container", "window",
  };
  const auto i = static_cast<std::size_t>(role);
  return i < kNames.size() ? kNames[i] : "generic container";
}

namespace {

bool outside_on_axis(double a0, double a1, double c0, double c1) {
  // A line or a point has no area to overlap with; it is in when it lies
  // on the area's span, edges included.
  if (!(a1 > a0)) return a0 < c0 || a0 > c1;
  // Touching is outside: a box starting at 650 misses an area ending at 650, while a zero-high
  // line at 650 is still in.
  return a1 <= c0 || a0 >= c1;
}

}  // namespace

bool wholly_outside(const Bounds& box, const Bounds& area) {
  return outside_on_axis(box.x0, box.x1, area.x0, area.x1) || outside_on_axis(box.y0, box.y1, area.y0, area.y1);
}

std::string_view action_name(Action action) {
  switch (action) {
    case Action::Click: return "click";
    case Action::Focus: return "focus";
    case Action::Collapse: return "collapse";
    case Action::Expand: return "expand";
    case Action::ScrollIntoView: return "scroll into view";
  }
  return "unknown";
}

}  // namespace platform_accessibility
