#pragma once
// The recording back end, for tests of the toolkit above the bridge: an
// active switch, every update received, and requests injected as the
// platform would send them (the handlers run on the injecting thread).

#include <memory>
#include <mutex>
#include <vector>

#include "platform_accessibility/adapter.hpp"

namespace platform_accessibility {

class Recording {
 public:
  void set_active(bool active);
  bool active() const;

  std::vector<TreeUpdate> updates() const;
  std::size_t update_count() const;
  AppInfo app() const;

  // What the platform would do: ask for the first tree (the switch goes on
  // first), request an action, deactivate (the switch goes off first).
  void request_initial_tree();
  void request_action(const ActionRequest& request);
  void deactivate();

  // The key events offered, and whether the next ones are consumed.
  void set_consume_keys(bool consume);
  std::vector<KeyOffer> key_offers() const;

 private:
  friend class RecordingBackend;
  Handlers handlers() const;

  mutable std::mutex mutex_;
  bool active_ = false;
  AppInfo app_;
  Handlers handlers_;
  std::vector<TreeUpdate> updates_;
  std::vector<KeyOffer> keys_;
  bool consume_keys_ = false;
};

std::unique_ptr<Backend> recording_backend(std::shared_ptr<Recording> recording);

}  // namespace platform_accessibility
