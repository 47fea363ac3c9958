#pragma once
// A fresh localisation state and a private configuration home for one test.
// ctest runs each test in its own process; the reset also keeps a run of the
// whole binary honest.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform_log/log.hpp"
#include "state.hpp"

namespace test_support {

class FreshState : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "volka-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    ::setenv("HOME", root_.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) ::unsetenv(v);
    volka_localize::detail::reset_for_tests();
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // A directory of override files under the test's root.
  std::filesystem::path dir(const std::string& name) const {
    const auto d = root_ / name;
    std::filesystem::create_directories(d);
    return d;
  }
  static void put(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }

  std::filesystem::path root_;
  platform_log::Capture log_;
};

}  // namespace test_support
