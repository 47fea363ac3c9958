/*
 * Turns longitudes in radians into a sign, an angle within the sign and a printable chart
 * position, and supplies the ayanamsha for a date. An angle is first reduced to one turn, then cut
 * into twelfths, and the parts are formatted from there. The ayanamsha values come from the
 * validation library, reached by converting one enumeration into the other.
 */
#include "velmor_astrology/zodiac.hpp"

#include <array>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "detail/sign_parts.hpp"
#include "velmor_validation/sidereal.hpp"

namespace velmor_astrology {

namespace detail {

double reduce(double radians) {
  double r = std::fmod(radians, kTwoPi);
  if (r < 0.0) r += kTwoPi;
  return r;
}

// Converting a double that does not fit the integer type is undefined in C++, so both ends are
// checked before the cast; the upper limit is 2 to the power 64.
std::uint64_t saturating_floor(double x) {
  const double f = std::floor(x);
  if (!(f > 0.0)) return 0;  // NaN, zero and negatives
  if (f >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(f);
}

// Expects an angle already within one turn, since it does not reduce again. For 215.5° the index
// is 7, which leaves 5.5° in Scorpio.
SignParts split_reduced(double reduced) {
  const std::uint64_t k = saturating_floor(reduced / kSignWidth);
  return {reduced, reduced - static_cast<double>(k) * kSignWidth, zodiac::sign_from_index(k)};
}

SignParts split_longitude(double radians) { return split_reduced(reduce(radians)); }

namespace {
std::uint32_t clamp_u32(double x) {
  const double f = std::floor(x);
  if (!(f > 0.0)) return 0;
  // The same guard as above, for 32 bits.
  if (f >= 4294967295.0) return 4294967295u;
  return static_cast<std::uint32_t>(f);
}
}  // namespace

std::string chart_format(double within_sign, zodiac::Sign sign) {
  const double a = within_sign * kDegreesPerRadian;
  const std::uint32_t degrees = clamp_u32(a);
  const double m = (a - std::trunc(a)) * 60.0;
  const std::uint32_t minutes = clamp_u32(m);
  // Seconds are truncated, not rounded into the minutes: 59.9996 s reads 60.00.
  const double seconds = (m - std::trunc(m)) * 60.0;
  return fmt::format("{:02}°{:02}'{:05.2f}\" {}", degrees, minutes, seconds, zodiac::abbreviation(sign));
}

}  // namespace detail

namespace zodiac {

namespace {

constexpr std::array<std::string_view, 12> kAbbreviations = {"Ari", "Tau", "Gem", "Can", "Leo", "Vir",
                                                             "Lib", "Sco", "Sag", "Cap", "Aqu", "Pis"};

}  // namespace

// The sign's value is the table index, so the names must stay in enumerator order.
std::string_view abbreviation(Sign sign) { return kAbbreviations[static_cast<std::size_t>(sign)]; }

// The remainder lets an index run past the last sign: 12 is Aries again.
Sign sign_from_index(std::uint64_t index) { return static_cast<Sign>(index % 12); }

namespace {
// The cast goes by number alone, so reordering either enumeration would silently select a
// different ayanamsha.
velmor_validation::sidereal::Ayanamsha reference_kind(Ayanamsha a) {
  // The two enumerations share their order (Lahiri 0 … Yukteshwar 7).
  return static_cast<velmor_validation::sidereal::Ayanamsha>(static_cast<std::uint8_t>(a));
}
}  // namespace

// The polynomial is zero at J2000.0, so the reference value there is the
// stored offset itself.
double offset_at_j2000(Ayanamsha ayanamsha) {
  return velmor_validation::sidereal::ayanamsha(reference_kind(ayanamsha), velmor_time::scales::tt::TT(2451545.0, 0.0));
}

double ayanamsha_at(Ayanamsha ayanamsha, const velmor_time::scales::tt::TT& tt) {
  return velmor_validation::sidereal::ayanamsha(reference_kind(ayanamsha), tt);
}

// Accepts an angle outside one turn; the stored longitude is the reduced one, in step with the
// sign.
SignedLongitude SignedLongitude::from_radians(double radians) {
  const detail::SignParts p = detail::split_longitude(radians);
  return {p.longitude, p.within_sign, p.sign};
}

std::string SignedLongitude::to_chart_format() const { return detail::chart_format(within_sign, sign); }

}  // namespace zodiac

}  // namespace velmor_astrology
