// Private files: the runtime directory's checks, appends that follow no link
// and refuse other users' files, the marker check.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform_atomic_file/private_file.hpp"

namespace fs = std::filesystem;

namespace {

// A directory of mode 0700 that lives as long as the test's scope. The mode matters: the runtime
// directory test offers this directory itself as the value to be accepted.
struct Scratch {
  fs::path dir;
  Scratch() {
    dir = fs::temp_directory_path() / ("private-file-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all);
  }
  ~Scratch() { fs::remove_all(dir); }
};

std::string read(const fs::path& p) {
  std::ifstream f(p);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Restores XDG_RUNTIME_DIR when the scope ends, also after a failed ASSERT returns early. An empty
// `old` means the variable was unset, which is kept apart from set but empty.
struct EnvGuard {
  std::optional<std::string> old;
  EnvGuard() {
    if (const char* v = std::getenv("XDG_RUNTIME_DIR")) old = v;
  }
  ~EnvGuard() {
    if (old) {
      setenv("XDG_RUNTIME_DIR", old->c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }
};

TEST(PrivateFile, RuntimeDirectoryMustBeTheUsersAlone) {
  EnvGuard env;
  Scratch s;
  const fs::path open_dir = s.dir / "open";
  fs::create_directory(open_dir);
  fs::permissions(open_dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  const fs::path link = s.dir / "link";
  fs::create_directory_symlink(s.dir, link);
  // Each refused row differs from the accepted one in a single respect where it can: "open" has
  // mode 0750, and "link" leads to the very directory the first row accepts, so only its being a
  // link can refuse it.
  struct Row {
    std::optional<std::string> value;
    bool accepted;
  } rows[] = {{s.dir.string(), true}, {std::nullopt, false}, {"relative/dir", false},
              {open_dir.string(), false}, {link.string(), false}, {(s.dir / "missing").string(), false}};
  for (const Row& r : rows) {
    if (r.value) {
      setenv("XDG_RUNTIME_DIR", r.value->c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    EXPECT_EQ(platform_atomic_file::user_runtime_dir().has_value(), r.accepted) << r.value.value_or("(unset)");
  }
}

TEST(PrivateFile, AppendCreatesOwnerOnlyFilesAndFollowsNoLink) {
  Scratch s;
  const fs::path log = s.dir / "report.txt";
  ASSERT_TRUE(platform_atomic_file::append_private(log, "one\n"));
  ASSERT_TRUE(platform_atomic_file::append_private(log, "two\n"));
  EXPECT_EQ(read(log), "one\ntwo\n");
  // Mode 0600 has no group or other bits, so a umask such as 022 or 077 leaves it unchanged.
  EXPECT_EQ(fs::status(log).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  const fs::path target = s.dir / "victim";
  { std::ofstream(target) << "keep"; }
  const fs::path planted = s.dir / "planted.txt";
  fs::create_symlink(target, planted);
  // The target is the user's own regular file and would pass the ownership check; it is O_NOFOLLOW
  // that makes the open fail, before a byte is written.
  EXPECT_FALSE(platform_atomic_file::append_private(planted, "oops\n"));
  EXPECT_EQ(read(target), "keep");
  EXPECT_FALSE(platform_atomic_file::is_own_regular_file(planted));
  EXPECT_TRUE(platform_atomic_file::is_own_regular_file(target));
  // A missing name fails in lstat; the directory below passes lstat but is not a regular file.
  EXPECT_FALSE(platform_atomic_file::is_own_regular_file(s.dir / "none"));
  EXPECT_FALSE(platform_atomic_file::is_own_regular_file(s.dir));
}

// Run as root (as the tests are), a file given to nobody is someone else's.
TEST(PrivateFile, OtherUsersFilesAreRefused) {
  Scratch s;
  const fs::path theirs = s.dir / "theirs.txt";
  { std::ofstream(theirs) << "theirs"; }
  // Without root this test fails rather than being skipped.
  ASSERT_EQ(geteuid(), 0u) << "giving a file to another user needs root";
  ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
  // Root can open the file whatever its mode bits, so the refusals here come from comparing st_uid
  // with geteuid().
  EXPECT_FALSE(platform_atomic_file::is_own_regular_file(theirs));
  EXPECT_FALSE(platform_atomic_file::append_private(theirs, "x"));
  EXPECT_EQ(read(theirs), "theirs");
}

}  // namespace
