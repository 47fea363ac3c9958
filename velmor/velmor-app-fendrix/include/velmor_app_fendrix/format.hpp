#pragma once
// velmor_app_fendrix::format — short texts for the compact body columns.
//
//   simbolo_cuerpo(key)  the three-letter Spanish abbreviation of a body or
//                        point key of the render model ("sun" → "Sol",
//                        "mean_node" → "NoN"); exact comparison; any other
//                        key "·". A constant text, never allocated.
//   fmt_dms(deg)         |deg| to the nearest minute as "{:>2}°{:02}'"
//                        (" 5°00'", "123°15'"); halves away from zero,
//                        saturating, NaN as 0; the sign is dropped.

#include <string>
#include <string_view>

namespace velmor_app_fendrix::format {

std::string_view simbolo_cuerpo(std::string_view key);
std::string fmt_dms(double deg);

}  // namespace velmor_app_fendrix::format
