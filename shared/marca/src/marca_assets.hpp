/*
 * Turns the linked-in images into byte views: each start symbol is paired with its end symbol and
 * entre measures the distance between them, so nothing is copied and the views stay valid for the
 * whole run of the program.
 */
#pragma once
// The built-in PNGs, linked in at build time from the generator's output
// (cmake/assets.cmake).

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" const std::uint8_t marca_png_tessar[];
extern "C" const std::uint8_t marca_png_tessar_end[];
extern "C" const std::uint8_t marca_png_quillon[];
extern "C" const std::uint8_t marca_png_quillon_end[];
extern "C" const std::uint8_t marca_png_mivo[];
extern "C" const std::uint8_t marca_png_mivo_end[];
extern "C" const std::uint8_t marca_png_wallpaper[];
extern "C" const std::uint8_t marca_png_wallpaper_end[];

namespace marca::assets {

// e must point one past the last byte of the array b starts; it is not read.
inline std::span<const std::uint8_t> entre(const std::uint8_t* b, const std::uint8_t* e) {
  return {b, static_cast<std::size_t>(e - b)};
}
inline std::span<const std::uint8_t> tessar() { return entre(marca_png_tessar, marca_png_tessar_end); }
inline std::span<const std::uint8_t> quillon() { return entre(marca_png_quillon, marca_png_quillon_end); }
inline std::span<const std::uint8_t> mivo() { return entre(marca_png_mivo, marca_png_mivo_end); }
inline std::span<const std::uint8_t> wallpaper() { return entre(marca_png_wallpaper, marca_png_wallpaper_end); }

}  // namespace marca::assets
