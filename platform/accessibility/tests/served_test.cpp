// What the AT-SPI2 back end makes of updates: always a tree, events from the
// differences between two, and the texts of the Value and Text interfaces.
#include <gtest/gtest.h>

#include <functional>

#include "atspi/served.hpp"
#include "platform_unicode/utf8.hpp"

namespace {

using namespace platform_accessibility;
using atspi::Served;

// One malformed or odd tree and what must be served for it. Only the nodes named in expected are
// checked, so a case may leave out the plain ones.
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
  // No shape may be refused. A bad link is dropped and the nodes around it stay, so that following
  // parents or children always comes to an end.
  for (const Shape& s : shapes) {
    TreeUpdate u;
    for (const auto& [id, kids] : s.nodes) u.nodes.push_back({id, Node{.children = kids}});
    u.tree.root = s.root;
    const Served served(u, {});
    for (const auto& [id, parent, kids] : s.expected) {
      const auto* e = served.find(id);
      ASSERT_TRUE(e) << s.name;
      // Id 0 stands for no parent here, so no shape may use it as a node id. The unattached 5 and
      // 6 expect it, as does the root.
      EXPECT_EQ(e->parent.value_or(0), parent) << s.name << ", node " << id;
      EXPECT_EQ(e->children, kids) << s.name << ", node " << id;
      // The index counts served children, not the toolkit's list: with 99 left out of {2, 99, 3},
      // node 3 has index 1, not 2.
      for (std::size_t i = 0; i < kids.size(); ++i) EXPECT_EQ(served.find(kids[i])->index_in_parent, int(i)) << s.name;
    }
  }
}

TEST(Served, PathsNameOneObjectEach) {
  EXPECT_EQ(atspi::node_path(1000), "/org/a11y/atspi/accessible/1000");
  EXPECT_TRUE(atspi::parse_path("/org/a11y/atspi/accessible/root")->root);
  // The largest 64-bit id still parses, while one more, ending in 616, is among the bad paths and
  // must fail instead of wrapping to 0.
  EXPECT_EQ(atspi::parse_path("/org/a11y/atspi/accessible/18446744073709551615")->id, 18446744073709551615ull);
  // Each object has a single spelling, so a leading zero, a sign, a further path segment or a
  // longer prefix is refused.
  for (const char* bad : {"/org/a11y/atspi/accessible", "/org/a11y/atspi/accessible/", "/org/a11y/atspi/accessible/01",
                          "/org/a11y/atspi/accessible/-1", "/org/a11y/atspi/accessible/1/2",
                          "/org/a11y/atspi/accessible/18446744073709551616", "/org/a11y/atspi/accessibleX/1"})
    EXPECT_FALSE(atspi::parse_path(bad)) << bad;
}

}  // namespace

namespace {

// The base tree for the event tests: a window with a button and a label. Callers vary the focus
// and the label's text.
TreeUpdate canvas_update(NodeId focus, const char* label_text) {
  TreeUpdate u;
  Node window{.role = Role::Window, .label = "w", .children = {1000, 1001}};
  Node button{.role = Role::Button, .label = "Nueva carta"};
  Node label{.role = Role::Label, .label = label_text};
  // The cases change nodes by position: nodes[0] is the window, nodes[1] the button 1000 and
  // nodes[2] the label 1001.
  u.nodes = {{1, window}, {1000, button}, {1001, label}};
  u.tree.root = 1;
  u.focus = focus;
  return u;
}

// Gives the events as text in the order they are produced, so a comparison checks their order as
// well. A null before means that nothing has been served yet.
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
  // Two equal trees give no events, even though they are separate Served objects.
  EXPECT_TRUE(described(&first, Served(canvas_update(1, "Sol en Aries"), {})).empty());

