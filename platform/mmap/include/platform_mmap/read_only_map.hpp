#pragma once
// platform_mmap::ReadOnlyMap — a whole file (or a copy of some bytes) mapped
// read-only into memory, unmapped when the value is destroyed.
//
//   ReadOnlyMap::open(path)      map a file; MapError with the OS error text
//   ReadOnlyMap::copy_of(bytes)  map a private copy that ends at a guard page
//   bytes() / size()             the mapped bytes; empty for an empty file
//
// Pitfall: a file mapping shows the file as it is now. If another process
// truncates the file while it is mapped, reading the lost pages raises SIGBUS;
// nothing here can turn that into an error value.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <span>
#include <string>

namespace platform_mmap {

struct MapError {
  // "No such file or directory (os error 2)": strerror text and errno.
  std::string message;
  int os_error = 0;
};

class ReadOnlyMap {
 public:
  // Opens `path` for reading and maps its whole length read-only. An empty
  // file gives an empty map (mmap refuses length 0).
  static std::expected<ReadOnlyMap, MapError> open(const std::filesystem::path& path);

  // Maps a private, read-only copy of `bytes`. The copy is placed so that its
  // last byte ends a page and the next page is inaccessible: a read one byte
  // past the end faults at once instead of returning neighbouring memory,
  // which makes bounds faults of readers visible in tests.
  static std::expected<ReadOnlyMap, MapError> copy_of(std::span<const std::byte> bytes);

  ReadOnlyMap() = default;
  ReadOnlyMap(ReadOnlyMap&& other) noexcept;
  ReadOnlyMap& operator=(ReadOnlyMap&& other) noexcept;
  ReadOnlyMap(const ReadOnlyMap&) = delete;
  ReadOnlyMap& operator=(const ReadOnlyMap&) = delete;
  ~ReadOnlyMap();

  std::span<const std::byte> bytes() const { return {data_, size_}; }
  std::size_t size() const { return size_; }

 private:
  ReadOnlyMap(void* base, std::size_t length, const std::byte* data, std::size_t size)
      : base_(base), length_(length), data_(data), size_(size) {}
  void release() noexcept;

  void* base_ = nullptr;            // what munmap gets; nullptr when nothing is mapped
  std::size_t length_ = 0;          // mapped length in bytes, guard page included
  const std::byte* data_ = nullptr;  // first byte of the content
  std::size_t size_ = 0;            // content length in bytes
};

}  // namespace platform_mmap
