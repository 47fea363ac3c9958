#pragma once
// The catalogue's bytes, mapped read-only for the catalogue's lifetime.
//
// open() maps a file (page-aligned, so a record block aligned in the file is
// aligned in memory); copy_of() maps a private copy that ends at a guard page,
// for tests that want any read past the end to fault at once.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "platform_mmap/read_only_map.hpp"

namespace velmor_catalog::detail {

enum class FileStage : unsigned char { Open, Map };

struct FileFailure {
  FileStage stage;    // Open: the file could not be opened; Map: it could not be mapped
  std::string cause;  // the system's text, "No such file or directory (os error 2)"
};

class FileBytes {
 public:
  static std::expected<std::unique_ptr<FileBytes>, FileFailure> open(const std::filesystem::path& path);
  static std::expected<std::unique_ptr<FileBytes>, FileFailure> copy_of(std::span<const std::byte> bytes);

  // The whole file; empty for an empty file.
  std::span<const std::byte> bytes() const { return map_.bytes(); }

  explicit FileBytes(platform_mmap::ReadOnlyMap map) : map_(std::move(map)) {}

 private:
  platform_mmap::ReadOnlyMap map_;
};

}  // namespace velmor_catalog::detail
