/*
 * Appends bytes to a file that must belong to the effective user, and answers the same ownership
 * question for a path. The append opens first and checks the open descriptor, so the file checked
 * is the file written even if the name changes in between. The path check describes only the
 * moment of its lstat call. System call failures come back as errno values in the generic
 * category.
 */
#include "platform_atomic_file/private_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform_xdg/xdg.hpp"

namespace platform_atomic_file {

namespace {

std::error_code errno_code() { return {errno, std::generic_category()}; }

}  // namespace

std::optional<std::filesystem::path> user_runtime_dir() { return platform_xdg::private_runtime_dir(); }

std::expected<void, std::error_code> append_private(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return std::unexpected(errno_code());
  struct stat st;
  if (fstat(fd, &st) != 0) {
    // Saved before close, which may overwrite errno.
    const std::error_code e = errno_code();
    close(fd);
    return std::unexpected(e);
  }
  // An existing file of someone else's (or a device, a pipe) is refused.
  if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    close(fd);
    return std::unexpected(std::make_error_code(std::errc::permission_denied));
  }
  // A short write resumes at `done`: if 4 of 10 bytes go out, the next call offers the 6 from
  // offset 4.
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::error_code e = errno_code();
      close(fd);
      return std::unexpected(e);
    }
    done += static_cast<std::size_t>(n);
  }
  if (close(fd) != 0) return std::unexpected(errno_code());
  return {};
}

bool is_own_regular_file(const std::filesystem::path& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid();
}

}  // namespace platform_atomic_file