  struct Case {
    const char* name;
    std::function<void(TreeUpdate&)> change;
    std::vector<std::string> events;
  };
  // Events follow the order of the nodes and not of the assignments: the "texts" case changes 1001
  // first, yet the events of 1000 come first.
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
       },
       {"1000 StateChanged checked 1", "1000 StateChanged expanded 1", "1001 StateChanged enabled 0"}},
      {"toggled false is not checked", [](TreeUpdate& u) { u.nodes[1].second.toggled = false; }, {}},
      {"selected", [](TreeUpdate& u) {
         // Only the true one yields an event: going from unset to false leaves the selected state
         // off, just as with toggled.
         u.nodes[1].second.selected = true;
         u.nodes[2].second.selected = false;
       },
       {"1000 StateChanged selected 1"}},
      {"a child goes", [](TreeUpdate& u) {
         // The node and its entry in the window's child list go together. The removal event
         // carries index 1, the place the child had before.
         u.nodes.pop_back();
         u.nodes[0].second.children = {1000};
       },
       {"1001 RemoveAccessible", "1 ChildrenChanged remove 1 child 1001"}},
      {"a child comes", [](TreeUpdate& u) {
         u.nodes.push_back({1002, Node{.role = Role::Image}});
         // The new child is put first, so it is added at 0. The siblings move from 0 and 1 to 1
         // and 2 without events of their own.
         u.nodes[0].second.children = {1002, 1000, 1001};
       },
       {"1002 AddAccessible", "1 ChildrenChanged add 0 child 1002"}},
  };
  for (const Case& c : cases) {
    // Each case starts from a new copy of the base tree, so changes do not add up from one case to
    // the next.
    TreeUpdate u = canvas_update(1, "Sol en Aries");
    c.change(u);
    EXPECT_EQ(described(&first, Served(u, {})), c.events) << c.name;
  }
}

// A state is a state: a menu entry's check is its role and STATE_CHECKED,
// a row's selection STATE_SELECTED (never CHECKED), a dialog modal.
TEST(Served, RolesAndStatesOfChoices) {
  using atspi::State;
  // A state named in neither on nor off is left unchecked, so each case lists only those it is
  // about.
  struct Case {
    const char* name;
    Node node;
    std::uint32_t role;
    std::vector<State> on, off;
  };
  // Unset and false differ. A menu item with toggled set, even to false, gets role 8 instead of
  // 35, and radio makes that 45. In the same way a row is Selectable as soon as selected has a
  // value, and Selected only when that value is true.
  const std::vector<Case> cases = {
      {"plain menu item", Node{.role = Role::MenuItem}, 35, {}, {State::Checked}},
      {"checked entry", Node{.role = Role::MenuItem, .toggled = true}, 8, {State::Checked}, {}},
      {"unchecked entry", Node{.role = Role::MenuItem, .toggled = false}, 8, {}, {State::Checked}},
      {"chosen one of a group", Node{.role = Role::MenuItem, .toggled = true, .radio = true}, 45, {State::Checked}, {}},
      {"selected row", Node{.role = Role::TreeItem, .selected = true}, 91, {State::Selectable, State::Selected},
       {State::Checked}},
      {"another row", Node{.role = Role::TreeItem, .selected = false}, 91, {State::Selectable}, {State::Selected}},
      {"a row of no selection", Node{.role = Role::TreeItem}, 91, {}, {State::Selectable}},
      {"dialog", Node{.role = Role::Dialog}, 16, {State::Modal}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(atspi::atspi_role(c.node).number, c.role) << c.name;
    const auto s = atspi::node_states(c.node, false);
    for (State st : c.on) EXPECT_TRUE(atspi::has_state(s, st)) << c.name << " " << int(st);
    for (State st : c.off) EXPECT_FALSE(atspi::has_state(s, st)) << c.name << " " << int(st);
  }
}

TEST(Served, ValueAndText) {
  struct ValueCase {
    Role role;
    const char* value;
    std::optional<double> number;
  };
  // The whole string has to be a finite number, so the trailing space in "0.25 " is enough to
  // refuse it. The role counts too: a label holding "0.25" has no numeric value.
  for (const ValueCase& c : {ValueCase{Role::Slider, "0.25", 0.25}, ValueCase{Role::ProgressIndicator, "-3", -3.0},
                             ValueCase{Role::Slider, "1e3", 1000.0}, ValueCase{Role::Slider, "0.25 ", std::nullopt},
                             ValueCase{Role::Slider, "", std::nullopt}, ValueCase{Role::Slider, "nan", std::nullopt},
                             ValueCase{Role::Slider, "inf", std::nullopt}, ValueCase{Role::Label, "0.25", std::nullopt}})
    EXPECT_EQ(atspi::numeric_value(Node{.role = c.role, .value = c.value}), c.number) << c.value;

  // A text field's text is its value, never its label. Without a value it is empty but still
  // there, while a button has no text at all.
  EXPECT_EQ(atspi::text_of(Node{.role = Role::TextInput, .label = "l", .value = "hola ñandú"}), "hola ñandú");
  EXPECT_EQ(atspi::text_of(Node{.role = Role::MultilineTextInput}), "");
  EXPECT_EQ(atspi::text_of(Node{.role = Role::Label, .label = "Sol", .value = "v"}), "Sol");
  EXPECT_FALSE(atspi::text_of(Node{.role = Role::Button, .label = "b"}));

  const std::string_view t = "hola ñandú";
  // Offsets count characters, not bytes: ñ and ú take two bytes each, so these 10 characters fill
  // 12 bytes.
  EXPECT_EQ(platform_unicode::scalar_count(t), 10u);
  // An end of -1 means the end of the text. Other offsets out of range are clamped: 9 to 100 gives
  // the last character, and -4 to 2 the first two.
  EXPECT_EQ(atspi::char_range(t, 0, -1), t);
  EXPECT_EQ(atspi::char_range(t, 5, 7), "ña");
  EXPECT_EQ(atspi::char_range(t, 9, 100), "ú");
  EXPECT_EQ(atspi::char_range(t, -4, 2), "ho");
  // An end before the start gives an empty range; the two are not swapped.
  EXPECT_EQ(atspi::char_range(t, 6, 3), "");
  EXPECT_EQ(atspi::char_at(t, 5), U'ñ');
  // Offset 10 is just past the last character. Unlike a range, a single character is not clamped:
  // outside the text the answer is 0.
  EXPECT_EQ(atspi::char_at(t, 10), 0u);
  EXPECT_EQ(atspi::char_at(t, -1), 0u);

  TreeUpdate u;
  // The literal is split because a hex escape takes in every hex digit after it, and b is one.
  u.nodes = {{1, Node{.role = Role::Label, .label = "a\xff" "b"}}};
  u.tree.root = 1;
  // The byte 0xFF cannot occur in UTF-8. It is served as U+FFFD, the three bytes EF BF BD, since
  // D-Bus strings must be valid UTF-8.
  EXPECT_EQ(*Served(u, {}).find(1)->node->label, "a\xEF\xBF\xBD" "b");
}

}  // namespace

