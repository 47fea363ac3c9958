// Settings watchers.
//
// Invariants:
//  1. Each layer watcher's handler owns one Sender; spawn drops its own
//     before it returns, so the channel closes once both layer watchers are
//     gone (and ConfigWatcher's destructor closes it explicitly as well).
//  2. The debounce thread alone owns the current settings and the last drift
//     step; the callback receives a copy, always on that thread.
//  3. The destructor stops the file watchers (joining their threads, which
//     releases their handlers), closes the channel and joins the debounce
//     thread, except from inside the callback, where it detaches.

#include "mivo_config/watch.hpp"

#include <cmath>

#include <pthread.h>
#include <sys/stat.h>

#include "files.hpp"
#include "mivo_config/layers.hpp"
#include "mivo_config/theme.hpp"
#include "platform_log/log.hpp"
#include "watch_internal.hpp"

namespace mivo_config {

namespace fs = std::filesystem;
namespace fw = platform_file_watch;

// --- the wait ---------------------------------------------------------------------

std::optional<std::chrono::duration<double>> espera_de_deriva(const MivoConfig& c, const reloj::RelojDeGrabacion& r) {
  if (!c.theme_drift) return std::nullopt;
  if (sigue_al_gradiente(c)) {
    const double desktop = static_cast<double>(std::min<std::uint32_t>(c.accent_gradient_speed, 1000)) / 100.0;
    const double recording = r.grabando ? r.velocidad : 0.0;
    double rate = std::isnan(recording) ? desktop : std::max(desktop, recording);
    rate = std::max(rate, 1.0);
    return std::chrono::duration<double>(std::max(1.5 / rate, 0.25));
  }
  // Half of one drift step (theme_drift_hours · 5 s), in whole seconds.
  const std::uint64_t hours = std::max<std::uint32_t>(c.theme_drift_hours, 1);
  return std::chrono::duration<double>(static_cast<double>(5 * hours / 2));
}

namespace detail {

// --- the channel ----------------------------------------------------------------

void Channel::send() {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    ++pending_;
  }
  ready_.notify_one();
}

Channel::Got Channel::receive(std::optional<std::chrono::nanoseconds> timeout) {
  std::unique_lock lock(mutex_);
  const auto ready = [this] { return pending_ > 0 || closed_; };
  if (timeout) {
    if (!ready_.wait_for(lock, *timeout, ready)) return Got::Timeout;
  } else {
    ready_.wait(lock, ready);
  }
  if (pending_ > 0) {
    --pending_;
    return Got::Message;
  }
  return Got::Closed;
}

void Channel::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  ready_.notify_all();
}

void Channel::add_sender() {
  std::lock_guard lock(mutex_);
  ++senders_;
}

void Channel::drop_sender() {
  bool last = false;
  {
    std::lock_guard lock(mutex_);
    last = --senders_ == 0;
  }
  if (last) close();
}

Sender::Sender(std::shared_ptr<Channel> channel) : channel_(std::move(channel)) { channel_->add_sender(); }
Sender::Sender(const Sender& other) : channel_(other.channel_) { channel_->add_sender(); }
Sender::Sender(Sender&& other) noexcept : channel_(std::move(other.channel_)) {}
Sender::~Sender() {
  if (channel_) channel_->drop_sender();
}
void Sender::send() const { channel_->send(); }

std::optional<std::uint32_t> WatcherOptions::paso_de_deriva_ahora_default(const MivoConfig& c) {
  return paso_de_deriva_ahora(c);
}

std::optional<std::chrono::duration<double>> WatcherOptions::espera_now(const MivoConfig& c) {
  return espera_de_deriva(c, reloj::reloj_de_grabacion());  // the clock is read anew before every wait
}

// --- the layer watcher ------------------------------------------------------------

std::expected<fw::Watcher, ConfigError> spawn_layer_watcher(const fs::path& path, Sender sender, bool create_parent) {
  if (!path.has_parent_path()) {
    return std::unexpected(ConfigError::io(std::make_error_code(std::errc::invalid_argument), "config path sin parent"));
  }
  const fs::path parent = path.parent_path();
  if (create_parent) {
    if (auto made = create_private_dirs(parent); !made) return std::unexpected(made.error());
  } else {
    struct stat st {};
    if (::stat(parent.c_str(), &st) != 0) {
      return std::unexpected(ConfigError::io(std::make_error_code(std::errc::no_such_file_or_directory),
                                             "directorio de capa de sistema ausente"));
    }
  }
  std::optional<std::string> name;
  if (path.has_filename()) name = path.filename().string();
  auto handler = [sender = std::move(sender), name](const fw::Notification& n) {
    if (!n) {
      platform_log::warn("mivo_config", [&] {
        return platform_log::Message{"mivo-config: watcher error", {{"error", fw::display(n.error())}}};
      });
      return;
    }
    if (name) {
      const bool ours = std::any_of(n->paths.begin(), n->paths.end(),
                                    [&](const fs::path& p) { return p.filename().string() == *name; });
      if (!ours) return;
    }
    const auto kind = n->kind;
    if (kind == fw::EventKind::Create || kind == fw::EventKind::Modify || kind == fw::EventKind::Remove) sender.send();
  };
  auto watcher = fw::Watcher::create(std::move(handler));
  if (!watcher) return std::unexpected(ConfigError::watch(fw::display(watcher.error())));
  if (auto watched = watcher->watch(parent); !watched) return std::unexpected(ConfigError::watch(fw::display(watched.error())));
  return std::move(*watcher);
}

