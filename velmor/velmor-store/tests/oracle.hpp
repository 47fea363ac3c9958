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
#include <sqlite3.h>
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

// Runs `sql` on a raw connection of our own, as another program would; with
// keep_wal the connection closes without a checkpoint, leaving its WAL.
// Returns SQLite's message, empty on success.
inline std::string exec_sql(const std::filesystem::path& db, const std::string& sql, bool keep_wal = false) {
  sqlite3* con = nullptr;
  if (sqlite3_open(db.c_str(), &con) != SQLITE_OK) {
    std::string m = sqlite3_errmsg(con);
    sqlite3_close(con);
    return m;
  }
  if (keep_wal) sqlite3_db_config(con, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  char* err = nullptr;
  std::string message;
  if (sqlite3_exec(con, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) message = err ? err : "error";
  sqlite3_free(err);
  sqlite3_close(con);
  return message;
}

// The first column of the first row of `sql`, as text ("" when none).
inline std::string query_sql(const std::filesystem::path& db, const std::string& sql) {
  sqlite3* con = nullptr;
  std::string out;
  if (sqlite3_open(db.c_str(), &con) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(con, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
      if (const auto* t = sqlite3_column_text(stmt, 0)) out = reinterpret_cast<const char*>(t);
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(con);
  return out;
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
