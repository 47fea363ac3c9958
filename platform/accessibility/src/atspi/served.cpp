/*
 * Turns one tree update into a snapshot of accessible objects that AT-SPI2 queries can be answered
 * from, and turns two such snapshots into the events that lie between them. An update first goes
 * through keep_ids, which renames its nodes to the ids clients already hold, then into the Served
 * constructor, which repairs text and claims parents; changes then compares the old snapshot with
 * the new one by id. The query functions for text, geometry, states and attributes read a snapshot
 * without altering it. Offsets are counted in Unicode scalar values and node bounds are in window
 * pixels, so byte positions and screen positions are converted at the edges.
 */
#include "atspi/served.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <unordered_set>

#include "platform_unicode/utf8.hpp"

namespace platform_accessibility::atspi {

// The inverse of parse_path: the id is written in plain decimal, the one spelling that parse_path
// accepts back.
std::string node_path(NodeId id) { return std::string(kAccessiblePrefix) + "/" + std::to_string(id); }

std::optional<PathTarget> parse_path(std::string_view path) {
  if (path == kRootPath) return PathTarget{true, 0};
  // The size test comes before the index so that the character after the prefix exists, and it
  // also demands at least one character after the slash.
  if (!path.starts_with(kAccessiblePrefix) || path.size() <= kAccessiblePrefix.size() + 1 ||
      path[kAccessiblePrefix.size()] != '/')
    return std::nullopt;
  const std::string_view digits = path.substr(kAccessiblePrefix.size() + 1);
  NodeId id = 0;
  // from_chars stops at the first character that is not a digit and reports an id too large for
  // NodeId as an error. So "12a" fails because the end is not reached, "007" fails on its leading
  // zero, and "0" passes.
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  // Only the canonical spelling names a node: no sign, no leading zeros.
  if (ec != std::errc() || end != digits.data() + digits.size() || (digits.size() > 1 && digits[0] == '0'))
    return std::nullopt;
  return PathTarget{false, id};
}

// keep_ids and changes compare the number returned here, not Role itself. Two roles that share a
// number, such as the single-line and multi-line inputs at 79, therefore count as the same kind of
// control: switching between them keeps the id and raises no role event.
RoleInfo atspi_role(const Node& node) {
  switch (node.role) {
    case Role::Button: return {43, "push button"};
    case Role::TextInput: return {79, "entry"};
    case Role::Heading: return {83, "heading"};
    case Role::CheckBox: return {7, "check box"};
    case Role::Label: return {29, "label"};
    case Role::Link: return {88, "link"};
    case Role::MenuItem:
      // The test is whether a toggled state exists, not whether it is on: an unchecked item is
      // still a check menu item, while one without the state is a plain item.
      if (!node.toggled) return {35, "menu item"};
      return node.radio ? RoleInfo{45, "radio menu item"} : RoleInfo{8, "check menu item"};
    case Role::Tab: return {37, "page tab"};
    case Role::Image: return {27, "image"};
    case Role::Slider: return {51, "slider"};
    case Role::Group: return {99, "grouping"};
    case Role::TabList: return {38, "page tab list"};
    case Role::Toolbar: return {63, "tool bar"};
    case Role::MenuBar: return {34, "menu bar"};
    case Role::Menu: return {33, "menu"};
    case Role::List: return {31, "list"};
    case Role::ListItem: return {32, "list item"};
    case Role::Tree: return {65, "tree"};
    case Role::TreeItem: return {91, "tree item"};
    case Role::Table: return {55, "table"};
    case Role::Row: return {90, "table row"};
    case Role::Cell: return {56, "table cell"};
    case Role::ColumnHeader: return {10, "column header"};
    case Role::ProgressIndicator: return {42, "progress bar"};
    case Role::Alert: return {2, "alert"};
    case Role::Status: return {54, "status bar"};
    case Role::Tooltip: return {64, "tool tip"};
    // This AT-SPI2 has no switch role.
    case Role::Switch: return {62, "toggle button"};
    case Role::Dialog: return {16, "dialog"};
    case Role::MultilineTextInput: return {79, "entry"};
    case Role::Terminal: return {60, "terminal"};
    case Role::Splitter: return {50, "separator"};
    case Role::GenericContainer: return {39, "panel"};
    case Role::Window: return {23, "frame"};
  }
  // Reached when the role holds a value that no case names; such a node is served as a panel.
  return {39, "panel"};
}

// Packs the states into two 32-bit words, the state number giving the bit, so a State must stay
// below 64. ReadOnly, 43, lands in word 1 (43 / 32) at bit 11 (43 % 32).
StateSet node_states(const Node& node, bool focused, bool showing) {
  StateSet s{};
  auto add = [&s](State st) {
    const auto n = static_cast<std::uint32_t>(st);
    s[n / 32] |= 1u << (n % 32);
  };
  if (!node.disabled) {
    add(State::Enabled);
    add(State::Sensitive);
  }
  if (showing) add(State::Showing);
  add(State::Visible);
  if (node.has_action(Action::Focus)) add(State::Focusable);
  if (focused) add(State::Focused);
  // An optional compared with true is false when empty, so a node without a toggled state and one
  // toggled off both lack Checked.
  if (node.toggled == true) add(State::Checked);
  // Having a selected state at all makes the node selectable; its value decides Selected on the
  // next line. The expanded state below works the same way.
  if (node.selected) add(State::Selectable);
  if (node.selected == true) add(State::Selected);
  if (node.role == Role::Dialog) add(State::Modal);
  if (node.role == Role::Window && node.active) add(State::Active);
  if (node.expanded) {
    add(State::Expandable);
    // An expandable node carries exactly one of Expanded and Collapsed; a node without the state
    // carries neither.
    add(*node.expanded ? State::Expanded : State::Collapsed);
  }
  if (node.read_only) add(State::ReadOnly);
  if (node.required) add(State::Required);
  if (node.role == Role::TextInput || node.role == Role::MultilineTextInput) {
    add(node.role == Role::MultilineTextInput ? State::MultiLine : State::SingleLine);
    if (!node.read_only) add(State::Editable);
  }
  return s;
}

// The order comes from the list in the loop, not from the node, so a position depends on which
// actions the node has. With Click and Expand, position 1 is Expand; once the node offers Collapse
// instead, position 1 is Collapse.
std::vector<Action> listed_actions(const Node& node) {
  std::vector<Action> out;
  for (Action a : {Action::Click, Action::Expand, Action::Collapse})
    if (node.has_action(a)) out.push_back(a);
  return out;
}

std::optional<double> numeric_value(const Node& node) {
  if ((node.role != Role::Slider && node.role != Role::ProgressIndicator) || !node.value) return std::nullopt;
  const std::string& v = *node.value;
  double out = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  // The whole text must be consumed, so "50%" gives none although 50 was read. from_chars also
  // reads "inf" and "nan", which is why the finite test is needed.
  if (v.empty() || ec != std::errc() || end != v.data() + v.size() || !std::isfinite(out)) return std::nullopt;
  return out;
}

// The view points into the node's own string and lives no longer than that string. An input or
// label with nothing set gives an empty text rather than none, so it still counts as having text.
std::optional<std::string_view> text_of(const Node& node) {
  switch (node.role) {
    case Role::TextInput:
    case Role::MultilineTextInput: return node.value ? std::string_view(*node.value) : std::string_view();
    case Role::Label: return node.label ? std::string_view(*node.label) : std::string_view();
    default: return std::nullopt;
  }
}

std::int32_t caret_of(const Node& node) {
  if (node.role != Role::TextInput && node.role != Role::MultilineTextInput) return 0;
  // Counted in scalar values, not bytes: a value of "é" stored in two bytes puts the caret at 1.
  return node.value ? std::int32_t(platform_unicode::scalar_count(*node.value)) : 0;
}

namespace {

// Decodes the text so that callers can index it by character. Each step advances by the length the
// decoder reports, so positions in the result match the offsets used by char_range and char_at.
std::u32string scalars_of(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto d = platform_unicode::decode_utf8(text, i);
    out.push_back(d.scalar);
    i += d.length;
  }
  return out;
}

bool word_char(char32_t c) {
  // Letters, digits and marks of any script; spaces and punctuation part words.
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  // Beyond ASCII a character is part of a word unless listed here: the no-break space, the block
  // from 0x2000 to 0x206F, and the ideographic space, comma, full stop and ditto mark.
  return c != 0xA0 && !(c >= 0x2000 && c <= 0x206F) && c != 0x3000 && !(c >= 0x3001 && c <= 0x3003);
}

// The unit starts that a boundary type cuts the text at, 0 and the end included.
std::vector<std::int32_t> cuts(const std::u32string& t, std::uint32_t boundary) {
  const auto n = std::int32_t(t.size());
  // The result is ascending without duplicates: 0 comes first, the loop adds positions strictly
  // between 0 and n, and n is added last. An empty text gives just 0, which makes no unit.
  std::vector<std::int32_t> out{0};
  for (std::int32_t p = 1; p < n; ++p) {
    bool cut = false;
    switch (boundary) {
      case 0: cut = true; break;
      // For "ab cd" a word start cuts at 0, 3 and 5, so the space belongs to the word before it; a
      // word end cuts at 0, 2 and 5, so the space belongs to the word after it.
      case 1: cut = word_char(t[p]) && !word_char(t[p - 1]); break;
      case 2: cut = !word_char(t[p]) && word_char(t[p - 1]); break;
      case 3:
      // A line start cuts after the newline, so "a\nb" splits at 2 and the newline ends its line.
      // The line end type below cuts before it, at 1, and the newline opens the next unit.
      case 5: cut = t[p - 1] == U'\n'; break;
      case 4:
      case 6: cut = t[p] == U'\n'; break;
      default: break;
    }
    if (cut) out.push_back(p);
  }
  if (n > 0) out.push_back(n);
  return out;
}

}  // namespace

