// What the AT-SPI2 back end makes of updates: always a tree, events from the
// differences between two, and the texts of the Value and Text interfaces.
#include <gtest/gtest.h>

#include <functional>

#include "atspi/served.hpp"
#include "platform_unicode/utf8.hpp"

namespace {

using namespace platform_accessibility;
using atspi::Served;

struct Shape {
  const char* name;
  std::vector<std::pair<NodeId, std::vector<NodeId>>> nodes;  // id and its children
  NodeId root;
  // id → (parent or 0 for none, served children)
  std::vector<std::tuple<NodeId, NodeId, std::vector<NodeId>>> expected;
};

TEST(Served, AlwaysATree) {
  const std::vector<Shape> shapes = {
      {"dangling child left out", {{1, {2, 99, 3}}, {2, {}}, {3, {}}}, 1, {{1, 0, {2, 3}}, {2, 1, {}}, {3, 1, {}}}},
      {"a child claimed twice stays with the first parent",
       {{1, {2, 3}}, {2, {4}}, {3, {4}}, {4, {}}}, 1,
       {{2, 1, {4}}, {3, 1, {}}, {4, 2, {}}}},
      {"a cycle back to the window is cut", {{1, {2}}, {2, {1, 2}}}, 1, {{1, 0, {2}}, {2, 1, {}}}},
      {"a repeated id keeps its first node", {{1, {2}}, {2, {}}, {1, {}}}, 1, {{1, 0, {2}}, {2, 1, {}}}},
      {"unreachable nodes are served unattached", {{1, {}}, {5, {6}}, {6, {5}}}, 1, {{5, 0, {}}, {6, 0, {}}}},
  };
  for (const Shape& s : shapes) {
    TreeUpdate u;
    for (const auto& [id, kids] : s.nodes) u.nodes.push_back({id, Node{.children = kids}});
    u.tree.root = s.root;
    const Served served(u, {});
    for (const auto& [id, parent, kids] : s.expected) {
      const auto* e = served.find(id);
      ASSERT_TRUE(e) << s.name;
      EXPECT_EQ(e->parent.value_or(0), parent) << s.name << ", node " << id;
      EXPECT_EQ(e->children, kids) << s.name << ", node " << id;
      for (std::size_t i = 0; i < kids.size(); ++i) EXPECT_EQ(served.find(kids[i])->index_in_parent, int(i)) << s.name;
    }
  }
}

TEST(Served, PathsNameOneObjectEach) {
  EXPECT_EQ(atspi::node_path(1000), "/org/a11y/atspi/accessible/1000");
  EXPECT_TRUE(atspi::parse_path("/org/a11y/atspi/accessible/root")->root);
  EXPECT_EQ(atspi::parse_path("/org/a11y/atspi/accessible/18446744073709551615")->id, 18446744073709551615ull);
  for (const char* bad : {"/org/a11y/atspi/accessible", "/org/a11y/atspi/accessible/", "/org/a11y/atspi/accessible/01",
                          "/org/a11y/atspi/accessible/-1", "/org/a11y/atspi/accessible/1/2",
                          "/org/a11y/atspi/accessible/18446744073709551616", "/org/a11y/atspi/accessibleX/1"})
    EXPECT_FALSE(atspi::parse_path(bad)) << bad;
}

}  // namespace

