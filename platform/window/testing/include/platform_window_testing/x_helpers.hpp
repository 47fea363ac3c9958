#pragma once
// Helpers for real-display tests (under the X server the test command
// starts): external commands, the messages a window manager would send, and
// the server's view of the cursor.
//
//   run_command(args, input)      runs a program (no shell), its standard
//                                 input fed from `input`; exit code and the
//                                 output of stdout and stderr together
//   send_wm_delete_window(w)      the WM_DELETE_WINDOW client message a
//                                 window manager sends on a close click (no
//                                 window manager runs under Xvfb, and
//                                 `xdotool windowclose` destroys instead)
//   sync_display(d)               XSync on a connection of the program, so
//                                 that its requests are done before the
//                                 test asks the server
//   server_cursor()               the cursor the server shows now (XFixes)
//   theme_cursor(name)            the current theme's image for `name` at its
//                                 default size (Xcursor), none when absent

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform_window_testing {

struct CommandResult {
  int exit_code = -1;
  std::string output;
};

CommandResult run_command(const std::vector<std::string>& args, std::string_view input = {});

void send_wm_delete_window(std::uint64_t window);

void sync_display(void* display);

struct CursorPixels {
  std::uint32_t width = 0, height = 0, xhot = 0, yhot = 0;
  std::vector<std::uint32_t> argb;
  friend bool operator==(const CursorPixels&, const CursorPixels&) = default;
};

std::optional<CursorPixels> server_cursor();
std::optional<CursorPixels> theme_cursor(const std::string& name);

}  // namespace platform_window_testing
