#pragma once
// Files, Python scripts run through the oracle interpreter, and columns of
// UTF-8 lines, for the tests that compare with real parsers and tools.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform_unicode/utf8.hpp"

namespace oracle_tools {

inline const std::filesystem::path kData = VELMOR_TEST_DATA_DIR;

inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A directory of this test program's own, made on first use and removed
// when the program ends.
inline const std::filesystem::path& own_dir() {
  struct Own {
    std::filesystem::path path;
    Own() {
      std::string t = (std::filesystem::temp_directory_path() / "text-editor-core-XXXXXX").string();
      if (::mkdtemp(t.data()) != nullptr) path = t;
    }
    ~Own() {
      std::error_code ec;
      if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
  };
  static const Own own;
  return own.path;
}

inline std::string output_of(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  if (!pipe) return out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
  return out;
}

// Runs a Python script, saved under `name` in own_dir(), with arguments.
inline std::string run_python(const std::string& name, const std::string& script, const std::string& args) {
  const std::filesystem::path py = own_dir() / name;
  std::ofstream(py) << script;
  return output_of(std::string(VELMOR_PYTHON) + " " + py.string() + " " + args);
}

// The characters from column a to b of a line.
inline std::string columns(std::string_view line, std::size_t a, std::size_t b) {
  std::string out;
  std::size_t col = 0;
  for (std::size_t i = 0; i < line.size(); ++col) {
    const std::size_t len = platform_unicode::decode_utf8(line, i).length;
    if (col >= a && col < b) out.append(line.substr(i, len));
    i += len;
  }
  return out;
}

}  // namespace oracle_tools
