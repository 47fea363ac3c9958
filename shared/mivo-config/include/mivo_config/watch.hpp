#pragma once
// Settings watchers: keep a running program in step with edits that other
// programs of the ecosystem make to the shared settings.
//
//   ConfigWatcher::spawn(callback)
//       watches "config.json" and "context.json" (each through a watch of
//       the configuration directory, filtered to its own name), waits until a
//       burst of changes has settled for 200 ms, reloads MivoConfig::load()
//       and calls callback(settings) on its own thread "mivo-config-debounce".
//       While theme drift is on the same thread also wakes periodically and
//       calls back whenever the drift step changed. The callback is never
//       called before the first change or drift step.
//   watch_path(path, callback)
//       one file, no thread of its own and no debouncing: callback() on the
//       notification thread for each creation or modification
//   espera_de_deriva(settings, clock)
//       the timed wait of a drifting watcher: 0.25 s to 1.5 s following the
//       gradient speed (and a recording's speed), else 5 · max(hours, 1) / 2
//       whole seconds; none while drift is off
//
// The debounce thread is in one of three waits: blocked (drift off), the
// timed drift wait, or the settling wait; a settled burst reloads, calls back
// and goes back to the first or second according to the new settings.
//
// Dropping a ConfigWatcher stops both file watchers, closes the change
// channel and joins the thread, so no callback runs once the destructor has
// returned; dropped from inside its own callback it detaches instead. A
// handle kept in a process-wide cell is stopped the same way at exit.

#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "mivo_config/config.hpp"
#include "mivo_config/error.hpp"
#include "mivo_config/reloj.hpp"
#include "platform_file_watch/watch.hpp"

namespace mivo_config {

std::optional<std::chrono::duration<double>> espera_de_deriva(const MivoConfig& c, const reloj::RelojDeGrabacion& r);

class ConfigWatcher;

namespace detail {
struct Channel;
struct WatcherOptions;
std::expected<ConfigWatcher, ConfigError> spawn_with(const WatcherOptions& options,
                                                     std::function<void(MivoConfig)> callback);
}  // namespace detail

class ConfigWatcher {
 public:
  using Callback = std::function<void(MivoConfig)>;

  template <class F>
  static std::expected<ConfigWatcher, ConfigError> spawn(F callback) {
    return spawn_boxed(Callback(std::move(callback)));
  }

  ConfigWatcher(ConfigWatcher&&) noexcept;
  ConfigWatcher& operator=(ConfigWatcher&&) noexcept;
  ConfigWatcher(const ConfigWatcher&) = delete;
  ConfigWatcher& operator=(const ConfigWatcher&) = delete;
  ~ConfigWatcher();

  // The thread's full name; the system keeps its first 15 bytes.
  static constexpr const char* kThreadName = "mivo-config-debounce";
  bool has_thread() const { return thread_.has_value(); }

 private:
  friend std::expected<ConfigWatcher, ConfigError> detail::spawn_with(const detail::WatcherOptions&, Callback);
  static std::expected<ConfigWatcher, ConfigError> spawn_boxed(Callback callback);
  ConfigWatcher() = default;
  void stop();

  std::vector<platform_file_watch::Watcher> watchers_;  // the user layer's, then the context layer's
  std::optional<std::thread> thread_;
  std::shared_ptr<detail::Channel> channel_;
};

std::expected<platform_file_watch::Watcher, ConfigError> watch_path_boxed(const std::filesystem::path& path,
                                                                          std::function<void()> callback);

template <class F>
std::expected<platform_file_watch::Watcher, ConfigError> watch_path(const std::filesystem::path& path, F callback) {
  return watch_path_boxed(path, std::function<void()>(std::move(callback)));
}

}  // namespace mivo_config
