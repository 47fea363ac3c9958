#pragma once
// Test helpers: a fresh configuration home per test, whole-file reads and
// writes, and python3 run on files the library wrote (an independent reader).

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "velmor_app_fendrix/persist.hpp"

namespace app_test {

// HOME and XDG_CONFIG_HOME point at a fresh directory of this process; the
// shared configuration directory is then cfg_dir() ("…/xdg/mivo").
class HogarTemporal {
 public:
  HogarTemporal() {
    std::string plantilla = (std::filesystem::temp_directory_path() / "velmor_app_XXXXXX").string();
    if (::mkdtemp(plantilla.data()) == nullptr) ADD_FAILURE() << "mkdtemp";
    root_ = plantilla;
    std::filesystem::create_directories(root_ / "home");
    std::filesystem::create_directories(root_ / "xdg");
    ::setenv("HOME", (root_ / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root_ / "xdg").c_str(), 1);
  }
  ~HogarTemporal() {
    // A deferred save of the interface state lands here, not in the next home.
    velmor_app_fendrix::persist::vaciar_guardado_ui();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path cfg_dir() const { return root_ / "xdg" / "mivo"; }
  // The interface-state file as this process last saved it, written now.
  std::filesystem::path ui_file() const {
    velmor_app_fendrix::persist::vaciar_guardado_ui();
    return cfg_dir() / velmor_app_fendrix::persist::kUiFile;
  }

 private:
  std::filesystem::path root_;
};

inline std::string leer(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void escribir(const std::filesystem::path& p, std::string_view bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

struct Salida {
  int status = -1;
  std::string text;
};

// Runs `script` with python3; the arguments follow as sys.argv[1…].
inline Salida python(const std::filesystem::path& dir, const std::string& script,
                     const std::vector<std::string>& args = {}) {
  const auto script_path = dir / "oraculo.py";
  std::ofstream(script_path) << script;
  std::string cmd = fmt::format("'{}' '{}'", VELMOR_ORACLE_PYTHON, script_path.string());
  for (const auto& a : args) cmd += fmt::format(" '{}'", a);
  cmd += " 2>&1";
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (pipe == nullptr) return {-1, "popen failed"};
  std::string out;
  char buf[1024];
  while (std::fgets(buf, sizeof buf, pipe) != nullptr) out += buf;
  return {::pclose(pipe), out};
}

// python3's sqlite3 module answers one query on the library file "velmor.db"
// of the configuration directory, rows as "a|b" lines; the query travels in a
// file, clear of the shell's quoting.
inline std::string sql(const HogarTemporal& home, const std::string& query) {
  const auto q = home.root() / "consulta.sql";
  escribir(q, query);
  auto run = python(home.root(), R"PY(
import sqlite3, sys
con = sqlite3.connect(sys.argv[1])
for row in con.execute(open(sys.argv[2], encoding="utf-8").read()).fetchall():
    print("|".join(str(c) for c in row))
con.commit()
)PY",
                    {(home.cfg_dir() / "velmor.db").string(), q.string()});
  EXPECT_EQ(run.status, 0) << run.text;
  return run.text;
}

// python3's json.loads of a file, printing the keys of every object as the
// parser closes it (innermost first), one object a line.
inline constexpr const char* kClavesEnOrden = R"PY(
import json, sys
def hook(pairs):
    print(",".join(k for k, _ in pairs))
    return dict(pairs)
json.loads(open(sys.argv[1], encoding="utf-8").read(), object_pairs_hook=hook)
)PY";

}  // namespace app_test