namespace {

// A 900 × 650 window whose children lie where each case puts them.
TreeUpdate ventana_con(const std::vector<Node>& hijos) {
  TreeUpdate u;
  Node window{.role = Role::Window, .bounds = Bounds{0, 0, 900, 650}, .label = "w"};
  // Child i gets the id 1000 + i, which the tests rely on to find it again.
  for (std::size_t i = 0; i < hijos.size(); ++i) window.children.push_back(1000 + i);
  // Pushed only once its child list is full, because the vector holds a copy of the node.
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
  // Some overlap is enough, so a box from 640 to 670 shows in a window 650 high, while one that
  // starts at 650 only touches it and does not. The offscreen flag wins over bounds that lie
  // inside, and a node without bounds counts as showing.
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
    // Visible stays on for nodes off screen too; only Showing follows the position.
    EXPECT_TRUE(atspi::has_state(s, atspi::State::Visible)) << cases[i].name;
    EXPECT_EQ(atspi::has_state(s, atspi::State::Showing), cases[i].showing) << cases[i].name;
  }
}

TEST(Served, ScrollingInAndOutIsAStateChange) {
  const Node dentro{.bounds = Bounds{10, 10, 100, 40}}, debajo{.bounds = Bounds{10, 900, 100, 930}};
  // Child 1001 starts at y 900, below the window's 650. The other two lie inside it.
  const Served antes(ventana_con({dentro, debajo, Node{.bounds = Bounds{10, 50, 100, 80}}}), {});
  Node recortado = dentro;
  recortado.offscreen = true;
  // The first child is now above the top edge, the second has come in, and the third is flagged
  // offscreen. All three have new bounds, yet the only events are those for showing.
  const Served despues(ventana_con({Node{.bounds = Bounds{10, -40, 100, -10}}, dentro, recortado}), {});
  EXPECT_EQ(described(&antes, despues),
            (std::vector<std::string>{"1000 StateChanged showing 0", "1001 StateChanged showing 1",
                                      "1002 StateChanged showing 0"}));
}

}  // namespace

