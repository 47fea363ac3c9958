// platform_atomic_file — POSIX implementation.
//
// replace_whole, step by step (each failure returns errno as the error):
//   1. mkstemp a temporary file in the target's directory (same file system,
//      so the rename cannot turn into a copy);
//   2. fchmod it to the bits asked for, else the permission bits of the
//      user's own regular file it replaces, else 0666 less the umask, as
//      open(…, O_CREAT, 0666) gives;
//   3. write every byte (short writes and EINTR are retried);
//   4. fsync and close it: its content is on disk before its name changes;
//   5. rename it over the target;
//   6. fsync the directory so the new name survives a crash (best effort: the
//      replacement has already happened, so a failure here is not reported).
// Steps 1 to 5 unlink the temporary file when they fail. Before step 1, a
// target that exists and is neither a regular file nor a link (a FIFO, a
// device, a socket, a directory) is refused: renaming over it would put a
// plain file where a device node or a listening socket stood.

#include "platform_atomic_file/atomic_file.hpp"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform_atomic_file {
namespace {

std::error_code last_error() { return {errno, std::system_category()}; }

// Closes a descriptor on every path out of a scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports close(2)'s failure (NFS reports write errors there).
  bool close_checked() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void sync_directory(const std::filesystem::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

class Category : public std::error_category {
 public:
  const char* name() const noexcept override { return "platform_atomic_file"; }
  std::string message(int code) const override {
    switch (code) {
      case 1: return "not a regular file";
      case 2: return "larger than the limit for whole reads";
      default: return "unknown error";
    }
  }
};

const Category& category() {
  static const Category instance;
  return instance;
}

}  // namespace

std::error_code not_regular_file() { return {1, category()}; }
std::error_code too_large() { return {2, category()}; }

std::expected<std::string, std::error_code> read_whole(const std::filesystem::path& path, std::uint64_t max_bytes) {
  const auto fail = [](std::error_code code) { return std::unexpected(code); };
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return fail(last_error());
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return fail(last_error());
  if (S_ISDIR(info.st_mode)) return fail({EISDIR, std::system_category()});
  if (!S_ISREG(info.st_mode)) return fail(not_regular_file());
  if (static_cast<std::uint64_t>(info.st_size) > max_bytes) return fail(too_large());
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(last_error());
    }
    if (n == 0) break;
    // The file may grow while it is read; the limit holds all the same.
    if (static_cast<std::uint64_t>(n) > max_bytes - bytes.size()) return fail(too_large());
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

std::expected<void, std::error_code> append(const std::filesystem::path& path, std::string_view bytes) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644));
  if (fd.get() < 0) return std::unexpected(last_error());
  if (!write_all(fd.get(), bytes)) return std::unexpected(last_error());
  if (::fsync(fd.get()) != 0) return std::unexpected(last_error());
  if (!fd.close_checked()) return std::unexpected(last_error());
  return {};
}

namespace {

// The process's umask. umask(2) can only be read by setting it, so it is put
// back at once; /proc says it without a change when it can.
mode_t current_umask() {
  if (auto status = read_whole("/proc/self/status", 1 << 16)) {
    const std::size_t at = status->find("\nUmask:");
    if (at != std::string::npos) return static_cast<mode_t>(std::strtoul(status->c_str() + at + 7, nullptr, 8)) & 0777;
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// `wanted`: the bits to give the file, or none to keep the permission bits
// (0777) of the user's own regular file it replaces. A new file, a link
// being replaced, and another user's file get what the user's umask leaves
// of 0666: a link's target is another file, whose bits are no business of
// the new one. The temporary file is made
// 0600 by mkstemp, so the bytes are never readable by others before fchmod
// sets the final bits.
std::expected<void, std::error_code> replace(const std::filesystem::path& path, std::string_view bytes,
                                             std::optional<mode_t> wanted) {
  std::optional<mode_t> kept;
  if (struct stat target {}; ::lstat(path.c_str(), &target) == 0) {
    if (S_ISDIR(target.st_mode)) return std::unexpected(std::error_code(EISDIR, std::system_category()));
    if (!S_ISREG(target.st_mode) && !S_ISLNK(target.st_mode)) return std::unexpected(not_regular_file());
    // Only the user's own file keeps its bits, and never a set-id or sticky
    // one: another owner's mode (a shared folder's 0666, a 06777 left as
    // bait) is no choice of this user's, and the new file is the user's.
    if (S_ISREG(target.st_mode) && target.st_uid == ::geteuid()) kept = target.st_mode & 0777;
  }
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::string temp = (dir / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
  Descriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) return std::unexpected(last_error());

  const auto fail = [&temp]() -> std::unexpected<std::error_code> {
    const std::error_code error = last_error();
    ::unlink(temp.c_str());
    return std::unexpected(error);
  };

  const mode_t mode = wanted ? *wanted : kept ? *kept : (0666 & ~current_umask());
  if (::fchmod(fd.get(), mode) != 0) return fail();
  if (!write_all(fd.get(), bytes)) return fail();
  if (::fsync(fd.get()) != 0) return fail();
  if (!fd.close_checked()) return fail();
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail();
  sync_directory(dir);
  return {};
}

}  // namespace

std::expected<void, std::error_code> replace_whole(const std::filesystem::path& path, std::string_view bytes) {
  return replace(path, bytes, std::nullopt);
}

std::expected<void, std::error_code> replace_whole(const std::filesystem::path& path, std::string_view bytes,
                                                   std::filesystem::perms permissions) {
  return replace(path, bytes, static_cast<mode_t>(permissions & std::filesystem::perms::mask));
}

}  // namespace platform_atomic_file
