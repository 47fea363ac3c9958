#pragma once
// Test helpers: PNG files through Cairo, child processes for the oracles
// (rsvg-convert, hb-view, hb-shape), a per-test temporary directory, font
// files from the installed Debian packages.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform_vector_raster/pixmap.hpp"
#include "platform_vector_scene/paint.hpp"

namespace platform_vector_raster::testing {

// A fresh directory under the system's temporary directory, removed with the
// object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Runs argv (no shell) and returns its standard output; nullopt when it
// could not start or exited with a failure.
std::optional<std::string> run(const std::vector<std::string>& argv);

// Reads a PNG into premultiplied RGBA; nullopt when it cannot be read.
std::optional<Pixmap> read_png(const std::filesystem::path& p);
bool write_png(const Pixmap& p, const std::filesystem::path& path);
// The PNG bytes of a straight-alpha RGBA image, base64-encoded.
std::string png_base64(const std::vector<std::uint8_t>& rgba, std::uint32_t w, std::uint32_t h);

platform_vector_scene::Blob read_file_blob(const std::filesystem::path& p);

// The ink bounding box (pixels whose colour differs from the background by
// more than `threshold` in some channel): x0, y0, x1, y1 exclusive.
struct Box {
  int x0, y0, x1, y1;
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
};
std::optional<Box> ink_box(const Pixmap& p, const std::uint8_t background[4], int threshold);

}  // namespace platform_vector_raster::testing
