#pragma once
// The four faces built into the library (cmake/fonts.cmake embeds them from
// their Debian packages at build time; nothing is copied at run time).

#include <cstdint>
#include <span>

namespace fendrix_text::detail {

std::span<const std::uint8_t> inter_regular();        // fonts-inter: Inter-Regular.otf
std::span<const std::uint8_t> dejavu_sans();          // fonts-dejavu-core: DejaVuSans.ttf
std::span<const std::uint8_t> liberation_mono();      // fonts-liberation2: LiberationMono-Regular.ttf
std::span<const std::uint8_t> liberation_mono_bold(); // fonts-liberation2: LiberationMono-Bold.ttf

}  // namespace fendrix_text::detail
