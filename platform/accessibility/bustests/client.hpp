#pragma once
// The client side of the bus tests: our provider behind an adapter, the
// status flags switched with dbus-send as a desktop would, libatspi as the
// assistive technology, and raw calls through GIO where libatspi has none.
#include <atspi/atspi.h>
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform_accessibility/adapter.hpp"
#include "platform_accessibility/atspi.hpp"
#include "platform_window/fake.hpp"

namespace a11y_bus_test {

using namespace platform_accessibility;

// Waits for a condition that another process or thread brings about.
inline bool eventually(const std::function<bool()>& cond, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Sets org.a11y.Status.<flag> on the session bus the way a desktop does.
inline void set_status(const char* flag, bool on) {
  const std::string cmd = std::string("dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus "
                                      "org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:") +
                          flag + " variant:boolean:" + (on ? "true" : "false") + " >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

struct GErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};

// A GDBus connection of the test's own to the accessibility bus.
inline GDBusConnection* a11y_bus() {
  static GDBusConnection* bus = [] {
    GError* error = nullptr;
    GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    EXPECT_TRUE(session) << (error ? error->message : "");
    GVariant* reply = g_dbus_connection_call_sync(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                                  nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                                                  &error);
    EXPECT_TRUE(reply) << (error ? error->message : "");
    const gchar* address = nullptr;
    g_variant_get(reply, "(&s)", &address);
    GDBusConnection* c = g_dbus_connection_new_for_address_sync(
        address, GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    EXPECT_TRUE(c) << (error ? error->message : "");
    g_variant_unref(reply);
    return c;
  }();
  return bus;
}

// One call on the accessibility bus; the reply, or the error's D-Bus name.
struct CallResult {
  GVariant* reply = nullptr;
  std::string error_name;
  ~CallResult() {
    if (reply) g_variant_unref(reply);
  }
};
inline std::unique_ptr<CallResult> call(const std::string& dest, const std::string& path, const char* interface,
                                        const char* method, GVariant* args = nullptr, int timeout_ms = 5000) {
  auto out = std::make_unique<CallResult>();
  GError* error = nullptr;
  out->reply = g_dbus_connection_call_sync(a11y_bus(), dest.c_str(), path.c_str(), interface, method, args, nullptr,
                                           G_DBUS_CALL_FLAGS_NONE, timeout_ms, nullptr, &error);
  if (error) {
    gchar* name = g_dbus_error_get_remote_error(error);
    out->error_name = name ? name : error->message;
    g_free(name);
    g_error_free(error);
  }
  return out;
}

// The unique name on the accessibility bus whose root answers with our
// toolkit; once it answers, the provider has read the status flags. Other
// clients of the bus may never answer (libatspi's connection answers only
// from a main loop), hence the short wait for each.
inline std::string provider_name() {
  static std::string found;
  if (!found.empty()) return found;
  eventually([&] {
    auto names = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames");
    if (!names->reply) return false;
    GVariantIter* it = nullptr;
    const gchar* name = nullptr;
    g_variant_get(names->reply, "(as)", &it);
    while (g_variant_iter_next(it, "&s", &name)) {
      if (name[0] != ':') continue;
      auto r = call(name, "/org/a11y/atspi/accessible/root", "org.freedesktop.DBus.Properties", "Get",
                    g_variant_new("(ss)", "org.a11y.atspi.Application", "ToolkitName"), 200);
      if (!r->reply) continue;
      GVariant* v = nullptr;
      g_variant_get(r->reply, "(v)", &v);
      const bool ours = g_variant_is_of_type(v, G_VARIANT_TYPE_STRING) && std::string(g_variant_get_string(v, nullptr)) == "fendrix";
      g_variant_unref(v);
      if (ours) {
        found = name;
        break;
      }
    }
    g_variant_iter_free(it);
    return !found.empty();
  });
  return found;
}

// libatspi objects are GObjects: one owner each.
struct Unref {
  void operator()(gpointer p) const {
    if (p) g_object_unref(p);
  }
};
using Obj = std::unique_ptr<AtspiAccessible, Unref>;

inline std::string take(gchar* s) {
  std::string out = s ? s : "";
  g_free(s);
  return out;
}

// An object's box {x, y, width, height}, in the window's coordinates unless
// told; all −1 for an object without the component interface.
inline std::array<int, 4> extents(AtspiAccessible* a, AtspiCoordType coord = ATSPI_COORD_TYPE_WINDOW) {
  AtspiComponent* c = atspi_accessible_get_component_iface(a);
  if (!c) return {-1, -1, -1, -1};
  AtspiRect* r = atspi_component_get_extents(c, coord, nullptr);
  std::array<int, 4> out{r->x, r->y, r->width, r->height};
  g_free(r);
  g_object_unref(c);
  return out;
}

inline std::string name_of(AtspiAccessible* a) { return take(atspi_accessible_get_name(a, nullptr)); }
inline std::string role_name_of(AtspiAccessible* a) { return take(atspi_accessible_get_role_name(a, nullptr)); }

inline std::vector<Obj> children(AtspiAccessible* a) {
  std::vector<Obj> out;
  const gint n = atspi_accessible_get_child_count(a, nullptr);
  for (gint i = 0; i < n; ++i) out.emplace_back(atspi_accessible_get_child_at_index(a, i, nullptr));
  return out;
}

// The first node below `a`, depth first, with that role name (and name,
// unless empty); none when there is no such node.
inline Obj find_node(AtspiAccessible* a, const std::string& role, const std::string& name = {}) {
  for (auto& c : children(a)) {
    if (!c) continue;
    if (role_name_of(c.get()) == role && (name.empty() || name_of(c.get()) == name)) return std::move(c);
    if (Obj o = find_node(c.get(), role, name)) return o;
  }
  return nullptr;
}

// Every node below `a` with that role name, depth first.
inline void find_all(AtspiAccessible* a, const std::string& role, std::vector<Obj>& out) {
  for (auto& c : children(a)) {
    if (!c) continue;
    AtspiAccessible* raw = c.get();
    const bool match = role_name_of(raw) == role;
    if (match) out.push_back(std::move(c));
    find_all(raw, role, out);
  }
}

// Runs the node's action of that name; false when it has none or the call fails.
inline bool do_action(AtspiAccessible* a, const std::string& name) {
  AtspiAction* act = atspi_accessible_get_action_iface(a);
  if (!act) return false;
  bool done = false;
  for (gint i = 0; i < atspi_action_get_n_actions(act, nullptr) && !done; ++i)
    if (take(atspi_action_get_action_name(act, i, nullptr)) == name) done = atspi_action_do_action(act, i, nullptr);
  g_object_unref(act);
  return done;
}

// Our application among the desktop's children, by its name.
inline Obj find_app(const std::string& app_name) {
  atspi_init();
  Obj desktop(atspi_get_desktop(0));
  for (auto& c : children(desktop.get()))
    if (c && name_of(c.get()) == app_name) return std::move(c);
  return nullptr;
}

// Our application once the desktop lists it, its one frame and the frame's
// children (both empty when the application never showed up).
struct Opened {
  Obj app, frame;
  std::vector<Obj> kids;
};
inline Opened open_app(const std::string& app_name) {
  Opened o;
  if (!eventually([&] { return bool(o.app = find_app(app_name)); })) return o;
  auto frames = children(o.app.get());
  EXPECT_EQ(frames.size(), 1u);
  if (frames.size() != 1) return o;
  o.frame = std::move(frames[0]);
  o.kids = children(o.frame.get());
  return o;
}

inline bool has_state(AtspiAccessible* a, AtspiStateType s) {
  AtspiStateSet* set = atspi_accessible_get_state_set(a);
  const bool has = atspi_state_set_contains(set, s);
  g_object_unref(set);
  return has;
}

constexpr NodeId kWindow = 1, kButton = 1000, kLabel = 1001;

// The window "velmor · canvas (fendrix)" holding the button "Nueva carta"
// and the label "Sol en Aries".
inline TreeUpdate canvas(NodeId focus = kWindow) {
  TreeUpdate u;
  Node window{.role = Role::Window, .bounds = Bounds{0, 0, 1200, 860}, .label = "velmor · canvas (fendrix)"};
  window.children = {kButton, kLabel};
  Node button{.role = Role::Button, .bounds = Bounds{20, 20, 140, 52}, .label = "Nueva carta"};
  button.add_action(Action::Focus);
  button.add_action(Action::Click);
  Node label{.role = Role::Label, .bounds = Bounds{20, 60, 200, 80}, .label = "Sol en Aries"};
  u.nodes = {{kWindow, window}, {kButton, button}, {kLabel, label}};
  u.tree.root = kWindow;
  u.focus = focus;
  return u;
}

// Our provider: an adapter with the AT-SPI2 back end for a hidden fake window
// at (300, 200) on the screen, recording what its handlers receive.
class Provider {
 public:
  static constexpr const char* kAppName = "velmor";

  Provider() : fake_(platform_window::FakeBackend::Options{.window_position = {300, 200}}) {
    auto w = fake_.create_window({.title = "velmor", .logical_width = 1200, .logical_height = 860, .visible = false});
    EXPECT_TRUE(w.has_value());
    window_ = *w;
    Handlers h{.initial_tree_requested = [this] { ++initial; },
               .action_requested =
                   [this](const ActionRequest& r) {
                     std::lock_guard lock(mutex_);
                     actions_.push_back(r);
                   },
               .deactivated = [this] { ++deactivated; }};
    adapter_.emplace(window_, AppInfo{kAppName, "fendrix", "0.1"}, h, atspi_backend());
  }

  bool push(const TreeUpdate& u) {
    return adapter_->update_if_active([&] { return u; });
  }
  bool active() const { return adapter_->is_active(); }
  std::vector<ActionRequest> actions() const {
    std::lock_guard lock(mutex_);
    return actions_;
  }

  std::atomic<int> initial{0}, deactivated{0};

 private:
  platform_window::FakeBackend fake_;
  std::shared_ptr<platform_window::Window> window_;
  mutable std::mutex mutex_;
  std::vector<ActionRequest> actions_;
  std::optional<Adapter> adapter_;
};

}  // namespace a11y_bus_test
