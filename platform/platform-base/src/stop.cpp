#include "platform_base/stop.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform_base {

void stop(std::string_view message, std::source_location where) {
  std::string line = "thread panicked at ";
  line += where.file_name();
  line += ':';
  line += std::to_string(where.line());
  line += ":\n";
  line += message;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  // _Exit: a stop may come from any thread, and static destructors running
  // under other threads' feet would only make things worse.
  std::_Exit(kStopExitCode);
}

}  // namespace platform_base
