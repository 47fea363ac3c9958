#pragma once
// fendrix_hal::aviso — the framework's one notice writer.
//
//   escribir(fmt, args...)   one line on standard output, formatted only when
//                            not muted; never fails, never reports anything
//   enmudecido()             whether notices are muted
//   ENMUDECIDO               the mute flag: false at start, set once by an
//                            exchange after a broken pipe, never cleared
//
// Invariants:
//   1. A notice is the message plus one line feed, written in one stdio write
//      under the stream's lock (flockfile) and flushed in the same call, so
//      lines of different threads and of other stdio writers never
//      interleave, and a reader that has gone away is seen by that very call.
//   2. EPIPE sets ENMUDECIDO; every other write error is dropped. After the
//      flag is set no notice is formatted or written, by any thread; a notice
//      racing with the first broken pipe may still try one write.
//   3. The mute only works while SIGPIPE is ignored: otherwise the first write
//      to a closed pipe ends the process. The program's entry point ignores it;
//      executables that write notices in tests do so at the start of main.
// Callers pass the whole line without its line end, prefixed with their
// source ("fendrix-hal: ").

#include <atomic>
#include <string_view>

#include <fmt/format.h>

namespace fendrix_hal::aviso {

// Written by escribir's writer (once), read by every notice before it locks.
extern std::atomic<bool> ENMUDECIDO;

bool enmudecido();

namespace detail {
void escribir_linea(fmt::string_view format, fmt::format_args args);
}

template <typename... Args>
void escribir(fmt::format_string<Args...> format, Args&&... args) {
  if (ENMUDECIDO.load(std::memory_order_acquire)) {
    return;
  }
  detail::escribir_linea(format, fmt::make_format_args(args...));
}

}  // namespace fendrix_hal::aviso