// --- the thread body --------------------------------------------------------------

void debounce_loop(std::shared_ptr<Channel> receiver, ConfigWatcher::Callback callback, WatcherOptions options) {
  MivoConfig settings = options.load();
  std::optional<std::uint32_t> last_step = options.step(settings);
  for (;;) {
    Channel::Got got;
    if (!settings.theme_drift) {
      got = receiver->receive();
    } else {
      const auto wait = options.timeout(settings);
      got = receiver->receive(std::chrono::duration_cast<std::chrono::nanoseconds>(
          wait.value_or(std::chrono::duration<double>(3600))));
      if (got == Channel::Got::Timeout) {
        // The drift tick: call back when the step changed. A step that
        // disappears is forgotten, so the next one is reported even if equal.
        const auto step = options.step(settings);
        if (step && (!last_step || *last_step != *step)) callback(settings);
        last_step = step;
        continue;
      }
    }
    if (got == Channel::Got::Closed) return;
    // Settle: every message restarts the wait.
    for (;;) {
      const Channel::Got more = receiver->receive(options.settle);
      if (more == Channel::Got::Closed) return;
      if (more == Channel::Got::Timeout) break;
    }
    settings = options.load();
    last_step = options.step(settings);
    callback(settings);
  }
}

std::expected<ConfigWatcher, ConfigError> spawn_with(const WatcherOptions& options, ConfigWatcher::Callback callback) {
  auto channel = std::make_shared<Channel>();
  ConfigWatcher handle;
  handle.channel_ = channel;
  {
    const Sender own(channel);  // dropped before returning, so only the watchers keep the channel open
    const auto user = user_config_path();
    if (!user) return std::unexpected(ConfigError::no_config_dir());
    auto watcher = spawn_layer_watcher(*user, own, true);
    if (!watcher) return std::unexpected(watcher.error());
    handle.watchers_.push_back(std::move(*watcher));
    if (const auto context = context_config_path()) {
      auto second = spawn_layer_watcher(*context, own, true);
      if (!second) return std::unexpected(second.error());
      handle.watchers_.push_back(std::move(*second));
    }
  }
  try {
    handle.thread_.emplace([channel, callback = std::move(callback), options] { debounce_loop(channel, callback, options); });
    // Named from here, so the name is in place when spawn returns. The
    // system keeps 15 bytes of it.
    pthread_setname_np(handle.thread_->native_handle(), std::string(ConfigWatcher::kThreadName).substr(0, 15).c_str());
  } catch (const std::system_error&) {
    // No thread: the watchers run, their messages go nowhere.
  }
  return handle;
}

}  // namespace detail

std::expected<ConfigWatcher, ConfigError> ConfigWatcher::spawn_boxed(Callback callback) {
  return detail::spawn_with(detail::WatcherOptions{}, std::move(callback));
}

ConfigWatcher::ConfigWatcher(ConfigWatcher&&) noexcept = default;

ConfigWatcher& ConfigWatcher::operator=(ConfigWatcher&& other) noexcept {
  if (this != &other) {
    stop();
    watchers_ = std::move(other.watchers_);
    thread_ = std::move(other.thread_);
    channel_ = std::move(other.channel_);
  }
  return *this;
}

ConfigWatcher::~ConfigWatcher() { stop(); }

void ConfigWatcher::stop() {
  watchers_.clear();
  if (channel_) channel_->close();
  if (thread_ && thread_->joinable()) {
    if (thread_->get_id() == std::this_thread::get_id()) {
      thread_->detach();  // dropped from inside its own callback
    } else {
      thread_->join();
    }
  }
  thread_.reset();
  channel_.reset();
}

// --- one file ---------------------------------------------------------------------

std::expected<fw::Watcher, ConfigError> watch_path_boxed(const fs::path& path, std::function<void()> callback) {
  auto watcher = fw::Watcher::create([callback = std::move(callback)](const fw::Notification& n) {
    if (!n) {
      platform_log::warn("mivo_config", [&] {
        return platform_log::Message{"mivo-config: external watch error", {{"error", fw::display(n.error())}}};
      });
      return;
    }
    if (n->kind == fw::EventKind::Create || n->kind == fw::EventKind::Modify) callback();
  });
  if (!watcher) return std::unexpected(ConfigError::watch(fw::display(watcher.error())));
  if (auto watched = watcher->watch(path); !watched) return std::unexpected(ConfigError::watch(fw::display(watched.error())));
  return std::move(*watcher);
}

}  // namespace mivo_config
