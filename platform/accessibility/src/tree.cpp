#include "platform_accessibility/tree.hpp"

#include <array>

namespace platform_accessibility {

std::string_view role_name(Role role) {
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
