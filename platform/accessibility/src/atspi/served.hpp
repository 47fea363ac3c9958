#pragma once
// What the AT-SPI2 back end serves, made from one tree update: the objects
// by path, the child lists with dangling ids left out, each node's parent and
// index, and the mapping of roles and states onto AT-SPI2's numbers.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform_accessibility/tree.hpp"
#include "platform_window/types.hpp"

namespace platform_accessibility::atspi {

inline constexpr std::string_view kAccessiblePrefix = "/org/a11y/atspi/accessible";
inline constexpr std::string_view kRootPath = "/org/a11y/atspi/accessible/root";
inline constexpr std::string_view kNullPath = "/org/a11y/atspi/null";
inline constexpr std::string_view kCachePath = "/org/a11y/atspi/cache";

// "/org/a11y/atspi/accessible/<decimal id>".
std::string node_path(NodeId id);

// The object a path names: the application root, or a node id.
struct PathTarget {
  bool root = false;
  NodeId id = 0;
};
std::optional<PathTarget> parse_path(std::string_view path);

// AT-SPI2 role numbers and names. A menu item with a toggled state is a
// check menu item, or a radio menu item when it is one of a group.
inline constexpr std::uint32_t kRoleApplication = 75;
struct RoleInfo {
  std::uint32_t number;
  std::string_view name;
};
RoleInfo atspi_role(const Node& node);

// AT-SPI2 state numbers used here.
enum class State : std::uint32_t {
  Active = 1, Checked = 4, Collapsed = 5, Editable = 7, Enabled = 8, Expandable = 9, Expanded = 10, Focusable = 11,
  Focused = 12, Modal = 16, MultiLine = 17, Selectable = 22, Selected = 23, Sensitive = 24, Showing = 25,
  SingleLine = 26, Visible = 30,
  Required = 33, ReadOnly = 43,
};
using StateSet = std::array<std::uint32_t, 2>;
// Visible always; showing only when `showing` (what Served::Entry says); a
// dialog is modal; the window active while it has the keyboard focus.
StateSet node_states(const Node& node, bool focused, bool showing = true);
inline bool has_state(const StateSet& s, State st) {
  const auto n = static_cast<std::uint32_t>(st);
  return (s[n / 32] >> (n % 32)) & 1u;
}

// The actions of the Action interface, in the order it lists them.
std::vector<Action> listed_actions(const Node& node);

// The number a slider's or a progress indicator's value text reads as; none
// for other roles and for texts that are not a whole decimal number.
std::optional<double> numeric_value(const Node& node);

// The text of the Text interface: a text input's value, a label's label; none
// for other roles.
std::optional<std::string_view> text_of(const Node& node);

// Characters [start, end) of a UTF-8 text, counted as Unicode scalar values;
// end −1 (or past the end) means the end, and the range is clamped.
std::string_view char_range(std::string_view text, std::int32_t start, std::int32_t end);

// The scalar value of character `offset`, 0 when out of range.
char32_t char_at(std::string_view text, std::int32_t offset);

// Where the caret of a text is: at the end of a text input's value (where
// typing goes on), 0 in a label.
std::int32_t caret_of(const Node& node);

// A unit of text around an offset, as the Text interface's boundary types
// (0 char, 1 word start, 2 word end, 3 sentence start, 4 sentence end, 5 line
// start, 6 line end) cut it; sentences are cut as lines. `Before`, `At` and
// `After` the unit holding the offset (the last one at the text's end).
// Offsets in characters; an empty span where there is none.
enum class Around : std::uint8_t { Before, At, After };
struct Span {
  std::int32_t start = 0, end = 0;
  friend bool operator==(const Span&, const Span&) = default;
};
Span text_unit(std::string_view text, std::int32_t offset, std::uint32_t boundary, Around around);
// GetStringAtOffset's granularity (0 char, 1 word, 2 sentence, 3 line, 4
// paragraph) as a boundary type.
std::uint32_t boundary_of_granularity(std::uint32_t granularity);

// Coordinate types of the Component interface.
enum class Coord : std::uint32_t { Screen = 0, Window = 1, Parent = 2 };

struct Served {
  struct Entry {
    NodeId id = 0;
    const Node* node = nullptr;
    std::optional<NodeId> parent;  // none: the application root for the window, else unattached
    std::int32_t index_in_parent = -1;
    std::vector<NodeId> children;  // those present, each under one parent only
    // On screen: not offscreen by its toolkit's clipping, and not wholly
    // outside the window's bounds (when both have bounds).
    bool showing = true;
  };