namespace {

TreeUpdate canvas_update(NodeId focus, const char* label_text) {
  TreeUpdate u;
  Node window{.role = Role::Window, .label = "w", .children = {1000, 1001}};
  Node button{.role = Role::Button, .label = "Nueva carta"};
  Node label{.role = Role::Label, .label = label_text};
  u.nodes = {{1, window}, {1000, button}, {1001, label}};
  u.tree.root = 1;
  u.focus = focus;
  return u;
}

std::vector<std::string> described(const Served* before, const Served& after) {
  std::vector<std::string> out;
  for (const auto& e : atspi::changes(before, after)) out.push_back(atspi::describe(e));
  return out;
}

TEST(Served, ChangesBecomeEvents) {
  const Served first(canvas_update(1, "Sol en Aries"), {});
  EXPECT_EQ(described(nullptr, first),
            (std::vector<std::string>{"1 AddAccessible", "1000 AddAccessible", "1001 AddAccessible",
                                      "root ChildrenChanged add 0 child 1", "1 StateChanged focused 1", "1 Focus"}));
  EXPECT_TRUE(described(&first, Served(canvas_update(1, "Sol en Aries"), {})).empty());

  struct Case {
    const char* name;
    std::function<void(TreeUpdate&)> change;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {"focus moves", [](TreeUpdate& u) { u.focus = 1000; },
       {"1 StateChanged focused 0", "1000 StateChanged focused 1", "1000 Focus"}},
      {"texts", [](TreeUpdate& u) {
         u.nodes[2].second.label = "Sol en Tauro";
         u.nodes[1].second.description = "d";
         u.nodes[1].second.value = "v";
       },
       {"1000 PropertyChange accessible-description 0 'd'", "1000 PropertyChange accessible-value 0 'v'",
        "1001 PropertyChange accessible-name 0 'Sol en Tauro'"}},
      {"states", [](TreeUpdate& u) {
         u.nodes[1].second.toggled = true;
         u.nodes[1].second.expanded = true;
         u.nodes[2].second.disabled = true;
         u.nodes[2].second.selected = true;
       },
       {"1000 StateChanged checked 1", "1000 StateChanged expanded 1", "1001 StateChanged enabled 0",
        "1001 StateChanged selected 1"}},
      {"toggled false is not checked", [](TreeUpdate& u) { u.nodes[1].second.toggled = false; }, {}},
      {"a child goes", [](TreeUpdate& u) {
         u.nodes.pop_back();
         u.nodes[0].second.children = {1000};
       },
       {"1001 RemoveAccessible", "1 ChildrenChanged remove 1 child 1001"}},
      {"a child comes", [](TreeUpdate& u) {
         u.nodes.push_back({1002, Node{.role = Role::Image}});
         u.nodes[0].second.children = {1002, 1000, 1001};
       },
       {"1002 AddAccessible", "1 ChildrenChanged add 0 child 1002"}},
  };
  for (const Case& c : cases) {
    TreeUpdate u = canvas_update(1, "Sol en Aries");
    c.change(u);
    EXPECT_EQ(described(&first, Served(u, {})), c.events) << c.name;
  }
}

TEST(Served, ValueAndText) {
  struct ValueCase {
    Role role;
    const char* value;
    std::optional<double> number;
  };
  for (const ValueCase& c : {ValueCase{Role::Slider, "0.25", 0.25}, ValueCase{Role::ProgressIndicator, "-3", -3.0},
                             ValueCase{Role::Slider, "1e3", 1000.0}, ValueCase{Role::Slider, "0.25 ", std::nullopt},
                             ValueCase{Role::Slider, "", std::nullopt}, ValueCase{Role::Slider, "nan", std::nullopt},
                             ValueCase{Role::Slider, "inf", std::nullopt}, ValueCase{Role::Label, "0.25", std::nullopt}})
    EXPECT_EQ(atspi::numeric_value(Node{.role = c.role, .value = c.value}), c.number) << c.value;

  EXPECT_EQ(atspi::text_of(Node{.role = Role::TextInput, .label = "l", .value = "hola ñandú"}), "hola ñandú");
  EXPECT_EQ(atspi::text_of(Node{.role = Role::MultilineTextInput}), "");
  EXPECT_EQ(atspi::text_of(Node{.role = Role::Label, .label = "Sol", .value = "v"}), "Sol");
  EXPECT_FALSE(atspi::text_of(Node{.role = Role::Button, .label = "b"}));

  const std::string_view t = "hola ñandú";
  EXPECT_EQ(platform_unicode::scalar_count(t), 10u);
  EXPECT_EQ(atspi::char_range(t, 0, -1), t);
  EXPECT_EQ(atspi::char_range(t, 5, 7), "ña");
  EXPECT_EQ(atspi::char_range(t, 9, 100), "ú");
  EXPECT_EQ(atspi::char_range(t, -4, 2), "ho");
  EXPECT_EQ(atspi::char_range(t, 6, 3), "");
  EXPECT_EQ(atspi::char_at(t, 5), U'ñ');
  EXPECT_EQ(atspi::char_at(t, 10), 0u);
  EXPECT_EQ(atspi::char_at(t, -1), 0u);

  TreeUpdate u;
  u.nodes = {{1, Node{.role = Role::Label, .label = "a\xff" "b"}}};
  u.tree.root = 1;
  EXPECT_EQ(*Served(u, {}).find(1)->node->label, "a\xEF\xBF\xBD" "b");
}

}  // namespace

