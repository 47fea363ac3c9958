#pragma once
// velmor_core::angle::format — angles written by a person.
//
//   parse_angle(text)  "12h30m15.5s", "12:30", "-45°30'12", "45d30m" → radians;
//                      tries hours first, then degrees; when both refuse, the
//                      degrees reader's error is returned
//   parse_hms(text)    hours-minutes-seconds only (separators h m s ʰ ᵐ ˢ :)
//   parse_dms(text)    degrees-arcminutes-arcseconds only (° ' " : d m s)
// No range check on the first component and no reduction: "400d" is 400°.

#include <expected>
#include <string_view>

#include "velmor_core/errors.hpp"

namespace velmor_core::angle::format {

using velmor_core::errors::AstroError;

std::expected<double, AstroError> parse_angle(std::string_view text);
std::expected<double, AstroError> parse_hms(std::string_view text);
std::expected<double, AstroError> parse_dms(std::string_view text);

}  // namespace velmor_core::angle::format
