#pragma once
// Test helpers: PNG bytes decoded and encoded with libpng, buffers turned
// between the artwork's blue-green-red-alpha order and RGBA, child
// processes run without a shell, and a temporary directory per test.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace marca::testing {

struct Decoded {
  std::uint32_t width = 0, height = 0;
  int color_type = -1, bit_depth = 0, interlace = -1;
  std::vector<std::uint8_t> rgba;  // straight RGBA, rows top to bottom
};

std::optional<Decoded> decode_png(std::span<const std::uint8_t> bytes);
// Blue-green-red-alpha pixels as an RGBA PNG file.
bool write_bgra_png(std::span<const std::uint8_t> bgra, std::uint32_t w, std::uint32_t h,
                    const std::filesystem::path& path);
std::vector<std::uint8_t> bgra_to_rgba(std::span<const std::uint8_t> bgra);

// Standard output of argv (no shell); none when it could not start or failed.
std::optional<std::string> run(const std::vector<std::string>& argv);

bool write_file(const std::filesystem::path& p, std::span<const std::uint8_t> bytes);

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace marca::testing
