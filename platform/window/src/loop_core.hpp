#pragma once
// The bookkeeping every back end shares: the control flow, the exit request,
// the coalesced redraw requests and the tail of an iteration (redraws, then
// about-to-wait), so that both back ends keep facts 2 to 4 of event_loop.hpp
// the same way.

#include <algorithm>
#include <vector>

#include "platform_window/event_loop.hpp"

namespace platform_window::detail {

class LoopCore {
 public:
  ControlFlow flow = ControlFlow::wait();
  bool exit_requested = false;

  void request_redraw(WindowId id) {
    if (std::find(redraws_.begin(), redraws_.end(), id) == redraws_.end()) redraws_.push_back(id);
  }
  void forget_window(WindowId id) { std::erase(redraws_, id); }
  bool has_redraws() const { return !redraws_.empty(); }

  // Steps 2 and 3 of an iteration. `alive(id)` tells whether the window still
  // exists; `before_wait()` runs right before about-to-wait. Returns false
  // once an exit was requested.
  template <class Alive, class BeforeWait>
  bool finish_iteration(ActiveLoop& loop, LoopCallbacks& callbacks, Alive alive, BeforeWait before_wait) {
    if (exit_requested) return false;
    std::vector<WindowId> due;
    due.swap(redraws_);
    for (WindowId id : due) {
      if (!alive(id)) continue;
      callbacks.window_event(loop, id, RedrawRequested{});
      if (exit_requested) return false;
    }
    before_wait();
    callbacks.about_to_wait(loop);
    return !exit_requested;
  }

 private:
  std::vector<WindowId> redraws_;
};

}  // namespace platform_window::detail
