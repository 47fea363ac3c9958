// Our AT-SPI2 provider as an assistive technology sees it, on a real
// accessibility bus of the test's own session.
#include "client.hpp"

namespace a11y_bus_test {
namespace {

// Switches IsEnabled on and waits for the first tree request, then serves `u`.
void activate(Provider& p, const TreeUpdate& u = canvas()) {
  // The order matters: the provider must exist before this is called, and a push is refused until
  // the flag has travelled over the bus and the provider has become active. The wait is for
  // exactly one request, so the helper suits only a provider that has not been activated before.
  set_status("IsEnabled", true);
  ASSERT_TRUE(eventually([&] { return p.initial.load() == 1; }));
  ASSERT_TRUE(p.push(u));
}

// Follows one provider from silence to a full tree. It counts on the session starting with both
// status flags off; otherwise the checks before activate would fail.
TEST(AtspiProvider, InactiveUntilEnabledThenServesTheTree) {
  Provider p;
  // Waiting for the root to answer gives the negative checks below their meaning: by then the
  // provider has read the flags and chosen to stay inactive, rather than not having started yet.
  // It also shows that an inactive provider is on the bus without being listed by the desktop.
  ASSERT_FALSE(provider_name().empty());
  EXPECT_FALSE(find_app(Provider::kAppName));
  EXPECT_EQ(p.initial.load(), 0);
  EXPECT_FALSE(p.active());
  EXPECT_FALSE(p.push(canvas()));

  activate(p);
  EXPECT_EQ(p.initial.load(), 1);
  Obj app;
  // The desktop learns of the application through messages between processes, so the listing is
  // polled for instead of being expected at once after the push.
  ASSERT_TRUE(eventually([&] { return bool(app = find_app(Provider::kAppName)); }));
  EXPECT_EQ(take(atspi_accessible_get_toolkit_name(app.get(), nullptr)), "fendrix");
  EXPECT_EQ(role_name_of(app.get()), "application");

  auto frames = children(app.get());
  ASSERT_EQ(frames.size(), 1u);
  // This pointer is borrowed from frames, as button is from kids below. Both vectors have to
  // outlive the uses of the pointers.
  AtspiAccessible* frame = frames[0].get();
  EXPECT_EQ(name_of(frame), "velmor · canvas (fendrix)");
  EXPECT_EQ(role_name_of(frame), "frame");
  auto kids = children(frame);
  ASSERT_EQ(kids.size(), 2u);
  AtspiAccessible* button = kids[0].get();
  EXPECT_EQ(name_of(button), "Nueva carta");
  EXPECT_EQ(role_name_of(button), "push button");
  EXPECT_EQ(name_of(kids[1].get()), "Sol en Aries");
  EXPECT_EQ(role_name_of(kids[1].get()), "label");
  Obj parent(atspi_accessible_get_parent(button, nullptr));
  EXPECT_EQ(name_of(parent.get()), "velmor · canvas (fendrix)");
  EXPECT_EQ(atspi_accessible_get_index_in_parent(kids[1].get(), nullptr), 1);

  for (AtspiStateType s : {ATSPI_STATE_FOCUSABLE, ATSPI_STATE_ENABLED, ATSPI_STATE_SENSITIVE, ATSPI_STATE_SHOWING,
                           ATSPI_STATE_VISIBLE})
    EXPECT_TRUE(has_state(button, s)) << atspi_state_set_get_type() << " state " << s;
  // canvas() puts the focus on the window unless told otherwise, so the button starts without it.
  // The next push moves only the focus, and the result is read once without waiting: the new state
  // has to be visible when push returns.
  EXPECT_FALSE(has_state(button, ATSPI_STATE_FOCUSED));
  ASSERT_TRUE(p.push(canvas(kButton)));
  EXPECT_TRUE(has_state(button, ATSPI_STATE_FOCUSED));

  AtspiComponent* component = atspi_accessible_get_component_iface(button);
  ASSERT_TRUE(component);
  // The button's bounds are edges, {20, 20, 140, 52}, while AT-SPI wants a size: 140 − 20 = 120
  // wide and 52 − 20 = 32 high. On the screen the window's position is added, giving 300 + 20 =
  // 320 and 200 + 20 = 220. The frame starts at the window's origin, so parent and window
  // coordinates agree here.
  struct Case {
    AtspiCoordType coord;
    std::array<int, 4> rect;
  };
  // The window stands at (300, 200) on the screen; the frame is the parent.
  for (const Case& c : {Case{ATSPI_COORD_TYPE_WINDOW, {20, 20, 120, 32}}, Case{ATSPI_COORD_TYPE_SCREEN, {320, 220, 120, 32}},
                        Case{ATSPI_COORD_TYPE_PARENT, {20, 20, 120, 32}}}) {
    AtspiRect* r = atspi_component_get_extents(component, c.coord, nullptr);
    ASSERT_TRUE(r);
    EXPECT_EQ((std::array<int, 4>{r->x, r->y, r->width, r->height}), c.rect) << "coord type " << c.coord;
    g_free(r);
  }
  AtspiComponent* frame_component = atspi_accessible_get_component_iface(frame);
  Obj at_point(atspi_component_get_accessible_at_point(frame_component, 30, 30, ATSPI_COORD_TYPE_WINDOW, nullptr));
  EXPECT_EQ(name_of(at_point.get()), "Nueva carta");
  // The right and bottom edges are exclusive. With edges at 140 and 52, the point (139, 51) is the
  // last one inside, and x = 140 is already outside.
  EXPECT_TRUE(atspi_component_contains(component, 139, 51, ATSPI_COORD_TYPE_WINDOW, nullptr));
  EXPECT_FALSE(atspi_component_contains(component, 140, 30, ATSPI_COORD_TYPE_WINDOW, nullptr));
  g_object_unref(frame_component);
  g_object_unref(component);
}

TEST(AtspiProvider, ActionsReachTheHandler) {
  Provider p;
  activate(p);
  // open_app waits until the desktop lists the application. The bound names own the references,
  // which keeps the nodes alive to the end of the test.
  auto [app, frame, kids] = open_app(Provider::kAppName);
  ASSERT_EQ(kids.size(), 2u);
  AtspiAction* action = atspi_accessible_get_action_iface(kids[0].get());
  AtspiComponent* component = atspi_accessible_get_component_iface(kids[0].get());
  ASSERT_TRUE(action && component);
  // The node was given two actions, Focus and Click, but only the click is listed here. Focus is
  // asked for through the component interface, as grab_focus does below.
  EXPECT_EQ(atspi_action_get_n_actions(action, nullptr), 1);
  EXPECT_EQ(take(atspi_action_get_action_name(action, 0, nullptr)), "click");
  EXPECT_FALSE(atspi_accessible_get_action_iface(kids[1].get())) << "a label offers no action";

  EXPECT_TRUE(atspi_action_do_action(action, 0, nullptr));
  EXPECT_TRUE(atspi_component_grab_focus(component, nullptr));
  // Index 7 does not exist. The call has to fail without reaching the handler, which is why the
  // expected list holds just two requests.
  EXPECT_FALSE(atspi_action_do_action(action, 7, nullptr));
  const std::vector<ActionRequest> expected = {{kButton, Action::Click, std::nullopt},
                                               {kButton, Action::Focus, std::nullopt}};
  // The requests are compared without a wait, so the handler must have run by the time each call
  // is answered.
  EXPECT_EQ(p.actions(), expected);
  g_object_unref(action);
  g_object_unref(component);
}

// One item of Cache.GetItems.
struct Item {
  std::string path, parent_path;
  int index = 0, child_count = 0;
  std::uint32_t role = 0;
  std::string name;
  // The defaulted comparison covers every field, so a whole list can be checked against a table in
  // one step, order included.
  friend bool operator==(const Item&, const Item&) = default;
};

// Reads the provider's cache in one raw call and keeps the part of each item that the tests
// compare.
std::vector<Item> cache_items(const std::string& provider) {
  std::vector<Item> out;
  auto r = call(provider, "/org/a11y/atspi/cache", "org.a11y.atspi.Cache", "GetItems");
  // This is an EXPECT followed by a return because the fatal ASSERT macros can only be used in
  // functions returning void. A failed call therefore yields an empty list.
  EXPECT_TRUE(r->reply) << r->error_name;
  if (!r->reply) return out;
  GVariantIter* it = nullptr;
  g_variant_get(r->reply, "(a((so)(so)(so)iiassusau))", &it);
  const gchar *path, *parent, *name, *description;
  gint index, count;
  guint role;
  GVariantIter *ifaces, *states;
  // Each item holds three object references (the node, its application, its parent), then index,
  // child count, interfaces, name, role, description and states. A nullptr skips a field. The &
  // forms borrow strings from the reply, so Item copies them while r is alive; the two inner
  // iterators are allocated anew for each item and must be freed each time.
  while (g_variant_iter_next(it, "((&s&o)(&s&o)(&s&o)iias&su&sau)", nullptr, &path, nullptr, nullptr, nullptr, &parent,
                             &index, &count, &ifaces, &name, &role, &description, &states)) {
    out.push_back(Item{path, parent, index, count, role, name});
    g_variant_iter_free(ifaces);
    g_variant_iter_free(states);
  }
  g_variant_iter_free(it);
  return out;
}

TEST(AtspiProvider, CacheListsEveryNode) {
  Provider p;
  activate(p);
  const std::string name = provider_name();
  // The node's id is the last part of its path, in decimal. The application's root is not an item
  // itself and appears only as the window's parent. The numbers after the child counts are
  // AT-SPI's roles for frame, push button and label.
  const std::vector<Item> expected = {
      {"/org/a11y/atspi/accessible/1", "/org/a11y/atspi/accessible/root", 0, 2, 23, "velmor · canvas (fendrix)"},
      {"/org/a11y/atspi/accessible/1000", "/org/a11y/atspi/accessible/1", 0, 0, 43, "Nueva carta"},
      {"/org/a11y/atspi/accessible/1001", "/org/a11y/atspi/accessible/1", 1, 0, 29, "Sol en Aries"},
  };
  EXPECT_EQ(cache_items(name), expected);
}

TEST(AtspiProvider, ScreenReaderAloneActivates) {
  Provider p;
  // The flags have been read as off once this returns, so what activates the provider below is the
  // change of the one flag.
  ASSERT_FALSE(provider_name().empty());
  set_status("ScreenReaderEnabled", true);
  ASSERT_TRUE(eventually([&] { return p.active(); }));
  EXPECT_EQ(p.initial.load(), 1);
  ASSERT_TRUE(p.push(canvas()));
  ASSERT_TRUE(eventually([&] { return bool(find_app(Provider::kAppName)); }));

  // IsEnabled goes on before the screen reader flag goes off, so at least one flag is on until the
  // last call. With those two swapped, both would be off for a moment, and the provider could
  // deactivate early and then ask for a second tree.
  set_status("IsEnabled", true);
  set_status("ScreenReaderEnabled", false);
  set_status("IsEnabled", false);
  ASSERT_TRUE(eventually([&] { return p.deactivated.load() == 1; }));
  EXPECT_FALSE(p.active());
  EXPECT_TRUE(eventually([&] { return !find_app(Provider::kAppName); }));
  EXPECT_EQ(p.initial.load(), 1);
}

// Anyone on the session bus can send a PropertiesChanged for the launcher's
// path; only the launcher's own switches the bridge.
TEST(AtspiProvider, OnlyTheLaunchersStatusCounts) {
  Provider p;
  activate(p);
  // A provider that believed these signals would deactivate on the false and request a tree again
  // on the true, raising initial to 2. The signals come from gdbus's own connection, so their
  // sender is not the launcher although path and interface match.
  for (const char* valor : {"false", "true"}) {
    const std::string cmd = std::string("gdbus emit --session --object-path /org/a11y/bus --signal "
                                        "org.freedesktop.DBus.Properties.PropertiesChanged \"'org.a11y.Status'\" "
                                        "\"{'IsEnabled': <") + valor + ">}\" \"@as []\" >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  // The launcher's word comes after the others' on the bus: once it is
  // heard, theirs were, and they changed nothing.
  set_status("IsEnabled", false);
  ASSERT_TRUE(eventually([&] { return p.deactivated.load() == 1; }));
  EXPECT_EQ(p.initial.load(), 1) << "a stranger's off and on rebuilt the tree";
}

TEST(AtspiProvider, DroppedAdapterLeavesTheDesktop) {
  // The optional lets the test destroy the provider at a chosen point. It is built in place
  // because its mutex and atomics make it impossible to move. IsEnabled stays on, so the
  // application must vanish through the destructor and not through a deactivation.
  std::optional<Provider> p(std::in_place);
  activate(*p);
  ASSERT_TRUE(eventually([&] { return bool(find_app(Provider::kAppName)); }));
  p.reset();
  EXPECT_TRUE(eventually([&] { return !find_app(Provider::kAppName); }));
}

TEST(AtspiProvider, BadInputIsAnsweredAndServingGoesOn) {
  Provider p;
  TreeUpdate dangling = canvas();
  // nodes[0] is the window. Its children now name 4242, for which the update holds no node, placed
  // between the two real ones so that skipping it also shifts the label's index.
  dangling.nodes[0].second.children = {kButton, 4242, kLabel};
  activate(p, dangling);
  const std::string name = provider_name();
  const std::string window = "/org/a11y/atspi/accessible/1";

  auto unknown = call(name, "/org/a11y/atspi/accessible/4242", "org.a11y.atspi.Accessible", "GetRole");
  EXPECT_EQ(unknown->error_name, "org.freedesktop.DBus.Error.UnknownObject");
  // Read as a number, 0001 would be the window's id 1. Only the spelling that the provider itself
  // hands out is accepted, so each node has one path.
  auto odd = call(name, "/org/a11y/atspi/accessible/0001", "org.a11y.atspi.Accessible", "GetRole");
  EXPECT_EQ(odd->error_name, "org.freedesktop.DBus.Error.UnknownObject");
  // The window names three children but serves two, so index 2 is already past the end.
  auto out_of_range = call(name, window, "org.a11y.atspi.Accessible", "GetChildAtIndex", g_variant_new("(i)", 2));
  EXPECT_FALSE(out_of_range->reply);
  EXPECT_FALSE(out_of_range->error_name.empty());
  auto no_component = call(name, "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Component", "GetExtents",
                           g_variant_new("(u)", 1));
  EXPECT_FALSE(no_component->reply);

  auto kids = call(name, window, "org.a11y.atspi.Accessible", "GetChildren");
  ASSERT_TRUE(kids->reply) << kids->error_name;
  std::vector<std::string> paths;
  GVariantIter* it = nullptr;
  const gchar *bus, *path;
  g_variant_get(kids->reply, "(a(so))", &it);
  while (g_variant_iter_next(it, "(&s&o)", &bus, &path)) {
    // One side is a std::string, so this compares the characters and not the pointers.
    EXPECT_EQ(bus, name);
    paths.emplace_back(path);
  }
  g_variant_iter_free(it);
  EXPECT_EQ(paths, (std::vector<std::string>{"/org/a11y/atspi/accessible/1000", "/org/a11y/atspi/accessible/1001"}));
  // After the failed calls the node that followed the dangling id still answers. The reply is a
  // tuple with one string, which GLib prints with a trailing comma.
  auto role = call(name, "/org/a11y/atspi/accessible/1001", "org.a11y.atspi.Accessible", "GetRoleName");
  ASSERT_TRUE(role->reply) << role->error_name;
  EXPECT_EQ(take(g_variant_print(role->reply, FALSE)), "('label',)");
}

TEST(AtspiProvider, RoleTable) {
  struct Row {
    Role role;
    const char* atspi_name;
  };
  const std::vector<Row> rows = {
      {Role::Button, "push button"},       {Role::TextInput, "entry"},
      {Role::Heading, "heading"},          {Role::CheckBox, "check box"},
      {Role::Label, "label"},              {Role::Link, "link"},
      {Role::MenuItem, "menu item"},       {Role::Tab, "page tab"},
      {Role::Image, "image"},              {Role::Slider, "slider"},
      {Role::Group, "grouping"},           {Role::TabList, "page tab list"},
      {Role::Toolbar, "tool bar"},         {Role::MenuBar, "menu bar"},
      {Role::Menu, "menu"},                {Role::List, "list"},
      {Role::ListItem, "list item"},       {Role::Tree, "tree"},
      {Role::TreeItem, "tree item"},       {Role::Table, "table"},
      {Role::Row, "table row"},            {Role::Cell, "table cell"},
      {Role::ColumnHeader, "column header"}, {Role::ProgressIndicator, "progress bar"},
      {Role::Alert, "alert"},              {Role::Status, "status bar"},
      {Role::Tooltip, "tool tip"},         {Role::Switch, "toggle button"},
      {Role::Dialog, "dialog"},            {Role::MultilineTextInput, "entry"},
      {Role::Terminal, "terminal"},        {Role::Splitter, "separator"},
      {Role::GenericContainer, "panel"},   {Role::Window, "frame"},
  };
  // Ties the table to the number of roles, so a role added to the enum fails here until it gets a
  // row.
  ASSERT_EQ(rows.size(), kRoleCount);
  TreeUpdate u;
  Node window{.role = Role::Window, .label = "roles"};
  // The loop stops one short because the last row, Window, is the frame itself. Row i becomes
  // child i with id 1000 + i, which lets the checks below use one index for both.
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) window.children.push_back(1000 + i);
  u.nodes.push_back({kWindow, window});
  for (std::size_t i = 0; i + 1 < rows.size(); ++i)
    u.nodes.push_back({1000 + i, Node{.role = rows[i].role, .label = std::string(role_name(rows[i].role))}});
  u.tree.root = kWindow;

  Provider p;
  activate(p, u);
  auto [app, frame, kids] = open_app(Provider::kAppName);
  ASSERT_EQ(kids.size(), rows.size() - 1);
  EXPECT_EQ(role_name_of(frame.get()), rows.back().atspi_name);
  for (std::size_t i = 0; i < kids.size(); ++i) {
    EXPECT_EQ(name_of(kids[i].get()), role_name(rows[i].role));
    EXPECT_EQ(role_name_of(kids[i].get()), rows[i].atspi_name) << role_name(rows[i].role);
  }
  // The enum's value is used as the child index, so the rows of the table have to stand in the
  // order of Role. The two text inputs share the role name "entry" and are told apart only by
  // their states.
  AtspiAccessible* multiline = kids[std::size_t(Role::MultilineTextInput)].get();
  AtspiAccessible* single = kids[std::size_t(Role::TextInput)].get();
  EXPECT_TRUE(has_state(multiline, ATSPI_STATE_MULTI_LINE));
  EXPECT_TRUE(has_state(multiline, ATSPI_STATE_EDITABLE));
  EXPECT_TRUE(has_state(single, ATSPI_STATE_SINGLE_LINE));
  EXPECT_FALSE(has_state(single, ATSPI_STATE_MULTI_LINE));
}

TEST(AtspiProvider, EnumerationDuringUpdatesSeesWholeTrees) {
  // Two shapes: the canvas, and a window with a group holding four buttons.
  TreeUpdate a = canvas();
  TreeUpdate b;
  Node window{.role = Role::Window, .label = "b"};
  window.children = {2000};
  Node group{.role = Role::Group, .bounds = Bounds{0, 0, 10, 10}};
  b.nodes = {{kWindow, window}, {2000, group}};
  for (NodeId id = 2001; id <= 2004; ++id) {
    // The group is looked up again through b.nodes[1] on each pass because the push_back on the
    // next line may move the vector's elements, leaving a kept reference dangling.
    b.nodes[1].second.children.push_back(id);
    b.nodes.push_back({id, Node{.role = Role::Button}});
  }
  b.tree.root = kWindow;

  Provider p;
  activate(p, a);
  const std::string name = provider_name();
  std::atomic<bool> done{false};
  std::thread pusher([&] {
    // Even turns push b and odd turns push a, so every push replaces the other shape while the
    // main thread is reading the cache.
    for (int i = 0; i < 1000; ++i) p.push(i % 2 ? a : b);
    done = true;
  });
  int enumerations = 0;
  for (; enumerations < 200; ++enumerations) {
    const auto items = cache_items(name);
    // The canvas has 3 nodes; the other shape has a window, a group and four buttons, which makes
    // 6. Any other size would be a mixture of the two.
    ASSERT_TRUE(items.size() == 3 || items.size() == 6) << items.size();
    // The size alone does not prove a whole tree, so each item's child count is compared with the
    // items that name it as parent. A window taken from a, with 2 children, beside the single
    // group of b would fail here.
    for (const Item& parent : items) {
      int named = 0;
      for (const Item& child : items)
        if (child.parent_path == parent.path) {
          EXPECT_LT(child.index, parent.child_count);
          ++named;
        }
      ASSERT_EQ(named, parent.child_count) << parent.path << " in enumeration " << enumerations;
    }
  }
  pusher.join();
  EXPECT_TRUE(done.load());
}

// What a listener of libatspi received, copied out of the callback.
struct Heard {
  std::string type, source_name, text;
  int detail1 = 0;
};
// The listener is a plain function without a user pointer, so it leaves its results in this list.
// It runs when the test iterates the main context, on the same thread that reads the list.
std::vector<Heard> heard;

void on_event(AtspiEvent* e, void*) {
  // The source's name is asked for while the event is being handled, so a renamed node is recorded
  // under its new name. Events whose data is not a string keep an empty text.
  Heard h{e->type ? e->type : "", name_of(e->source), "", e->detail1};
  if (G_VALUE_HOLDS_STRING(&e->any_data)) h.text = g_value_get_string(&e->any_data);
  heard.push_back(h);
  // The callback owns the event and frees it last, after everything needed has been copied into
  // Heard.
  g_boxed_free(ATSPI_TYPE_EVENT, e);
}

bool heard_event(const std::string& type, const std::string& source) {
  for (const Heard& h : heard)
    if (h.type == type && h.source_name == source) return true;
  return false;
}

TEST(AtspiProvider, EventsValueAndText) {
  TreeUpdate u = canvas();
  u.nodes[0].second.children.insert(u.nodes[0].second.children.end(), {1002, 1003});
  u.nodes.push_back({1002, Node{.role = Role::TextInput, .label = "nombre", .value = "hola ñandú"}});
  u.nodes.push_back({1003, Node{.role = Role::Slider, .label = "orbe", .value = "0.25"}});
  Provider p;
  activate(p, u);
  auto [app, frame, kids] = open_app(Provider::kAppName);
  ASSERT_EQ(kids.size(), 4u);

  AtspiText* text = atspi_accessible_get_text_iface(kids[2].get());
  ASSERT_TRUE(text);
  // Lengths and offsets count characters, not bytes: "hola ñandú" is 10 characters but 12 bytes in
  // UTF-8. An end of −1 means the end of the text, and the range 5 to 7 leaves out its end, giving
  // the characters at 5 and 6.
  EXPECT_EQ(atspi_text_get_character_count(text, nullptr), 10);
  EXPECT_EQ(take(atspi_text_get_text(text, 0, -1, nullptr)), "hola ñandú");
  EXPECT_EQ(take(atspi_text_get_text(text, 5, 7, nullptr)), "ña");
  g_object_unref(text);
  AtspiValue* value = atspi_accessible_get_value_iface(kids[3].get());
  ASSERT_TRUE(value);
  // The node's value is the string "0.25". A quarter has an exact binary form, so plain equality
  // holds after parsing.
  EXPECT_EQ(atspi_value_get_current_value(value, nullptr), 0.25);
  g_object_unref(value);
  EXPECT_FALSE(atspi_accessible_get_value_iface(kids[0].get()));

  // The listener is registered before the tree changes, since events sent earlier would not reach
  // it. One push then changes both the label's name and the focus.
  AtspiEventListener* listener = atspi_event_listener_new(on_event, nullptr, nullptr);
  for (const char* type : {"object:property-change:accessible-name", "object:state-changed:focused", "focus:"})
    ASSERT_TRUE(atspi_event_listener_register(listener, type, nullptr)) << type;
  u.nodes[2].second.label = "Sol en Tauro";
  u.focus = kButton;
  ASSERT_TRUE(p.push(u));
  const bool all = eventually([] {
    // libatspi hands events over through GLib's main context, which nothing else runs here. The
    // loop drains what is pending without blocking, and eventually repeats it until all four
    // events have come.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    return heard_event("object:property-change:accessible-name", "Sol en Tauro") &&
           heard_event("object:state-changed:focused", "Nueva carta") && heard_event("focus:", "Nueva carta") &&
           heard_event("object:state-changed:focused", "velmor · canvas (fendrix)");
  });
  ASSERT_TRUE(all);
  for (const Heard& h : heard) {
    if (h.type == "object:property-change:accessible-name") {
      EXPECT_EQ(h.text, "Sol en Tauro");
    }
    if (h.type == "object:state-changed:focused") {
      // Moving the focus sends two state changes: detail1 is 1 for the button that gains it and 0
      // for the window that loses it.
      EXPECT_EQ(h.detail1, h.source_name == "Nueva carta" ? 1 : 0) << h.source_name;
    }
  }
  EXPECT_TRUE(has_state(kids[0].get(), ATSPI_STATE_FOCUSED));
  g_object_unref(listener);
}

}  // namespace
}  // namespace a11y_bus_test
