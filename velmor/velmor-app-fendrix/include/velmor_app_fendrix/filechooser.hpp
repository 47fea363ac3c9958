#pragma once
// velmor_app_fendrix::filechooser — the desktop's file chooser, an outside
// program ("tesvar-filechooser" beside the executable, else on PATH).
//
//   run(save, folder, title, name, filter)
//       starts it with its argument vector, one argument each (never a
//       shell): "--mode" open|save, "--title" t, "--current-folder" f,
//       ["--current-name" n], ["--filter" x], "--out" answer; waits for it
//       (its standard output and error are ours), reads the answer file and
//       removes it. A suggested name longer than a file name may be (255
//       bytes) is cut at a character boundary, a short extension kept. The
//       chooser dies with the program however it ends (the kernel's
//       PR_SET_PDEATHSIG, asked for before it runs, and checked against a
//       program already gone by then). The path of the first string in "uris" when the program
//       exited with status 0 and "response" is the integer 0; none otherwise,
//       and when the program cannot start ("velmor-no-filechooser" on
//       standard error). Blocks: call it on a worker thread. One run at a
//       time per process; a second one waits.
//   open_file / save_file   run in open or save mode
//   uri_to_path(uri)   "file://" + an absolute path, or "file://localhost"
//                      + one; percent escapes decoded byte by byte and the
//                      bytes kept as they are (a name need not be UTF-8).
//                      None for another host, a relative path, or a NUL
//                      (escaped as %00 or not)
//
//   end_open_chooser()  for the program's end: the chooser open now, if any,
//                      killed with its process group and its answer's
//                      directory removed; no chooser starts after it
//   end_chooser_on_sigterm()
//                      SIGTERM runs end_open_chooser() first, on a thread
//                      of its own, then ends the program as it would have
//   remove_stale_answer_dirs()
//                      for the program's start: the user's private
//                      "velmor-fc-XXXXXX" directories in every safe base
//                      that no running process holds (left by a program
//                      that was killed) removed with what they hold
//
// The answer file is "velmor-fc-<pid>.json" in a fresh owner-only directory
// "velmor-fc-XXXXXX" made for the run in the first of
// platform_xdg::temp_bases() that takes it ($XDG_RUNTIME_DIR when that is
// the user's own private directory, else TMPDIR, else /tmp, each only where
// no other user could swap the directory for one of their own), held with a
// shared lock while the run lasts and removed with everything in it after
// it: no earlier answer, and none that another local user placed, is ever
// read. Where no base is safe the chooser is not started and the run says
// where and why (detail::Desenlace::SinLugar).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmor_app_fendrix::filechooser {

std::optional<std::filesystem::path> run(bool save_mode, std::string_view start_folder, std::string_view title,
                                         const std::optional<std::string>& suggested_name,
                                         const std::optional<std::string>& filter);
std::optional<std::filesystem::path> open_file(std::string_view start_folder, std::string_view title,
                                               const std::optional<std::string>& filter);
std::optional<std::filesystem::path> save_file(std::string_view start_folder, std::string_view title,
                                               std::string_view suggested_name,
                                               const std::optional<std::string>& filter);
std::optional<std::filesystem::path> uri_to_path(std::string_view uri);

void end_open_chooser();
void end_chooser_on_sigterm();
void remove_stale_answer_dirs();

}  // namespace velmor_app_fendrix::filechooser