std::uint32_t boundary_of_granularity(std::uint32_t granularity) {
  switch (granularity) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 3;
    // Lines and paragraphs both become line starts, as does a granularity outside the known ones.
    default: return 5;
  }
}

Span text_unit(std::string_view text, std::int32_t offset, std::uint32_t boundary, Around around) {
  const std::u32string t = scalars_of(text);
  const auto n = std::int32_t(t.size());
  // An empty text, an offset outside 0 to n or an unknown boundary gives the empty span at 0. Past
  // this point there are at least two cuts, which the index arithmetic below relies on.
  if (boundary > 6 || offset < 0 || offset > n || n == 0) return {};
  const auto c = cuts(t, boundary);
  // Units are [c[k], c[k + 1]); the offset at the end belongs to the last,
  // except for characters, where there is none there.
  std::int32_t k = std::int32_t(std::upper_bound(c.begin(), c.end(), offset) - c.begin()) - 1;
  // In "ab cd" with word starts the cuts are 0, 3, 5, and offset 5 takes k = 1, the unit 3 to 5.
  // With characters k is the last cut itself, so Before gives the last character, 4 to 5, and At
  // finds nothing.
  if (offset == n) k = boundary == 0 ? std::int32_t(c.size()) - 1 : std::int32_t(c.size()) - 2;
  if (around == Around::Before) --k;
  if (around == Around::After) ++k;
  // Stepping off either end finds no unit. From the text's end, At and After answer with an empty
  // span placed at the end, so a client still learns the position; other misses give the empty
  // span at 0.
  if (k < 0 || k + 1 >= std::int32_t(c.size())) return offset == n && around != Around::Before ? Span{n, n} : Span{};
  return {c[std::size_t(k)], c[std::size_t(k) + 1]};
}

