// Writes the built-in brand images into the directory given as the only
// argument: tessar.png (the tile logo at 256), quillon.png and mivo.png (the
// ring marks) and wallpaper.png (the frame at time 0 for 2560 × 1440). Run at
// build time; its output is embedded into the library.
//
// Each image is 8-bit RGBA (colour type 6), straight alpha, without
// interlace, in one IDAT chunk.

#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "marca/anim.hpp"

namespace {

struct Anillo {
  std::uint8_t fondo[3];
  std::uint8_t anillo[3];
  std::uint8_t disco[3];
};

// The ring marks: a ring centred on pixel (128, 128) over 47.6 < d ≤ 76.8
// (0.186 and 0.3 of the side), the disc inside it, the background outside.
std::vector<std::uint8_t> anillo_rgba(const Anillo& a) {
  constexpr int kLado = 256;
  std::vector<std::uint8_t> out(std::size_t{kLado} * kLado * 4);
  for (int y = 0; y < kLado; ++y) {
    for (int x = 0; x < kLado; ++x) {
      const double d = std::sqrt(double((x - 128) * (x - 128) + (y - 128) * (y - 128)));
      const std::uint8_t* c = d > 76.8 ? a.fondo : d > 47.6 ? a.anillo : a.disco;
      std::uint8_t* p = &out[(std::size_t(y) * kLado + x) * 4];
      p[0] = c[0];
      p[1] = c[1];
      p[2] = c[2];
      p[3] = 255;
    }
  }
  return out;
}

// Blue, green, red, alpha to red, green, blue, alpha.
std::vector<std::uint8_t> a_rgba(std::vector<std::uint8_t> bgra) {
  for (std::size_t i = 0; i + 3 < bgra.size(); i += 4) std::swap(bgra[i], bgra[i + 2]);
  return bgra;
}

void escribir(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
void vaciar(png_structp) {}

bool guardar_png(const std::vector<std::uint8_t>& rgba, std::uint32_t w, std::uint32_t h,
                 const std::filesystem::path& path) {
  std::vector<std::uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) return false;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &bytes, escribir, vaciar);
  // The compressed stream leaves libpng one buffer at a time, each buffer
  // one IDAT chunk: a buffer larger than any deflate output of the image
  // (which exceeds its input by a few bytes per 16 KiB block at worst)
  // yields exactly one.
  const std::size_t raw = std::size_t{w} * h * 4 + h;
  png_set_compression_buffer_size(png, raw + raw / 64 + 4096);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (std::uint32_t y = 0; y < h; ++y) {
    png_write_row(png, const_cast<png_bytep>(&rgba[std::size_t{y} * w * 4]));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: generar_marca OUTPUT_DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  namespace anim = marca::anim;
  const Anillo quillon{{0x4a, 0x2e, 0x18}, {0xe0, 0x96, 0x46}, {0x55, 0x34, 0x1b}};
  const Anillo mivo{{0x1c, 0x40, 0x2e}, {0x6e, 0xd2, 0x96}, {0x20, 0x49, 0x34}};
  const bool ok = guardar_png(a_rgba(anim::logo_tessar(256)), 256, 256, dir / "tessar.png") &&
                  guardar_png(anillo_rgba(quillon), 256, 256, dir / "quillon.png") &&
                  guardar_png(anillo_rgba(mivo), 256, 256, dir / "mivo.png") &&
                  guardar_png(a_rgba(anim::animated_frame(0.0f, 2560, 1440)), 2560, 1440, dir / "wallpaper.png");
  if (!ok) {
    std::fprintf(stderr, "generar_marca: could not write the images into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
