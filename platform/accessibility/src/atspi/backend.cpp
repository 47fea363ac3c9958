// The AT-SPI2 back end. One thread owns both sd-bus connections; the caller's
// thread only leaves the newest update in a slot and wakes the thread through
// an eventfd, so handing an update over never waits on the bus.
#include "platform_accessibility/atspi.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "atspi/served.hpp"
#include "platform_unicode/utf8.hpp"

namespace platform_accessibility {

namespace {

using atspi::Coord;
using atspi::Served;
using platform_window::PhysicalPosition;

// These names do double duty: connect() registers the vtables under them, and find() and
// interfaces() compare or list the same strings. An interface added here also needs its case in
// find(), or calls to it are answered as if the object lacked it.
constexpr const char* kIfAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kIfApplication = "org.a11y.atspi.Application";
constexpr const char* kIfComponent = "org.a11y.atspi.Component";
constexpr const char* kIfAction = "org.a11y.atspi.Action";
constexpr const char* kIfCache = "org.a11y.atspi.Cache";
constexpr const char* kIfValue = "org.a11y.atspi.Value";
constexpr const char* kIfText = "org.a11y.atspi.Text";
// The three event interfaces are only sent, from emit(), so they have no vtable and find() does
// not know them.
constexpr const char* kIfEventObject = "org.a11y.atspi.Event.Object";
constexpr const char* kIfEventFocus = "org.a11y.atspi.Event.Focus";
constexpr const char* kIfEventWindow = "org.a11y.atspi.Event.Window";
constexpr const char* kDeviceEventController = "org.a11y.atspi.DeviceEventController";
constexpr const char* kDeviceEventControllerPath = "/org/a11y/atspi/registry/deviceeventcontroller";
// The relation number GetRelationSet writes before its target reference; the reply holds one such
// relation or none.
constexpr std::uint32_t kRelationNodeChildOf = 7;
constexpr const char* kRegistry = "org.a11y.atspi.Registry";
constexpr const char* kIfSocket = "org.a11y.atspi.Socket";
// GetLayer answers 7 for the window node and 3 for every other node with bounds.
constexpr std::uint32_t kLayerWidget = 3, kLayerWindow = 7;

// Lets a handler return early at any step: the message is released with its holder, and sending it
// takes no reference away from the holder.
struct MessageUnref {
  void operator()(sd_bus_message* m) const { sd_bus_message_unref(m); }
};
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

// Reads the two flags out of an a{sv} of org.a11y.Status; keys it does not
// know, or values of another type, are skipped.
int read_status(sd_bus_message* m, std::optional<bool>& enabled, std::optional<bool>& screen_reader) {
  // The message is walked strictly in step: array, entry, key, variant, leave entry. Each entry
  // must be read to its end before it can be left, so a value that is not wanted still has to be
  // skipped. The return value is negative on failure, and the caller must then ignore both
  // outputs, since one may already be set.
  int r = sd_bus_message_enter_container(m, 'a', "{sv}");
  if (r < 0) return r;
  // Entering yields 0 at the end of the array, which ends the loop normally; a negative value ends
  // it too and is returned below.
  while ((r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
    const char* key = nullptr;
    if ((r = sd_bus_message_read(m, "s", &key)) < 0) return r;
    std::optional<bool>* slot = std::strcmp(key, "IsEnabled") == 0             ? &enabled
                                : std::strcmp(key, "ScreenReaderEnabled") == 0 ? &screen_reader
                                                                               : nullptr;
    int value = 0;
    // A variant of another type makes the read fail without moving on, so the same variant can
    // then be skipped. An output that is never assigned stays empty, which tells the caller "not
    // mentioned" apart from "false".
    if (slot && sd_bus_message_read(m, "v", "b", &value) >= 0)
      *slot = value != 0;
    else if ((r = sd_bus_message_skip(m, "v")) < 0)
      return r;
    if ((r = sd_bus_message_exit_container(m)) < 0) return r;
  }
  if (r < 0) return r;
  return sd_bus_message_exit_container(m);
}

// The clock that sd_bus_get_timeout() gives its deadlines in, so that loop() can subtract one from
// the other. For 2 s and 500000 ns the result is 2000500.
std::uint64_t monotonic_usec() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::uint64_t(ts.tv_sec) * 1'000'000u + std::uint64_t(ts.tv_nsec) / 1000u;
}

// State is split by thread. What is marked as under mutex_ is shared, keys_ belongs to the
// adapter's thread, and the connections and link_ to the bus thread. served_ exists only while
// link_ is In, and only the bus thread replaces it. The toolkit's handlers are called with mutex_
// released, because submit() takes the same mutex and a handler that led to it would deadlock.
class AtspiBackend final : public Backend {
 public:
  ~AtspiBackend() override {
    if (keys_) sd_bus_flush_close_unref(keys_);
    // There is no thread when start() was not called or could not make the eventfd, and then there
    // is nothing to stop or close.
    if (!thread_.joinable()) return;
    // The flag is set before the wake, so the thread finds it set when poll returns. The
    // descriptor is closed only after the join, since the loop polls it until its last turn.
    stop_ = true;
    wake();
    thread_.join();
    if (wake_fd_ >= 0) close(wake_fd_);
  }

  // app_, handlers_ and wake_fd_ are written before the thread exists and not changed afterwards,
  // which is why the bus thread reads them without the lock. If the eventfd cannot be made, no
  // thread starts and active() stays false.
  void start(AppInfo app, Handlers handlers) override {
    app_ = std::move(app);
    handlers_ = std::move(handlers);
    wake_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_fd_ < 0) return;
    thread_ = std::thread([this] { run(); });
  }

  // The acquire pairs with the release stores in embedded() and deactivate(). It is a plain atomic
  // read, cheap enough to ask before every frame and every key.
  bool active() const override { return active_.load(std::memory_order_acquire); }

  // The slot holds one update and emplace replaces what is in it: of three updates handed over
  // before the bus thread takes its turn, only the third is served. Nothing is lost by that,
  // because each update is a whole tree and changes are worked out against the tree last served.
  void submit(TreeUpdate update, PhysicalPosition origin) override {
    {
      std::lock_guard lock(mutex_);
      pending_.emplace(std::move(update), origin);
    }
    // Woken after the lock is released, so that the bus thread does not wake up only to wait for
    // the mutex.
    wake();
  }

  bool key_consumed(const KeyOffer& key) override;

  // The bus thread's handlers, reached through the trampolines below.
  int find(const char* path, const char* interface, void** found);
  int accessible_property(const char* path, const char* property, sd_bus_message* reply, sd_bus_error* error);
  int application_property(const char* property, sd_bus_message* reply);
  int set_application_id(sd_bus_message* value);
  int action_property(const char* path, sd_bus_message* reply, sd_bus_error* error);
  int value_property(const char* path, const char* property, sd_bus_message* reply, sd_bus_error* error);
  int text_property(const char* path, const char* property, sd_bus_message* reply, sd_bus_error* error);
  int text_method(sd_bus_message* m, sd_bus_error* error);
  int accessible_method(sd_bus_message* m, sd_bus_error* error);
  int component_method(sd_bus_message* m, sd_bus_error* error);
  int action_method(sd_bus_message* m, sd_bus_error* error);
  int get_items(sd_bus_message* m, sd_bus_error* error);
  int status_changed(sd_bus_message* m);
  int embedded(sd_bus_message* reply);

 private:
  // A resolved object path: either the application root, with entry null, or a node, with entry
  // set. The entry points into served_, so it may be used only while mutex_ stays held and no
  // refresh happens in between.
  struct Target {
    bool root = false;
    const Served::Entry* entry = nullptr;
  };

  void wake() {
    // An eventfd adds up what is written, so a wake sent before the thread reaches poll is not
    // lost: the counter is already above 0 and poll returns at once.
    const std::uint64_t one = 1;
    if (wake_fd_ < 0) return;
    // A full counter (never in practice) still leaves the thread woken.
    [[maybe_unused]] const auto n = write(wake_fd_, &one, sizeof one);
  }

