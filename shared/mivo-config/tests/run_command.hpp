#pragma once
// Runs a shell command for an oracle check and answers what it printed,
// followed by its exit status when that is not 0.

#include <fmt/format.h>

#include <cstdio>
#include <string>

namespace test_support {

inline std::string run(const std::string& cmd) {
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (pipe == nullptr) return "popen failed";
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, pipe) != nullptr) out += buf;
  if (const int status = ::pclose(pipe); status != 0) out += fmt::format("exit status {}", status);
  return out;
}

}  // namespace test_support
