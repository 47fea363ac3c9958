/*
 * Keeps what an adapter sends to its back end, so that a test can read it, and lets the test play
 * the assistive client. RecordingBackend writes into a Recording that the test holds too, and both
 * sides go through the one mutex. start stores the handlers, so it has to come before
 * request_initial_tree, request_action and deactivate, which run them.
 */
#include "platform_accessibility/recording.hpp"

namespace platform_accessibility {

void Recording::set_active(bool active) {
  std::lock_guard lock(mutex_);
  active_ = active;
}

bool Recording::active() const {
  std::lock_guard lock(mutex_);
  return active_;
}

// Returns a copy, so the caller can walk it while further updates are submitted.
std::vector<TreeUpdate> Recording::updates() const {
  std::lock_guard lock(mutex_);
  return updates_;
}

std::size_t Recording::update_count() const {
  std::lock_guard lock(mutex_);
  return updates_.size();
}

AppInfo Recording::app() const {
  std::lock_guard lock(mutex_);
  return app_;
}

Handlers Recording::handlers() const {
  std::lock_guard lock(mutex_);
  return handlers_;
}

// The handlers are copied out so that they run without the lock: a handler
// may well call update_if_active, which records under it.
void Recording::request_initial_tree() {
  // Set first, so that the handler already finds active() true.
  set_active(true);
  handlers().initial_tree_requested();
}

void Recording::request_action(const ActionRequest& request) { handlers().action_requested(request); }

void Recording::deactivate() {
  set_active(false);
  handlers().deactivated();
}

void Recording::set_consume_keys(bool consume) {
  std::lock_guard lock(mutex_);
  consume_keys_ = consume;
}

std::vector<KeyOffer> Recording::key_offers() const {
  std::lock_guard lock(mutex_);
  return keys_;
}

class RecordingBackend final : public Backend {
 public:
  explicit RecordingBackend(std::shared_ptr<Recording> r) : r_(std::move(r)) {}
  void start(AppInfo app, Handlers handlers) override {
    std::lock_guard lock(r_->mutex_);
    r_->app_ = std::move(app);
    r_->handlers_ = std::move(handlers);
  }
  bool active() const override { return r_->active(); }
  // The position is dropped. Updates are appended, never merged, so index n is the submission
  // number n + 1.
  void submit(TreeUpdate update, platform_window::PhysicalPosition) override {
    std::lock_guard lock(r_->mutex_);
    r_->updates_.push_back(std::move(update));
  }
  // The offer is recorded whatever the answer, which is the flag last given to set_consume_keys.
  bool key_consumed(const KeyOffer& key) override {
    std::lock_guard lock(r_->mutex_);
    r_->keys_.push_back(key);
    return r_->consume_keys_;
  }

 private:
  std::shared_ptr<Recording> r_;
};

std::unique_ptr<Backend> recording_backend(std::shared_ptr<Recording> recording) {
  return std::make_unique<RecordingBackend>(std::move(recording));
}

}  // namespace platform_accessibility