  void run();
  bool connect();
  void loop();
  void apply_status();
  void deactivate(bool notify = true);
  // With mutex_ held: the newest update becomes the served one.
  void refresh_locked();
  std::optional<Target> target_locked(const char* path) const;
  // The path is copied into a std::string because a string_view need not end in a zero byte. The
  // temporary lives until the append returns, and the append copies the text into the message.
  int append_ref(sd_bus_message* m, std::string_view path) const {
    return sd_bus_message_append(m, "(so)", unique_name_.c_str(), std::string(path).c_str());
  }
  // An absent id becomes the null path, the way AT-SPI says "no object"; the pair is still
  // written, so the message keeps its signature.
  int append_node_ref(sd_bus_message* m, std::optional<NodeId> id) const {
    return id ? append_ref(m, atspi::node_path(*id)) : append_ref(m, atspi::kNullPath);
  }
  int append_parent(sd_bus_message* m, const Target& t) const;
  int append_cache_item(sd_bus_message* m, const Served::Entry& e) const;
  std::vector<std::string> interfaces(const Target& t) const;
  void post(const ActionRequest& request) { handlers_.action_requested(request); }
  // With mutex_ held: the toolkit's own id of a served node.
  NodeId toolkit_id_locked(NodeId id) const {
    // An id that is not in the map is the toolkit's own already. Requests must go through here,
    // since the toolkit does not know the ids that exist only on the bus.
    const auto it = toolkit_ids_.find(id);
    return it == toolkit_ids_.end() ? id : it->second;
  }
  void emit(const atspi::Event& event);

  // Set once in start(), before the thread, and only read from then on.
  AppInfo app_;
  Handlers handlers_;
  int wake_fd_ = -1;
  std::thread thread_;
  std::atomic<bool> active_{false}, stop_{false};

  // Held by the handlers while they build a reply from served_, and by submit() for one
  // assignment. Code holding it must not wait for a bus reply, or the adapter's thread would wait
  // along with it.
  std::mutex mutex_;
  std::optional<std::pair<TreeUpdate, PhysicalPosition>> pending_;  // under mutex_
  std::unique_ptr<Served> served_;                                  // under mutex_
  std::string address_;                                             // under mutex_: the accessibility bus's
  std::unordered_map<NodeId, NodeId> toolkit_ids_;                  // under mutex_: served id → toolkit's
  // Not reset by deactivate(), unlike the map above, so numbering does not start over when the
  // bridge is switched on again.
  NodeId next_id_ = atspi::kFirstFreshId;                           // under mutex_

  // The adapter's thread's own: the connection its key events are offered on,
  // so that waiting for the answer never holds the bus thread.
  sd_bus* keys_ = nullptr;

  // The bus thread's own.
  sd_bus* session_ = nullptr;
  // Both the connection calls arrive on and the one events leave by; sd-bus connections are not
  // for use from several threads at once, hence the separate keys_.
  sd_bus* a11y_ = nullptr;
  // The bus name of a11y_, the first half of each reference to an object of this application.
  std::string unique_name_;
  // Kept apart because a change signal may name only one of them. With both on, switching
  // IsEnabled off leaves the bridge wanted through the other.
  bool enabled_ = false, screen_reader_ = false;
  // Out: not registered. Embedding: the Embed call is on its way. In: the registry has answered,
  // active() is true and updates are served. Only apply_status(), embedded() and deactivate() move
  // it.
  enum class Link : std::uint8_t { Out, Embedding, In } link_ = Link::Out;
  // The desktop object the registry returned from Embed; it is the parent of the application root
  // and is reported only while link_ is In.
  std::string desktop_name_, desktop_path_;
  // The Id property, written from the bus and read back; no other code here uses it.
  std::int32_t app_id_ = 0;
  // The accessibility bus launcher's unique name: only its word switches the
  // bridge on or off.
  std::string status_owner_;
};

// The userdata is the back end itself: for matches, replies and the cache object it is what was
// registered, and for the fallback vtables it is what find() stored in its output.
AtspiBackend& self(void* userdata) { return *static_cast<AtspiBackend*>(userdata); }

int find_trampoline(sd_bus*, const char* path, const char* interface, void* userdata, void** found, sd_bus_error*) {
  return self(userdata).find(path, interface, found);
}
int accessible_get(sd_bus*, const char* path, const char*, const char* property, sd_bus_message* reply,
                   void* userdata, sd_bus_error* error) {
  return self(userdata).accessible_property(path, property, reply, error);
}
// The path is dropped because find() grants the Application interface to the root alone.
int application_get(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void* userdata,
                    sd_bus_error*) {
  return self(userdata).application_property(property, reply);
}
int application_set(sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void* userdata,
                    sd_bus_error*) {
  return self(userdata).set_application_id(value);
}
// The property name is dropped because NActions is the only property in the Action vtable.
int action_get(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata,
               sd_bus_error* error) {
  return self(userdata).action_property(path, reply, error);
}
int accessible_call(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  return self(userdata).accessible_method(m, error);
}
int component_call(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  return self(userdata).component_method(m, error);
}
int action_call(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  return self(userdata).action_method(m, error);
}
int value_get(sd_bus*, const char* path, const char*, const char* property, sd_bus_message* reply, void* userdata,
              sd_bus_error* error) {
  return self(userdata).value_property(path, property, reply, error);
}
int text_get(sd_bus*, const char* path, const char*, const char* property, sd_bus_message* reply, void* userdata,
             sd_bus_error* error) {
  return self(userdata).text_property(path, property, reply, error);
}
int text_call(sd_bus_message* m, void* userdata, sd_bus_error* error) { return self(userdata).text_method(m, error); }
int cache_call(sd_bus_message* m, void* userdata, sd_bus_error* error) { return self(userdata).get_items(m, error); }
int status_signal(sd_bus_message* m, void* userdata, sd_bus_error*) { return self(userdata).status_changed(m); }
// Also called when the Embed call fails or times out: sd-bus then delivers an error message as the
// reply, and embedded() tells the two apart.
int embed_reply(sd_bus_message* m, void* userdata, sd_bus_error*) { return self(userdata).embedded(m); }

// sd-bus checks the arguments of a call against these signatures before the handler runs, and the
// handler must write exactly the reply declared here. A method added to this table needs a branch
// in accessible_method(), whose chain has no final else: without one the reply would go out empty.
// sd-bus keeps pointers to these tables, so they must have static lifetime.
const sd_bus_vtable kAccessibleVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Name", "s", accessible_get, 0, 0),
    SD_BUS_PROPERTY("Description", "s", accessible_get, 0, 0),
    SD_BUS_PROPERTY("Parent", "(so)", accessible_get, 0, 0),
    SD_BUS_PROPERTY("ChildCount", "i", accessible_get, 0, 0),
    SD_BUS_PROPERTY("Locale", "s", accessible_get, 0, 0),
    SD_BUS_PROPERTY("AccessibleId", "s", accessible_get, 0, 0),
    SD_BUS_METHOD("GetChildAtIndex", "i", "(so)", accessible_call, 0),
    SD_BUS_METHOD("GetChildren", "", "a(so)", accessible_call, 0),
    SD_BUS_METHOD("GetIndexInParent", "", "i", accessible_call, 0),
    SD_BUS_METHOD("GetRelationSet", "", "a(ua(so))", accessible_call, 0),
    SD_BUS_METHOD("GetRole", "", "u", accessible_call, 0),
    SD_BUS_METHOD("GetRoleName", "", "s", accessible_call, 0),
    SD_BUS_METHOD("GetLocalizedRoleName", "", "s", accessible_call, 0),
    SD_BUS_METHOD("GetState", "", "au", accessible_call, 0),
    SD_BUS_METHOD("GetAttributes", "", "a{ss}", accessible_call, 0),
    SD_BUS_METHOD("GetApplication", "", "(so)", accessible_call, 0),
    SD_BUS_METHOD("GetInterfaces", "", "as", accessible_call, 0),
    SD_BUS_VTABLE_END,
};

// Served on the root only. The single writable property is Id; the setter stores it and the getter
// hands it back.
const sd_bus_vtable kApplicationVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("ToolkitName", "s", application_get, 0, 0),
    SD_BUS_PROPERTY("Version", "s", application_get, 0, 0),
    SD_BUS_PROPERTY("AtspiVersion", "s", application_get, 0, 0),
    SD_BUS_WRITABLE_PROPERTY("Id", "i", application_get, application_set, 0, 0),
    SD_BUS_VTABLE_END,
};

// Offered only for nodes with bounds, as component_method() reads them without a further check.
// The u argument is the coordinate type, which the handler limits to 0 to 2.
const sd_bus_vtable kComponentVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Contains", "iiu", "b", component_call, 0),
    SD_BUS_METHOD("GetAccessibleAtPoint", "iiu", "(so)", component_call, 0),
    SD_BUS_METHOD("GetExtents", "u", "(iiii)", component_call, 0),
    SD_BUS_METHOD("GetPosition", "u", "ii", component_call, 0),
    SD_BUS_METHOD("GetSize", "", "ii", component_call, 0),
    SD_BUS_METHOD("GetLayer", "", "u", component_call, 0),
    SD_BUS_METHOD("GetMDIZOrder", "", "n", component_call, 0),
    SD_BUS_METHOD("GrabFocus", "", "b", component_call, 0),
    SD_BUS_METHOD("GetAlpha", "", "d", component_call, 0),
    SD_BUS_METHOD("ScrollTo", "u", "b", component_call, 0),
    SD_BUS_VTABLE_END,
};

