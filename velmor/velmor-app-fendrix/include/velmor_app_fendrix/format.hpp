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
//   nombre_cuerpo(key)   what a screen reader calls a body or angle key, in
//                        the current locale ("sun" → "Sol", "asc" →
//                        "Ascendente"); the node keys by their node, a
//                        midpoint "a/b" as its two names, any other key
//                        itself
//   nombre_signo(key), nombre_aspecto(key)
//                        the same for sign and aspect keys ("gemini" →
//                        "Géminis", "trine" → "trígono"); the hyphenated and
//                        joined spellings of the minor aspects as the
//                        underscored ones

#include <string>
#include <string_view>

namespace velmor_app_fendrix::format {

std::string_view simbolo_cuerpo(std::string_view key);
std::string fmt_dms(double deg);
std::string nombre_cuerpo(std::string_view key);
std::string nombre_signo(std::string_view key);
std::string nombre_aspecto(std::string_view key);

}  // namespace velmor_app_fendrix::format
