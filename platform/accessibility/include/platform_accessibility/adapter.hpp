#pragma once
// The accessibility bridge's adapter for one window.
//
//   Adapter(window, app, handlers, backend)
//       must be made while the window has never been shown: for a visible
//       window the process stops with "accessibility adapter created after
//       the window was first shown"
//   update_if_active(build)
//       runs `build` (→ TreeUpdate) on the caller's thread only while an
//       assistive technology is active, and hands the update to the back end,
//       which never blocks the caller on the bus. True when it ran. A
//       window node at the root without bounds gets the client area.
//
// The handlers run on the back end's thread (the bus thread of the AT-SPI2
// back end), so they may only post: the initial tree requested (the back end
// became active), an action requested by an assistive technology, and the
// bridge deactivated.
//
//   offer_key(key)
//       offers a key event to the assistive technologies before the program
//       sees it (a screen reader's own commands); true when one consumed it,
//       and then the program must not see it. False while inactive. Waits
//       for the answer, at most KeyOffer::kTimeout.
//
// Back ends: null_backend() is never active; recording.hpp has the one for
// tests; atspi_backend() serves the tree over AT-SPI2 (atspi.hpp).

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform_accessibility/tree.hpp"
#include "platform_window/window.hpp"

namespace platform_accessibility {

struct AppInfo {
  std::string app_name;      // the application's name, as the desktop lists it
  std::string toolkit_name;  // "fendrix"
  std::string toolkit_version;
};

struct Handlers {
  std::function<void()> initial_tree_requested = [] {};
  std::function<void(const ActionRequest&)> action_requested = [](const ActionRequest&) {};
  std::function<void()> deactivated = [] {};
};

// A key event as the desktop's assistive technologies take it: X keysym and
// keycode, the X modifier mask, the event's time in milliseconds and its text.
struct KeyOffer {
  static constexpr int kTimeoutMs = 1500;
  bool pressed = true;
  std::int32_t keysym = 0;
  std::uint32_t keycode = 0;
  std::uint32_t modifiers = 0;
  std::int32_t time_ms = 0;
  std::string text;  // the key's text, else its keysym's name
  bool is_text = false;
};

// The platform side of the bridge. start() is called once, before any other
// call; submit() only while active() was true, from the adapter's thread.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual void start(AppInfo app, Handlers handlers) = 0;
  virtual bool active() const = 0;
  // `origin` is the window's client area on the screen when the update was made.
  virtual void submit(TreeUpdate update, platform_window::PhysicalPosition origin) = 0;
  // Called on the adapter's thread, only while active() was true.
  virtual bool key_consumed(const KeyOffer&) { return false; }
};

std::unique_ptr<Backend> null_backend();

class Adapter {
 public:
  Adapter(std::shared_ptr<const platform_window::Window> window, AppInfo app, Handlers handlers,
          std::unique_ptr<Backend> backend);
  ~Adapter();
  Adapter(const Adapter&) = delete;
  Adapter& operator=(const Adapter&) = delete;

  bool is_active() const { return backend_->active(); }
  bool offer_key(const KeyOffer& key) { return backend_->active() && backend_->key_consumed(key); }

  template <std::invocable F>
  bool update_if_active(F&& build) {
    if (!backend_->active()) return false;
    hand_over(std::invoke(std::forward<F>(build)));
    return true;
  }

 private:
  void hand_over(TreeUpdate update);

  std::weak_ptr<const platform_window::Window> window_;
  std::unique_ptr<Backend> backend_;
};

}  // namespace platform_accessibility