// Each i argument is an index into listed_actions(), the list NActions counts, so valid indices
// run from 0 to NActions - 1.
const sd_bus_vtable kActionVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("NActions", "i", action_get, 0, 0),
    SD_BUS_METHOD("GetDescription", "i", "s", action_call, 0),
    SD_BUS_METHOD("GetName", "i", "s", action_call, 0),
    SD_BUS_METHOD("GetLocalizedName", "i", "s", action_call, 0),
    SD_BUS_METHOD("GetKeyBinding", "i", "s", action_call, 0),
    SD_BUS_METHOD("GetActions", "", "a(sss)", action_call, 0),
    SD_BUS_METHOD("DoAction", "i", "b", action_call, 0),
    SD_BUS_VTABLE_END,
};

// The tree carries no range, so the bounds and the step read 0.
const sd_bus_vtable kValueVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("MinimumValue", "d", value_get, 0, 0),
    SD_BUS_PROPERTY("MaximumValue", "d", value_get, 0, 0),
    SD_BUS_PROPERTY("MinimumIncrement", "d", value_get, 0, 0),
    SD_BUS_PROPERTY("CurrentValue", "d", value_get, 0, 0),
    SD_BUS_PROPERTY("Text", "s", value_get, 0, 0),
    SD_BUS_VTABLE_END,
};

// Text as a screen reader reads it: no selection and no editing, no
// attributes of its own; the caret where typing goes on.
const sd_bus_vtable kTextVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("CharacterCount", "i", text_get, 0, 0),
    SD_BUS_PROPERTY("CaretOffset", "i", text_get, 0, 0),
    SD_BUS_METHOD("GetText", "ii", "s", text_call, 0),
    SD_BUS_METHOD("GetCharacterAtOffset", "i", "i", text_call, 0),
    SD_BUS_METHOD("GetStringAtOffset", "iu", "sii", text_call, 0),
    SD_BUS_METHOD("GetTextAtOffset", "iu", "sii", text_call, 0),
    SD_BUS_METHOD("GetTextBeforeOffset", "iu", "sii", text_call, 0),
    SD_BUS_METHOD("GetTextAfterOffset", "iu", "sii", text_call, 0),
    SD_BUS_METHOD("SetCaretOffset", "i", "b", text_call, 0),
    SD_BUS_METHOD("GetNSelections", "", "i", text_call, 0),
    SD_BUS_METHOD("GetSelection", "i", "ii", text_call, 0),
    SD_BUS_METHOD("AddSelection", "ii", "b", text_call, 0),
    SD_BUS_METHOD("RemoveSelection", "i", "b", text_call, 0),
    SD_BUS_METHOD("SetSelection", "iii", "b", text_call, 0),
    SD_BUS_METHOD("GetCharacterExtents", "iu", "iiii", text_call, 0),
    SD_BUS_METHOD("GetRangeExtents", "iiu", "iiii", text_call, 0),
    SD_BUS_METHOD("GetOffsetAtPoint", "iiu", "i", text_call, 0),
    SD_BUS_METHOD("GetBoundedRanges", "iiiiuuu", "a(iisv)", text_call, 0),
    SD_BUS_METHOD("GetAttributeValue", "is", "s", text_call, 0),
    SD_BUS_METHOD("GetAttributes", "i", "a{ss}ii", text_call, 0),
    SD_BUS_METHOD("GetAttributeRun", "ib", "a{ss}ii", text_call, 0),
    SD_BUS_METHOD("GetDefaultAttributes", "", "a{ss}", text_call, 0),
    SD_BUS_METHOD("GetDefaultAttributeSet", "", "a{ss}", text_call, 0),
    SD_BUS_METHOD("ScrollSubstringTo", "iiu", "b", text_call, 0),
    SD_BUS_METHOD("ScrollSubstringToPoint", "iiuii", "b", text_call, 0),
    SD_BUS_VTABLE_END,
};

// The item signature appears in GetItems, in AddAccessible and again in get_items() and
// append_cache_item(); they must change together. The two signals are only declared here, for
// introspection, and emit() sends them.
const sd_bus_vtable kCacheVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetItems", "", "a((so)(so)(so)iiassusau)", cache_call, 0),
    SD_BUS_SIGNAL("AddAccessible", "((so)(so)(so)iiassusau)", 0),
    SD_BUS_SIGNAL("RemoveAccessible", "(so)", 0),
    SD_BUS_VTABLE_END,
};

// The body of the bus thread. connect() may fail halfway and leave either connection open, so the
// closing below runs in every case and tests each pointer.
void AtspiBackend::run() {
  if (connect()) loop();
  // Dropped or cut off: leave the desktop. The handlers are not called on the
  // way out, when their owner may already be going.
  if (link_ != Link::Out) deactivate(/*notify=*/!stop_);
  // The flush matters: the Unembed call from deactivate() is only queued, and closing without
  // flushing could drop it before the registry hears of it.
  if (a11y_) sd_bus_flush_close_unref(a11y_);
  if (session_) sd_bus_flush_close_unref(session_);
  a11y_ = session_ = nullptr;
}