namespace {

// The byte offset of character `n` (the text's size when beyond it).
std::size_t byte_of_char(std::string_view text, std::int64_t n) {
  // Walks from the start because characters vary in byte length, so the cost grows with n. A
  // negative n leaves the offset at 0.
  std::size_t i = 0;
  for (; n > 0 && i < text.size(); --n) i += platform_unicode::decode_utf8(text, i).length;
  return i;
}

}  // namespace

// The result is a view into the caller's text. A negative start counts as 0, and a start at or
// past the end gives an empty view. In "aéb", characters 1 to 2 are bytes 1 to 3.
std::string_view char_range(std::string_view text, std::int32_t start, std::int32_t end) {
  const std::size_t b0 = byte_of_char(text, std::max<std::int32_t>(start, 0));
  const std::size_t b1 = end < 0 ? text.size() : byte_of_char(text, end);
  return b1 <= b0 ? std::string_view() : text.substr(b0, b1 - b0);
}

char32_t char_at(std::string_view text, std::int32_t offset) {
  if (offset < 0) return 0;
  const std::size_t b = byte_of_char(text, offset);
  return b < text.size() ? platform_unicode::decode_utf8(text, b).scalar : 0;
}

Served::Served(TreeUpdate u, platform_window::PhysicalPosition o) : update(std::move(u)), origin(o) {
  // D-Bus carries only well-formed UTF-8: an ill-formed byte of a toolkit's
  // text is shown as U+FFFD rather than failing every call that names it.
  for (auto& [id, node] : update.nodes)
    for (auto* text : {&node.label, &node.description, &node.value})
      if (*text && !platform_unicode::is_well_formed_utf8(**text)) **text = platform_unicode::well_formed_utf8(**text);
  // The text repair above must come first, and the node list must not be resized or replaced
  // afterwards, because each entry points at its node inside update. A copied Served would still
  // point at the nodes of the one it was copied from.
  entries.reserve(update.nodes.size());
  for (const auto& [id, node] : update.nodes) {
    // A repeated id keeps its first node.
    if (index.emplace(id, entries.size()).second) entries.push_back(Entry{id, &node, {}, -1, {}, !node.offscreen});
  }
  auto root = index.find(update.tree.root);
  // Without its root the tree has no window: nodes can still be found by id, but they keep no
  // parent, no children and an index of -1.
  if (root == index.end()) return;
  has_window = true;
  // Parents are claimed breadth first from the window, so that what is served
  // is a tree: every node has at most one parent and no cycle is reachable.
  std::vector<bool> claimed(entries.size(), false);
  // Claiming the root before the walk means that a child list naming it cannot give it a parent.
  claimed[root->second] = true;
  entries[root->second].index_in_parent = 0;
  std::deque<std::size_t> queue{root->second};
  while (!queue.empty()) {
    // Holding references is sound here since entries no longer grows once the walk begins.
    Entry& e = entries[queue.front()];
    queue.pop_front();
    for (NodeId child : e.node->children) {
      auto it = index.find(child);
      // Skips ids without a node and nodes that already have a parent, including a child listed
      // twice.
      if (it == index.end() || claimed[it->second]) continue;
      claimed[it->second] = true;
      Entry& c = entries[it->second];
      c.parent = e.id;
      // The index counts the children kept so far, so skipped ids leave no gap: for a list of 5,
      // 9, 6 where 9 has no node, 5 gets index 0 and 6 gets index 1.
      c.index_in_parent = static_cast<std::int32_t>(e.children.size());
      e.children.push_back(child);
      queue.push_back(it->second);
    }
  }
  // A screen reader's review of what is on screen reads only what the window shows.
  if (const auto& window = entries[root->second].node->bounds)
    for (Entry& e : entries)
      if (e.node->bounds && !is_window(e.id) && wholly_outside(*e.node->bounds, *window)) e.showing = false;
}

