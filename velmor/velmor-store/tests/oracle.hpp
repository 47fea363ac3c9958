#pragma once
// Test helpers: a scratch directory per test, file bytes, and Python's sqlite3
// module (an independent SQLite client) run on a file the store wrote.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <fmt/format.h>
#include <unistd.h>

namespace store_test {

class ScratchDir {
 public:
  ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            fmt::format("velmor_store_{}_{}_{}", ::getpid(), info->test_suite_name(), info->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  std::filesystem::path file(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline std::string file_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct PythonRun {
  int status;
  std::string output;
};

// Runs `script` with the oracle interpreter; the database path is sys.argv[1].
inline PythonRun run_python(const std::filesystem::path& db, const std::string& script) {
  const auto script_path = db.parent_path() / "oracle.py";
  std::ofstream(script_path) << "import sqlite3, sys\ncon = sqlite3.connect(sys.argv[1])\n" << script;
  const std::string cmd = fmt::format("'{}' '{}' '{}' 2>&1", VELMOR_ORACLE_PYTHON, script_path.string(), db.string());
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (pipe == nullptr) return {-1, "popen failed"};
  std::string out;
  char buf[1024];
  while (std::fgets(buf, sizeof buf, pipe) != nullptr) out += buf;
  return {::pclose(pipe), out};
}

// Every row of every table, sorted, as Python sees them.
inline std::string dump_rows(const std::filesystem::path& db) {
  return run_python(db, R"PY(
for t in ("groups", "contacts", "charts", "module_state", "settings"):
    for r in sorted(con.execute(f"SELECT * FROM {t}").fetchall(), key=repr):
        print(t, r)
)PY")
      .output;
}

}  // namespace store_test
