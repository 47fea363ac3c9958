/*
 * Exposes each font file linked into the program as a byte span made from its start and end
 * symbols. The bytes have static storage, so the spans stay valid as long as the program runs.
 */
#include "detail/embedded_fonts.hpp"

// Symbols of the embedded files (see cmake/fonts.cmake): start and end.
extern "C" {
// Declared as arrays so that each name is the address of its first byte; a pointer declaration
// would read font data as an address.
extern const std::uint8_t fendrix_font_inter_regular[], fendrix_font_inter_regular_end[];
extern const std::uint8_t fendrix_font_dejavu_sans[], fendrix_font_dejavu_sans_end[];
extern const std::uint8_t fendrix_font_liberation_mono[], fendrix_font_liberation_mono_end[];
extern const std::uint8_t fendrix_font_liberation_mono_bold[], fendrix_font_liberation_mono_bold_end[];
}

namespace fendrix_text::detail {

namespace {
// b is one past the last byte, so the difference is the length.
std::span<const std::uint8_t> between(const std::uint8_t* a, const std::uint8_t* b) {
  return {a, static_cast<std::size_t>(b - a)};
}
}  // namespace

std::span<const std::uint8_t> inter_regular() { return between(fendrix_font_inter_regular, fendrix_font_inter_regular_end); }
std::span<const std::uint8_t> dejavu_sans() { return between(fendrix_font_dejavu_sans, fendrix_font_dejavu_sans_end); }
std::span<const std::uint8_t> liberation_mono() {
  return between(fendrix_font_liberation_mono, fendrix_font_liberation_mono_end);
}
std::span<const std::uint8_t> liberation_mono_bold() {
  return between(fendrix_font_liberation_mono_bold, fendrix_font_liberation_mono_bold_end);
}

}  // namespace fendrix_text::detail
