#pragma once
// The display scale from the X resource Xft.dpi: dpi / 96, the reference
// density of 96 dots per inch at which one logical pixel is one physical
// pixel. An absent value, one that is not a whole decimal number, and
// values that are not finite or not above 0 give 1.0.

#include <optional>
#include <string_view>

namespace platform_window::detail {

double scale_from_xft_dpi(std::optional<std::string_view> value);

}  // namespace platform_window::detail
