/*
 * Runs external commands over pipes and talks to the X server, either to send a close message or
 * to read cursor pixels. No state is kept between calls: a command gets its own pipes and feeder
 * thread, and the X helpers, apart from the sync on the caller's connection, open the display
 * named by DISPLAY and close it before they return. When it cannot be opened, the message is not
 * sent and the cursor is none.
 */
#include "platform_window_testing/x_helpers.hpp"

#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace platform_window_testing {

CommandResult run_command(const std::vector<std::string>& args, std::string_view input) {
  int in[2], out[2];
  // Close-on-exec keeps the raw pipe ends out of the child, while the dup2 copies at 0, 1 and 2
  // lose the flag and stay open. A child that kept in[1] would never see the end of its own input.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  CommandResult result;
  if (rc != 0) {
    ::close(in[1]);
    ::close(out[0]);
    result.output = "cannot start " + args.front();
    return result;
  }
  // Written from a second thread while this one reads: a child blocked on a full output pipe stops
  // reading its input, and a single thread would then wait forever.
  std::thread feeder([fd = in[1], data = std::string(input)] {
    std::size_t done = 0;
    while (done < data.size()) {
      const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
  });
  char buf[4096];
  ssize_t n;
  while ((n = ::read(out[0], buf, sizeof buf)) > 0) result.output.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  feeder.join();
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

void send_wm_delete_window(std::uint64_t window) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return;
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = static_cast<Window>(window);
  ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  // With an empty mask the event goes to the client that created the window, whatever events it
  // selected.
  XSendEvent(d, static_cast<Window>(window), False, NoEventMask, &ev);
  XSync(d, False);
  XCloseDisplay(d);
}

void sync_display(void* display) {
  if (display != nullptr) XSync(static_cast<Display*>(display), False);
}

std::optional<CursorPixels> server_cursor() {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return std::nullopt;
  std::optional<CursorPixels> out;
  int event_base = 0, error_base = 0;
  if (XFixesQueryExtension(d, &event_base, &error_base)) {
    if (XFixesCursorImage* img = XFixesGetCursorImage(d)) {
      CursorPixels p{img->width, img->height, img->xhot, img->yhot, {}};
      // XFixes stores each pixel in an unsigned long, which may be 64 bits wide, so the pixels are
      // narrowed one by one.
      for (std::size_t i = 0; i < std::size_t{img->width} * img->height; ++i) {
        p.argb.push_back(static_cast<std::uint32_t>(img->pixels[i]));
      }
      out = std::move(p);
      XFree(img);
    }
  }
  XCloseDisplay(d);
  return out;
}

std::optional<CursorPixels> theme_cursor(const std::string& name) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return std::nullopt;
  std::optional<CursorPixels> out;
  if (XcursorImage* img = XcursorLibraryLoadImage(name.c_str(), XcursorGetTheme(d), XcursorGetDefaultSize(d))) {
    CursorPixels p{img->width, img->height, img->xhot, img->yhot, {}};
    p.argb.assign(img->pixels, img->pixels + std::size_t{img->width} * img->height);
    out = std::move(p);
    XcursorImageDestroy(img);
  }
  XCloseDisplay(d);
  return out;
}

}  // namespace platform_window_testing