// Without a session bus, or without the accessibility bus behind it, the
// bridge simply stays inactive until it is dropped.
bool AtspiBackend::connect() {
  // Fills in session_, which run() closes later, so the failure returns in this function need not
  // clean up the connections.
  if (sd_bus_open_user(&session_) < 0) return false;
  // A launcher that never answers must not hold the adapter's drop for long.
  sd_bus_set_method_call_timeout(session_, 5'000'000);
  // The match is in place before the status is read further down. A change that arrives between
  // the two waits in the connection's queue until loop() processes it, so no switch is missed.
  if (sd_bus_match_signal(session_, nullptr, nullptr, "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                          "PropertiesChanged", status_signal, this) < 0)
    return false;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  // Asking for the address also starts the accessibility bus launcher.
  int r = sd_bus_call_method(session_, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", &error, &reply,
                             "");
  // Freeing also resets the error to its empty state, so the same variable serves the calls below.
  sd_bus_error_free(&error);
  const char* address = nullptr;
  // The address read here points into the reply, so the reply must outlive its use: it is released
  // only after the text has been copied into address_ and given to the connection.
  if (r < 0 || sd_bus_message_read(reply, "s", &address) < 0 || !address || !*address) {
    sd_bus_message_unref(reply);
    return false;
  }
  {
    // The adapter's thread reads address_ when it opens its own connection for the first key.
    std::lock_guard lock(mutex_);
    address_ = address;
  }
  // The chain runs only as long as each step succeeds. Address and client mode have to be set
  // before the start, because a started connection no longer accepts them.
  r = sd_bus_new(&a11y_);
  if (r >= 0) r = sd_bus_set_address(a11y_, address);
  sd_bus_message_unref(reply);
  // As a bus client the connection introduces itself to the bus on start, which is what gives it
  // the unique name asked for below.
  if (r >= 0) r = sd_bus_set_bus_client(a11y_, 1);
  if (r >= 0) r = sd_bus_start(a11y_);
  const char* unique = nullptr;
  if (r < 0 || sd_bus_get_unique_name(a11y_, &unique) < 0) return false;
  unique_name_ = unique;

  const std::string prefix(atspi::kAccessiblePrefix);
  const std::pair<const char*, const sd_bus_vtable*> tables[] = {
      {kIfAccessible, kAccessibleVtable},
      {kIfApplication, kApplicationVtable},
      {kIfComponent, kComponentVtable},
      {kIfAction, kActionVtable},
      {kIfValue, kValueVtable},
      {kIfText, kTextVtable},
  };
  // A fallback vtable answers for every path under the prefix, so nodes need no registration as
  // they come and go. For each lookup sd-bus asks find() whether that path exists and has the
  // interface.
  for (const auto& [interface, vtable] : tables)
    if (sd_bus_add_fallback_vtable(a11y_, nullptr, prefix.c_str(), interface, vtable, find_trampoline, this) < 0)
      return false;
  // The cache sits at one fixed path and is registered as a plain object. find() is not consulted
  // for it, so get_items() has to refresh the tree itself.
  if (sd_bus_add_object_vtable(a11y_, nullptr, std::string(atspi::kCachePath).c_str(), kIfCache, kCacheVtable,
                               this) < 0)
    return false;

  reply = nullptr;
  // Asked after GetAddress, which has started the launcher, so the name should have an owner by
  // now. If this fails, status_owner_ stays empty and status_changed() ignores each signal; the
  // status read below still counts.
  if (sd_bus_call_method(session_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "GetNameOwner", &error, &reply, "s", "org.a11y.Bus") >= 0) {
    const char* owner = nullptr;
    if (sd_bus_message_read(reply, "s", &owner) >= 0 && owner) status_owner_ = owner;
  }
  sd_bus_error_free(&error);
  sd_bus_message_unref(reply);
  reply = nullptr;
  r = sd_bus_call_method(session_, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "GetAll",
                         &error, &reply, "s", "org.a11y.Status");
  sd_bus_error_free(&error);
  // On a failed call or an unreadable reply both flags keep their initial false, and the bridge
  // waits for a change signal.
  if (r >= 0) {
    std::optional<bool> enabled, screen_reader;
    if (read_status(reply, enabled, screen_reader) >= 0) {
      enabled_ = enabled.value_or(false);
      screen_reader_ = screen_reader.value_or(false);
    }
  }
  sd_bus_message_unref(reply);
  // Comes last, once the vtables are registered and the unique name is known: Embed announces the
  // application, and from then on clients may call its objects.
  apply_status();
  return true;
}

// Each turn takes the newest update, lets both connections handle what has arrived, then sleeps
// until a socket, a timeout of sd-bus or the eventfd ends the wait. The order loses no wake: an
// update submitted after the refresh has raised the counter, so poll returns at once and the next
// turn serves it.
void AtspiBackend::loop() {
  while (!stop_) {
    // Updates first, so that a call made after an update sees it.
    {
      std::lock_guard lock(mutex_);
      refresh_locked();
    }
    bool broken = false;
    for (sd_bus* bus : {session_, a11y_}) {
      int r;
      // sd_bus_process() does one piece of work per call and returns 0 when none is left. Messages
      // already read into its queue would not make the socket readable again, so sleeping before
      // the queue is empty could leave a call unanswered.
      while ((r = sd_bus_process(bus, nullptr)) > 0) {
      }
      if (r < 0) broken = true;
    }
    // Either connection failing ends the loop. run() then deactivates and, unless the back end is
    // being dropped, tells the toolkit.
    if (broken) return;
    std::uint64_t deadline = UINT64_MAX;
    pollfd fds[3] = {};
    sd_bus* buses[2] = {session_, a11y_};
    for (int i = 0; i < 2; ++i) {
      fds[i].fd = sd_bus_get_fd(buses[i]);
      // The events asked for change with the state of the connection: output still queued adds
      // POLLOUT. They are therefore fetched anew before every poll.
      fds[i].events = short(sd_bus_get_events(buses[i]));
      std::uint64_t t = UINT64_MAX;
      // The time is absolute, not a duration, and UINT64_MAX stands for no timeout. The earlier of
      // the two connections' deadlines wins.
      if (sd_bus_get_timeout(buses[i], &t) >= 0 && t < deadline) deadline = t;
    }
    fds[2].fd = wake_fd_;
    fds[2].events = POLLIN;
    int timeout_ms = -1;
    if (deadline != UINT64_MAX) {
      const std::uint64_t now = monotonic_usec();
      // Rounded up to whole milliseconds, as poll would otherwise wake just before the deadline
      // and spin: 1500 µs left gives (1500 + 999) / 1000 = 2 ms. A deadline already past gives 0.
      // The cap of one minute keeps the value within an int; waking early merely costs one more
      // turn.
      timeout_ms = deadline <= now ? 0 : int(std::min<std::uint64_t>((deadline - now + 999) / 1000, 60'000));
    }
    // An interrupted wait is not an error. The array was zeroed, so no wake is seen below and the
    // loop simply starts its next turn.
    if (poll(fds, 3, timeout_ms) < 0 && errno != EINTR) return;
    if (fds[2].revents & POLLIN) {
      std::uint64_t count = 0;
      // One read sets the counter back to 0 however many wakes were added; without it poll would
      // return at once forever. The descriptor is non-blocking, so the read cannot hang.
      [[maybe_unused]] auto n = read(wake_fd_, &count, sizeof count);
    }
  }
}

// Runs on the bus thread only, from loop(), find() and get_items(), because it replaces served_
// and sends events on a11y_. It invalidates every Entry pointer taken earlier, so it must come
// before target_locked(), not after.
void AtspiBackend::refresh_locked() {
  if (!pending_) return;
  // The pair is moved out before the reset, which would otherwise destroy the update.
  auto [update, origin] = std::move(*pending_);
  pending_.reset();
  // An update that raced with a deactivation is dropped with the tree.
  if (link_ != Link::In) return;
  // The old tree stays alive in this local until the end of the function: keep_ids() and changes()
  // both compare against it. It is null for the first update after the bridge went on.
  std::unique_ptr<Served> before = std::move(served_);
  atspi::KeptIds kept = atspi::keep_ids(std::move(update), before.get(), next_id_);
  // The map is replaced together with the tree, so a request is translated with the ids of the
  // tree it was made against.
  toolkit_ids_ = std::move(kept.toolkit);
  served_ = std::make_unique<Served>(std::move(kept.update), origin);
  // Assistive technologies keep caches of their own; the differences between
  // the trees tell them what to drop.
  for (const auto& e : atspi::changes(before.get(), *served_)) emit(e);
}

// Called with mutex_ held, after served_ has been replaced, so references and cache items describe
// the new tree. Sending only queues the signal. An event that cannot be built is dropped, and the
// tree is served all the same.
void AtspiBackend::emit(const atspi::Event& e) {
  using Kind = atspi::Event::Kind;
  sd_bus_message* raw = nullptr;
  // An event without a source node is sent from the application root.
  const std::string path = e.source ? atspi::node_path(*e.source) : std::string(atspi::kRootPath);
  const std::string cache(atspi::kCachePath);
  int r = 0;
  // Cache signals come from the cache's path, not the node's, and carry the object in their body:
  // the whole item when added, only the reference when removed, since a removed node has no entry
  // in the new tree to describe.
  if (e.kind == Kind::AddAccessible || e.kind == Kind::RemoveAccessible) {
    const bool add = e.kind == Kind::AddAccessible;
    r = sd_bus_message_new_signal(a11y_, &raw, cache.c_str(), kIfCache, add ? "AddAccessible" : "RemoveAccessible");
    Message m(raw);
    const auto* entry = served_->find(*e.source);
    // An added node without an entry in the served tree gives -EINVAL, which keeps a half-written
    // signal from being sent.
    if (r >= 0) r = add ? (entry ? append_cache_item(raw, *entry) : -EINVAL) : append_node_ref(raw, e.source);
    if (r >= 0) sd_bus_send(nullptr, raw, nullptr);
    return;
  }
  const char* interface = kIfEventObject;
  const char* member = nullptr;
  switch (e.kind) {
    case Kind::StateChanged: member = "StateChanged"; break;
    case Kind::PropertyChange: member = "PropertyChange"; break;
    case Kind::ChildrenChanged: member = "ChildrenChanged"; break;
    case Kind::TextChanged: member = "TextChanged"; break;
    case Kind::TextCaretMoved: member = "TextCaretMoved"; break;
    case Kind::Focus: interface = kIfEventFocus, member = "Focus"; break;
    case Kind::Activate: interface = kIfEventWindow, member = "Activate"; break;
    case Kind::Deactivate: interface = kIfEventWindow, member = "Deactivate"; break;
    default: return;
  }
  r = sd_bus_message_new_signal(a11y_, &raw, path.c_str(), interface, member);
  Message m(raw);
  // The event body has five parts: the detail string, two integers, a variant and a dictionary.
  // The steps below write them in that order, and each is skipped once one has failed.
  if (r >= 0) r = sd_bus_message_append(raw, "sii", e.detail.c_str(), e.detail1, e.detail2);
  if (r >= 0) {
    // The variant takes the first of text, child and role that is set. With none of them it holds
    // the integer 0, because a variant cannot be left out or empty.
    if (e.text) {
      r = sd_bus_message_append(raw, "v", "s", e.text->c_str());
    } else if (e.child) {
      r = sd_bus_message_open_container(raw, 'v', "(so)");
      if (r >= 0) r = append_node_ref(raw, e.child);
      if (r >= 0) r = sd_bus_message_close_container(raw);
    } else if (e.role) {
      r = sd_bus_message_append(raw, "v", "u", *e.role);
    } else {
      r = sd_bus_message_append(raw, "v", "i", std::int32_t(0));
    }
  }
  // The closing dictionary of properties is sent empty, but it must be there for the signature to
  // match.
  if (r >= 0) r = sd_bus_message_open_container(raw, 'a', "{sv}");
  if (r >= 0) r = sd_bus_message_close_container(raw);
  if (r >= 0) sd_bus_send(nullptr, raw, nullptr);
}

// Brings the link in line with the two flags. Called again without a change it does nothing: a
// wanted bridge that is Embedding or In stays as it is, and so does an unwanted one that is Out.
void AtspiBackend::apply_status() {
  const bool wanted = enabled_ || screen_reader_;
  if (wanted && link_ == Link::Out) {
    const std::string root(atspi::kRootPath);
    // Sent without waiting, so the thread goes on answering calls while the registry works. If it
    // cannot even be queued, link_ stays Out and the next status signal tries again.
    if (sd_bus_call_method_async(a11y_, nullptr, kRegistry, root.c_str(), kIfSocket, "Embed", embed_reply, this,
                                 "(so)", unique_name_.c_str(), root.c_str()) >= 0)
      link_ = Link::Embedding;
  } else if (!wanted && link_ != Link::Out) {
    deactivate();
  }
}

// The second half of switching on. The reply names the desktop object that becomes the root's
// parent. Only here does active() turn true, after link_ is In, so an update built because of it
// is not dropped by refresh_locked().
int AtspiBackend::embedded(sd_bus_message* reply) {
  const char* name = nullptr;
  const char* path = nullptr;
  const bool ok = !sd_bus_message_is_method_error(reply, nullptr) &&
                  sd_bus_message_read(reply, "(so)", &name, &path) >= 0;
  const std::string root(atspi::kRootPath);
  if (link_ != Link::Embedding) {
    // Switched off while the registry was answering: take the embedding back.
    if (ok)
      sd_bus_call_method_async(a11y_, nullptr, kRegistry, root.c_str(), kIfSocket, "Unembed", nullptr, nullptr,
                               "(so)", unique_name_.c_str(), root.c_str());
    return 0;
  }
  // A refusal, a timeout or an unreadable reply returns the link to Out, so a later status change
  // can start a new attempt.
  if (!ok) {
    link_ = Link::Out;
    return 0;
  }
  desktop_name_ = name;
  desktop_path_ = path;
  link_ = Link::In;
  active_.store(true, std::memory_order_release);
  // Called last and without the lock, when active() already answers true: the toolkit may respond
  // at once with its first update.
  handlers_.initial_tree_requested();
  return 0;
}

// Also ends an embedding still under way: then only the state is reset, with no Unembed and no
// notice, since the toolkit was not yet told of an activation. The Unembed for that case is sent
// by embedded() when the reply arrives.
void AtspiBackend::deactivate(bool notify) {
  // Remembered before link_ is overwritten, as the steps below depend on what it was.
  const bool was_in = link_ == Link::In;
  link_ = Link::Out;
  // Off before the desktop can hear of it: once the registry has taken the
  // application away, no frame may still find the bridge active and build
  // a tree for nobody.
  active_.store(false, std::memory_order_release);
  if (was_in && a11y_) {
    const std::string root(atspi::kRootPath);
    sd_bus_call_method_async(a11y_, nullptr, kRegistry, root.c_str(), kIfSocket, "Unembed", nullptr, nullptr, "(so)",
                             unique_name_.c_str(), root.c_str());
  }
  {
    // The pending update goes together with the tree, so that nothing from this activation is
    // served in the next. The lock ends before the handler is called.
    std::lock_guard lock(mutex_);
    served_.reset();
    toolkit_ids_.clear();
    pending_.reset();
  }
  if (was_in && notify) handlers_.deactivated();
}

// Returns 0 in every case, also for signals it ignores, so an odd message does not count as a
// failure of the connection.
int AtspiBackend::status_changed(sd_bus_message* m) {
  // Anyone on the session bus may send a PropertiesChanged for that path;
  // the status is the launcher's.
  const char* sender = sd_bus_message_get_sender(m);
  // Senders appear by unique name, so the comparison is with the owner found in connect(), not
  // with the well-known name. An empty owner matches nobody.
  if (!sender || status_owner_.empty() || status_owner_ != sender) return 0;
  const char* interface = nullptr;
  if (sd_bus_message_read(m, "s", &interface) < 0 || std::strcmp(interface, "org.a11y.Status") != 0) return 0;
  std::optional<bool> enabled, screen_reader;
  if (read_status(m, enabled, screen_reader) < 0) return 0;
  // A property the signal does not mention leaves its flag as it was.
  if (enabled) enabled_ = *enabled;
  if (screen_reader) screen_reader_ = *screen_reader;
  apply_status();
  return 0;
}

// Runs on the adapter's thread and blocks it, over a connection of its own, until the registry
// answers or the time is up. Each failure, from a missing address to a timeout, counts as not
// consumed, so the key still reaches the program.
bool AtspiBackend::key_consumed(const KeyOffer& key) {
  if (!keys_) {
    std::string address;
    {
      std::lock_guard lock(mutex_);
      // Copied so that the lock is not held while connecting, which would stall the bus thread's
      // handlers.
      address = address_;
    }
    if (address.empty()) return false;
    sd_bus* bus = nullptr;
    int r = sd_bus_new(&bus);
    if (r >= 0) r = sd_bus_set_address(bus, address.c_str());
    if (r >= 0) r = sd_bus_set_bus_client(bus, 1);
    if (r >= 0) r = sd_bus_start(bus);
    if (r < 0) {
      sd_bus_unref(bus);
      return false;
    }
    // sd-bus counts in microseconds: 1500 ms become 1500000. The limit applies to every call on
    // this connection, so it is set once.
    sd_bus_set_method_call_timeout(bus, std::uint64_t(KeyOffer::kTimeoutMs) * 1000u);
    keys_ = bus;
  }
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  // The registry reads the keycode and the modifiers as signed, whatever its
  // introspection says.
  int r = sd_bus_call_method(keys_, kRegistry, kDeviceEventControllerPath, kDeviceEventController,
                             "NotifyListenersSync", &error, &reply, "(uiiiisb)", key.pressed ? 0u : 1u, key.keysym,
                             std::int32_t(key.keycode), std::int32_t(key.modifiers), key.time_ms, key.text.c_str(),
                             int(key.is_text));
  sd_bus_error_free(&error);
  int consumed = 0;
  // A reply of another type leaves no usable answer, so the result is put back to 0.
  if (r >= 0 && sd_bus_message_read(reply, "b", &consumed) < 0) consumed = 0;
  sd_bus_message_unref(reply);
  // A connection the bus dropped is opened again for the next key.
  if (r < 0 && sd_bus_is_open(keys_) <= 0) {
    sd_bus_flush_close_unref(keys_);
    keys_ = nullptr;
  }
  return r >= 0 && consumed != 0;
}

// Turns an object path into a target, or nothing for a path that does not parse or a node not in
// the served tree. The root exists even before the first tree, so clients can ask for the
// application's name right after embedding.
std::optional<AtspiBackend::Target> AtspiBackend::target_locked(const char* path) const {
  const auto t = atspi::parse_path(path ? path : "");
  if (!t) return std::nullopt;
  if (t->root) return Target{true, nullptr};
  if (!served_) return std::nullopt;
  const auto* e = served_->find(t->id);
  if (!e) return std::nullopt;
  return Target{false, e};
}

// sd-bus asks this before it calls a handler of the fallback vtables. Taking the pending update
// here means that the handler which follows sees the newest tree without refreshing itself. 0 says
// that the path lacks the interface; 1 says that it has it, with the userdata for the trampoline
// stored.
int AtspiBackend::find(const char* path, const char* interface, void** found) {
  std::lock_guard lock(mutex_);
  refresh_locked();
  const auto t = target_locked(path);
  if (!t) return 0;
  bool has = false;
  if (std::strcmp(interface, kIfAccessible) == 0)
    has = true;
  else if (std::strcmp(interface, kIfApplication) == 0)
    has = t->root;
  else if (std::strcmp(interface, kIfComponent) == 0)
    has = !t->root && t->entry->node->bounds.has_value();
  else if (std::strcmp(interface, kIfValue) == 0)
    has = !t->root && atspi::numeric_value(*t->entry->node).has_value();
  else if (std::strcmp(interface, kIfAction) == 0 || std::strcmp(interface, kIfText) == 0)
    // A client that still holds what an id named a frame ago (a label that
    // another node took the place of) gets answers, not errors: no actions,
    // an empty text. The interfaces listed are only the node's own.
    has = !t->root;
  if (!has) return 0;
  *found = this;
  return 1;
}

// The list clients are told, stricter than find(): Action and Text appear only for nodes that
// really have actions or text. GetInterfaces and the cache items both use it, so they cannot
// disagree.
std::vector<std::string> AtspiBackend::interfaces(const Target& t) const {
  std::vector<std::string> out{kIfAccessible};
  if (t.root) {
    out.emplace_back(kIfApplication);
    return out;
  }
  if (t.entry->node->bounds) out.emplace_back(kIfComponent);
  if (!atspi::listed_actions(*t.entry->node).empty()) out.emplace_back(kIfAction);
  if (atspi::numeric_value(*t.entry->node)) out.emplace_back(kIfValue);
  if (atspi::text_of(*t.entry->node)) out.emplace_back(kIfText);
  return out;
}

// Two steps of the parent chain lie outside the toolkit's tree: the window's parent is the
// application root, and the root's is the desktop object. Any other node answers with its recorded
// parent, or the null path when it has none.
int AtspiBackend::append_parent(sd_bus_message* m, const Target& t) const {
  if (t.root) {
    if (link_ == Link::In)
      return sd_bus_message_append(m, "(so)", desktop_name_.c_str(), desktop_path_.c_str());
    return append_ref(m, atspi::kNullPath);
  }
  if (served_->is_window(t.entry->id)) return append_ref(m, atspi::kRootPath);
  return append_node_ref(m, t.entry->parent);
}

namespace {

// sd_bus_error_setf() returns a negative errno, so a handler can return this directly and sd-bus
// sends the error as the reply.
int unknown(sd_bus_error* error, const char* path) {
  return sd_bus_error_setf(error, SD_BUS_ERROR_UNKNOWN_OBJECT, "Unknown object '%s'.", path ? path : "");
}

// The application has at most one child, the window, and none before the first tree or when the
// tree has no window node. For a node the entry must not be null.
std::vector<NodeId> children_of(const Served* served, bool root, const Served::Entry* entry) {
  if (root) return served && served->has_window ? std::vector<NodeId>{served->update.tree.root} : std::vector<NodeId>{};
  return entry->children;
}

}  // namespace

// The pointers passed to the append point into the served tree or into app_. The lock keeps the
// tree in place until the text has been copied into the reply.
int AtspiBackend::accessible_property(const char* path, const char* property, sd_bus_message* reply,
                                      sd_bus_error* error) {
  std::lock_guard lock(mutex_);
  const auto t = target_locked(path);
  if (!t) return unknown(error, path);
  const Node* node = t->root ? nullptr : t->entry->node;
  auto text = [](const std::optional<std::string>& s) { return s ? s->c_str() : ""; };
  if (std::strcmp(property, "Name") == 0)
    return sd_bus_message_append(reply, "s", t->root ? app_.app_name.c_str() : text(node->label));
  if (std::strcmp(property, "Description") == 0)
    return sd_bus_message_append(reply, "s", t->root ? "" : text(node->description));
  if (std::strcmp(property, "Parent") == 0) return append_parent(reply, *t);
  if (std::strcmp(property, "ChildCount") == 0)
    return sd_bus_message_append(reply, "i", std::int32_t(children_of(served_.get(), t->root, t->entry).size()));
  if (std::strcmp(property, "Locale") == 0) return sd_bus_message_append(reply, "s", "");
  // The id served on the bus, the same number the object's path is made from, not necessarily the
  // toolkit's.
  if (std::strcmp(property, "AccessibleId") == 0)
    return sd_bus_message_append(reply, "s", t->root ? "" : std::to_string(t->entry->id).c_str());
  return sd_bus_error_setf(error, SD_BUS_ERROR_UNKNOWN_PROPERTY, "Unknown property '%s'.", property);
}

// Needs no lock: app_ does not change after start(), and app_id_ belongs to the bus thread. The
// vtable lets only four names through, so what remains at the end is Id.
int AtspiBackend::application_property(const char* property, sd_bus_message* reply) {
  if (std::strcmp(property, "ToolkitName") == 0) return sd_bus_message_append(reply, "s", app_.toolkit_name.c_str());
  if (std::strcmp(property, "Version") == 0) return sd_bus_message_append(reply, "s", app_.toolkit_version.c_str());
  if (std::strcmp(property, "AtspiVersion") == 0) return sd_bus_message_append(reply, "s", "2.1");
  return sd_bus_message_append(reply, "i", app_id_);
}

int AtspiBackend::set_application_id(sd_bus_message* value) {
  std::int32_t id = 0;
  const int r = sd_bus_message_read(value, "i", &id);
  if (r >= 0) app_id_ = id;
  return r;
}

int AtspiBackend::action_property(const char* path, sd_bus_message* reply, sd_bus_error* error) {
  std::lock_guard lock(mutex_);
  const auto t = target_locked(path);
  if (!t || t->root) return unknown(error, path);
  // A node without actions answers 0 rather than an error, in line with find(), which grants
  // Action to every node.
  return sd_bus_message_append(reply, "i", std::int32_t(atspi::listed_actions(*t->entry->node).size()));
}

int AtspiBackend::value_property(const char* path, const char* property, sd_bus_message* reply, sd_bus_error* error) {
  std::lock_guard lock(mutex_);
  const auto t = target_locked(path);
  const auto value = t && !t->root ? atspi::numeric_value(*t->entry->node) : std::nullopt;
  // A node that is gone and a node without a numeric value give the same error.
  if (!value) return unknown(error, path);
  if (std::strcmp(property, "Text") == 0) return sd_bus_message_append(reply, "s", t->entry->node->value->c_str());
  // One fallthrough for four properties: CurrentValue gives the number, while the minimum, the
  // maximum and the increment give 0.
  return sd_bus_message_append(reply, "d", std::strcmp(property, "CurrentValue") == 0 ? *value : 0.0);
}

int AtspiBackend::text_property(const char* path, const char* property, sd_bus_message* reply, sd_bus_error* error) {
  std::lock_guard lock(mutex_);
  const auto t = target_locked(path);
  if (!t || t->root) return unknown(error, path);
  // A node without text is treated as one with an empty text, so the optional is always set and
  // may be dereferenced.
  const std::optional<std::string_view> text = atspi::text_of(*t->entry->node).value_or(std::string_view());
  if (std::strcmp(property, "CaretOffset") == 0)
    return sd_bus_message_append(reply, "i", atspi::caret_of(*t->entry->node));
  // Text offsets on the bus count characters, not bytes, so the length comes from scalar_count()
  // rather than from the size of the string.
  return sd_bus_message_append(reply, "i", std::int32_t(platform_unicode::scalar_count(*text)));
}

// Handles the whole Text interface: arguments are read first, without the lock, then the
// coordinate type is checked, then the node is looked up. What is not answered by name falls
// through to the last line, so a method added to the vtable with another reply type needs its own
// branch before it.
int AtspiBackend::text_method(sd_bus_message* m, sd_bus_error* error) {
  const char* path = sd_bus_message_get_path(m);
  const char* member = sd_bus_message_get_member(m);
  auto is = [member](const char* name) { return std::strcmp(member, name) == 0; };
  // Every argument this interface takes, read by the method's signature.
  std::int32_t a = 0, b = 0, c = 0, d = 0;
  std::uint32_t u = 0, u2 = 0, u3 = 0;
  int flag = 0;
  const char* name = nullptr;
  int r = 0;
  if (is("GetText") || is("AddSelection"))
    r = sd_bus_message_read(m, "ii", &a, &b);
  else if (is("GetCharacterAtOffset") || is("SetCaretOffset") || is("GetSelection") || is("RemoveSelection") ||
           is("GetAttributes"))
    r = sd_bus_message_read(m, "i", &a);
  else if (is("GetStringAtOffset") || is("GetTextAtOffset") || is("GetTextBeforeOffset") || is("GetTextAfterOffset") ||
           is("GetCharacterExtents"))
    r = sd_bus_message_read(m, "iu", &a, &u);
  else if (is("SetSelection"))
    r = sd_bus_message_read(m, "iii", &c, &a, &b);
  else if (is("GetRangeExtents") || is("GetOffsetAtPoint") || is("ScrollSubstringTo"))
    r = sd_bus_message_read(m, "iiu", &a, &b, &u);
  else if (is("GetBoundedRanges"))
    r = sd_bus_message_read(m, "iiiiuuu", &a, &b, &c, &d, &u, &u2, &u3);
  else if (is("GetAttributeValue"))
    r = sd_bus_message_read(m, "is", &a, &name);
  else if (is("GetAttributeRun"))
    r = sd_bus_message_read(m, "ib", &a, &flag);
  else if (is("ScrollSubstringToPoint"))
    r = sd_bus_message_read(m, "iiuii", &a, &b, &u, &c, &d);
  if (r < 0) return r;
  // Checked before u is cast to Coord further down. For the other methods u is a boundary, a
  // granularity or a scroll type, where values above 2 can be valid.
  if ((is("GetCharacterExtents") || is("GetRangeExtents") || is("GetOffsetAtPoint") || is("GetBoundedRanges")) && u > 2)
    return sd_bus_error_setf(error, SD_BUS_ERROR_INVALID_ARGS, "Unknown coordinate type %u.", u);
  std::lock_guard lock(mutex_);
  const auto t = target_locked(path);
  if (!t || t->root) return unknown(error, path);
  const std::optional<std::string_view> text = atspi::text_of(*t->entry->node).value_or(std::string_view());
  // Replies with the unit of text around, before or after offset a, followed by its start and end.
  // The three methods differ only in which side they ask for.
  const auto unit = [&](atspi::Around around, std::uint32_t boundary) {
    const atspi::Span s = atspi::text_unit(*text, a, boundary, around);
    return sd_bus_reply_method_return(m, "sii", std::string(atspi::char_range(*text, s.start, s.end)).c_str(), s.start,
                                      s.end);
  };
  // An empty array of `contents`, with the range of one run over the whole
  // text when `with_range`: it has no attributes of its own.
  const auto empty_array = [&](const char* contents, bool with_range) {
    // Built by hand because an array with no elements is opened and closed again. With a range, a
    // text of 12 characters gives the empty array, 0 and 12, which tells the client that it need
    // not ask again at later offsets.
    sd_bus_message* raw = nullptr;
    int q = sd_bus_message_new_method_return(m, &raw);
    if (q < 0) return q;
    Message reply(raw);
    q = sd_bus_message_open_container(raw, 'a', contents);
    if (q >= 0) q = sd_bus_message_close_container(raw);
    if (q >= 0 && with_range)
      q = sd_bus_message_append(raw, "ii", 0, std::int32_t(platform_unicode::scalar_count(*text)));
    if (q < 0) return q;
    return sd_bus_send(nullptr, raw, nullptr);
  };
  if (is("GetText")) return sd_bus_reply_method_return(m, "s", std::string(atspi::char_range(*text, a, b)).c_str());
  if (is("GetCharacterAtOffset")) return sd_bus_reply_method_return(m, "i", std::int32_t(atspi::char_at(*text, a)));
  // This newer method names its unit by granularity, the older ones by boundary type, so the value
  // is converted before it takes the common path.
  if (is("GetStringAtOffset")) return unit(atspi::Around::At, atspi::boundary_of_granularity(u));
  if (is("GetTextAtOffset")) return unit(atspi::Around::At, u);
  if (is("GetTextBeforeOffset")) return unit(atspi::Around::Before, u);
  if (is("GetTextAfterOffset")) return unit(atspi::Around::After, u);
  if (is("GetNSelections")) return sd_bus_reply_method_return(m, "i", std::int32_t(0));
  if (is("GetSelection")) return sd_bus_reply_method_return(m, "ii", std::int32_t(0), std::int32_t(0));
  if (is("GetCharacterExtents") || is("GetRangeExtents")) {
    // One character is handled as the range from a to a + 1: offset 4 asks for 4 to 5.
    const auto [x, y, w, h] = is("GetRangeExtents") ? atspi::range_extents(*served_, *t->entry, a, b, atspi::Coord(u))
                                                    : atspi::range_extents(*served_, *t->entry, a, a + 1, atspi::Coord(u));
    return sd_bus_reply_method_return(m, "iiii", x, y, w, h);
  }
  if (is("GetOffsetAtPoint"))
    return sd_bus_reply_method_return(m, "i", atspi::offset_at_point(*served_, *t->entry, a, b, atspi::Coord(u)));
  if (is("GetBoundedRanges")) return empty_array("(iisv)", false);
  if (is("GetAttributeValue")) return sd_bus_reply_method_return(m, "s", "");
  if (is("GetAttributes") || is("GetAttributeRun")) return empty_array("{ss}", true);
  if (is("GetDefaultAttributes") || is("GetDefaultAttributeSet")) return empty_array("{ss}", false);
  // The caret, the selection and scrolling are the toolkit's; requests for
  // them are refused.
  return sd_bus_reply_method_return(m, "b", 0);
}

// The reply message is created up front and each branch only appends to it; the common end sends
// it. Any return in between releases it unsent, and sd-bus answers with the error instead.
int AtspiBackend::accessible_method(sd_bus_message* m, sd_bus_error* error) {
  const char* path = sd_bus_message_get_path(m);
  const char* member = sd_bus_message_get_member(m);
  auto is = [member](const char* name) { return std::strcmp(member, name) == 0; };
  std::int32_t index = 0;
  if (is("GetChildAtIndex")) {
    const int r = sd_bus_message_read(m, "i", &index);
    if (r < 0) return r;
  }
  std::lock_guard lock(mutex_);
  const auto t = target_locked(path);
  if (!t) return unknown(error, path);
  sd_bus_message* raw = nullptr;
  int r = sd_bus_message_new_method_return(m, &raw);
  if (r < 0) return r;
  Message reply(raw);
  const Node* node = t->root ? nullptr : t->entry->node;
  if (is("GetChildAtIndex")) {
    const auto children = children_of(served_.get(), t->root, t->entry);
    // The sign is tested before the cast, as a negative index would turn into a huge unsigned one.
    if (index < 0 || std::size_t(index) >= children.size())
      return sd_bus_error_setf(error, SD_BUS_ERROR_INVALID_ARGS, "No child at index %d.", int(index));
    r = append_node_ref(raw, children[std::size_t(index)]);
  } else if (is("GetChildren")) {
    r = sd_bus_message_open_container(raw, 'a', "(so)");
    for (NodeId c : children_of(served_.get(), t->root, t->entry))
      if (r >= 0) r = append_node_ref(raw, c);
    if (r >= 0) r = sd_bus_message_close_container(raw);
  } else if (is("GetIndexInParent")) {
    // The root has no position that this side knows, so it answers -1.
    r = sd_bus_message_append(raw, "i", t->root ? std::int32_t(-1) : t->entry->index_in_parent);
  } else if (is("GetRelationSet")) {
    r = sd_bus_message_open_container(raw, 'a', "(ua(so))");
    // The array is opened either way; a node without such a relation, and the root, get it back
    // empty.
    if (const auto of = t->root ? std::nullopt : atspi::node_child_of(*served_, *t->entry); of && r >= 0) {
      r = sd_bus_message_open_container(raw, 'r', "ua(so)");
      if (r >= 0) r = sd_bus_message_append(raw, "u", kRelationNodeChildOf);
      if (r >= 0) r = sd_bus_message_open_container(raw, 'a', "(so)");
      if (r >= 0) r = append_node_ref(raw, *of);
      if (r >= 0) r = sd_bus_message_close_container(raw);
      if (r >= 0) r = sd_bus_message_close_container(raw);
    }
    if (r >= 0) r = sd_bus_message_close_container(raw);
  } else if (is("GetRole")) {
    r = sd_bus_message_append(raw, "u", t->root ? atspi::kRoleApplication : atspi::atspi_role(*node).number);
  } else if (is("GetRoleName") || is("GetLocalizedRoleName")) {
    r = sd_bus_message_append(raw, "s", t->root ? "application" : std::string(atspi::atspi_role(*node).name).c_str());
  } else if (is("GetState")) {
    const atspi::StateSet s =
        t->root ? atspi::StateSet{}
                : atspi::node_states(*node, served_->update.focus == t->entry->id, t->entry->showing);
    // The state set is 64 bits sent as two 32-bit words, low word first. The 2 is the element
    // count that sd-bus expects before the values of an array.
    r = sd_bus_message_append(raw, "au", 2, s[0], s[1]);
  } else if (is("GetAttributes")) {
    r = sd_bus_message_open_container(raw, 'a', "{ss}");
    if (!t->root)
      for (const auto& [key, value] : atspi::attributes_of(*served_, *t->entry))
        if (r >= 0) r = sd_bus_message_append(raw, "{ss}", key.c_str(), value.c_str());
    if (r >= 0) r = sd_bus_message_close_container(raw);
  } else if (is("GetApplication")) {
    r = append_ref(raw, atspi::kRootPath);
  } else if (is("GetInterfaces")) {
    r = sd_bus_message_open_container(raw, 'a', "s");
    for (const auto& i : interfaces(*t))
      if (r >= 0) r = sd_bus_message_append(raw, "s", i.c_str());
    if (r >= 0) r = sd_bus_message_close_container(raw);
  }
  if (r < 0) return r;
  return sd_bus_send(nullptr, raw, nullptr);
}

// Answers geometry from the served tree and turns GrabFocus and ScrollTo into requests. The
// request is only prepared under the lock and posted after it, as the toolkit's handler must not
// run with mutex_ held.
int AtspiBackend::component_method(sd_bus_message* m, sd_bus_error* error) {
  const char* path = sd_bus_message_get_path(m);
  const char* member = sd_bus_message_get_member(m);
  auto is = [member](const char* name) { return std::strcmp(member, name) == 0; };
  std::int32_t x = 0, y = 0;
  // The value used for methods that carry no coordinate type, such as GetSize, so the check and
  // the cast below hold for them too.
  std::uint32_t coord = 1;
  int r = 0;
  if (is("Contains") || is("GetAccessibleAtPoint"))
    r = sd_bus_message_read(m, "iiu", &x, &y, &coord);
  else if (is("GetExtents") || is("GetPosition") || is("ScrollTo"))
    r = sd_bus_message_read(m, "u", &coord);
  if (r < 0) return r;
  if (coord > 2) return sd_bus_error_setf(error, SD_BUS_ERROR_INVALID_ARGS, "Unknown coordinate type %u.", coord);
  const auto c = Coord(coord);
  std::optional<ActionRequest> request;
  Message reply;
  {
    std::lock_guard lock(mutex_);
    const auto t = target_locked(path);
    // The bounds are checked again because the code below dereferences them.
    if (!t || t->root || !t->entry->node->bounds) return unknown(error, path);
    const Served::Entry& e = *t->entry;
    sd_bus_message* raw = nullptr;
    if ((r = sd_bus_message_new_method_return(m, &raw)) < 0) return r;
    reply.reset(raw);
    const auto [ex, ey, ew, eh] = atspi::extents(*served_, e, c);
    if (is("Contains") || is("GetAccessibleAtPoint")) {
      const auto [wx, wy] = atspi::to_window(*served_, e, c, x, y);
      const Bounds& b = *e.node->bounds;
      if (is("Contains"))
        r = sd_bus_message_append(raw, "b", int(wx >= b.x0 && wx < b.x1 && wy >= b.y0 && wy < b.y1));
      else
        r = append_node_ref(raw, atspi::descendant_at(*served_, e, wx, wy));
    } else if (is("GetExtents")) {
      r = sd_bus_message_append(raw, "(iiii)", ex, ey, ew, eh);
    } else if (is("GetPosition")) {
      r = sd_bus_message_append(raw, "ii", ex, ey);
    } else if (is("GetSize")) {
      r = sd_bus_message_append(raw, "ii", ew, eh);
    } else if (is("GetLayer")) {
      r = sd_bus_message_append(raw, "u", served_->is_window(e.id) ? kLayerWindow : kLayerWidget);
    } else if (is("GetMDIZOrder")) {
      r = sd_bus_message_append(raw, "n", std::int16_t(0));
    } else if (is("GetAlpha")) {
      r = sd_bus_message_append(raw, "d", 1.0);
    } else {
      // GrabFocus and ScrollTo are requests: they hold only for nodes offering the action.
      const Action a = is("GrabFocus") ? Action::Focus : Action::ScrollIntoView;
      if (e.node->has_action(a)) request = ActionRequest{toolkit_id_locked(e.id), a, std::nullopt};
      // True means that the request was passed on, not that it was carried out: the handler only
      // posts, and the outcome shows in a later update.
      r = sd_bus_message_append(raw, "b", int(request.has_value()));
    }
  }
  if (r < 0) return r;
  if (request) post(*request);
  return sd_bus_send(nullptr, reply.get(), nullptr);
}

// An index beyond the list is no error here: DoAction answers false and the texts come back empty.
// A client may well hold an index from a frame ago.
int AtspiBackend::action_method(sd_bus_message* m, sd_bus_error* error) {
  const char* path = sd_bus_message_get_path(m);
  const char* member = sd_bus_message_get_member(m);
  auto is = [member](const char* name) { return std::strcmp(member, name) == 0; };
  std::int32_t index = 0;
  int r = 0;
  if (!is("GetActions") && (r = sd_bus_message_read(m, "i", &index)) < 0) return r;
  std::optional<ActionRequest> request;
  Message reply;
  {
    std::lock_guard lock(mutex_);
    const auto t = target_locked(path);
    if (!t || t->root) return unknown(error, path);
    const auto actions = atspi::listed_actions(*t->entry->node);
    sd_bus_message* raw = nullptr;
    if ((r = sd_bus_message_new_method_return(m, &raw)) < 0) return r;
    reply.reset(raw);
    const bool in_range = index >= 0 && std::size_t(index) < actions.size();
    if (is("GetActions")) {
      r = sd_bus_message_open_container(raw, 'a', "(sss)");
      for (Action a : actions)
        if (r >= 0) r = sd_bus_message_append(raw, "(sss)", std::string(action_name(a)).c_str(), "", "");
      if (r >= 0) r = sd_bus_message_close_container(raw);
    } else if (is("DoAction")) {
      // The index is resolved against the tree served now and the id translated to the toolkit's
      // while the lock still covers both.
      if (in_range) request = ActionRequest{toolkit_id_locked(t->entry->id), actions[std::size_t(index)], std::nullopt};
      r = sd_bus_message_append(raw, "b", int(in_range));
    } else if (is("GetName") || is("GetLocalizedName")) {
      r = sd_bus_message_append(raw, "s", in_range ? std::string(action_name(actions[std::size_t(index)])).c_str() : "");
    } else {
      // GetDescription and GetKeyBinding: the tree carries neither, so the answer is empty.
      r = sd_bus_message_append(raw, "s", "");
    }
  }
  if (r < 0) return r;
  if (request) post(*request);
  return sd_bus_send(nullptr, reply.get(), nullptr);
}

// Writes one cache item in the fixed order of its signature: the node, the application, the
// parent, index and child count, interfaces, name, role, description and states. It uses the same
// helpers as the single calls, so a client's cache and a direct question agree. Needs mutex_ held
// and a served tree.
int AtspiBackend::append_cache_item(sd_bus_message* m, const Served::Entry& e) const {
  const Target t{false, &e};
  const Node& node = *e.node;
  int r = sd_bus_message_open_container(m, 'r', "(so)(so)(so)iiassusau");
  if (r >= 0) r = append_node_ref(m, e.id);
  if (r >= 0) r = append_ref(m, atspi::kRootPath);
  if (r >= 0) r = append_parent(m, t);
  if (r >= 0) r = sd_bus_message_append(m, "ii", e.index_in_parent, std::int32_t(e.children.size()));
  if (r >= 0) r = sd_bus_message_open_container(m, 'a', "s");
  for (const auto& i : interfaces(t))
    if (r >= 0) r = sd_bus_message_append(m, "s", i.c_str());
  if (r >= 0) r = sd_bus_message_close_container(m);
  const atspi::StateSet s = atspi::node_states(node, served_->update.focus == e.id, e.showing);
  if (r >= 0)
    r = sd_bus_message_append(m, "susau", node.label ? node.label->c_str() : "", atspi::atspi_role(node).number,
                              node.description ? node.description->c_str() : "", 2, s[0], s[1]);
  if (r >= 0) r = sd_bus_message_close_container(m);
  return r;
}

// Lists every node of the served tree in one reply, so a client can fill its cache without a call
// per node. The application root is not among the items. Before the first tree the array is empty,
// not an error.
int AtspiBackend::get_items(sd_bus_message* m, sd_bus_error*) {
  std::lock_guard lock(mutex_);
  // No find() runs ahead of this call to take the pending update, so it is taken here; otherwise
  // the client could cache the tree of the frame before.
  refresh_locked();
  sd_bus_message* raw = nullptr;
  int r = sd_bus_message_new_method_return(m, &raw);
  if (r < 0) return r;
  Message reply(raw);
  r = sd_bus_message_open_container(raw, 'a', "((so)(so)(so)iiassusau)");
  if (served_)
    for (const auto& e : served_->entries)
      if (r >= 0) r = append_cache_item(raw, e);
  if (r >= 0) r = sd_bus_message_close_container(raw);
  if (r < 0) return r;
  return sd_bus_send(nullptr, raw, nullptr);
}

}  // namespace

std::unique_ptr<Backend> atspi_backend() { return std::make_unique<AtspiBackend>(); }

}  // namespace platform_accessibility
