#pragma once
// Runs a check in a forked child whose address space is capped, so a reader
// that sizes memory from hostile input fails there (std::bad_alloc ends the
// child) instead of taking the machine's memory. AddressSanitizer's shadow
// mappings alone exceed such a cap: under it the check runs in the process
// itself, where the sanitizer's own allocation limits stand in.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace limited_child {

inline constexpr rlim_t kAddressSpace = rlim_t{256} << 20;

// 0 when check() returned true, 1 when it returned false, 3 when it threw
// (std::bad_alloc), -1 when the child died of a signal or could not start.
template <class Check>
int run(Check&& check, rlim_t limit = kAddressSpace) {
#if defined(__SANITIZE_ADDRESS__)
  (void)limit;
  return check() ? 0 : 1;
#else
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const rlimit cap{limit, limit};
    if (::setrlimit(RLIMIT_AS, &cap) != 0) ::_exit(2);
    // Nothing may unwind into the test framework's copy in the child.
    int code = 1;
    try {
      code = check() ? 0 : 1;
    } catch (...) {
      code = 3;
    }
    ::_exit(code);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

}  // namespace limited_child
