#pragma once
// The tree-update model: what a toolkit hands the accessibility bridge after
// each frame. An update is whole (every node, every time); nodes refer to
// their children by id.
//
//   NodeId        a node's identifier, chosen by the toolkit
//   Role          the window role and the 33 widget roles; the widget roles
//                 come first, numbered 0 to 32 in the toolkit's role-byte
//                 order, so a role byte below 33 converts directly
//   Action        the actions an assistive technology may request, with the
//                 bridge's numbers (click 0, focus 1, collapse 3, expand 4,
//                 scroll into view 15)
//   Bounds        x0, y0, x1, y1 in window pixels
//   wholly_outside(box, area)
//                 no part of the box within the area; a box without width
//                 (or height) counts by its position on that axis, edges in
//   Node          role, optional bounds, texts, states, flags, actions,
//                 children; `offscreen` when the toolkit clips it all away
//                 (a row scrolled out of its scroll area) or another layer
//                 covers it whole; `radio` a toggled menu item that is one
//                 of a group; `selected` set on what can be selected (a
//                 tree's row, a tab), true on the one that is; `level` a
//                 tree item's depth, 0 at the top; `active` on the window
//                 node while it has the keyboard focus
//   TreeUpdate    the nodes in creation order, the tree (root and toolkit),
//                 a 16-byte tree id and the focused node

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform_accessibility {

using NodeId = std::uint64_t;

enum class Role : std::uint8_t {
  Button, TextInput, Heading, CheckBox, Label, Link, MenuItem, Tab, Image, Slider, Group, TabList,
  Toolbar, MenuBar, Menu, List, ListItem, Tree, TreeItem, Table, Row, Cell, ColumnHeader,
  ProgressIndicator, Alert, Status, Tooltip, Switch, Dialog, MultilineTextInput, Terminal, Splitter,
  GenericContainer,
  Window,
};
inline constexpr std::size_t kRoleCount = 34;

// "button", "text input", …, "generic container", "window".
std::string_view role_name(Role role);

enum class Action : std::uint8_t {
  Click = 0,
  Focus = 1,
  Collapse = 3,
  Expand = 4,
  ScrollIntoView = 15,
};

// "click", "focus", "collapse", "expand", "scroll into view".
std::string_view action_name(Action action);

// A text or a number that an action request may carry.
struct ActionData {
  std::optional<std::string> text{};
  std::optional<double> number{};
  friend bool operator==(const ActionData&, const ActionData&) = default;
};

struct ActionRequest {
  NodeId target = 0;
  Action action = Action::Click;
  std::optional<ActionData> data{};
  friend bool operator==(const ActionRequest&, const ActionRequest&) = default;
};

struct Bounds {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double width() const { return x1 - x0; }
  double height() const { return y1 - y0; }
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

bool wholly_outside(const Bounds& box, const Bounds& area);

struct Node {
  Role role = Role::GenericContainer;
  std::optional<Bounds> bounds{};
  std::optional<std::string> label{}, description{}, value{};
  std::optional<bool> toggled{}, expanded{}, selected{};
  std::optional<std::uint32_t> level{};
  bool disabled = false, read_only = false, required = false, radio = false;
  bool offscreen = false;
  bool active = false;
  std::uint32_t actions = 0;  // one bit per Action number
  std::vector<NodeId> children{};

  void add_action(Action a) { actions |= 1u << static_cast<unsigned>(a); }
  bool has_action(Action a) const { return (actions >> static_cast<unsigned>(a)) & 1u; }
  friend bool operator==(const Node&, const Node&) = default;
};

struct Tree {
  NodeId root = 0;
  std::optional<std::string> toolkit_name{}, toolkit_version{};
  friend bool operator==(const Tree&, const Tree&) = default;
};

using TreeId = std::array<std::uint8_t, 16>;

struct TreeUpdate {
  std::vector<std::pair<NodeId, Node>> nodes;  // in creation order
  Tree tree;
  TreeId tree_id{};
  NodeId focus = 0;
  friend bool operator==(const TreeUpdate&, const TreeUpdate&) = default;
};

}  // namespace platform_accessibility
