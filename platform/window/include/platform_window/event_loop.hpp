#pragma once
// The event loop: a back end drives an application handler through six
// callbacks, all on the thread that runs the loop.
//
//   ApplicationHandler<T>    resumed, suspended, window_event, user_event,
//                            about_to_wait, exiting
//   ActiveLoop               what a callback may ask of the loop: windows,
//                            the control flow, exit, the monotonic clock
//   EventLoop<T>::create()   the SDL back end (once per process, main thread)
//   EventLoop<T>(backend)    any back end (the fake of fake.hpp)
//   EventLoop<T>::run(h)     runs until exit; success or the back end's error
//   EventLoopProxy<T>        cloneable; send(event) from any thread
//   claim_event_loop()       the once-per-process rule, for back ends that keep it
//
// One iteration of every back end, as facts:
//   1. The pending events are delivered in queue order: platform events as
//      window_event, and once per wake-up every user event queued until then
//      as user_event, in posting order.
//   2. Then one RedrawRequested for each window that asked since the last
//      drain, in the order of the first request; requests made while these
//      are delivered wait for the next iteration.
//   3. Then about_to_wait; its control flow (Poll, Wait, WaitUntil) decides
//      the sleep. Pending redraw requests never sleep.
//   4. exit() ends the loop after the current callback: nothing more is
//      delivered but exiting. The proxy refuses events from then on, handing
//      each back, and the events still queued are dropped.
//   5. Events of a window already dropped are discarded.

#include <cstddef>
#include <deque>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform_window/events.hpp"
#include "platform_window/types.hpp"
#include "platform_window/window.hpp"

namespace platform_window {

class ActiveLoop {
 public:
  virtual std::expected<std::shared_ptr<Window>, std::string> create_window(const WindowAttributes& attrs) = 0;
  virtual void set_control_flow(ControlFlow flow) = 0;
  virtual ControlFlow control_flow() const = 0;
  virtual void exit() = 0;
  virtual bool exiting() const = 0;
  virtual Instant now() const = 0;  // the back end's monotonic clock

 protected:
  ~ActiveLoop() = default;
};

// What a back end calls; EventLoop<T> adapts it to the typed handler.
class LoopCallbacks {
 public:
  virtual void resumed(ActiveLoop& loop) = 0;
  virtual void suspended(ActiveLoop& loop) = 0;
  virtual void window_event(ActiveLoop& loop, WindowId id, WindowEvent event) = 0;
  virtual void user_wake(ActiveLoop& loop) = 0;  // deliver the user events queued so far
  virtual void about_to_wait(ActiveLoop& loop) = 0;
  virtual void exiting(ActiveLoop& loop) = 0;

 protected:
  ~LoopCallbacks() = default;
};

class Backend : public ActiveLoop {
 public:
  virtual ~Backend() = default;
  // A callable that wakes the loop for user_wake; called from any thread,
  // at most once per burst of sends, never after the run has ended.
  virtual std::function<void()> waker() = 0;
  virtual std::expected<void, std::string> run(LoopCallbacks& callbacks) = 0;
};

// The SDL back end: the main-thread and once-per-process rules
// (claim_event_loop), then SDL's video subsystem on the x11 and wayland
// drivers unless SDL_VIDEODRIVER is set. Errors are SDL's texts
// ("x11,wayland not available").
std::expected<std::shared_ptr<Backend>, std::string> create_sdl_backend();

// The first call in the process succeeds; later ones give "an event loop was
// already created in this process". A call on another thread than the main
// thread stops the process ("event loop must be created on the main thread").
std::expected<void, std::string> claim_event_loop();

template <class T>
class ApplicationHandler {
 public:
  virtual ~ApplicationHandler() = default;
  virtual void resumed(ActiveLoop& loop) = 0;
  virtual void suspended(ActiveLoop&) {}
  virtual void window_event(ActiveLoop& loop, WindowId id, WindowEvent event) = 0;
  virtual void user_event(ActiveLoop&, T) {}
  virtual void about_to_wait(ActiveLoop&) {}
  virtual void exiting(ActiveLoop&) {}
};

namespace detail {

// The proxy's first-in first-out queue. A send wakes the loop only when no
// wake-up is outstanding, so a burst of sends costs the back end one event.
template <class T>
class UserQueue {
 public:
  explicit UserQueue(std::function<void()> waker) : waker_(std::move(waker)) {}