// Returns null for an unknown id. The pointer refers into entries and is valid as long as this
// snapshot is.
const Served::Entry* Served::find(NodeId id) const {
  auto it = index.find(id);
  return it == index.end() ? nullptr : &entries[it->second];
}

namespace {

// The origin that `coord` coordinates are relative to, in window pixels.
std::array<double, 2> coord_origin(const Served& served, const Served::Entry& e, Coord coord) {
  switch (coord) {
    // Callers subtract the origin, so negating the window's position adds it: with the window at x
    // = 100, a box at x = 10 is reported at 10 - (-100) = 110.
    case Coord::Screen: return {-double(served.origin.x), -double(served.origin.y)};
    case Coord::Parent:
      // A missing parent, or one without bounds, leaves the coordinates relative to the window.
      if (e.parent)
        if (const auto* p = served.find(*e.parent); p && p->node->bounds) return {p->node->bounds->x0, p->node->bounds->y0};
      return {0, 0};
    case Coord::Window: return {0, 0};
  }
  return {0, 0};
}

}  // namespace

std::array<std::int32_t, 4> extents(const Served& served, const Served::Entry& e, Coord coord) {
  if (!e.node->bounds) return {0, 0, 0, 0};
  const Bounds& b = *e.node->bounds;
  const auto [ox, oy] = coord_origin(served, e, coord);
  // Each edge is rounded and the size taken from the rounded edges, so that neighbours stay flush.
  // Boxes from 0 to 10.4 and from 10.4 to 20.8 get edges 0, 10 and 21, thus widths 10 and 11 with
  // neither gap nor overlap.
  const auto x0 = std::lround(b.x0 - ox), y0 = std::lround(b.y0 - oy);
  const auto x1 = std::lround(b.x1 - ox), y1 = std::lround(b.y1 - oy);
  return {std::int32_t(x0), std::int32_t(y0), std::int32_t(x1 - x0), std::int32_t(y1 - y0)};
}

// Adds back the origin that extents subtracts, so both must use coord_origin for a point and a box
// to agree.
std::array<double, 2> to_window(const Served& served, const Served::Entry& e, Coord coord, double x, double y) {
  const auto [ox, oy] = coord_origin(served, e, coord);
  return {x + ox, y + oy};
}

std::optional<NodeId> descendant_at(const Served& served, const Served::Entry& e, double x, double y) {
  std::optional<NodeId> found;
  // Goes down one level per round and does not turn back: once a child holds the point, its
  // siblings are out of the search. The starting node itself is not tested.
  const Served::Entry* at = &e;
  // Children painted later lie on top, so the last child that holds the point wins.
  for (bool descended = true; descended;) {
    descended = false;
    for (auto it = at->children.rbegin(); it != at->children.rend(); ++it) {
      const auto* c = served.find(*it);
      // A child without bounds is passed over together with its whole subtree, even if something
      // below it has bounds.
      if (!c || !c->node->bounds) continue;
      const Bounds& b = *c->node->bounds;
      // The right and bottom edges are excluded, so a point on the border of two adjacent boxes
      // belongs to one of them.
      if (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1) {
        found = c->id;
        at = c;
        descended = true;
        break;
      }
    }
  }
  return found;
}

