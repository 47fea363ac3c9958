// The event loop's iteration rules and the proxy, on the fake back end.
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "platform_window/event_loop.hpp"
#include "platform_window/fake.hpp"

namespace {

using namespace platform_window;
using namespace std::chrono_literals;

// A handler whose callbacks are plain functions, recording what arrived.
struct Probe final : ApplicationHandler<int> {
  // The defaults do nothing, so a test sets only the callbacks it is about.
  std::function<void(ActiveLoop&)> on_resumed = [](ActiveLoop&) {};
  std::function<void(ActiveLoop&, WindowId, const WindowEvent&)> on_window = [](ActiveLoop&, WindowId,
                                                                                const WindowEvent&) {};
  std::function<void(ActiveLoop&, int)> on_user = [](ActiveLoop&, int) {};
  std::function<void(ActiveLoop&)> on_wait = [](ActiveLoop&) {};
  std::vector<std::pair<WindowId, std::string>> events;
  int redraws = 0;

  void resumed(ActiveLoop& l) override { on_resumed(l); }
  // Counts and records the event before on_window runs, so an event whose callback calls exit() is
  // still in the list.
  void window_event(ActiveLoop& l, WindowId id, WindowEvent e) override {
    if (std::holds_alternative<RedrawRequested>(e)) ++redraws;
    events.emplace_back(id, debug(e));
    on_window(l, id, e);
  }
  void user_event(ActiveLoop& l, int v) override { on_user(l, v); }
  void about_to_wait(ActiveLoop& l) override { on_wait(l); }
};

// Keeps the back end beside the loop that runs on it, so a test can script it before the run and
// read its records afterwards. `fake` must stay declared before `loop`, which is initialised from
// it.
struct FakeLoop {
  std::shared_ptr<FakeBackend> fake;
  EventLoop<int> loop;
  explicit FakeLoop(FakeBackend::Options o = {})
      : fake(std::make_shared<FakeBackend>(std::move(o))), loop(fake) {}
  // Script times are offsets from the back end's own start, so the expected instants do not depend
  // on when the test runs.
  Instant t(std::chrono::milliseconds ms) const { return fake->start() + ms; }
  std::vector<std::chrono::milliseconds> waits() const {
    std::vector<std::chrono::milliseconds> out;
    for (Instant i : fake->about_to_wait_times())
      out.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(i - fake->start()));
    return out;
  }
};

// One row per iteration rule: what the handler does, the instants at which
// about-to-wait ran, and how many redraws arrived.
struct IterationCase {
  const char* name;
  std::function<void(FakeLoop&, Probe&)> setup;
  std::vector<std::chrono::milliseconds> expected_waits;
  int expected_redraws;
};

