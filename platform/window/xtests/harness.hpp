#pragma once
// A real SDL event loop under the test's X server: external commands run on
// worker threads and report back through the proxy, so the loop keeps
// pumping while xdotool, xwininfo or xprop talk to the server.
#include <cstddef>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform_window/event_loop.hpp"
#include "platform_window_testing/x_helpers.hpp"

namespace platform_window_xtest {

using namespace platform_window;
using platform_window_testing::CommandResult;
using Task = std::function<void(ActiveLoop&)>;

class XHarness final : public ApplicationHandler<Task> {
 public:
  std::function<void(ActiveLoop&)> start = [](ActiveLoop&) {};
  std::function<bool()> done = [] { return false; };
  std::vector<std::pair<WindowId, WindowEvent>> events;

  XHarness() {
    auto loop = EventLoop<Task>::create();
    if (!loop) {
      ADD_FAILURE() << "no event loop: " << loop.error();
      return;
    }
    loop_.emplace(std::move(*loop));
  }
  ~XHarness() override {
    for (auto& t : workers_) t.join();
  }

  // Runs the program on a worker thread, then `then` on the loop's thread.
  void command(std::vector<std::string> args, std::function<void(ActiveLoop&, CommandResult)> then,
               std::string input = {}) {
    workers_.emplace_back([proxy = loop_->create_proxy(), args = std::move(args), then = std::move(then),
                           input = std::move(input)] {
      CommandResult r = platform_window_testing::run_command(args, input);
      (void)proxy.send([then, r](ActiveLoop& l) { then(l, r); });
    });
  }

  // Runs `then` on the loop's thread once `ready` holds, as looked at each
  // time the loop has taken what arrived.
  void when(std::function<bool()> ready, std::function<void()> then) {
    waits_.emplace_back(std::move(ready), std::move(then));
  }

  // True when done() held before the limit.
  bool run(std::chrono::seconds limit = std::chrono::seconds(10)) {
    if (!loop_) return false;
    deadline_ = Clock::now() + limit;
    auto r = loop_->run(*this);
    EXPECT_TRUE(r) << (r ? "" : r.error());
    return finished_;
  }

  template <class E>
  std::vector<E> of(WindowId id) const {
    std::vector<E> out;
    for (const auto& [w, e] : events) {
      if (w == id && std::holds_alternative<E>(e)) out.push_back(std::get<E>(e));
    }
    return out;
  }

  void resumed(ActiveLoop& l) override { start(l); }
  void window_event(ActiveLoop&, WindowId id, WindowEvent e) override { events.emplace_back(id, std::move(e)); }
  void user_event(ActiveLoop& l, Task task) override { task(l); }
  void about_to_wait(ActiveLoop& l) override {
    for (std::size_t i = 0; i < waits_.size();) {
      if (!waits_[i].first()) {
        ++i;
        continue;
      }
      auto then = std::move(waits_[i].second);
      waits_.erase(waits_.begin() + static_cast<std::ptrdiff_t>(i));
      then();
    }
    if (done()) {
      finished_ = true;
      l.exit();
    } else if (Clock::now() >= deadline_) {
      l.exit();
    } else {
      l.set_control_flow(ControlFlow::wait_until(deadline_));
    }
  }

 private:
  std::optional<EventLoop<Task>> loop_;
  std::vector<std::thread> workers_;
  std::vector<std::pair<std::function<bool()>, std::function<void()>>> waits_;
  Instant deadline_{};
  bool finished_ = false;
};

inline std::string window_arg(const std::shared_ptr<Window>& w) {
  return std::to_string(w->native_handles().value().window);
}

}  // namespace platform_window_xtest
