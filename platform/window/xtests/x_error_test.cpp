// The answer to a selection request whose requestor has gone: the program
// that owns the clipboard writes to that window and sends it an event, and
// both come back as BadWindow. Xlib's default handler would end the process;
// here the loop goes on and the window still answers the server's tools.
// Xlib's macros stay in this file, compiled outside the unity batches.
#include <gtest/gtest.h>

#include "harness.hpp"

// After GoogleTest and the harness, whose names Xlib's macros would rewrite.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using namespace platform_window_xtest;

// An id the server has handed out and taken back: a window made and
// destroyed on a connection of the test's own.
::Window gone_window() {
  ::Display* own = XOpenDisplay(nullptr);
  if (own == nullptr) return 0;
  const ::Window w = XCreateSimpleWindow(own, DefaultRootWindow(own), 0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(own, w);
  XSync(own, False);
  XCloseDisplay(own);
  return w;
}

TEST(XErrors, AnAnswerToAVanishedRequestorLeavesTheProgramRunning) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
  ::unsetenv("SDL_VIDEODRIVER");
  const ::Window gone = gone_window();
  ASSERT_NE(gone, 0u);
  XHarness h;
  std::shared_ptr<platform_window::Window> w;
  std::string answer;
  bool answered = false;
  h.start = [&](ActiveLoop& l) {
    w = *l.create_window({"selección", 200, 200, true});
    auto* display = static_cast<::Display*>(w->native_handles().value().display);
    // As SDL answers a SelectionRequest: the property, then the notify.
    const unsigned char data[] = "hola";
    XChangeProperty(display, gone, XA_PRIMARY, XA_STRING, 8, PropModeReplace, data, 4);
    XEvent notify{};
    notify.xselection.type = SelectionNotify;
    notify.xselection.requestor = gone;
    notify.xselection.selection = XA_PRIMARY;
    notify.xselection.target = XA_STRING;
    notify.xselection.property = XA_PRIMARY;
    XSendEvent(display, gone, False, NoEventMask, &notify);
    XSync(display, False);  // both errors arrive here
    h.command({"xwininfo", "-id", window_arg(w)}, [&](ActiveLoop&, platform_window_testing::CommandResult r) {
      answer = r.output;
      answered = true;
    });
  };
  h.done = [&] { return answered; };
  ASSERT_TRUE(h.run(std::chrono::seconds(60)));
  EXPECT_NE(answer.find("Map State: IsViewable"), std::string::npos) << answer;
}

}  // namespace
