// A stand-in for the desktop's file chooser, for the tests. Steered by the
// environment:
//   VELMOR_FC_ARGS      appends its arguments there, one a line
//   VELMOR_FC_LOG       appends "inicio" when it starts and "fin" before it ends
//   VELMOR_FC_PID       writes its process id and a line feed there at the start
//   VELMOR_FC_SLEEP_MS  waits that long between the two
//   VELMOR_FC_DIRMODE   writes the octal mode of the answer file's directory
//   VELMOR_FC_ANSWER    the answer, written to the path after "--out"
//   VELMOR_FC_KILL      killed (SIGKILL) half-way through: after the answer
//                       (when there is one) and a temporary file beside it
//                       are written, before it could exit
//   VELMOR_FC_STATUS    the exit status, 0 unless told

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {
void append(const char* var, const std::string& text) {
  if (const char* path = std::getenv(var)) std::ofstream(path, std::ios::app) << text;
}
}  // namespace

int main(int argc, char** argv) {
  std::string out;
  for (int i = 1; i < argc; ++i) {
    append("VELMOR_FC_ARGS", std::string(argv[i]) + "\n");
    if (std::string(argv[i]) == "--out" && i + 1 < argc) out = argv[i + 1];
  }
  append("VELMOR_FC_PID", std::to_string(::getpid()) + "\n");
  append("VELMOR_FC_LOG", "inicio\n");
  if (const char* ms = std::getenv("VELMOR_FC_SLEEP_MS"))
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms)));
  if (const char* path = std::getenv("VELMOR_FC_DIRMODE")) {
    struct stat st {};
    ::stat(std::filesystem::path(out).parent_path().c_str(), &st);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%o", static_cast<unsigned>(st.st_mode & 07777));
    std::ofstream(path) << buf;
  }
  if (const char* answer = std::getenv("VELMOR_FC_ANSWER"); answer != nullptr && !out.empty())
    std::ofstream(out) << answer;
  if (std::getenv("VELMOR_FC_KILL") != nullptr) {
    if (!out.empty()) std::ofstream(out + ".tmp-medio") << "{\"response\": 0, \"uris\": [\"file:///medio";
    ::raise(SIGKILL);
  }
  append("VELMOR_FC_LOG", "fin\n");
  const char* status = std::getenv("VELMOR_FC_STATUS");
  return status != nullptr ? std::atoi(status) : 0;
}
