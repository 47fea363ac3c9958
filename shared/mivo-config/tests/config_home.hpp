#pragma once
// A fresh, private configuration home for one test: HOME and the XDG
// variables point into a new mkdtemp directory, so nothing reads or writes
// the real configuration. ctest runs every test in its own process.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace test_support {

class ConfigHome : public ::testing::Test {
 protected:
  // tmpfs when there is one: the saving tests fsync hundreds of files, which
  // costs milliseconds each on a disk and nothing in memory.
  static std::filesystem::path scratch() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return std::filesystem::temp_directory_path();
  }

  void SetUp() override {
    std::string pattern = (scratch() / "mivo-home-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    ::setenv("HOME", root_.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root_ / "xdg-config").c_str(), 1);
    ::unsetenv("XDG_STATE_HOME");
    ::unsetenv("XDG_DATA_HOME");
    dir_ = root_ / "xdg-config" / "mivo";
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
  }

  std::filesystem::path file(const std::string& name) const { return dir_ / name; }
  void put(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::string get(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }
  unsigned mode(const std::filesystem::path& p) const {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0xFFFFu;
  }
  // Names in the configuration directory, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    if (!std::filesystem::exists(dir_)) return out;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  std::filesystem::path root_;
  std::filesystem::path dir_;
};

}  // namespace test_support
