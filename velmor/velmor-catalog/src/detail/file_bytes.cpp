#include "detail/file_bytes.hpp"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace velmor_catalog::detail {

std::expected<std::unique_ptr<FileBytes>, FileFailure> FileBytes::open(const std::filesystem::path& path) {
  // The mapping layer reports one error for both steps; opening first tells
  // "cannot open" (missing, no permission) from "cannot map" (a directory, …).
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    return std::unexpected(FileFailure{
        FileStage::Open, std::system_category().message(err) + " (os error " + std::to_string(err) + ")"});
  }
  ::close(fd);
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
