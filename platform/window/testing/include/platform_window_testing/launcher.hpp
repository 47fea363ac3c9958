#pragma once
// Starting a program under the x-tests' X server and following it: its
// window, the lines it writes, its end.
//
//   launch(what)                   the program with its arguments and the
//                                  request's environment added; its standard
//                                  error (and output, unless closed) in a file;
//                                  killed when the thread that launched it
//                                  (the test's) ends, so none outlives its case
//   Child::output()                what it wrote so far
//   find_window(child, title)      its visible window whose title matches the
//                                  regular expression, none when the program
//                                  ended first or its patience ran out
//   wait_for_output(child, text)   true once `text` occurs `times` times;
//                                  false when the program ended first or its
//                                  patience ran out
//   wait_while_progressing(child, done)   the same for any condition
//   wait_exit(child, deadline)     its exit code (128 + signal when killed by
//                                  one; -1 after the deadline, then killed)
//   count_occurrences(text, what)  how often `what` occurs in `text`
//
// A program under the sanitizers on a loaded machine can take minutes to
// its first frame, and one that is stuck takes forever: the waits tell them
// apart by the program's output (its progress marks), failing at once when
// the program has ended, after `quiet` without a new byte of output, and
// after `total` however busy it keeps.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform_window_testing {

struct LaunchSpec {
  std::string program;
  std::vector<std::string> args;  // after argv[0]
  std::vector<std::string> env;   // "NAME=value", added to the test's own
  // Standard output a pipe whose reader has already gone (a program whose
  // writes to it must not end it); otherwise it goes to the output file too.
  bool stdout_closed = false;
};

struct Child {
  pid_t pid = -1;
  std::string output_path;
  std::string output() const;
  bool running() const;  // not yet ended (nor reaped by wait_exit)
};

Child launch(const LaunchSpec& what);

struct Patience {
  std::chrono::milliseconds quiet = std::chrono::seconds(60);
  std::chrono::milliseconds total = std::chrono::minutes(5);
  Patience() = default;
  // A wait for a reply that needs no more than `quiet_for` of silence.
  template <class Rep, class Period>
  Patience(std::chrono::duration<Rep, Period> quiet_for)
      : quiet(std::chrono::duration_cast<std::chrono::milliseconds>(quiet_for)) {}
};

bool wait_while_progressing(const Child& child, const std::function<bool()>& done, Patience patience = {});

std::optional<std::uint64_t> find_window(const Child& child, const std::string& title_regex, Patience patience = {});

bool wait_for_output(const Child& child, std::string_view text, std::size_t times = 1, Patience patience = {});

// Ending takes LeakSanitizer's walk of the heap under the sanitizers.
int wait_exit(const Child& child, std::chrono::milliseconds deadline = std::chrono::minutes(2));

std::size_t count_occurrences(std::string_view text, std::string_view what);

}  // namespace platform_window_testing