// Each case scripts the back end and the probe, runs the loop to its end and compares the offsets
// of about-to-wait with the expected list. An offset listed twice means the loop went round again
// without time passing.
TEST(FakeLoop, IterationRules) {
  const std::vector<IterationCase> cases = {
      {"Wait with nothing pending sleeps until the next event",
       [](FakeLoop& f, Probe&) {
         f.fake->resume_at(f.t(0ms));
         // The event, not a timer, causes the second about-to-wait: one at 0ms after the resume,
         // the next at 250ms.
         f.fake->window_event_at(f.t(250ms), 7, Focused{true});
       },
       {0ms, 250ms}, 0},
      {"WaitUntil(t) runs about-to-wait at t, not before",
       [](FakeLoop& f, Probe& p) {
         f.fake->resume_at(f.t(0ms));
         // The exit lies far behind the deadline and adds no about-to-wait of its own, so the list
         // ends at 40ms.
         f.fake->exit_at(f.t(1000ms));
         int n = 0;
         // The counter is captured by value in a mutable lambda because setup has returned by the
         // time the loop runs; the copy inside on_wait keeps the count. `f` may be captured by
         // reference, since it outlives the run.
         p.on_wait = [&f, n](ActiveLoop& l) mutable {
           if (n++ == 0) l.set_control_flow(ControlFlow::wait_until(f.t(40ms)));
           else l.set_control_flow(ControlFlow::wait());
         };
       },
       {0ms, 40ms}, 0},
      {"WaitUntil after the next event wakes for the event first",
       [](FakeLoop& f, Probe& p) {
         f.fake->resume_at(f.t(0ms));
         f.fake->window_event_at(f.t(10ms), 7, Focused{true});
         p.on_wait = [&f](ActiveLoop& l) {
           // The deadline is set again after the event at 10ms, as now is still before 40ms. At
           // 40ms the handler goes back to Wait, so no fourth entry follows.
           l.set_control_flow(l.now() < f.t(40ms) ? ControlFlow::wait_until(f.t(40ms)) : ControlFlow::wait());
         };
       },
       {0ms, 10ms, 40ms}, 0},
      {"Poll runs about-to-wait again at once",
       [](FakeLoop& f, Probe& p) {
         f.fake->resume_at(f.t(0ms));
         int n = 0;
         p.on_wait = [n](ActiveLoop& l) mutable {
           // The count goes up before the test: calls one and two choose Poll, call three chooses
           // Wait, which gives three entries at 0ms.
           l.set_control_flow(++n < 3 ? ControlFlow::poll() : ControlFlow::wait());
         };
       },
       {0ms, 0ms, 0ms}, 0},
      {"three redraw requests in one drain give one redraw",
       [](FakeLoop& f, Probe& p) {
         f.fake->resume_at(f.t(0ms));
         // A shared slot for the window, which is created only during the run: the callbacks own
         // the slot together, and it outlives setup's locals.
         auto w = std::make_shared<std::shared_ptr<Window>>();
         p.on_resumed = [&f, w](ActiveLoop& l) {
           *w = *l.create_window({"w", 10, 10, false});
           (*w)->request_redraw();
           (*w)->request_redraw();
           // The third request comes from a scripted call at the same instant, so it falls into
           // the same drain as the two above, and all three merge into one redraw.
           f.fake->call_at(f.t(0ms), [w](ActiveLoop&) { (*w)->request_redraw(); });
         };
       },
       {0ms}, 1},
      {"a redraw requested in about-to-wait arrives without sleeping",
       [](FakeLoop& f, Probe& p) {
         f.fake->resume_at(f.t(0ms));
         // A later event makes the difference visible: a loop that slept on the pending redraw
         // would give 0ms and 500ms, without the second 0ms.
         f.fake->window_event_at(f.t(500ms), 1, Focused{true});
         auto w = std::make_shared<std::shared_ptr<Window>>();
         p.on_resumed = [w](ActiveLoop& l) { *w = *l.create_window({"w", 10, 10, false}); };
         int n = 0;
         p.on_wait = [n, w](ActiveLoop&) mutable {
           // Only the first call requests a redraw; a request in each call would keep the loop
           // from ever sleeping.
           if (n++ == 0) (*w)->request_redraw();
         };
       },
       {0ms, 0ms, 500ms}, 1},
  };
  for (const auto& c : cases) {
    // A fresh loop and probe for each case, as the script, the records and the redraw count add up
    // over a run.
    FakeLoop f;
    Probe p;
    c.setup(f, p);
    // Only the WaitUntil(t) case scripts an exit; the others rely on the run ending successfully
    // once the script is used up.
    ASSERT_TRUE(f.loop.run(p)) << c.name;
    EXPECT_EQ(f.waits(), c.expected_waits) << c.name << "\n" << f.fake->describe_records();
    EXPECT_EQ(p.redraws, c.expected_redraws) << c.name;
  }
}

// Two windows ask for a redraw, then the first is dropped before the drain delivers them. Both its
// pending redraw and the close request scripted for it later must vanish, while the second window
// gets its own two events.
TEST(FakeLoop, EventsOfADroppedWindowNeverArrive) {
  FakeLoop f;
  Probe p;
  // The test holds the windows itself, so that resetting `a` is what drops the first one.
  std::shared_ptr<Window> a, b;
  f.fake->resume_at(f.t(0ms));
  p.on_resumed = [&](ActiveLoop& l) {
    a = *l.create_window({"a", 10, 10, false});
    b = *l.create_window({"b", 10, 10, false});
    a->request_redraw();
    b->request_redraw();
  };
  f.fake->call_at(f.t(0ms), [&](ActiveLoop&) { a.reset(); });  // before the redraws of this drain
  // The fake numbers windows from 1 in the order of creation, so 1 is `a`, already gone by now,
  // and 2 is `b`.
  f.fake->window_event_at(f.t(5ms), 1, CloseRequested{});
  f.fake->window_event_at(f.t(5ms), 2, CloseRequested{});
  ASSERT_TRUE(f.loop.run(p));
  const std::vector<std::pair<WindowId, std::string>> expected = {{2, "RedrawRequested"}, {2, "CloseRequested"}};
  EXPECT_EQ(p.events, expected);
}

