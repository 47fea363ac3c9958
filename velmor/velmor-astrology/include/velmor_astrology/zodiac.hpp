#pragma once
// velmor_astrology::zodiac — signs, ayanamshas, the zodiac of a chart and the
// sign-and-degree form of a longitude.
//
//   Sign                       Aries (0) … Pisces (11); abbreviation(s) "Ari" … "Pis"
//   Ayanamsha                  eight sidereal offsets; offset_at_j2000(a) [rad]
//   ayanamsha_at(a, tt)        offset at a TT date: J2000 value + general precession
//   Zodiac                     one byte: 0–7 sidereal with that ayanamsha, 8 tropical
//   SignedLongitude            longitude [0, 2π), its sign and the radians within it
//   SignedLongitude::from_radians(x) / to_chart_format()   "05°30'00.00\" Leo"
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "velmor_time/scales/tt.hpp"

namespace velmor_astrology::zodiac {

enum class Sign : std::uint8_t {
  Aries = 0, Taurus, Gemini, Cancer, Leo, Virgo, Libra, Scorpio, Sagittarius, Capricorn, Aquarius, Pisces,
};

std::string_view abbreviation(Sign sign);
// The sign of an index, taken modulo 12.
Sign sign_from_index(std::uint64_t index);

enum class Ayanamsha : std::uint8_t {
  Lahiri = 0,
  FaganBradley = 1,
  DeLuce = 2,
  Raman = 3,
  Ushashashi = 4,
  Krishnamurti = 5,
  DjwhalKhul = 6,
  Yukteshwar = 7,
};

// The offset at J2000.0 (TT), radians.
double offset_at_j2000(Ayanamsha ayanamsha);
// offset_at_j2000 + (5028.796195 T + 1.1054348 T² − …)″ with T in Julian
// centuries of TT from J2000.0: the IAU 2006 general precession in longitude
// (Capitaine et al. 2003), as the reference computations' ayanamsha gives it.
double ayanamsha_at(Ayanamsha ayanamsha, const velmor_time::scales::tt::TT& tt);

class Zodiac {
 public:
  static constexpr std::uint8_t kTropicalValue = 8;
  constexpr Zodiac() noexcept = default;  // tropical
  static constexpr Zodiac tropical() noexcept { return Zodiac(kTropicalValue); }
  static constexpr Zodiac sidereal(Ayanamsha a) noexcept { return Zodiac(static_cast<std::uint8_t>(a)); }
  // 0–8; any other byte is none.
  static constexpr std::optional<Zodiac> from_value(std::uint8_t value) noexcept {
    if (value > kTropicalValue) return std::nullopt;
    return Zodiac(value);
  }
  constexpr std::uint8_t value() const noexcept { return value_; }
  constexpr bool is_tropical() const noexcept { return value_ == kTropicalValue; }
  constexpr std::optional<Ayanamsha> ayanamsha() const noexcept {
    if (is_tropical()) return std::nullopt;
    return static_cast<Ayanamsha>(value_);
  }
  bool operator==(const Zodiac&) const = default;

 private:
  constexpr explicit Zodiac(std::uint8_t value) noexcept : value_(value) {}
  std::uint8_t value_ = kTropicalValue;
};

struct SignedLongitude {
  double longitude = 0.0;    // radians, [0, 2π)
  double within_sign = 0.0;  // radians from the start of the sign, nominally [0, π/6)
  Sign sign = Sign::Aries;

  // x reduced into [0, 2π); k = ⌊x / (π/6)⌋ saturated to an unsigned value;
  // sign k mod 12; within_sign = x − k·π/6 with the unreduced k.
  static SignedLongitude from_radians(double radians);
  // Degrees, minutes and seconds within the sign, truncated, never carried:
  // "29°59'60.00\" Leo" for 29.9999999°.
  std::string to_chart_format() const;
  bool operator==(const SignedLongitude&) const = default;
};

}  // namespace velmor_astrology::zodiac
