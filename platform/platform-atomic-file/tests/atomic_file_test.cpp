// platform_atomic_file: whole reads, and replacement that never leaves a
// partial file behind, injected faults included.

#include "platform_atomic_file/atomic_file.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ios>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using platform_atomic_file::read_whole;
using platform_atomic_file::replace_whole;

class AtomicFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "atomic-file-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  void put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Names in the directory other than `keep`: leftovers of a failed write.
  int strays(const fs::path& keep) const {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) n += entry.path() != keep ? 1 : 0;
    return n;
  }

  fs::path dir_;
};

TEST_F(AtomicFile, ReadWholeGivesBytesOrTheSystemError) {
  const fs::path file = dir_ / "a.tsv";
  put(file, std::string("x\ty\r\n\0z", 7));
  EXPECT_EQ(read_whole(file).value(), std::string("x\ty\r\n\0z", 7));
  EXPECT_EQ(read_whole(dir_ / "missing").error(), std::error_code(ENOENT, std::system_category()));
  EXPECT_EQ(read_whole(dir_).error(), std::error_code(EISDIR, std::system_category()));
}

// A FIFO made read_whole block for ever (opened in blocking mode), and a link
// to /dev/zero read until memory ran out. Only regular files are read, and
// only up to the limit.
TEST_F(AtomicFile, ReadWholeRefusesSpecialFilesAndFilesPastTheLimit) {
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path zero = dir_ / "zero";
  fs::create_symlink("/dev/zero", zero);
  EXPECT_EQ(read_whole(fifo).error(), platform_atomic_file::not_regular_file());
  EXPECT_EQ(read_whole(zero).error(), platform_atomic_file::not_regular_file());
  EXPECT_EQ(read_whole("/dev/null").error().message(), "not a regular file");
  const fs::path file = dir_ / "ten";
  put(file, "0123456789");
  EXPECT_EQ(read_whole(file, 10).value(), "0123456789");
  EXPECT_EQ(read_whole(file, 9).error(), platform_atomic_file::too_large());
  EXPECT_EQ(read_whole(file, 9).error().message(), "larger than the limit for whole reads");
  EXPECT_EQ(platform_atomic_file::kMaxReadBytes, 64u << 20);
}

TEST_F(AtomicFile, AppendAddsInPlace) {
  const fs::path file = dir_ / "a.tsv";
  ASSERT_TRUE(platform_atomic_file::append(file, "one\n").has_value());
  struct stat was {};
  ASSERT_EQ(::stat(file.c_str(), &was), 0);
  EXPECT_EQ(was.st_mode & 07777, 0644u);
  ASSERT_TRUE(platform_atomic_file::append(file, "two\n").has_value());
  struct stat now {};
  ASSERT_EQ(::stat(file.c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, was.st_ino);
  EXPECT_EQ(read_whole(file).value(), "one\ntwo\n");
  EXPECT_EQ(platform_atomic_file::append(dir_ / "no" / "dir", "x").error(),
            std::error_code(ENOENT, std::system_category()));
}

// Without bits given: a new file takes what the umask leaves of 0666, the
// user's own file keeps its permission bits (never a set-id or sticky one),
// and another user's file, or a link, is replaced as a new file would be,
// never with its owner's or its target's bits.
TEST_F(AtomicFile, ReplaceKeepsOnlyTheUsersOwnPermissionBits) {
  // Another user's files need root to make; elsewhere those rows are left out.
  const bool root = ::geteuid() == 0;
  const fs::path target = dir_ / "setid-target";
  put(target, "theirs");
  ASSERT_EQ(::chmod(target.c_str(), 06777), 0);
  struct Case {
    const char* name;
    std::optional<mode_t> mode;  // none: missing
    bool others = false;         // another user's file
    bool link = false;           // a link to the 06777 target
    bool fresh = false;          // expected: the umask's bits, else `own`
    mode_t own = 0;
  };
  const Case cases[] = {
      {"new", std::nullopt, false, false, true},
      {"own 0644", 0644, false, false, false, 0644},
      {"own 0640", 0640, false, false, false, 0640},
      {"own 06777", 06777, false, false, false, 0777},
      {"own 01666", 01666, false, false, false, 0666},
      {"others' 0666", 0666, true, false, true},
      {"others' 06777", 06777, true, false, true},
      {"link", std::nullopt, false, true, true},
  };
  const std::pair<mode_t, mode_t> umasks[] = {{022, 0644}, {077, 0600}};
  const mode_t was = ::umask(0);
  for (const auto& [mask, fresh] : umasks) {
    for (const Case& c : cases) {
      if (c.others && !root) continue;
      const fs::path path = dir_ / "file.tsv";
      if (c.link) fs::create_symlink(target, path);
      if (c.mode) {
        put(path, "old");
        if (c.others) {
          ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        }
        ASSERT_EQ(::chmod(path.c_str(), *c.mode), 0);
      }
      ::umask(mask);
      const auto replaced = replace_whole(path, "new\n");
      ::umask(0);
      ASSERT_TRUE(replaced.has_value()) << c.name;
      struct stat st {};
      ASSERT_EQ(::lstat(path.c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode)) << c.name;
      EXPECT_EQ(st.st_mode & 07777, c.fresh ? fresh : c.own) << c.name << " under umask 0" << std::oct << mask;
      EXPECT_EQ(st.st_uid, ::geteuid()) << c.name;
      EXPECT_EQ(read_whole(path).value(), "new\n");
      fs::remove(path);
    }
    EXPECT_EQ(read_whole(target).value(), "theirs") << "the link's target is left alone";
  }
  ::umask(was);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 06777u);
  EXPECT_EQ(strays(target), 0);
}