// Text apart from its keys, as the SDL back end meets it: taken by the key
// press right before it, else typed as a key of its own; pre-edit text is
// no typing.
TEST(FakeLoop, TextInputIsTypedOnce) {
  // The u key has no text of its own, as with a key that follows a dead key; the a key below
  // carries its text already.
  const KeyEvent u_press{Key{Key::Character{"u"}}, std::nullopt, ElementState::Pressed, false, 24};
  const KeyEvent u_release{Key{Key::Character{"u"}}, std::nullopt, ElementState::Released, false, 24};
  KeyEvent a_press{Key{Key::Character{"a"}}, "a", ElementState::Pressed, false, 4};
  // Builds the expected debug form of a press with its text. Doubled braces are fmt's escape for
  // single ones.
  auto press = [](const char* key, const char* text) {
    return fmt::format("KeyboardInput {{ logical_key: Character(\"{}\"), text: Some(\"{}\"), state: Pressed, "
                       "repeat: false, is_synthetic: false }}",
                       key, text);
  };
  auto release = [](const char* key) {
    return fmt::format("KeyboardInput {{ logical_key: Character(\"{}\"), text: None, state: Released, "
                       "repeat: false, is_synthetic: false }}",
                       key);
  };
  struct Case {
    const char* name;
    std::function<void(FakeLoop&)> script;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"text alone is a key of its own",
       [](FakeLoop& f) { f.fake->text_input_at(f.t(1ms), 1, "ú"); },
       {press("ú", "ú"), release("ú")}},
      {"a key press takes the text right behind it",
       [&](FakeLoop& f) {
         // The press already carries "a", so the text event at the same instant must add nothing.
         // No release is scripted, hence the single expected event.
         f.fake->window_event_at(f.t(1ms), 1, KeyboardInput{a_press});
         f.fake->text_input_at(f.t(1ms), 1, "a");
       },
       {press("a", "a")}},
      {"a press without text, its text later, then its release",
       [&](FakeLoop& f) {
         f.fake->window_event_at(f.t(1ms), 1, KeyboardInput{u_press});
         // The text comes 1ms after a press that has none, so it becomes a press and release of
         // its own, which land between the u key's press and its release.
         f.fake->text_input_at(f.t(2ms), 1, "ú");
         f.fake->window_event_at(f.t(3ms), 1, KeyboardInput{u_release});
       },
       {"KeyboardInput { logical_key: Character(\"u\"), text: None, state: Pressed, repeat: false, is_synthetic: "
        "false }",
        press("ú", "ú"), release("ú"), release("u")}},
      {"another window's text is not a key's",
       [&](FakeLoop& f) {
         f.fake->window_event_at(f.t(1ms), 1, KeyboardInput{a_press});
         // Same instant as the key press but for window 2, so the text is not swallowed and
         // becomes a key of its own.
         f.fake->text_input_at(f.t(1ms), 2, "ñ");
       },
       {press("a", "a"), press("ñ", "ñ"), release("ñ")}},
      {"pre-edit text is an input-method event",
       [](FakeLoop& f) { f.fake->window_event_at(f.t(1ms), 1, Ime{ImeEvent{ImeEvent::Preedit{"´", std::nullopt}}}); },
       {"Ime(Preedit(\"´\", None))"}},
  };
  for (const Case& c : cases) {
    FakeLoop f;
    Probe p;
    f.fake->resume_at(f.t(0ms));
    c.script(f);
    ASSERT_TRUE(f.loop.run(p)) << c.name;
    std::vector<std::string> seen;
    // Keeps the debug forms in order of arrival and leaves out the window ids.
    for (const auto& [id, e] : p.events) seen.push_back(e);
    EXPECT_EQ(seen, c.expected) << c.name;
  }
}

// Three callbacks would be due at 0ms: two focus events and about-to-wait. The first focus event
// calls exit(), so neither the second event nor about-to-wait may follow.
TEST(FakeLoop, ExitEndsTheLoopAfterTheCurrentCallback) {
  FakeLoop f;
  Probe p;
  f.fake->resume_at(f.t(0ms));
  f.fake->window_event_at(f.t(0ms), 1, Focused{true});
  f.fake->window_event_at(f.t(0ms), 1, Focused{false});
  p.on_window = [](ActiveLoop& l, WindowId, const WindowEvent&) { l.exit(); };
  ASSERT_TRUE(f.loop.run(p));
  ASSERT_EQ(p.events.size(), 1u);
  EXPECT_TRUE(f.fake->about_to_wait_times().empty());
}

// A failure scripted in the back end ends the run, and its text comes back unchanged as the run's
// error.
TEST(FakeLoop, ScriptedFailureIsTheRunsError) {
  FakeLoop f;
  Probe p;
  f.fake->fail_at(f.t(3ms), "x");
  auto r = f.loop.run(p);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "x");
}

