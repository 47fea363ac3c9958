/*
 * Gives the raster tests their surroundings: scratch directories, child process output, PNG files
 * in and out, and a measure of where something was drawn. Pixels cross between Pixmap's RGBA bytes
 * and Cairo's packed 32-bit words in two mirrored places, read_png and surface_of, so a change to
 * the channel order must be made in both. Both writers go through surface_of, one to a file and
 * one to memory for base64. Failures mostly come back as nullopt or false.
 */
#include "raster_support.hpp"

#include <cairo.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <random>

extern char** environ;

namespace platform_vector_raster::testing {

TempDir::TempDir() {
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() / ("vector-raster-" + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code, a failed removal is ignored instead of throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::optional<std::string> run(const std::vector<std::string>& argv) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Only standard output is redirected; the child keeps the parent's standard input and error.
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  // The argument array must end in a null pointer. The other entries point into argv, which
  // outlives the spawn.
  args.push_back(nullptr);
  pid_t pid;
  const int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // The parent must drop its write end, or the read loop would never see end of file.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return std::nullopt;
  }
  std::string text;
  char buf[4096];
  // Drain the pipe before waiting: a child with more output than the pipe holds would block and
  // never exit.
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // Death by a signal counts as failure too, and the text already read is dropped.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

std::optional<Pixmap> read_png(const std::filesystem::path& path) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return std::nullopt;
  }
  // Whatever format the file had, draw it into ARGB32.
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(argb);
  cairo_set_source_surface(cr, s, 0, 0);
  // SOURCE copies colour and alpha as they are instead of blending them.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(argb);
  Pixmap p = Pixmap::create(std::uint32_t(w), std::uint32_t(h));
  const std::uint8_t* d = cairo_image_surface_get_data(argb);
  const int stride = cairo_image_surface_get_stride(argb);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t v;
      std::memcpy(&v, d + std::size_t(y) * stride + x * 4, 4);
      auto px = p.at(std::uint32_t(x), std::uint32_t(y));
      // Shifting the whole word works on either byte order: 0x80402010 gives R 0x40, G 0x20, B
      // 0x10, A 0x80.
      px[0] = std::uint8_t(v >> 16);
      px[1] = std::uint8_t(v >> 8);
      px[2] = std::uint8_t(v);
      px[3] = std::uint8_t(v >> 24);
    }
  }
  cairo_surface_destroy(argb);
  cairo_surface_destroy(s);
  return p;
}

namespace {

// The caller owns the returned surface and must destroy it.
cairo_surface_t* surface_of(const Pixmap& p) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(p.width), int(p.height));
  cairo_surface_flush(s);
  std::uint8_t* d = cairo_image_surface_get_data(s);
  // Rows are stepped by Cairo's stride, which may be larger than width × 4.
  const int stride = cairo_image_surface_get_stride(s);
  for (std::uint32_t y = 0; y < p.height; ++y) {
    for (std::uint32_t x = 0; x < p.width; ++x) {
      const auto px = p.at(x, y);
      const std::uint32_t v = (std::uint32_t(px[3]) << 24) | (std::uint32_t(px[0]) << 16) |
                              (std::uint32_t(px[1]) << 8) | px[2];
      std::memcpy(d + std::size_t(y) * stride + x * 4, &v, 4);
    }
  }
  // Cairo must be told that its pixels were changed behind its back.
  cairo_surface_mark_dirty(s);
  return s;
}

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool write_png(const Pixmap& p, const std::filesystem::path& path) {
  cairo_surface_t* s = surface_of(p);
  const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

std::string png_base64(const std::vector<std::uint8_t>& rgba, std::uint32_t w, std::uint32_t h) {
  Pixmap p = Pixmap::create(w, h);
  for (std::size_t i = 0; i < rgba.size() / 4; ++i) {
    const std::uint32_t a = rgba[i * 4 + 3];
    // Premultiplies with rounding to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    for (int c = 0; c < 3; ++c) p.pixels[i * 4 + c] = std::uint8_t((rgba[i * 4 + c] * a + 127) / 255);
    p.pixels[i * 4 + 3] = std::uint8_t(a);
  }
  cairo_surface_t* s = surface_of(p);
  std::string png;
  cairo_surface_write_to_png_stream(s, append_bytes, &png);
  cairo_surface_destroy(s);
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < png.size(); i += 3) {
    const std::uint32_t v = (std::uint8_t(png[i]) << 16) | (std::uint8_t(png[i + 1]) << 8) | std::uint8_t(png[i + 2]);
    out += k[v >> 18];
    out += k[(v >> 12) & 63];
    out += k[(v >> 6) & 63];
    out += k[v & 63];
  }
  // One or two bytes are left over. A lone 0x4D gives indices 19 and 16, so "TQ==".
  if (i < png.size()) {
    std::uint32_t v = std::uint8_t(png[i]) << 16;
    if (i + 1 < png.size()) v |= std::uint8_t(png[i + 1]) << 8;
    out += k[v >> 18];
    out += k[(v >> 12) & 63];
    out += i + 1 < png.size() ? k[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// A file that cannot be opened yields no bytes rather than an error.
platform_vector_scene::Blob read_file_blob(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return platform_vector_scene::Blob::from_vector(std::move(bytes));
}

std::optional<Box> ink_box(const Pixmap& p, const std::uint8_t bg[4], int threshold) {
  // Starts inside out so the first ink pixel sets all four sides; one at (3, 5) gives 3, 5, 4, 6.
  Box b{int(p.width), int(p.height), -1, -1};
  for (std::uint32_t y = 0; y < p.height; ++y) {
    for (std::uint32_t x = 0; x < p.width; ++x) {
      const auto px = p.at(x, y);
      bool ink = false;
      // Alpha counts as a channel, and a difference equal to the threshold is not ink.
      for (int c = 0; c < 4; ++c) ink |= std::abs(int(px[c]) - int(bg[c])) > threshold;
      if (!ink) continue;
      b.x0 = std::min(b.x0, int(x));
      b.y0 = std::min(b.y0, int(y));
      b.x1 = std::max(b.x1, int(x) + 1);
      b.y1 = std::max(b.y1, int(y) + 1);
    }
  }
  if (b.x1 < 0) return std::nullopt;
  return b;
}

}  // namespace platform_vector_raster::testing
