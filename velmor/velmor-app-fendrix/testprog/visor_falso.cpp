// A stand-in for the desktop's "xdg-open", for the tests: appends one line
// to the file VELMOR_VISOR_ARGS holding its argument count and then each
// argument, separated by NUL bytes, and a newline; opens nothing.

#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  const char* path = std::getenv("VELMOR_VISOR_ARGS");
  if (path == nullptr) return 1;
  std::string line = std::to_string(argc - 1);
  for (int i = 1; i < argc; ++i) {
    line.push_back('\0');
    line += argv[i];
  }
  line.push_back('\n');
  // One write of the whole line, so a reader never sees half of it.
  std::ofstream(path, std::ios::app | std::ios::binary) << line << std::flush;
  return 0;
}
