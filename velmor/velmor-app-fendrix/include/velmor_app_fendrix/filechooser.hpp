#pragma once
// velmor_app_fendrix::filechooser — the desktop's file chooser, an outside
// program ("tesvar-filechooser" beside the executable, else on PATH).
//
//   run(save, folder, title, name, filter)
//       starts it with its argument vector, one argument each (never a
//       shell): "--mode" open|save, "--title" t, "--current-folder" f,
//       ["--current-name" n], ["--filter" x], "--out" answer; waits for it
//       (its standard output and error are ours), reads the answer file and
//       removes it. The path of the first string in "uris" when "response" is
//       the integer 0; none otherwise, and when the program cannot start
//       ("velmor-no-filechooser" on standard error). Blocks: call it on a
//       worker thread. One run at a time per process; a second one waits.
//   open_file / save_file   run in open or save mode
//   uri_to_path(uri)   "file://" [+ "localhost"] + path, percent escapes
//                      decoded byte by byte, ill-formed UTF-8 as U+FFFD
//
// The answer file is "velmor-fc-<pid>.json" in $XDG_RUNTIME_DIR when that is
// the user's own private directory, else in a fresh owner-only directory made
// in the temporary directory for the run and removed after it: no other
// local user can place an answer before the chooser writes one.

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

}  // namespace velmor_app_fendrix::filechooser