std::array<std::int32_t, 4> range_extents(const Served& served, const Served::Entry& e, std::int32_t start,
                                          std::int32_t end, Coord coord) {
  const auto text = text_of(*e.node);
  if (!text || !e.node->bounds) return {0, 0, 0, 0};
  const auto n = std::int32_t(platform_unicode::scalar_count(*text));
  // The start is clamped first because it is the lower limit for the end, and std::clamp needs its
  // limits in order. A reversed range thus becomes an empty one at the start.
  start = std::clamp(start, 0, n);
  end = std::clamp(end < 0 ? n : end, start, n);
  const Bounds& b = *e.node->bounds;
  // With a width of 100 and 5 characters each takes 20, so characters 1 to 3 span 20 to 60 from
  // the left edge. An empty text would divide by zero, hence the separate case.
  const double w = n > 0 ? b.width() / n : 0.0;
  const auto [ox, oy] = coord_origin(served, e, coord);
  const auto x0 = std::lround(b.x0 + start * w - ox), x1 = std::lround(b.x0 + end * w - ox);
  const auto y0 = std::lround(b.y0 - oy), y1 = std::lround(b.y1 - oy);
  return {std::int32_t(x0), std::int32_t(y0), std::int32_t(x1 - x0), std::int32_t(y1 - y0)};
}

std::int32_t offset_at_point(const Served& served, const Served::Entry& e, double x, double y, Coord coord) {
  const auto text = text_of(*e.node);
  if (!text || !e.node->bounds) return -1;
  const auto [wx, wy] = to_window(served, e, coord, x, y);
  const Bounds& b = *e.node->bounds;
  // This also turns away a box of no width, so the division below has a positive width.
  if (wx < b.x0 || wx >= b.x1 || wy < b.y0 || wy >= b.y1) return -1;
  const auto n = std::int32_t(platform_unicode::scalar_count(*text));
  if (n == 0) return 0;
  // In a box 100 wide from 0 with 5 characters, x = 45 gives 45 / 20, character 2. The clamp
  // covers a quotient that rounds up to n close to the right edge.
  return std::clamp(std::int32_t((wx - b.x0) / (b.width() / n)), 0, n - 1);
}

