#pragma once
// platform_log — the structured logging facade.
//
//   Event                  level, target, message and named text fields
//   set_sink(sink)         installs the process's one sink (an empty function
//                          removes it) and returns the one it replaces
//   has_sink()             whether events go anywhere
//   warn(target, build)    emits a warning; `build` makes the message and
//                          fields and is only called when a sink is installed,
//                          so without one no formatting work is done
//   emit(event)            hands a ready event to the sink, if any
//   Capture                a sink that keeps every event, for tests; installs
//                          itself for its lifetime
//
// The slot starts empty, and the program installs no sink. Every function is
// safe from any thread; the sink runs on the emitting thread, outside the
// slot's lock, and must itself be thread-safe.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform_log {

enum class Level : unsigned char { Error, Warn, Info, Debug, Trace };

struct Field {
  std::string name;
  std::string value;
  bool operator==(const Field&) const = default;
};

struct Event {
  Level level = Level::Warn;
  std::string target;
  std::string message;
  std::vector<Field> fields;

  // The value of the first field of that name, or nullptr.
  const std::string* field(std::string_view name) const;
  bool operator==(const Event&) const = default;
};

using Sink = std::function<void(const Event&)>;

Sink set_sink(Sink sink);
bool has_sink();
void emit(Event event);

// What a builder returns: the message and the fields of one event.
struct Message {
  std::string text;
  std::vector<Field> fields;
};

template <class Build>
void log(Level level, std::string_view target, Build&& build) {
  if (!has_sink()) return;
  Message m = std::forward<Build>(build)();
  emit(Event{level, std::string(target), std::move(m.text), std::move(m.fields)});
}

template <class Build>
void warn(std::string_view target, Build&& build) {
  log(Level::Warn, target, std::forward<Build>(build));
}

// Keeps every event emitted while it lives, from any thread. Captures do not
// nest across threads: the newest one is the sink until it is destroyed, and
// then the previous sink is back.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  std::vector<Event> events() const;
  // Events whose message equals `message`.
  std::vector<Event> with_message(std::string_view message) const;
  void clear();

 private:
  struct Store {
    mutable std::mutex mutex;
    std::vector<Event> events;
  };
  std::shared_ptr<Store> store_;
  Sink previous_;
};

}  // namespace platform_log
