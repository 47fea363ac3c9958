/*
 * Decoding passes the same bytes through libpng twice: the low-level reader reports the header
 * fields as stored, then the simplified reader delivers the pixels in one fixed format whatever
 * the file holds. Encoding swaps the channels and uses the simplified writer alone. A child
 * process writes into a pipe that is drained before the child is reaped. Failures come back as
 * nullopt or false, except that a temporary directory that cannot be created aborts the program.
 */
#include "png_support.hpp"

#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

extern char** environ;

namespace marca::testing {

std::optional<Decoded> decode_png(std::span<const std::uint8_t> bytes) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  // The header fields first, through the low-level reader.
  Decoded d;
  {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) return std::nullopt;
    struct Src {
      std::span<const std::uint8_t> b;
      std::size_t at = 0;
    } src{bytes};
    // libpng reports errors by longjmp, so the jump target is set before the first reading call;
    // the callback's png_error on short input lands here too.
    if (setjmp(png_jmpbuf(png))) {
      png_destroy_read_struct(&png, &info, nullptr);
      return std::nullopt;
    }
    png_set_read_fn(png, &src, [](png_structp p, png_bytep out, png_size_t n) {
      auto* s = static_cast<Src*>(png_get_io_ptr(p));
      if (s->at + n > s->b.size()) png_error(p, "short");
      std::memcpy(out, s->b.data() + s->at, n);
      s->at += n;
    });
    png_read_info(png, info);
    d.width = png_get_image_width(png, info);
    d.height = png_get_image_height(png, info);
    d.color_type = png_get_color_type(png, info);
    d.bit_depth = png_get_bit_depth(png, info);
    d.interlace = png_get_interlace_type(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
  }
  if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return std::nullopt;
  // Set before the sizing below: PNG_IMAGE_SIZE multiplies the width and height just read by this
  // format's four bytes, so 256 × 256 gives 262,144.
  img.format = PNG_FORMAT_RGBA;
  d.rgba.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, d.rgba.data(), 0, nullptr)) {
    png_image_free(&img);
    return std::nullopt;
  }
  return d;
}

std::vector<std::uint8_t> bgra_to_rgba(std::span<const std::uint8_t> bgra) {
  std::vector<std::uint8_t> out(bgra.begin(), bgra.end());
  for (std::size_t i = 0; i + 3 < out.size(); i += 4) std::swap(out[i], out[i + 2]);
  return out;
}

bool write_bgra_png(std::span<const std::uint8_t> bgra, std::uint32_t w, std::uint32_t h,
                    const std::filesystem::path& path) {
  const std::vector<std::uint8_t> rgba = bgra_to_rgba(bgra);
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = w;
  img.height = h;
  img.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&img, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

std::optional<std::string> run(const std::vector<std::string>& argv) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  posix_spawn_file_actions_addclose(&fa, fds[1]);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // The parent's copy of the write end must be closed before the read loop, or read would never
  // see end of file.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return std::nullopt;
  }
  std::string out;
  char buf[4096];
  // Drained before waitpid: a child with more output than the pipe holds would block in write and
  // never exit.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, std::size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // Death by a signal or a non-zero exit discards the output already read.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

bool write_file(const std::filesystem::path& p, std::span<const std::uint8_t> bytes) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(f);
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "marca-test-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself, hence the writable data().
  if (!mkdtemp(tmpl.data())) std::abort();
  path_ = tmpl;
}
TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports filesystem errors without throwing, since an exception leaving
  // a destructor would end the program.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace marca::testing