// Each record ends with the window's visibility after the call, so set_visible(true) itself
// already reads visible. Minimizing does not turn it back to hidden.
TEST(FakeLoop, RecordsWindowCallsWithTheirVisibility) {
  FakeLoop f({.scale_factor = 1.5});
  Probe p;
  std::shared_ptr<Window> w;
  f.fake->resume_at(f.t(0ms));
  p.on_resumed = [&](ActiveLoop& l) {
    // The size is logical: at scale 1.5, 1200 x 860 becomes 1800 x 1290 physical pixels, in the
    // record as in inner_size().
    w = *l.create_window({"probe · ñandú", 1200, 860, false});
    w->set_cursor(5);
    w->set_visible(true);
    w->set_minimized(true);
    w->set_fullscreen(true);
    w->focus();
  };
  ASSERT_TRUE(f.loop.run(p));
  EXPECT_EQ(w->inner_size(), (PhysicalSize{1800, 1290}));
  EXPECT_EQ(f.fake->describe_records(),
            "t=0ms window 1 created \"probe · ñandú\" 1800x1290 hidden\n"
            "t=0ms window 1 set_cursor(5) hidden\n"
            "t=0ms window 1 set_visible(true) visible\n"
            "t=0ms window 1 set_minimized(true) visible\n"
            "t=0ms window 1 set_fullscreen(true) visible\n"
            "t=0ms window 1 focus visible\n"
            "t=0ms about_to_wait\n");
}

// ---- the proxy ------------------------------------------------------------------------------

TEST(Proxy, TenThousandEventsFromFourThreadsArriveInPerThreadOrder) {
  constexpr int kThreads = 4, kEach = 2500;
  // The script holds nothing but the resume; all further events come from real threads, so the
  // loop must not end while they are still sending.
  FakeLoop f({.idle_real_wait = 10s});
  Probe p;
  // next[t] is the index expected next from thread t. Order is checked within a thread only, as
  // the threads may interleave freely.
  std::vector<int> next(kThreads, 0);
  int received = 0;
  bool in_order = true;
  std::vector<std::thread> threads;
  f.fake->resume_at(f.t(0ms));
  p.on_resumed = [&](ActiveLoop&) {
    for (int t = 0; t < kThreads; ++t) {
      // Started from resumed, so the events are sent while the loop runs. Each thread has its own
      // proxy and a copy of `t`, which changes as the for loop goes on.
      threads.emplace_back([proxy = f.loop.create_proxy(), t] {
        // The value carries both thread and index: event 7 of thread 2 is 2 * 2500 + 7 = 5007, and
        // on_user gets back 5007 / 2500 = 2 and 5007 % 2500 = 7.
        for (int i = 0; i < kEach; ++i) ASSERT_TRUE(proxy.send(t * kEach + i));
      });
    }
  };
  p.on_user = [&](ActiveLoop& l, int v) {
    const int t = v / kEach, i = v % kEach;
    if (i != next[t]) in_order = false;
    next[t] = i + 1;
    // Exits on event 10000 only, so a lost event shows up as a smaller count after the run.
    if (++received == kThreads * kEach) l.exit();
  };
  ASSERT_TRUE(f.loop.run(p));
  for (auto& th : threads) th.join();
  EXPECT_EQ(received, kThreads * kEach);
  EXPECT_TRUE(in_order);
}

TEST(Proxy, AfterTheLoopEndsSendHandsTheEventBack) {
  FakeLoop f;
  Probe p;
  // Taken before the run and used after it: a proxy stays usable once the loop has ended, but send
  // fails and returns the value as its error, so the caller can keep it.
  auto proxy = f.loop.create_proxy();
  ASSERT_TRUE(f.loop.run(p));
  auto r = proxy.send(42);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), 42);
}

TEST(Proxy, EventsQueuedBeforeTheRunArriveAfterTheResume) {
  FakeLoop f;
  Probe p;
  std::vector<std::string> order;
  auto proxy = f.loop.create_proxy();
  // Sending succeeds before the loop runs; the events wait in the queue until resumed has been
  // called, then arrive in the order sent.
  ASSERT_TRUE(proxy.send(1));
  ASSERT_TRUE(proxy.send(2));
  f.fake->resume_at(f.t(0ms));
  p.on_resumed = [&](ActiveLoop&) { order.push_back("resumed"); };
  p.on_user = [&](ActiveLoop&, int v) { order.push_back(std::to_string(v)); };
  ASSERT_TRUE(f.loop.run(p));
  EXPECT_EQ(order, (std::vector<std::string>{"resumed", "1", "2"}));
}

}  // namespace
