#pragma once
// platform_file_watch — file-system change notification over Linux inotify.
//
//   Watcher::create(handler)   a watcher with its own reader thread; the
//                              handler runs on that thread, once per event or
//                              error, never on two events at once
//   watch(path)                a directory (its entries, not recursively) or
//                              a single file; a file is watched through its
//                              parent directory, filtered to its name, so the
//                              watch survives the file being replaced by a
//                              rename or removed and created again
//   ~Watcher                   wakes the thread and joins it: once it returns
//                              the handler has been released and is never
//                              called again (from inside the handler it
//                              detaches instead, and the thread releases the
//                              handler when it has returned)
//
// Event kinds: create (IN_CREATE); modify (IN_MODIFY, IN_ATTRIB, IN_MOVED_FROM,
// IN_MOVED_TO); remove (IN_DELETE, IN_DELETE_SELF); access (IN_ACCESS,
// IN_OPEN, IN_CLOSE_WRITE, IN_CLOSE_NOWRITE); other (the rest). An event
// carries the affected path: the watched directory joined with the entry's
// name, or the watched path itself. A full kernel queue (IN_Q_OVERFLOW)
// arrives as the error "event queue overflowed".
//
// One watcher serves one watched path; there is no recursive mode.

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform_file_watch {

enum class EventKind : unsigned char { Any, Access, Create, Modify, Remove, Other };

struct Event {
  EventKind kind = EventKind::Any;
  std::vector<std::filesystem::path> paths;
  bool operator==(const Event&) const = default;
};

struct Error {
  std::string message;
  bool operator==(const Error&) const = default;
};

std::string display(const Error& e);

using Notification = std::expected<Event, Error>;
using Handler = std::function<void(const Notification&)>;

class Watcher {
 public:
  static std::expected<Watcher, Error> create(Handler handler);

  Watcher(Watcher&&) noexcept;
  Watcher& operator=(Watcher&&) noexcept;
  Watcher(const Watcher&) = delete;
  Watcher& operator=(const Watcher&) = delete;
  ~Watcher();

  std::expected<void, Error> watch(const std::filesystem::path& path);

 private:
  struct Shared;
  explicit Watcher(std::shared_ptr<Shared> shared);
  void stop();
  std::shared_ptr<Shared> shared_;
};

}  // namespace platform_file_watch
