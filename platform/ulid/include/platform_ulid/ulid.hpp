#pragma once
// platform_ulid — Universally Unique Lexicographically Sortable Identifiers
// (the ULID format published by the ulid project on GitHub).
//
//   Ulid::generate()          now (system clock, ms) + 80 bits from getrandom(2)
//   Ulid::from_parts(ms, r)   high 48 bits ms, low 80 bits r (extra bits dropped)
//   Ulid::from_string(text)   26 characters of Crockford base32, either case
//   to_string()               26 upper-case characters, most significant first
//   timestamp_ms()            the high 48 bits
//   DecodeError               InvalidLength / InvalidCharacter; display() gives
//                             "invalid length" / "invalid character"
//
// A 26-digit base32 text holds 130 bits; a first digit above '7' would not fit
// the 128-bit value and is refused as an invalid character, as the ULID
// format asks. Identifiers made within one millisecond are unordered.

#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace platform_ulid {

enum class DecodeError : std::uint8_t {
  InvalidLength = 0,
  InvalidCharacter = 1,
};

std::string display(DecodeError error);
std::string debug(DecodeError error);  // "InvalidLength", "InvalidCharacter"

class Ulid {
 public:
  static constexpr std::size_t kTextLength = 26;

  constexpr Ulid() = default;
  constexpr Ulid(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}

  static Ulid generate();
  static Ulid from_parts(std::uint64_t timestamp_ms, unsigned __int128 random);
  static std::expected<Ulid, DecodeError> from_string(std::string_view text);

  std::string to_string() const;
  std::uint64_t timestamp_ms() const { return high_ >> 16; }
  std::uint64_t high() const { return high_; }
  std::uint64_t low() const { return low_; }

  constexpr auto operator<=>(const Ulid&) const = default;

 private:
  std::uint64_t high_ = 0;  // time (48 bits) then the top 16 random bits
  std::uint64_t low_ = 0;   // the low 64 random bits
};

}  // namespace platform_ulid
