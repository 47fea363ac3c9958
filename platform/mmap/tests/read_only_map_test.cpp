// ReadOnlyMap: file and copy mappings, OS errors, the guard page.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform_mmap/read_only_map.hpp"

namespace {

using platform_mmap::ReadOnlyMap;
namespace fs = std::filesystem;

// The process id in the name keeps parallel runs apart. The stream is a temporary, so the file is
// flushed and closed before the path is returned.
fs::path write_temp(const std::string& name, const std::string& content) {
  const fs::path p = fs::temp_directory_path() / ("platform_mmap_" + std::to_string(::getpid()) + "_" + name);
  std::ofstream(p, std::ios::binary) << content;
  return p;
}

std::string text_of(const ReadOnlyMap& m) {
  return {reinterpret_cast<const char*>(m.bytes().data()), m.size()};
}

TEST(ReadOnlyMap, OpensFilesOfAnyLength) {
  // 0 bytes (mmap itself refuses), 1 byte, exactly one page, one page and one byte.
  for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{4097}}) {
    std::string content(n, '\0');
    // The values run 3, 10, 17 and so on, cut to 8 bits, and repeat only after 256 bytes, so
    // content shifted by a few bytes would not compare equal.
    for (std::size_t i = 0; i < n; ++i) content[i] = static_cast<char>(i * 7 + 3);
    const auto p = write_temp("len" + std::to_string(n), content);
    auto m = ReadOnlyMap::open(p);
    ASSERT_TRUE(m.has_value()) << n << ": " << m.error().message;
    EXPECT_EQ(text_of(*m), content) << n;
    fs::remove(p);
  }
}

TEST(ReadOnlyMap, OsErrorsAreValues) {
  struct Case {
    fs::path path;
    int os_error;
    const char* message;
  };
  // The directory and the device can both be opened for reading, so their errors come from the
  // file type checks after fstat, not from the open itself.
  const Case cases[] = {
      {"/nonexistent/velmor/file.bsp", ENOENT, "No such file or directory (os error 2)"},
      {fs::temp_directory_path(), EISDIR, "Is a directory (os error 21)"},
      {"/dev/null", ENODEV, "No such device (os error 19)"},  // not a regular file
  };
  for (const auto& c : cases) {
    auto m = ReadOnlyMap::open(c.path);
    ASSERT_FALSE(m.has_value()) << c.path;
    EXPECT_EQ(m.error().os_error, c.os_error) << c.path;
    EXPECT_EQ(m.error().message, c.message) << c.path;
  }
}

// If the open did block, this test would hang rather than fail, as nothing ever opens the FIFO for
// writing.
TEST(ReadOnlyMap, AFifoIsRefusedWithoutWaitingForAWriter) {
  const fs::path p = fs::temp_directory_path() / ("platform_mmap_fifo_" + std::to_string(::getpid()));
  ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
  auto m = ReadOnlyMap::open(p);
  ASSERT_FALSE(m.has_value());
  EXPECT_EQ(m.error().os_error, ENODEV);
  fs::remove(p);
}

TEST(ReadOnlyMap, CopyHoldsTheBytesAndMovesOwnership) {
  const std::vector<std::byte> bytes = {std::byte{1}, std::byte{2}, std::byte{0xFF}};
  auto m = ReadOnlyMap::copy_of(bytes);
  ASSERT_TRUE(m.has_value());
  ReadOnlyMap moved = std::move(*m);
  // The expected still holds a value after the move, but that map is now empty and owns nothing.
  EXPECT_EQ(m->size(), 0u);
  ASSERT_EQ(moved.size(), 3u);
  EXPECT_EQ(moved.bytes()[2], std::byte{0xFF});
  // An empty copy still maps its guard page, so this covers the path with no content pages to
  // protect.
  auto empty = ReadOnlyMap::copy_of({});
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->size(), 0u);
}

TEST(ReadOnlyMapDeathTest, ReadingPastACopyFaults) {
  const std::vector<std::byte> bytes(100, std::byte{7});
  auto m = ReadOnlyMap::copy_of(bytes);
  ASSERT_TRUE(m.has_value());
  // Volatile keeps the compiler from dropping the reads, whose results are otherwise unused or
  // predictable.
  const volatile std::byte* p = m->bytes().data();
  EXPECT_EQ(static_cast<int>(p[99]), 7);
  // Index 99 is the last content byte and index 100 the first byte of the guard page. The read
  // runs in a child process, so the fault does not end the test program.
  EXPECT_DEATH({ [[maybe_unused]] std::byte b = p[100]; }, "");
}

}  // namespace
