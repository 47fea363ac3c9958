#include "detail/file_bytes.hpp"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor_catalog::detail {

namespace {

// "No such file or directory (os error 2)", the mapping layer's form.
std::string os_text(int err) {
  return std::system_category().message(err) + " (os error " + std::to_string(err) + ")";
}

}  // namespace

std::expected<std::unique_ptr<FileBytes>, FileFailure> FileBytes::open(const std::filesystem::path& path) {
  // The mapping layer reports one error for both steps; opening first tells
  // "cannot open" (missing, no permission) from "cannot map". Only a regular
  // file is mapped: a FIFO named as the catalogue would block the open forever
  // (O_NONBLOCK keeps this first open from waiting for a writer).
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::unexpected(FileFailure{FileStage::Open, os_text(errno)});
  struct stat st {};
  int stat_error = 0;
  if (::fstat(fd, &st) != 0) {
    stat_error = errno;
  } else if (!S_ISREG(st.st_mode)) {
    stat_error = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
  }
  ::close(fd);
  if (stat_error != 0) return std::unexpected(FileFailure{FileStage::Map, os_text(stat_error)});
  auto map = platform_mmap::ReadOnlyMap::open(path);
  if (!map) return std::unexpected(FileFailure{FileStage::Map, std::move(map.error().message)});
  return std::make_unique<FileBytes>(std::move(*map));
}

std::expected<std::unique_ptr<FileBytes>, FileFailure> FileBytes::copy_of(std::span<const std::byte> bytes) {
  auto map = platform_mmap::ReadOnlyMap::copy_of(bytes);
  if (!map) return std::unexpected(FileFailure{FileStage::Map, std::move(map.error().message)});
  return std::make_unique<FileBytes>(std::move(*map));
}

}  // namespace velmor_catalog::detail