TEST_F(AtomicFile, FailedRenameLeavesTargetAndNoTemporary) {
  // The target is a non-empty directory: rename(2) refuses to replace it.
  const fs::path target = dir_ / "taken";
  fs::create_directory(target);
  put(target / "inside", "keep");
  const auto result = replace_whole(target, "new");
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(read_whole(target / "inside").value(), "keep");
  EXPECT_EQ(strays(target), 0);
}

// Only a regular file or a link is ever replaced: a FIFO, a device node, a
// socket or a directory at the target is refused and stays the very same
// inode; nothing is left beside it. A link is replaced, its target untouched.
TEST_F(AtomicFile, ReplacesOnlyRegularFilesAndLinks) {
  const fs::path fifo = dir_ / "fifo", device = dir_ / "device", sock = dir_ / "sock", empty = dir_ / "empty";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A number of the experimental range: no driver behind it.
  const bool with_device = ::mknod(device.c_str(), S_IFCHR | 0600, makedev(240, 0)) == 0;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(sock.string().size(), sizeof addr.sun_path);
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sock.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  fs::create_directory(empty);
  struct Case {
    fs::path target;
    std::error_code error;
  };
  std::vector<Case> cases = {{fifo, platform_atomic_file::not_regular_file()},
                             {sock, platform_atomic_file::not_regular_file()},
                             {empty, std::error_code(EISDIR, std::system_category())}};
  if (with_device) cases.push_back({device, platform_atomic_file::not_regular_file()});
  for (const Case& c : cases) {
    struct stat before {}, after {};
    ASSERT_EQ(::lstat(c.target.c_str(), &before), 0);
    for (const bool fixed : {false, true}) {
      const auto result = fixed ? replace_whole(c.target, "x", fs::perms::owner_read) : replace_whole(c.target, "x");
      ASSERT_FALSE(result.has_value()) << c.target;
      EXPECT_EQ(result.error(), c.error) << c.target;
    }
    ASSERT_EQ(::lstat(c.target.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << c.target;
    EXPECT_EQ(after.st_mode, before.st_mode) << c.target;
  }
  ::close(fd);
  if (!with_device) std::fprintf(stderr, "mknod not permitted: the device row is left out\n");

  const fs::path target = dir_ / "target", link = dir_ / "link";
  put(target, "keep");
  fs::create_symlink(target, link);
  ASSERT_TRUE(replace_whole(link, "new").has_value());
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_EQ(read_whole(link).value(), "new");
  EXPECT_EQ(read_whole(target).value(), "keep");
  int n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++n;
  EXPECT_EQ(n, static_cast<int>(cases.size()) + 2) << "no temporary file left";
}

TEST_F(AtomicFile, MissingDirectoryIsReportedNotCreated) {
  EXPECT_EQ(replace_whole(dir_ / "no" / "such.tsv", "x").error(), std::error_code(ENOENT, std::system_category()));
  EXPECT_FALSE(fs::exists(dir_ / "no"));
}

// regression: a write cut short (disk full, quota) once truncated the target.
// A file-size limit of 4 KiB makes write(2) fail with EFBIG part-way through a
// 1 MiB replacement, in a child process so the limit stays there.
TEST_F(AtomicFile, WriteFailingHalfwayKeepsTheOldContent) {
  const fs::path file = dir_ / "cities.tsv";
  put(file, "Lima\tPE\n");
  const auto replace_under_limit = [&file] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const auto result = replace_whole(file, std::string(1 << 20, 'x'));
    std::_Exit(!result.has_value() && result.error().value() == EFBIG ? 0 : 1);
  };
  EXPECT_EXIT(replace_under_limit(), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(read_whole(file).value(), "Lima\tPE\n");
  EXPECT_EQ(strays(file), 0);
}

}  // namespace

TEST_F(AtomicFile, CallerFixedPermissionsReplaceTheOldBits) {
  const fs::path file = dir_ / "credenciales.json";
  put(file, "old");
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  ASSERT_TRUE(replace_whole(file, "{}", fs::perms::owner_read | fs::perms::owner_write).has_value());
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(read_whole(file).value(), "{}");
  // A new file gets the asked bits too.
  const fs::path fresh = dir_ / "nuevo.json";
  ASSERT_TRUE(replace_whole(fresh, "x", fs::perms::owner_read | fs::perms::owner_write).has_value());
  ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}