namespace {

// What a screen reader needs to follow the window, a field being typed
// into, and a control that another takes the place of.
TEST(Served, ActivationTypingAndReplacement) {
  // Builds the base tree with the focus on the button and a text field holding "An" in place of
  // the label, then applies one change to it.
  const auto con = [](std::function<void(TreeUpdate&)> f) {
    TreeUpdate u = canvas_update(1000, "Sol en Aries");
    u.nodes[2].second = Node{.role = Role::TextInput, .label = "Contacto", .value = "An"};
    f(u);
    return u;
  };
  const Served antes(con([](TreeUpdate&) {}), {});
  struct Case {
    const char* name;
    std::function<void(TreeUpdate&)> change;
    std::vector<std::string> events;
  };
  // Text events come from comparing old and new value. From "An" to "Ana" the first 2 characters
  // agree, so one is inserted at 2 and the caret moves to 3. From "An" to "Añ" one character is
  // deleted and one inserted at 1, and the caret stays at 2, so no caret event follows. On
  // activation the focus is announced again although its id is the same. A new role at a known id
  // counts as another control: the child is removed and added before its properties are sent.
  const std::vector<Case> cases = {
      {"the window gains the keyboard focus", [](TreeUpdate& u) { u.nodes[0].second.active = true; },
       {"1 StateChanged active 1", "1 Activate", "1000 StateChanged focused 1", "1000 Focus"}},
      {"a letter typed", [](TreeUpdate& u) { u.nodes[2].second.value = "Ana"; },
       {"1001 PropertyChange accessible-value 0 'Ana'", "1001 TextChanged insert 2,1 'a'", "1001 TextCaretMoved 3"}},
      {"a letter rubbed out", [](TreeUpdate& u) { u.nodes[2].second.value = "A"; },
       {"1001 PropertyChange accessible-value 0 'A'", "1001 TextChanged delete 1,1 'n'", "1001 TextCaretMoved 1"}},
      {"a word replaced", [](TreeUpdate& u) { u.nodes[2].second.value = "Añ"; },
       {"1001 PropertyChange accessible-value 0 'Añ'", "1001 TextChanged delete 1,1 'n'",
        "1001 TextChanged insert 1,1 'ñ'"}},
      {"another control at the id", [](TreeUpdate& u) { u.nodes[2].second = Node{.role = Role::Button, .label = "Crear"}; },
       {"1 ChildrenChanged remove 1 child 1001", "1 ChildrenChanged add 1 child 1001",
        "1001 PropertyChange accessible-role 0 role 43", "1001 PropertyChange accessible-name 0 'Crear'",
        "1001 PropertyChange accessible-value 0 ''"}},
  };
  for (const Case& c : cases) EXPECT_EQ(described(&antes, Served(con(c.change), {})), c.events) << c.name;

  TreeUpdate activa = con([](TreeUpdate& u) { u.nodes[0].second.active = true; });
  EXPECT_EQ(described(&antes, Served(activa, {})).size(), 4u);
  // The active tree now serves as the earlier one, to check the way back.
  const Served despues(activa, {});
  // Losing activation sends no focus event, although gaining it does.
  EXPECT_EQ(described(&despues, Served(con([](TreeUpdate&) {}), {})),
            (std::vector<std::string>{"1 StateChanged active 0", "1 Deactivate"}));
  EXPECT_TRUE(atspi::has_state(atspi::node_states(*despues.find(1)->node, false), atspi::State::Active));
  // The node gives no caret of its own, so the caret is at the end of "An".
  EXPECT_EQ(atspi::caret_of(*despues.find(1001)->node), 2);
}

TEST(Served, TextUnitsAroundAnOffset) {
  using atspi::Around;
  using atspi::Span;
  // There are 17 characters: the words start at 0, 4, 10 and 13, and the line break is character
  // 9.
  const std::string_view t = "Ana María\nde Lima";
  struct Case {
    std::int32_t offset;
    std::uint32_t boundary;
    Around around;
    Span span;
  };
  // Boundary 0 cuts by character, 1 at word starts, 2 at word ends, 5 at line starts and 6 at line
  // ends. Around offset 5, boundary 1 gives 4 to 10, with the line break after "María", and
  // boundary 2 gives 3 to 9, with the space before it. Offset 17, the end of the text, is still
  // valid and gives an empty character but the last word. Offsets -1 and 18 and the unknown
  // boundary 9 give an empty span at 0.
  const std::vector<Case> cases = {
      {0, 0, Around::At, {0, 1}},        {5, 0, Around::At, {5, 6}},       {5, 0, Around::Before, {4, 5}},
      {5, 0, Around::After, {6, 7}},     {17, 0, Around::At, {17, 17}},    {17, 0, Around::Before, {16, 17}},
      {5, 1, Around::At, {4, 10}},       {1, 1, Around::At, {0, 4}},       {5, 1, Around::After, {10, 13}},
      {5, 1, Around::Before, {0, 4}},    {5, 2, Around::At, {3, 9}},       {17, 1, Around::At, {13, 17}},
      {3, 5, Around::At, {0, 10}},       {12, 5, Around::At, {10, 17}},    {12, 5, Around::Before, {0, 10}},
      {3, 5, Around::After, {10, 17}},   {3, 6, Around::At, {0, 9}},       {12, 6, Around::At, {9, 17}},
      {-1, 0, Around::At, {0, 0}},       {18, 0, Around::At, {0, 0}},      {2, 9, Around::At, {0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(atspi::text_unit(t, c.offset, c.boundary, c.around), c.span)
        << "offset " << c.offset << " boundary " << c.boundary << " around " << int(c.around);
  EXPECT_EQ(atspi::text_unit("", 0, 1, Around::At), Span{});
  // Granularity 3 is the line, so it maps to the line start boundary used above.
  EXPECT_EQ(atspi::boundary_of_granularity(3), 5u);
}

TEST(Served, TreeItemsSayTheirLevel) {
  // A tree whose second item holds a nested one, as the toolkit nests them.
  TreeUpdate u;
  // Levels count from 0 in the nodes and from 1 in the served attributes, so "Hoy" with level 1 is
  // served as level 2.
  u.nodes = {{1, Node{.role = Role::Window, .bounds = Bounds{0, 0, 400, 300}, .children = {1000}}},
             {1000, Node{.role = Role::Tree, .label = "Biblioteca", .children = {1001, 1002}}},
             {1001, Node{.role = Role::TreeItem, .label = "Efemérides", .level = 0}},
             {1002, Node{.role = Role::TreeItem, .label = "Cartas", .level = 0, .children = {1003}}},
             {1003, Node{.role = Role::TreeItem, .label = "Hoy", .level = 1}},
             {1004, Node{.role = Role::TextInput, .bounds = Bounds{10, 20, 110, 40}, .value = "Ana"}}};
  // Without this link the field would be served unattached, with no parent.
  u.nodes[0].second.children.push_back(1004);
  u.tree.root = 1;
  const Served s(u, {});
  using Attrs = std::vector<std::pair<std::string, std::string>>;
  // The place and set size count the items under the same parent: 1001 is the first of two, and
  // the nested 1003 is alone in its set.
  EXPECT_EQ(atspi::attributes_of(s, *s.find(1001)), (Attrs{{"level", "1"}, {"posinset", "1"}, {"setsize", "2"}}));
  EXPECT_EQ(atspi::attributes_of(s, *s.find(1003)), (Attrs{{"level", "2"}, {"posinset", "1"}, {"setsize", "1"}}));
  EXPECT_TRUE(atspi::attributes_of(s, *s.find(1000)).empty());
  // A nested item leads to the item that holds it, a top item to the tree, and the tree to
  // nothing.
  EXPECT_EQ(atspi::node_child_of(s, *s.find(1003)), 1002u);
  EXPECT_EQ(atspi::node_child_of(s, *s.find(1002)), 1000u);
  EXPECT_FALSE(atspi::node_child_of(s, *s.find(1000)));

  // Three characters over 100 px: a third each.
  const auto& campo = *s.find(1004);
  using Box = std::array<std::int32_t, 4>;
  // The box is x, y, width and height. Character 1 runs from 43.3 to 76.7, which becomes 43 to 77
  // and so a width of 34.
  EXPECT_EQ(atspi::range_extents(s, campo, 1, 2, atspi::Coord::Window), (Box{43, 20, 34, 20}));
  EXPECT_EQ(atspi::range_extents(s, campo, 0, -1, atspi::Coord::Window), (Box{10, 20, 100, 20}));
  // Past the last character the box has no width and sits at the field's right edge, 10 + 100.
  EXPECT_EQ(atspi::range_extents(s, campo, 3, 4, atspi::Coord::Window), (Box{110, 20, 0, 20}));
  // 80 is 70 px into the field, and at 33.3 px a character that falls in the third, offset 2. A
  // point outside the field gives -1.
  EXPECT_EQ(atspi::offset_at_point(s, campo, 80, 30, atspi::Coord::Window), 2);
  EXPECT_EQ(atspi::offset_at_point(s, campo, 200, 30, atspi::Coord::Window), -1);
}

}  // namespace

namespace {

// A form whose two suggestion rows go as the user leaves the field: every
// control below them moves up two places in the toolkit's numbering.
TEST(Served, ControlsKeepTheirIdsWhenOthersGo) {
  // With the suggestions, Etiqueta and Crear are toolkit ids 1003 and 1004; without them they are
  // 1001 and 1002.
  const auto form = [](bool sugerencias, const char* etiqueta) {
    std::vector<Node> hijos{Node{.role = Role::TextInput, .label = "Contacto", .value = "An"}};
    if (sugerencias)
      for (const char* s : {"Ana Torres", "Andrés"}) hijos.push_back(Node{.role = Role::Button, .label = s});
    hijos.push_back(Node{.role = Role::TextInput, .label = etiqueta});
    hijos.push_back(Node{.role = Role::Button, .label = "Crear"});
    return ventana_con(hijos);
  };
  NodeId next = atspi::kFirstFreshId;
  // With no earlier tree there is nothing to match, so the toolkit's ids are served as they are.
  auto primero = atspi::keep_ids(form(true, "Etiqueta"), nullptr, next);
  const Served antes(primero.update, {});
  EXPECT_EQ(primero.toolkit.at(1003), 1003u);

  auto luego = atspi::keep_ids(form(false, "Etiqueta"), &antes, next);
  const Served despues(luego.update, {});
  // Etiqueta (toolkit 1001 now) and Crear (1002) keep 1003 and 1004.
  EXPECT_EQ(*despues.find(1003)->node->label, "Etiqueta");
  EXPECT_EQ(*despues.find(1004)->node->label, "Crear");
  // The map goes from the served id to the toolkit's present one.
  EXPECT_EQ(luego.toolkit.at(1003), 1001u);
  EXPECT_EQ(luego.toolkit.at(1004), 1002u);
  // Only the two rows go. Had the ids followed the toolkit, 1001 would have turned from the button
  // "Ana Torres" into the field "Etiqueta". Both removal indexes, 1 and 2, are places in the old
  // child list.
  EXPECT_EQ(described(&antes, despues),
            (std::vector<std::string>{"1001 RemoveAccessible", "1002 RemoveAccessible",
                                      "1 ChildrenChanged remove 1 child 1001", "1 ChildrenChanged remove 2 child 1002"}));

  // A renamed control is the same control; one of another role is new, with
  // its toolkit id when no client knows that id.
  auto renombrado = atspi::keep_ids(form(false, "Apodo"), &despues, next);
  EXPECT_EQ(*Served(renombrado.update, {}).find(1003)->node->label, "Apodo");
  TreeUpdate otro = form(false, "Etiqueta");
  // nodes[2] is toolkit id 1001, the Etiqueta field. As a label it no longer matches the served
  // 1003, and 1001 is free in despues, so it keeps that id.
  otro.nodes[2].second = Node{.role = Role::Label, .label = "Etiqueta"};
  const Served tras(atspi::keep_ids(otro, &despues, next).update, {});
  EXPECT_EQ(tras.find(1001)->node->role, Role::Label);
  EXPECT_EQ(described(&despues, tras),
            (std::vector<std::string>{"1003 RemoveAccessible", "1001 AddAccessible", "1 ChildrenChanged remove 1 child 1003",
                                      "1 ChildrenChanged add 1 child 1001"}));
  // New rows whose toolkit ids clients know as others' take fresh ones.
  TreeUpdate mas = form(false, "Etiqueta");
  for (const char* s : {"Cusco", "Lima"}) {
    // The child entry goes in before the node, so both lines compute the same id from the same
    // size: 4 nodes give 1003 for "Cusco", then 5 give 1004 for "Lima".
    mas.nodes[0].second.children.push_back(mas.nodes.size() - 1 + 1000);
    mas.nodes.push_back({mas.nodes.size() - 1 + 1000, Node{.role = Role::Button, .label = s}});
  }
  auto nuevas = atspi::keep_ids(mas, &despues, next);
  // Etiqueta and Crear are still served as 1003 and 1004, so the two rows cannot have those ids
  // and take fresh ones in their own order.
  EXPECT_EQ(nuevas.toolkit.at(atspi::kFirstFreshId), 1003u);
  EXPECT_EQ(nuevas.toolkit.at(atspi::kFirstFreshId + 1), 1004u);
  EXPECT_EQ(*Served(nuevas.update, {}).find(atspi::kFirstFreshId + 1)->node->label, "Lima");
}

}  // namespace