  std::expected<void, T> push(T event) {
    std::lock_guard lock(mutex_);
    if (closed_) return std::unexpected(std::move(event));
    events_.push_back(std::move(event));
    if (!wake_pending_) {
      wake_pending_ = true;
      // Under the lock, so that close() cannot run between the check and
      // the call: the waker is never used after the run has ended.
      waker_();
    }
    return {};
  }

  // Main thread: the number of events to deliver for this wake-up.
  std::size_t begin_drain() {
    std::lock_guard lock(mutex_);
    wake_pending_ = false;
    return events_.size();
  }

  std::optional<T> pop() {
    std::lock_guard lock(mutex_);
    if (events_.empty()) return std::nullopt;
    T event = std::move(events_.front());
    events_.pop_front();
    return event;
  }

  void close() {
    std::deque<T> dropped;
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
      waker_ = nullptr;
      dropped.swap(events_);
    }
  }

 private:
  std::mutex mutex_;
  std::deque<T> events_;
  std::function<void()> waker_;
  bool wake_pending_ = false;
  bool closed_ = false;
};

}  // namespace detail

template <class T>
class EventLoopProxy {
 public:
  // Queues the event and wakes the loop; once the loop has ended the event
  // comes back as the error.
  std::expected<void, T> send(T event) const { return queue_->push(std::move(event)); }

 private:
  template <class>
  friend class EventLoop;
  explicit EventLoopProxy(std::shared_ptr<detail::UserQueue<T>> q) : queue_(std::move(q)) {}
  std::shared_ptr<detail::UserQueue<T>> queue_;
};

template <class T>
class EventLoop {
 public:
  static std::expected<EventLoop, std::string> create() {
    auto backend = create_sdl_backend();
    if (!backend) return std::unexpected(std::move(backend.error()));
    return EventLoop(std::move(*backend));
  }

  explicit EventLoop(std::shared_ptr<Backend> backend)
      : backend_(std::move(backend)), queue_(std::make_shared<detail::UserQueue<T>>(backend_->waker())) {}
  EventLoop(EventLoop&&) noexcept = default;
  EventLoop& operator=(EventLoop&&) noexcept = default;
  ~EventLoop() {
    if (queue_) queue_->close();
  }

  EventLoopProxy<T> create_proxy() const { return EventLoopProxy<T>(queue_); }
  Backend& backend() const { return *backend_; }

  std::expected<void, std::string> run(ApplicationHandler<T>& handler) {
    Adapter adapter{handler, *queue_};
    auto result = backend_->run(adapter);
    queue_->close();
    return result;
  }

 private:
  struct Adapter final : LoopCallbacks {
    Adapter(ApplicationHandler<T>& h, detail::UserQueue<T>& q) : handler(h), queue(q) {}
    void resumed(ActiveLoop& l) override { handler.resumed(l); }
    void suspended(ActiveLoop& l) override { handler.suspended(l); }
    void window_event(ActiveLoop& l, WindowId id, WindowEvent e) override { handler.window_event(l, id, std::move(e)); }
    void user_wake(ActiveLoop& l) override {
      // Only what was queued at the wake-up: events that handlers post while
      // these are delivered bring their own wake-up, so window events are
      // never starved.
      for (std::size_t n = queue.begin_drain(); n > 0 && !l.exiting(); --n) {
        auto event = queue.pop();
        if (!event) break;
        handler.user_event(l, std::move(*event));
      }
    }
    void about_to_wait(ActiveLoop& l) override { handler.about_to_wait(l); }
    void exiting(ActiveLoop& l) override { handler.exiting(l); }
    ApplicationHandler<T>& handler;
    detail::UserQueue<T>& queue;
  };

  std::shared_ptr<Backend> backend_;
  std::shared_ptr<detail::UserQueue<T>> queue_;
};

}  // namespace platform_window