namespace {

bool is_item(const Served& served, std::optional<NodeId> id) {
  const auto* e = id ? served.find(*id) : nullptr;
  return e && e->node->role == Role::TreeItem;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> attributes_of(const Served& served, const Served::Entry& e) {
  if (e.node->role != Role::TreeItem) return {};
  std::vector<std::pair<std::string, std::string>> out;
  std::uint32_t depth = 0;
  if (e.node->level) {
    // The node's own level counts from 0, as the 1 added below shows. Without one, the unbroken
    // run of tree item ancestors is counted, and the first ancestor of another role ends it.
    depth = *e.node->level;
  } else {
    for (const auto* p = e.parent ? served.find(*e.parent) : nullptr; p && p->node->role == Role::TreeItem;
         p = p->parent ? served.find(*p->parent) : nullptr)
      ++depth;
  }
  out.emplace_back("level", std::to_string(depth + 1));
  if (const auto* p = e.parent ? served.find(*e.parent) : nullptr) {
    std::int32_t pos = 0, size = 0;
    // Counts tree items alone, so other children do not shift positions: among an item, a button
    // and an item, the last is position 2 of 2. The item is in this list because the Served
    // constructor sets parent and children together.
    for (NodeId c : p->children)
      if (is_item(served, c)) {
        ++size;
        if (c == e.id) pos = size;
      }
    out.emplace_back("posinset", std::to_string(pos));
    out.emplace_back("setsize", std::to_string(size));
  }
  return out;
}

std::optional<NodeId> node_child_of(const Served& served, const Served::Entry& e) {
  if (e.node->role != Role::TreeItem) return std::nullopt;
  // Unlike the level count in attributes_of, this walk passes through ancestors of other roles,
  // such as a group between an item and its tree.
  for (const auto* p = e.parent ? served.find(*e.parent) : nullptr; p; p = p->parent ? served.find(*p->parent) : nullptr)
    if (p->node->role == Role::TreeItem || p->node->role == Role::Tree) return p->id;
  return std::nullopt;
}

std::string describe(const Event& e) {
  // Indexed by the value of Event::Kind, so the names must stay in the order of that enumeration.
  static constexpr const char* kKinds[] = {"StateChanged", "PropertyChange", "ChildrenChanged", "Focus",
                                           "AddAccessible", "RemoveAccessible", "Activate", "Deactivate",
                                           "TextChanged", "TextCaretMoved"};
  std::string out = (e.source ? std::to_string(*e.source) : "root") + " " + kKinds[static_cast<int>(e.kind)];
  if (e.kind == Event::Kind::TextChanged)
    out += " " + e.detail + " " + std::to_string(e.detail1) + "," + std::to_string(e.detail2);
  else if (e.kind == Event::Kind::TextCaretMoved)
    out += " " + std::to_string(e.detail1);
  else if (!e.detail.empty())
    out += " " + e.detail + " " + std::to_string(e.detail1);
  if (e.text) out += " '" + *e.text + "'";
  if (e.child) out += " child " + std::to_string(*e.child);
  if (e.role) out += " role " + std::to_string(*e.role);
  return out;
}

namespace {

using Kind = Event::Kind;

Event state_event(NodeId id, const char* state, bool on) {
  return Event{.kind = Kind::StateChanged, .source = id, .detail = state, .detail1 = on ? 1 : 0};
}

Event plain_event(Kind kind, std::optional<NodeId> id) { return Event{.kind = kind, .source = id}; }

bool is_entry(const Node& n) { return n.role == Role::TextInput || n.role == Role::MultilineTextInput; }

// What typing did to a text input's value: the characters removed, then
// those put in their place, from the common beginning and end.
void text_events(NodeId id, std::string_view before, std::string_view after, std::vector<Event>& out) {
  // Works on decoded characters so that head and tail become offsets clients can use, and so that
  // no multi-byte character is split.
  const std::u32string a = scalars_of(before), b = scalars_of(after);
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  // The tail may not run into the head, or characters would be counted twice. From "aa" to "aaa"
  // the head takes 2 and leaves the tail nothing, which gives one insertion of "a" at 2.
  std::size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
  const auto piece = [](std::string_view text, std::size_t from, std::size_t count) {
    return std::string(char_range(text, std::int32_t(from), std::int32_t(from + count)));
  };
  // The deletion goes out before the insertion, and both sit at head, so a client can apply them
  // in turn. "hello" to "help" deletes 2 characters, "lo", at 3 and then inserts 1, "p", at 3.
  if (const std::size_t gone = a.size() - head - tail; gone > 0)
    out.push_back(Event{.kind = Kind::TextChanged, .source = id, .detail = "delete", .detail1 = std::int32_t(head),
                        .detail2 = std::int32_t(gone), .text = piece(before, head, gone)});
  if (const std::size_t put = b.size() - head - tail; put > 0)
    out.push_back(Event{.kind = Kind::TextChanged, .source = id, .detail = "insert", .detail1 = std::int32_t(head),
                        .detail2 = std::int32_t(put), .text = piece(after, head, put)});
}

// Children of `before_children` gone from `after_children` ("remove", with
// their old index), then those new in it ("add", with their new index).
void children_events(std::optional<NodeId> parent, const std::vector<NodeId>& before_children,
                     const std::vector<NodeId>& after_children, std::vector<Event>& out) {
  // Compares membership alone, so a mere change of order raises no event. From 1, 2, 3 to 1, 3, 4
  // it reports child 2 removed at index 1 and child 4 added at index 2.
  const std::unordered_set<NodeId> was(before_children.begin(), before_children.end());
  const std::unordered_set<NodeId> is(after_children.begin(), after_children.end());
  for (std::size_t i = 0; i < before_children.size(); ++i)
    if (!is.contains(before_children[i]))
      out.push_back(Event{.kind = Kind::ChildrenChanged, .source = parent, .detail = "remove",
                          .detail1 = std::int32_t(i), .child = before_children[i]});
  for (std::size_t i = 0; i < after_children.size(); ++i)
    if (!was.contains(after_children[i]))
      out.push_back(Event{.kind = Kind::ChildrenChanged, .source = parent, .detail = "add",
                          .detail1 = std::int32_t(i), .child = after_children[i]});
}

// Gives the application root a child list of no or one window, so that children_events can treat
// it like any other parent.
std::vector<NodeId> window_list(const Served* s) {
  return s && s->has_window ? std::vector<NodeId>{s->update.tree.root} : std::vector<NodeId>{};
}

}  // namespace

// Walks the update breadth first, because a node's children can be matched only once the node's
// own client id is known. If old rows 10 "A", 11 "B" and 12 "C" come back as 10 "B" and 11 "C",
// they are returned as 11 and 12, and changes then reports just the loss of 10. The ids in before
// must be client ids, that is, come from an earlier call.
KeptIds keep_ids(TreeUpdate update, const Served* before, NodeId& next) {
  std::unordered_map<NodeId, std::size_t> slot;
  // emplace keeps the first node of a repeated id, the same choice the Served constructor makes.
  for (std::size_t k = 0; k < update.nodes.size(); ++k) slot.emplace(update.nodes[k].first, k);
  std::unordered_map<NodeId, NodeId> kept;  // toolkit id → client id
  std::unordered_set<NodeId> taken;         // client ids given out
  const auto give = [&](NodeId toolkit_id, std::optional<NodeId> known) {
    NodeId id = known ? *known : toolkit_id;
    // A new control may not take an id that clients know, even if its old owner is gone, or they
    // would apply stale data to it. Ids from next are not checked themselves, so the caller must
    // carry one counter through successive calls.
    if (!known && ((before && before->find(id)) || taken.contains(id))) id = next++;
    kept.emplace(toolkit_id, id);
    taken.insert(id);
  };
  std::deque<NodeId> queue;
  if (slot.contains(update.tree.root)) {
    // The root passes its toolkit id as known, so it keeps that id even when before already holds
    // it.
    give(update.tree.root, update.tree.root);
    queue.push_back(update.tree.root);
  }
  while (!queue.empty()) {
    const NodeId p = queue.front();
    queue.pop_front();
    const Node& parent = update.nodes[slot.at(p)].second;
    // Looked up by client id, while the queue and slot use toolkit ids. A node that is new to
    // clients finds no entry here, so its children are treated as new too.
    const Served::Entry* old = before ? before->find(kept.at(p)) : nullptr;
    std::vector<NodeId> fresh;
    for (NodeId c : parent.children)
      if (slot.contains(c) && !kept.contains(c) && std::find(fresh.begin(), fresh.end(), c) == fresh.end())
        fresh.push_back(c);
    // Names are tried for the whole row of siblings before order is, so that a renamed control
    // cannot take the id of one that still has its name. Old "A", "B" against new "A", "X" pairs
    // the two "A"s first; "X" then takes the id of "B" if the roles agree, which shows as a
    // rename.
    std::vector<std::optional<NodeId>> match(fresh.size());
    std::vector<bool> used(old ? old->children.size() : 0, false);
    // Same role and name first, then same role in order.
    for (const bool by_name : {true, false})
      for (std::size_t i = 0; i < fresh.size() && old; ++i) {
        if (match[i]) continue;
        const Node& n = update.nodes[slot.at(fresh[i])].second;
        for (std::size_t j = 0; j < old->children.size(); ++j) {
          const auto* o = before->find(old->children[j]);
          if (used[j] || !o || atspi_role(*o->node).number != atspi_role(n).number) continue;
          if (by_name && o->node->label != n.label) continue;
          // Each old child is given away once, so two new siblings cannot end up with the same id.
          used[j] = true;
          match[i] = o->id;
          break;
        }
      }
    for (std::size_t i = 0; i < fresh.size(); ++i) {
      give(fresh[i], match[i]);
      queue.push_back(fresh[i]);
    }
  }
  // Nodes no path reaches keep what they can.
  for (const auto& [id, node] : update.nodes)
    if (!kept.contains(id)) give(id, std::nullopt);
  KeptIds out;
  for (const auto& [toolkit_id, id] : kept) out.toolkit.emplace(id, toolkit_id);
  const auto map = [&](NodeId id) {
    const auto it = kept.find(id);
    return it == kept.end() ? id : it->second;
  };
  // Ids are rewritten only now, after the matching, because slot finds nodes by their toolkit ids.
  for (auto& [id, node] : update.nodes) {
    id = map(id);
    for (NodeId& c : node.children) c = map(c);
  }
  update.focus = map(update.focus);
  update.tree.root = map(update.tree.root);
  out.update = std::move(update);
  return out;
}

// Compares by id, so both snapshots must carry client ids. Removals and additions go out first and
// focus last, so that a node is announced before an event says it has the focus.
std::vector<Event> changes(const Served* before, const Served& after) {
  std::vector<Event> out;
  // A subtree that goes is told by its root: clients drop the rest with it.
  if (before)
    for (const auto& e : before->entries)
      if (!after.find(e.id) && !(e.parent && !after.find(*e.parent) && before->find(*e.parent)))
        out.push_back(plain_event(Kind::RemoveAccessible, e.id));
  // So is one that comes, once clients have the first tree: they ask for the
  // rest as they need it.
  for (const auto& e : after.entries)
    if (!before || (!before->find(e.id) && !(e.parent && !before->find(*e.parent) && after.find(*e.parent))))
      out.push_back(plain_event(Kind::AddAccessible, e.id));
  children_events(std::nullopt, window_list(before), window_list(&after), out);
  // Set when the window becomes active, to make the focus block at the end report an unchanged
  // focus again.
  bool activated = false;
  if (before)
    for (const auto& e : after.entries) {
      const auto* old = before->find(e.id);
      // A node that was not there before has no old state to compare; its arrival is told by the
      // events above.
      if (!old) continue;
      const Node &a = *old->node, &b = *e.node;
      const std::uint32_t role = atspi_role(b).number;
      if (atspi_role(a).number != role) {
        // Another control took this id: a client drops what it knew of the
        // child and learns its role.
        if (e.parent && old->parent == e.parent) {
          // Done only when the parent is unchanged. Under a new parent the child lists differ, and
          // children_events reports the move by itself.
          out.push_back(Event{.kind = Kind::ChildrenChanged, .source = e.parent, .detail = "remove",
                              .detail1 = e.index_in_parent, .child = e.id});
          out.push_back(Event{.kind = Kind::ChildrenChanged, .source = e.parent, .detail = "add",
                              .detail1 = e.index_in_parent, .child = e.id});
        }
        out.push_back(Event{.kind = Kind::PropertyChange, .source = e.id, .detail = "accessible-role", .role = role});
      }
      children_events(e.id, old->children, e.children, out);
      if (after.is_window(e.id) && a.active != b.active) {
        out.push_back(state_event(e.id, "active", b.active));
        out.push_back(plain_event(b.active ? Kind::Activate : Kind::Deactivate, e.id));
        activated = b.active;
      }
      // Comparing with true treats an absent state like false, so a node that merely gains an
      // unchecked state raises no checked event.
      if ((a.toggled == true) != (b.toggled == true)) out.push_back(state_event(e.id, "checked", b.toggled == true));
      if ((a.expanded == true) != (b.expanded == true)) out.push_back(state_event(e.id, "expanded", b.expanded == true));
      if ((a.selected == true) != (b.selected == true)) out.push_back(state_event(e.id, "selected", b.selected == true));
      if (a.disabled != b.disabled) out.push_back(state_event(e.id, "enabled", !b.disabled));
      if (old->showing != e.showing) out.push_back(state_event(e.id, "showing", e.showing));
      const std::pair<const char*, std::optional<std::string> Node::*> texts[] = {
          {"accessible-name", &Node::label}, {"accessible-description", &Node::description}, {"accessible-value", &Node::value}};
      for (const auto& [name, field] : texts)
        if (a.*field != b.*field)
          out.push_back(Event{.kind = Kind::PropertyChange, .source = e.id, .detail = name, .text = (b.*field).value_or("")});
      // Both sides must be text inputs for the old value to be a text that was edited. Such an
      // edit is told twice, as a value property above and as text changes here.
      if (is_entry(a) && is_entry(b) && a.value != b.value) {
        text_events(e.id, a.value.value_or(""), b.value.value_or(""), out);
        // The caret is the length of the value, so an edit that keeps the length moves nothing:
        // "cat" to "car" sends a deletion and an insertion but no caret event.
        if (caret_of(a) != caret_of(b))
          out.push_back(Event{.kind = Kind::TextCaretMoved, .source = e.id, .detail1 = caret_of(b)});
      }
    }
  else if (const auto* w = after.has_window ? after.find(after.update.tree.root) : nullptr; w && w->node->active) {
    // With no earlier snapshot there is no change of activation to detect, so a window that is
    // active from the start is announced here.
    out.push_back(state_event(w->id, "active", true));
    out.push_back(plain_event(Kind::Activate, w->id));
    activated = true;
  }
  // The 0 is a mere filler when there is no earlier snapshot; focus_was_served is false then and
  // keeps it from being used.
  const NodeId old_focus = before ? before->update.focus : 0;
  const bool focus_was_served = before && before->find(old_focus);
  const bool focus_is_served = after.find(after.update.focus) != nullptr;
  // The loss of focus is told only if the focus moved and the old node still exists. If node 5
  // keeps the focus while the window becomes active, 5 is reported focused again with no loss
  // before it.
  if (!focus_was_served || old_focus != after.update.focus || activated) {
    if (focus_was_served && old_focus != after.update.focus && after.find(old_focus))
      out.push_back(state_event(old_focus, "focused", false));
    if (focus_is_served) {
      out.push_back(state_event(after.update.focus, "focused", true));
      out.push_back(plain_event(Kind::Focus, after.update.focus));
    }
  }
  return out;
}

}  // namespace platform_accessibility::atspi