  Served() = default;
  Served(TreeUpdate update, platform_window::PhysicalPosition origin);

  const Entry* find(NodeId id) const;
  bool is_window(NodeId id) const { return has_window && id == update.tree.root; }

  TreeUpdate update;
  platform_window::PhysicalPosition origin{};
  bool has_window = false;
  std::vector<Entry> entries;  // in the update's order
  std::unordered_map<NodeId, std::size_t> index;
};

// Bounds in the given coordinates (parent: relative to the parent's bounds
// when it has them), as AT-SPI2's integer extents (x, y, width, height).
std::array<std::int32_t, 4> extents(const Served& served, const Served::Entry& e, Coord coord);

// A point given in `coord` coordinates of `e`, in window coordinates.
std::array<double, 2> to_window(const Served& served, const Served::Entry& e, Coord coord, double x, double y);

// Characters [start, end) of the node's text laid over its bounds, each
// character an equal share of the width: the tree carries no glyph
// positions. An empty range at the end is a zero-wide box there.
std::array<std::int32_t, 4> range_extents(const Served& served, const Served::Entry& e, std::int32_t start,
                                          std::int32_t end, Coord coord);
// The character under a point given in `coord` coordinates, −1 when outside.
std::int32_t offset_at_point(const Served& served, const Served::Entry& e, double x, double y, Coord coord);

// A tree item's object attributes: its level (1 at the top), its position
// among its sibling items and their number. Empty for other nodes.
std::vector<std::pair<std::string, std::string>> attributes_of(const Served& served, const Served::Entry& e);
// What a tree item is a child of: its parent item, or the tree for an item
// at the top; none for other nodes.
std::optional<NodeId> node_child_of(const Served& served, const Served::Entry& e);

// The deepest descendant of `e` whose bounds hold the window point; none when
// no child holds it.
std::optional<NodeId> descendant_at(const Served& served, const Served::Entry& e, double x, double y);

// The ids clients know the nodes by. A toolkit numbers its nodes by their
// place, so that when a row above goes every node below takes another's id;
// clients would then hear of a hundred changes, and hold names and roles
// that are no longer true. So each node of `update` keeps the id its
// control had in `before`: a child of a kept parent is the same control as
// the parent's child there of the same role and name, else the same role in
// order; a new control takes its toolkit id when no client knows that id,
// else a fresh one from `next`. The update comes back in those ids, and
// `toolkit` maps them back to the toolkit's for the actions it is asked for.
struct KeptIds {
  TreeUpdate update;
  std::unordered_map<NodeId, NodeId> toolkit;
};
KeptIds keep_ids(TreeUpdate update, const Served* before, NodeId& next);
inline constexpr NodeId kFirstFreshId = NodeId{1} << 62;

// What changed between two served trees, as AT-SPI2 events. `source` none
// is the application root.
struct Event {
  enum class Kind : std::uint8_t {
    StateChanged, PropertyChange, ChildrenChanged, Focus, AddAccessible, RemoveAccessible,
    Activate, Deactivate, TextChanged, TextCaretMoved,
  };
  Kind kind = Kind::StateChanged;
  std::optional<NodeId> source{};
  std::string detail{};  // "focused", "accessible-name", "add", "insert", …
  std::int32_t detail1 = 0, detail2 = 0;
  std::optional<std::string> text{};    // the data of a property or text change
  std::optional<NodeId> child{};        // the data of a children change
  std::optional<std::uint32_t> role{};  // the data of a role change
  friend bool operator==(const Event&, const Event&) = default;
};

// "1000 StateChanged focused 1", "root ChildrenChanged add 0 child 1",
// "1 PropertyChange accessible-name 0 'x'", "1001 AddAccessible",
// "1 Activate", "1005 TextChanged insert 3,2 'ab'", "1005 TextCaretMoved 5",
// "1003 PropertyChange accessible-role 0 role 79".
std::string describe(const Event& e);

// Events of the change from `before` (none: nothing was served) to `after`:
// additions and removals (Cache; after the first tree, a subtree that comes
// or goes by its root alone),
// children added and removed under nodes
// that stay, a node whose role changed under its id (its parent's child
// removed and added, and its new role), the window's activation (with the
// focused node's focus again when it becomes active), focus, the checked,
// expanded, selected, enabled and showing states, the name, description and
// value, and a text input's text changes and caret.
std::vector<Event> changes(const Served* before, const Served& after);

}  // namespace platform_accessibility::atspi
