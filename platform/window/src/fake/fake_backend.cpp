/*
 * Runs a scripted event loop on a simulated clock, handing each due step to the callbacks and then
 * jumping to the next due time instead of sleeping. The back end and its windows share one block
 * with the clock, the log, the redraw queue and the dropped ids, which is how a call on a window
 * reaches the loop. Logged calls append a record stamped with simulated time, and describe turns
 * records into text. Real time passes only while the loop, its script used up, waits for a wake-up
 * from waker().
 */
#include <algorithm>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "loop_core.hpp"
#include "platform_base/overloaded.hpp"
#include "platform_window/fake.hpp"
#include "typed_text.hpp"

namespace platform_window {

// Held through a shared_ptr by the back end and by its windows, so a window that outlives the back
// end can still log its own drop.
struct FakeWindow::Shared {
  Instant now{};
  std::vector<FakeRecord> records;
  detail::LoopCore core;
  // Ids are added and never removed. As create_window counts ids upwards, a dropped id is not
  // handed out again.
  std::set<WindowId> dropped;
};

// ---- records --------------------------------------------------------------------------------

namespace {

std::string_view fake_record_kind_name(FakeRecord::Kind k) {
  switch (k) {
    case FakeRecord::Kind::CreateWindow: return "created";
    case FakeRecord::Kind::DropWindow: return "dropped";
    case FakeRecord::Kind::SetVisible: return "set_visible";
    case FakeRecord::Kind::RequestRedraw: return "request_redraw";
    case FakeRecord::Kind::SetCursor: return "set_cursor";
    case FakeRecord::Kind::Focus: return "focus";
    case FakeRecord::Kind::SetMinimized: return "set_minimized";
    case FakeRecord::Kind::SetFullscreen: return "set_fullscreen";
    case FakeRecord::Kind::PrePresent: return "pre_present_notify";
    case FakeRecord::Kind::SetControlFlow: return "control";
    case FakeRecord::Kind::AboutToWait: return "about_to_wait";
    case FakeRecord::Kind::Exit: return "exit";
  }
  return "?";
}

}  // namespace

// Times are milliseconds since origin with their fraction, so 1500 microseconds prints as t=1.5ms.
std::string describe(const FakeRecord& r, Instant origin) {
  const auto ms = std::chrono::duration<double, std::milli>(r.at - origin).count();
  std::string head = fmt::format("t={}ms", ms);
  switch (r.kind) {
    // The deadline is shown relative to the record's own time, not to origin: set at 10 ms for 26
    // ms, it prints WaitUntil(+16000000ns).
    case FakeRecord::Kind::SetControlFlow: return fmt::format("{} control {}", head, debug(r.flow, r.at));
    case FakeRecord::Kind::AboutToWait:
    case FakeRecord::Kind::Exit: return fmt::format("{} {}", head, fake_record_kind_name(r.kind));
    case FakeRecord::Kind::CreateWindow:
      return fmt::format("{} window {} created \"{}\" {}x{} {}", head, r.window, r.title, r.size.width, r.size.height,
                         r.visible ? "visible" : "hidden");
    default: break;
  }
  std::string arg;
  if (r.kind == FakeRecord::Kind::SetVisible || r.kind == FakeRecord::Kind::SetMinimized ||
      r.kind == FakeRecord::Kind::SetFullscreen) {
    arg = r.value != 0 ? "(true)" : "(false)";
  } else if (r.kind == FakeRecord::Kind::SetCursor) {
    arg = fmt::format("({})", r.value);
  }
  // The visibility is the one after the call, so a set_visible(false) line ends in "hidden".
  return fmt::format("{} window {} {}{} {}", head, r.window, fake_record_kind_name(r.kind), arg,
                     r.visible ? "visible" : "hidden");
}

// ---- windows --------------------------------------------------------------------------------

FakeWindow::FakeWindow(std::shared_ptr<Shared> shared, WindowId id, const WindowAttributes& attrs, double scale,
                       PhysicalPosition position, std::optional<NativeHandles> handles)
    : shared_(std::move(shared)),
      id_(id),
      title_(attrs.title),
      size_{static_cast<std::uint32_t>(attrs.logical_width * scale + 0.5),
            static_cast<std::uint32_t>(attrs.logical_height * scale + 0.5)},
      position_(position),
      scale_(scale),
      handles_(handles),
      visible_(attrs.visible) {}

// Both steps are needed: forget_window removes a queued redraw, but finish_iteration may already
// have moved the queue to its own list, and there only the dropped set stops the event.
FakeWindow::~FakeWindow() {
  shared_->core.forget_window(id_);
  shared_->dropped.insert(id_);
  record(FakeRecord::Kind::DropWindow, 0);
}

// Reads visible_ as it stands, so a setter has to change its member before it calls this.
void FakeWindow::record(FakeRecord::Kind kind, std::int64_t value) {
  FakeRecord r;
  r.kind = kind;
  r.at = shared_->now;
  r.window = id_;
  r.visible = visible_;
  r.value = value;
  shared_->records.push_back(std::move(r));
}

void FakeWindow::set_visible(bool visible) {
  visible_ = visible;
  record(FakeRecord::Kind::SetVisible, visible);
}

// Repeated requests merge into one redraw in the core, yet each call is logged.
void FakeWindow::request_redraw() {
  shared_->core.request_redraw(id_);
  record(FakeRecord::Kind::RequestRedraw, 0);
}

void FakeWindow::set_cursor(CursorKind kind) {
  // An unknown kind is stored as 0, while the record keeps the number that was asked for.
  cursor_ = kind < kCursorKinds ? kind : 0;
  record(FakeRecord::Kind::SetCursor, kind);
}

void FakeWindow::focus() { record(FakeRecord::Kind::Focus, 0); }

void FakeWindow::set_minimized(bool minimized) {
  minimized_ = minimized;
  record(FakeRecord::Kind::SetMinimized, minimized);
}

void FakeWindow::set_fullscreen(bool fullscreen) {
  fullscreen_ = fullscreen;
  record(FakeRecord::Kind::SetFullscreen, fullscreen);
}

void FakeWindow::pre_present_notify() { record(FakeRecord::Kind::PrePresent, 0); }

// ---- the back end ---------------------------------------------------------------------------

FakeBackend::FakeBackend() : FakeBackend(Options{}) {}

// start_ reads the member because the parameter has been moved from by then, so options_ must be
// declared before start_. It stays the origin for describe_records while the shared clock moves
// on.
FakeBackend::FakeBackend(Options options)
    : options_(std::move(options)), start_(options_.start), shared_(std::make_shared<FakeWindow::Shared>()) {
  shared_->now = start_;
}

FakeBackend::~FakeBackend() = default;

// The search begins at next_, so steps already run stay untouched and a callback may add steps
// during run. With 10, 20 and 20 ms still to come, a new step at 20 goes last; one at 5 goes first
// and runs at the current time if the clock is past it.
void FakeBackend::add(Instant t, decltype(Step::what) what) {
  // Stable: after every step of the same instant already scripted.
  auto pos = std::upper_bound(script_.begin() + static_cast<std::ptrdiff_t>(next_), script_.end(), t,
                              [](Instant a, const Step& s) { return a < s.at; });
  script_.insert(pos, Step{t, std::move(what)});
}

void FakeBackend::resume_at(Instant t) { add(t, Resume{}); }
void FakeBackend::suspend_at(Instant t) { add(t, Suspend{}); }
void FakeBackend::window_event_at(Instant t, WindowId id, WindowEvent event) { add(t, Event{id, std::move(event)}); }
void FakeBackend::text_input_at(Instant t, WindowId id, std::string text) { add(t, TextInput{id, std::move(text)}); }
void FakeBackend::call_at(Instant t, std::function<void(ActiveLoop&)> step) { add(t, Call{std::move(step)}); }
void FakeBackend::exit_at(Instant t) { add(t, Exit{}); }
void FakeBackend::fail_at(Instant t, std::string error) { add(t, Fail{std::move(error)}); }

// This is the live log: later calls append to it and may invalidate iterators into it.
const std::vector<FakeRecord>& FakeBackend::records() const { return shared_->records; }

std::vector<Instant> FakeBackend::about_to_wait_times() const {
  std::vector<Instant> out;
  for (const auto& r : shared_->records) {
    if (r.kind == FakeRecord::Kind::AboutToWait) out.push_back(r.at);
  }
  return out;
}

// Null for an id never created and also for a window already destroyed, since the map does not
// keep windows alive.
std::shared_ptr<FakeWindow> FakeBackend::window(WindowId id) const {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : it->second.lock();
}

std::string FakeBackend::describe_records() const {
  std::string out;
  for (const auto& r : shared_->records) {
    out += describe(r, start_);
    out += '\n';
  }
  return out;
}

std::expected<std::shared_ptr<Window>, std::string> FakeBackend::create_window(const WindowAttributes& attrs) {
  // Fails before an id is taken, and leaves no record.
  if (options_.window_error) return std::unexpected(*options_.window_error);
  const WindowId id = next_id_++;
  std::optional<NativeHandles> handles;
  if (options_.native_handles) handles = NativeHandles{NativeHandles::Kind::X11, nullptr, id, nullptr};
  std::shared_ptr<FakeWindow> w(
      new FakeWindow(shared_, id, attrs, options_.scale_factor, options_.window_position, handles));
  windows_[id] = w;
  FakeRecord r;
  r.kind = FakeRecord::Kind::CreateWindow;
  r.at = shared_->now;
  r.window = id;
  r.visible = attrs.visible;
  r.title = attrs.title;
  // The size in device pixels, as the constructor rounds it: 101 logical pixels at scale 1.5 make
  // 151.5, and adding 0.5 before the cut gives 152.
  r.size = w->inner_size();
  shared_->records.push_back(std::move(r));
  return w;
}

void FakeBackend::set_control_flow(ControlFlow flow) {
  shared_->core.flow = flow;
  FakeRecord r;
  r.kind = FakeRecord::Kind::SetControlFlow;
  r.at = shared_->now;
  r.flow = flow;
  shared_->records.push_back(std::move(r));
}

ControlFlow FakeBackend::control_flow() const { return shared_->core.flow; }

void FakeBackend::exit() {
  // Only the first request is logged. A scripted failure sets the flag directly, so it leaves no
  // exit record.
  if (!shared_->core.exit_requested) {
    FakeRecord r;
    r.kind = FakeRecord::Kind::Exit;
    r.at = shared_->now;
    shared_->records.push_back(std::move(r));
  }
  shared_->core.exit_requested = true;
}

bool FakeBackend::exiting() const { return shared_->core.exit_requested; }

Instant FakeBackend::now() const { return shared_->now; }

// The returned function uses wake_ and not the back end itself. The flag is set under the mutex so
// that a wake-up cannot slip between the waiter's check and its sleep; several calls before the
// next take_wake count as one.
std::function<void()> FakeBackend::waker() {
  return [wake = wake_] {
    {
      std::lock_guard lock(wake->mutex);
      wake->woken = true;
    }
    wake->cv.notify_one();
  };
}

// Lets a key press take the text input scripted right behind it, if that is due and for the same
// window: a press followed by "a" becomes one event with the text "a". Relies on run having moved
// next_ past the press.
void FakeBackend::take_text_behind(WindowId id, WindowEvent& event) {
  auto* key = std::get_if<KeyboardInput>(&event);
  if (key == nullptr || key->event.state != ElementState::Pressed || next_ >= script_.size() ||
      script_[next_].at > shared_->now) {
    return;
  }
  auto* text = std::get_if<TextInput>(&script_[next_].what);
  if (text == nullptr || text->id != id) return;
  // Empty text leaves the key's own text alone, but the step is still used up and makes no key of
  // its own.
  if (!text->text.empty()) key->event.text = std::move(text->text);
  ++next_;
}

// A wait of zero only polls. Taking a wake-up clears it, so the caller must remember a true
// result.
bool FakeBackend::take_wake(std::chrono::milliseconds real_wait) {
  std::unique_lock lock(wake_->mutex);
  if (!wake_->woken && real_wait.count() > 0) {
    wake_->cv.wait_for(lock, real_wait, [&] { return wake_->woken; });
  }
  const bool woken = wake_->woken;
  wake_->woken = false;
  return woken;
}

std::expected<void, std::string> FakeBackend::run(LoopCallbacks& callbacks) {
  auto& core = shared_->core;
  std::optional<std::string> failure;
  // Carries a wake-up taken in the sleep stage over to stage 2 of the next pass, because take_wake
  // has already cleared the flag.
  bool woken = false;
  // An id that was never created counts as alive, so events scripted for it are delivered.
  auto alive = [&](WindowId id) { return shared_->dropped.count(id) == 0; };

  for (std::size_t iteration = 0;; ++iteration) {
    // Poll flow or a redraw requested on every pass goes round without moving the clock, so this
    // limit is what ends such a run, with an error.
    if (iteration >= options_.max_iterations) {
      failure = fmt::format("fake event loop did not settle after {} iterations", options_.max_iterations);
      break;
    }
    // 1. The steps due now.
    while (next_ < script_.size() && script_[next_].at <= shared_->now && !core.exit_requested) {
      // Moved out, and next_ advanced, before the callbacks run: they may add steps, and an
      // insertion can move the vector's elements.
      Step step = std::move(script_[next_++]);
      std::visit(platform_base::Overloaded{
                     [&](Resume&) { callbacks.resumed(*this); },
                     [&](Suspend&) { callbacks.suspended(*this); },
                     [&](Event& e) {
                       take_text_behind(e.id, e.event);
                       if (alive(e.id)) callbacks.window_event(*this, e.id, std::move(e.event));
                     },
                     [&](TextInput& t) {
                       for (KeyEvent& key : detail::keys_of_text(t.text)) {
                         // Checked before each key, since the handler of the one before may have
                         // dropped the window or asked to exit.
                         if (!alive(t.id) || core.exit_requested) break;
                         callbacks.window_event(*this, t.id, KeyboardInput{std::move(key), false});
                       }
                     },
                     [&](Call& c) { c.step(*this); },
                     [&](Exit&) { exit(); },
                     [&](Fail& f) {
                       failure = std::move(f.error);
                       core.exit_requested = true;
                     },
                 },
                 step.what);
    }
    // An exit asked for by a step skips the user wake, the redraws and about-to-wait of this pass.
    if (core.exit_requested) break;
    // 2. The user events.
    if (woken || take_wake(std::chrono::milliseconds(0))) {
      woken = false;
      callbacks.user_wake(*this);
    }
    // 3. Redraws and about-to-wait.
    const bool go_on = core.finish_iteration(*this, callbacks, alive, [&] {
      FakeRecord r;
      r.kind = FakeRecord::Kind::AboutToWait;
      r.at = shared_->now;
      shared_->records.push_back(std::move(r));
    });
    if (!go_on) break;
    // 4. The sleep.
    if (core.has_redraws() || core.flow.kind == ControlFlow::Kind::Poll) continue;
    // A wake-up that arrived during the callbacks is served before the clock jumps, so user_wake
    // sees the current simulated time.
    if (take_wake(std::chrono::milliseconds(0))) {
      woken = true;
      continue;
    }
    const bool until = core.flow.kind == ControlFlow::Kind::WaitUntil;
    if (next_ < script_.size()) {
      Instant t = script_[next_].at;
      if (until && core.flow.deadline < t) t = core.flow.deadline;
      // The earlier of step and deadline wins, and the clock never runs backwards: at 10 ms with a
      // step at 30, a deadline of 20 moves it to 20, and one of 5 leaves it at 10.
      shared_->now = std::max(shared_->now, t);
      continue;
    }
    if (take_wake(options_.idle_real_wait)) {
      woken = true;
      continue;
    }
    // With the script used up, no wake-up and no deadline, nothing more can happen: the run ends
    // without an exit record and counts as a success.
    if (!until) break;
    shared_->now = std::max(shared_->now, core.flow.deadline);
  }
  // Called on every way out of the loop, before a failure is returned.
  callbacks.exiting(*this);
  if (failure) return std::unexpected(std::move(*failure));
  return {};
}

}  // namespace platform_window
