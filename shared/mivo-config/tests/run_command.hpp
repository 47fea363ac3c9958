#pragma once
// Runs a shell command for an oracle check and answers what it printed,
// followed by its exit status when that is not 0.

#include <fmt/format.h>

#include <cstdio>
#include <string>
#include <vector>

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

inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', start)) {
    out.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}

}  // namespace test_support