namespace {

// A 900 × 650 window whose children lie where each case puts them.
TreeUpdate ventana_con(const std::vector<Node>& hijos) {
  TreeUpdate u;
  Node window{.role = Role::Window, .bounds = Bounds{0, 0, 900, 650}, .label = "w"};
  for (std::size_t i = 0; i < hijos.size(); ++i) window.children.push_back(1000 + i);
  u.nodes.push_back({1, window});
  for (std::size_t i = 0; i < hijos.size(); ++i) u.nodes.push_back({1000 + i, hijos[i]});
  u.tree.root = 1;
  u.focus = 1;
  return u;
}

TEST(Served, ShowingIsOnScreen) {
  struct Case {
    const char* name;
    Node node;
    bool showing;
  };
  const std::vector<Case> cases = {
      {"inside", Node{.bounds = Bounds{10, 10, 100, 40}}, true},
      {"across the bottom edge", Node{.bounds = Bounds{10, 640, 100, 670}}, true},
      {"below the window", Node{.bounds = Bounds{10, 700, 100, 730}}, false},
      {"starting on the bottom edge", Node{.bounds = Bounds{10, 650, 100, 680}}, false},
      {"left of the window", Node{.bounds = Bounds{-90, 10, -10, 40}}, false},
      {"a zero-high line inside", Node{.bounds = Bounds{10, 300, 100, 300}}, true},
      {"clipped away by its toolkit", Node{.bounds = Bounds{10, 10, 100, 40}, .offscreen = true}, false},
      {"without bounds", Node{}, true},
  };
  std::vector<Node> nodes;
  for (const Case& c : cases) nodes.push_back(c.node);
  const Served served(ventana_con(nodes), {});
  EXPECT_TRUE(served.find(1)->showing) << "the window itself";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto* e = served.find(1000 + i);
    EXPECT_EQ(e->showing, cases[i].showing) << cases[i].name;
    const auto s = atspi::node_states(*e->node, false, e->showing);
    EXPECT_TRUE(atspi::has_state(s, atspi::State::Visible)) << cases[i].name;
    EXPECT_EQ(atspi::has_state(s, atspi::State::Showing), cases[i].showing) << cases[i].name;
  }
}

TEST(Served, ScrollingInAndOutIsAStateChange) {
  const Node dentro{.bounds = Bounds{10, 10, 100, 40}}, debajo{.bounds = Bounds{10, 900, 100, 930}};
  const Served antes(ventana_con({dentro, debajo, Node{.bounds = Bounds{10, 50, 100, 80}}}), {});
  Node recortado = dentro;
  recortado.offscreen = true;
  const Served despues(ventana_con({Node{.bounds = Bounds{10, -40, 100, -10}}, dentro, recortado}), {});
  EXPECT_EQ(described(&antes, despues),
            (std::vector<std::string>{"1000 StateChanged showing 0", "1001 StateChanged showing 1",
                                      "1002 StateChanged showing 0"}));
}

}  // namespace
