// The inotify watcher.
//
// Invariants:
//  1. Each Watcher owns one inotify descriptor, one eventfd and one reader
//     thread, all made by create() and released by the last owner of Shared.
//  2. The thread blocks in poll(2) on both descriptors; writing the eventfd
//     is the only way to wake it for stopping, and `stopping` is set before.
//  3. The handler is called only by the thread, and only while `stopping`
//     is false when the batch starts; the destructor joins the thread before
//     it releases the handler, so no call can follow the destructor.
//  4. `watch` adds inotify watches while the thread runs: the table of
//     watched directories is guarded by `mutex`, which the thread takes only
//     to look an event's watch up.

#include "platform_file_watch/watch.hpp"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform_file_watch {

namespace {

std::string os_error(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

EventKind kind_of(std::uint32_t mask) {
  if (mask & IN_CREATE) return EventKind::Create;
  if (mask & (IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO)) return EventKind::Modify;
  if (mask & (IN_DELETE | IN_DELETE_SELF)) return EventKind::Remove;
  if (mask & (IN_ACCESS | IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) return EventKind::Access;
  return EventKind::Other;
}

// What one inotify watch stands for: a directory, or a file through its
// parent directory (then only entries of that name pass).
struct Target {
  std::filesystem::path dir;
  std::vector<std::string> names;  // empty: the whole directory
  bool whole = false;
};

}  // namespace

std::string display(const Error& e) { return e.message; }

struct Watcher::Shared {
  int inotify = -1;
  int wake = -1;
  Handler handler;
  std::atomic<bool> stopping{false};
  std::mutex mutex;
  std::unordered_map<int, Target> targets;  // by watch descriptor
  std::thread thread;

  ~Shared() {
    if (inotify >= 0) ::close(inotify);
    if (wake >= 0) ::close(wake);
  }

  void run() {
    alignas(inotify_event) char buffer[64 * 1024];
    pollfd fds[2] = {{inotify, POLLIN, 0}, {wake, POLLIN, 0}};
    while (!stopping.load()) {
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        deliver(std::unexpected(Error{os_error("poll")}));
        return;
      }
      if (stopping.load() || (fds[1].revents & POLLIN)) return;
      const ssize_t n = ::read(inotify, buffer, sizeof buffer);
      if (n <= 0) {
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        deliver(std::unexpected(Error{os_error("read inotify")}));
        return;
      }
      for (ssize_t at = 0; at < n && !stopping.load();) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        handle(*e);
      }
    }
  }

  void handle(const inotify_event& e) {
    if (e.mask & IN_Q_OVERFLOW) {
      deliver(std::unexpected(Error{"event queue overflowed"}));
      return;
    }
    const std::string name = e.len > 0 ? std::string(e.name) : std::string();
    std::filesystem::path path;
    {
      std::lock_guard lock(mutex);
      const auto it = targets.find(e.wd);
      if (it == targets.end()) return;
      const Target& t = it->second;
      if (!t.whole && std::find(t.names.begin(), t.names.end(), name) == t.names.end()) return;
      path = name.empty() ? t.dir : t.dir / name;
    }
    deliver(Event{kind_of(e.mask), {std::move(path)}});
  }

  void deliver(const Notification& n) {
    if (!stopping.load() && handler) handler(n);
  }
};

std::expected<Watcher, Error> Watcher::create(Handler handler) {
  auto shared = std::make_shared<Shared>();
  shared->inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (shared->inotify < 0) return std::unexpected(Error{os_error("inotify_init1")});
  shared->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (shared->wake < 0) return std::unexpected(Error{os_error("eventfd")});
  shared->handler = std::move(handler);
  try {
    // The thread keeps the state alive, so a watcher dropped from inside its
    // own handler can detach safely.
    shared->thread = std::thread([keep = shared] { keep->run(); });
  } catch (const std::system_error& e) {
    return std::unexpected(Error{std::string("thread: ") + e.what()});
  }
  return Watcher(std::move(shared));
}

Watcher::Watcher(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
Watcher::Watcher(Watcher&&) noexcept = default;
Watcher& Watcher::operator=(Watcher&& other) noexcept {
  if (this != &other) {
    stop();
    shared_ = std::move(other.shared_);
  }
  return *this;
}
Watcher::~Watcher() { stop(); }

void Watcher::stop() {
  if (!shared_) return;
  shared_->stopping.store(true);
  const std::uint64_t one = 1;
  (void)::write(shared_->wake, &one, sizeof one);
  if (shared_->thread.joinable()) {
    if (shared_->thread.get_id() == std::this_thread::get_id()) {
      // Dropped from inside its own handler: joining would wait for itself.
      shared_->thread.detach();
    } else {
      shared_->thread.join();
      shared_->handler = nullptr;
    }
  }
  shared_.reset();
}

std::expected<void, Error> Watcher::watch(const std::filesystem::path& path) {
  struct stat st {};
  const bool is_dir = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  Target target;
  if (is_dir) {
    target.dir = path;
    target.whole = true;
  } else {
    target.dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    target.names.push_back(path.filename().string());
  }
  const int wd = ::inotify_add_watch(shared_->inotify, target.dir.c_str(), IN_ALL_EVENTS | IN_ONLYDIR);
  if (wd < 0) return std::unexpected(Error{os_error("inotify_add_watch")});
  std::lock_guard lock(shared_->mutex);
  auto [it, inserted] = shared_->targets.try_emplace(wd, target);
  if (!inserted && !it->second.whole) {
    // The same directory watched again: a whole-directory watch covers the
    // files, otherwise the names add up.
    if (target.whole) {
      it->second.whole = true;
    } else {
      it->second.names.push_back(target.names.front());
    }
  }
  return {};
}

}  // namespace platform_file_watch
