#pragma once
// The one way a library ends the process when a precondition or an internal
// invariant is broken: a report line on standard error, then exit code 101.
// Never an uncaught exception, never abort()'s 134.

#include <source_location>
#include <string_view>

namespace platform_base {

// Writes "thread panicked at FILE:LINE:\nMESSAGE" to standard error and ends
// the process with exit code 101. `where` defaults to the caller's position.
[[noreturn]] void stop(std::string_view message,
                       std::source_location where = std::source_location::current());

// The exit code of every stop.
inline constexpr int kStopExitCode = 101;

}  // namespace platform_base
