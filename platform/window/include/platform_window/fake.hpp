#pragma once
// The scripted fake back end for headless tests: a manual monotonic clock,
// a script of timed steps, windows that record every call.
//
//   FakeBackend(options)                 clock at options.start
//   resume_at / suspend_at / window_event_at / text_input_at / call_at /
//   exit_at / fail_at                    script steps; steps of one instant
//                                        run in the order they were added
//   records()                            every window call, control-flow
//                                        choice and about-to-wait, in order
//   about_to_wait_times()                the clock at each about-to-wait
//   window(id)                           a live window, for tests to inspect
//
// How the fake runs, as facts (on top of event_loop.hpp's):
//   1. Each iteration delivers every step due at the clock's reading, then
//      the user events, then the redraws, then about-to-wait.
//   2. Poll and pending redraws start the next iteration at the same instant.
//   3. Wait moves the clock to the next step; WaitUntil(t) to t or to the next
//      step, whichever is earlier. The clock never goes back.
//   4. With the script exhausted, the loop waits up to options.idle_real_wait
//      of real time for a user event (sent by another thread). None coming:
//      under Wait the run ends successfully; under WaitUntil(t) the clock
//      moves to t.
//   5. More than options.max_iterations iterations end the run with the
//      error "fake event loop did not settle after N iterations".
//   6. Events scripted for a window that was created and dropped are
//      discarded; events for ids never created are delivered as they are.
//   7. A text input is text as a platform sends it apart from its keys. A
//      key press scripted right before it (same instant, same window) takes
//      it as its text, as the SDL back end's does; otherwise it arrives as a
//      key of its own, a press with the text and its release.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "platform_window/event_loop.hpp"

namespace platform_window {

struct FakeRecord {
  enum class Kind : std::uint8_t {
    CreateWindow, DropWindow, SetVisible, RequestRedraw, SetCursor, Focus, SetMinimized, SetFullscreen,
    PrePresent, SetControlFlow, AboutToWait, Exit,
  };
  Kind kind = Kind::AboutToWait;
  Instant at{};
  WindowId window = 0;
  bool visible = false;  // the window's visibility after the call
  std::string title;     // CreateWindow
  PhysicalSize size;     // CreateWindow
  std::int64_t value = 0;  // SetVisible, SetCursor, SetMinimized, SetFullscreen: the argument
  ControlFlow flow{};      // SetControlFlow
};

// "t=5ms window 1 set_cursor(5) visible", "t=0ms control WaitUntil(+100000000ns)".
std::string describe(const FakeRecord& record, Instant origin);

class FakeBackend;

class FakeWindow final : public Window {
 public:
  WindowId id() const override { return id_; }
  std::string title() const override { return title_; }
  void set_visible(bool visible) override;
  bool is_visible() const override { return visible_; }
  PhysicalSize inner_size() const override { return size_; }
  PhysicalPosition inner_position() const override { return position_; }
  double scale_factor() const override { return scale_; }
  void request_redraw() override;
  void set_cursor(CursorKind kind) override;
  void focus() override;
  void set_minimized(bool minimized) override;
  bool is_minimized() const override { return minimized_; }
  void set_fullscreen(bool fullscreen) override;
  bool is_fullscreen() const override { return fullscreen_; }
  void pre_present_notify() override;
  std::optional<NativeHandles> native_handles() const override { return handles_; }
  ~FakeWindow() override;

  // For tests: what a platform would change behind the program's back.
  void set_inner_size(PhysicalSize size) { size_ = size; }
  void set_position(PhysicalPosition position) { position_ = position; }
  void set_scale_factor(double scale) { scale_ = scale; }
  CursorKind cursor() const { return cursor_; }

 private:
  friend class FakeBackend;
  struct Shared;
  FakeWindow(std::shared_ptr<Shared> shared, WindowId id, const WindowAttributes& attrs, double scale,
             PhysicalPosition position, std::optional<NativeHandles> handles);
  void record(FakeRecord::Kind kind, std::int64_t value);

  std::shared_ptr<Shared> shared_;
  WindowId id_;
  std::string title_;
  PhysicalSize size_;
  PhysicalPosition position_;
  double scale_;
  std::optional<NativeHandles> handles_;
  bool visible_ = false, minimized_ = false, fullscreen_ = false;
  CursorKind cursor_ = 0;
};

class FakeBackend final : public Backend {
 public:
  struct Options {
    Instant start = Instant(std::chrono::hours(1));
    double scale_factor = 1.0;
    PhysicalPosition window_position{0, 0};
    bool native_handles = false;  // windows report X11 handles (display null, window = id)
    std::chrono::milliseconds idle_real_wait{0};
    std::size_t max_iterations = 100'000;
    std::optional<std::string> window_error{};  // create_window fails with this text
  };

  FakeBackend();
  explicit FakeBackend(Options options);
  ~FakeBackend() override;

  void resume_at(Instant t);
  void suspend_at(Instant t);
  void window_event_at(Instant t, WindowId id, WindowEvent event);
  void text_input_at(Instant t, WindowId id, std::string text);
  void call_at(Instant t, std::function<void(ActiveLoop&)> step);
  void exit_at(Instant t);
  void fail_at(Instant t, std::string error);  // the run ends with this error

  Instant start() const { return start_; }
  const std::vector<FakeRecord>& records() const;
  std::vector<Instant> about_to_wait_times() const;
  std::shared_ptr<FakeWindow> window(WindowId id) const;  // null once dropped
  std::string describe_records() const;                   // one line per record

  // ActiveLoop
  std::expected<std::shared_ptr<Window>, std::string> create_window(const WindowAttributes& attrs) override;
  void set_control_flow(ControlFlow flow) override;
  ControlFlow control_flow() const override;
  void exit() override;
  bool exiting() const override;
  Instant now() const override;

  // Backend
  std::function<void()> waker() override;
  std::expected<void, std::string> run(LoopCallbacks& callbacks) override;

 private:
  struct Resume {};
  struct Suspend {};
  struct Event {
    WindowId id;
    WindowEvent event;
  };
  struct TextInput {
    WindowId id;
    std::string text;
  };
  struct Call {
    std::function<void(ActiveLoop&)> step;
  };
  struct Exit {};
  struct Fail {
    std::string error;
  };
  struct Step {
    Instant at;
    std::variant<Resume, Suspend, Event, TextInput, Call, Exit, Fail> what;
  };
  struct Wake {
    std::mutex mutex;
    std::condition_variable cv;
    bool woken = false;
  };

  void add(Instant t, decltype(Step::what) what);
  bool take_wake(std::chrono::milliseconds real_wait);
  void take_text_behind(WindowId id, WindowEvent& event);

  Options options_;
  Instant start_;
  std::shared_ptr<FakeWindow::Shared> shared_;
  std::vector<Step> script_;  // kept sorted by instant, stable
  std::size_t next_ = 0;
  std::shared_ptr<Wake> wake_ = std::make_shared<Wake>();
  std::map<WindowId, std::weak_ptr<FakeWindow>> windows_;
  WindowId next_id_ = 1;
};

}  // namespace platform_window
