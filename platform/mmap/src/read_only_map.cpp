/*
 * Maps a regular file, or a private copy of some bytes, and returns an owner that unmaps it. Both
 * factories report a failed system call as an error value and build the owner only once the
 * mapping is complete. The owner keeps the mapped range apart from the content range: they
 * coincide for a file, while a copy's content starts somewhere inside a longer mapping. Moving
 * empties the source, so each mapping is released by one owner.
 */
#include "platform_mmap/read_only_map.hpp"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform_mmap {

namespace {

// Takes the code by value, so errno is read before building the text can change it.
MapError os_error(int err) {
  return {std::system_category().message(err) + " (os error " + std::to_string(err) + ")", err};
}

// Closes the descriptor on every path out of open(); the mapping keeps the
// file alive on its own.
struct Descriptor {
  // A failed open also yields -1, so the destructor skips it.
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::expected<ReadOnlyMap, MapError> ReadOnlyMap::open(const std::filesystem::path& path) {
  // O_NONBLOCK: a FIFO at the path would otherwise block the open until a
  // writer appears; it is refused below like every file that is not regular.
  Descriptor d{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (d.fd < 0) return std::unexpected(os_error(errno));
  struct stat st {};
  if (::fstat(d.fd, &st) != 0) return std::unexpected(os_error(errno));
  if (S_ISDIR(st.st_mode)) return std::unexpected(os_error(EISDIR));
  if (!S_ISREG(st.st_mode)) return std::unexpected(os_error(ENODEV));  // what mmap says of such files
  if (st.st_size < 0) return std::unexpected(os_error(EINVAL));
  const auto size = static_cast<std::size_t>(st.st_size);
  // A default map has a null base_, so its destructor has nothing to unmap.
  if (size == 0) return ReadOnlyMap{};
  void* base = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, d.fd, 0);
  if (base == MAP_FAILED) return std::unexpected(os_error(errno));
  return ReadOnlyMap(base, size, static_cast<const std::byte*>(base), size);
}

std::expected<ReadOnlyMap, MapError> ReadOnlyMap::copy_of(std::span<const std::byte> bytes) {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  // Rounds up to whole pages. With 4096-byte pages, 100 bytes need 1 content page, the mapping is
  // 8192 bytes long and the data starts at offset 3996, ending right at the guard page. Zero bytes
  // need 0 content pages, which leaves the guard page alone.
  const std::size_t content_pages = (bytes.size() + page - 1) / page;
  const std::size_t length = (content_pages + 1) * page;  // one guard page after the content
  // Writable at first so that the bytes can be copied in; the content pages become read-only
  // afterwards.
  void* base = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return std::unexpected(os_error(errno));
  auto* first = static_cast<std::byte*>(base);
  auto* data = first + content_pages * page - bytes.size();
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  if ((content_pages > 0 && ::mprotect(base, content_pages * page, PROT_READ) != 0) ||
      ::mprotect(first + content_pages * page, page, PROT_NONE) != 0) {
    // Saved first because munmap may overwrite errno.
    const int err = errno;
    ::munmap(base, length);
    return std::unexpected(os_error(err));
  }
  return ReadOnlyMap(base, length, data, bytes.size());
}

ReadOnlyMap::ReadOnlyMap(ReadOnlyMap&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)),
      length_(std::exchange(other.length_, 0)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

ReadOnlyMap& ReadOnlyMap::operator=(ReadOnlyMap&& other) noexcept {
  if (this != &other) {
    // The old mapping has to go before base_ is overwritten, or its address would be lost. The
    // self-check above keeps a self-move from unmapping its own content.
    release();
    base_ = std::exchange(other.base_, nullptr);
    length_ = std::exchange(other.length_, 0);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

ReadOnlyMap::~ReadOnlyMap() { release(); }

// Unmaps the whole range, guard page included, then resets the fields so that a second call does
// nothing.
void ReadOnlyMap::release() noexcept {
  if (base_ != nullptr) ::munmap(base_, length_);
  base_ = nullptr;
  length_ = 0;
  data_ = nullptr;
  size_ = 0;
}

}  // namespace platform_mmap
