#pragma once
// platform_base64 — strict decoding of standard base64 (RFC 4648 section 4:
// A–Z, a–z, 0–9, "+", "/", with "=" padding).
//
//   decode(text)   the bytes, or nothing when the text is not canonical base64:
//                  its length is not a multiple of 4, padding stands anywhere
//                  but at the end (at most two), a character is outside the
//                  alphabet (white space and the URL-safe "-" "_" included),
//                  or the bits below the last symbol before padding are not 0

#include <optional>
#include <string>
#include <string_view>

namespace platform_base64 {

std::optional<std::string> decode(std::string_view text);

}  // namespace platform_base64
