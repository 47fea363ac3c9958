#pragma once
// The parts of the settings watchers that tests reach: the change channel,
// the timing seams, the layer watcher and the thread body. Internal.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "mivo_config/watch.hpp"

namespace mivo_config::detail {

// Messages without data from many senders to one receiver. It closes when
// the last sender is gone, or when close() is called.
struct Channel {
  enum class Got : unsigned char { Message, Timeout, Closed };

  void send();
  // Blocks until a message or the close; nullopt waits without a time-out.
  Got receive(std::optional<std::chrono::nanoseconds> timeout = std::nullopt);
  void close();

  void add_sender();
  void drop_sender();

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::size_t pending_ = 0;
  std::size_t senders_ = 0;
  bool closed_ = false;
};

// One sending end; the channel counts the live ones.
class Sender {
 public:
  explicit Sender(std::shared_ptr<Channel> channel);
  Sender(const Sender& other);
  Sender(Sender&& other) noexcept;
  Sender& operator=(const Sender&) = delete;
  Sender& operator=(Sender&&) = delete;
  ~Sender();
  void send() const;

 private:
  std::shared_ptr<Channel> channel_;
};

// What the tests may change; the defaults are production's.
struct WatcherOptions {
  std::chrono::nanoseconds settle = std::chrono::milliseconds(200);
  std::function<MivoConfig()> load = &MivoConfig::load;
  std::function<std::optional<std::uint32_t>(const MivoConfig&)> step = &paso_de_deriva_ahora_default;
  std::function<std::optional<std::chrono::duration<double>>(const MivoConfig&)> timeout = &espera_now;

  static std::optional<std::uint32_t> paso_de_deriva_ahora_default(const MivoConfig& c);
  static std::optional<std::chrono::duration<double>> espera_now(const MivoConfig& c);
};

std::expected<platform_file_watch::Watcher, ConfigError> spawn_layer_watcher(const std::filesystem::path& path,
                                                                             Sender sender, bool create_parent);

void debounce_loop(std::shared_ptr<Channel> receiver, ConfigWatcher::Callback callback, WatcherOptions options);

}  // namespace mivo_config::detail
