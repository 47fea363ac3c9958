#include "velmor_core/angle/format.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmor_core::angle::format {

using velmor_core::errors::MathErrorKind;

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;

// What tells the two readers apart; everything else is shared.
struct Reader {
  std::string_view operation;
  std::array<char32_t, 7> separators;
  double hours_factor;  // 15 for hours (applied before the degree factor), 1 for degrees
  std::string_view too_many;
  std::string_view invalid[3];
  std::string_view mix;
  std::string_view range[2];
};

constexpr Reader kHms{
    "parse_hms",
    {U'h', U'm', U's', U'\u02B0', U'\u1D50', U'\u02E2', U':'},
    15.0,
    "Too many components (max 3: hours, minutes, seconds)",
    {"Invalid hours", "Invalid minutes", "Invalid seconds"},
    "Cannot mix fractional hours with minutes/seconds",
    {"Minutes must be in range [0, 60)", "Seconds must be in range [0, 60)"},
};

constexpr Reader kDms{
    "parse_dms",
    {U'\u00B0', U'\'', U'"', U':', U'd', U'm', U's'},
    1.0,
    "Too many components (max 3: degrees, arcminutes, arcseconds)",
    {"Invalid degrees", "Invalid arcminutes", "Invalid arcseconds"},
    "Cannot mix fractional degrees with arcminutes/arcseconds",
    {"Arcminutes must be in range [0, 60)", "Arcseconds must be in range [0, 60)"},
};

// Unicode White_Space.
bool is_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Code points with their byte offsets; a malformed byte stands for itself
// (as U+FFFD), so it can never be taken for a separator or white space.
struct CodePoint {
  char32_t value;
  std::size_t begin;
  std::size_t end;
};

std::vector<CodePoint> decode(std::string_view s) {
  std::vector<CodePoint> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    bool ok = len != 0 && i + len <= s.size();
    for (std::size_t k = 1; ok && k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      ok = (b >> 6) == 0x2;
      cp = (cp << 6) | (b & 0x3F);
    }
    if (!ok) {
      out.push_back({0xFFFD, i, i + 1});
      ++i;
    } else {
      out.push_back({cp, i, i + len});
      i += len;
    }
  }
  return out;
}

std::string_view trim(std::string_view s) {
  const auto cps = decode(s);
  std::size_t first = 0;
  std::size_t last = cps.size();
  while (first < last && is_space(cps[first].value)) ++first;
  while (last > first && is_space(cps[last - 1].value)) --last;
  if (first == last) return {};
  return s.substr(cps[first].begin, cps[last - 1].end - cps[first].begin);
}

bool equals_ignoring_case(std::string_view a, std::string_view lower) {
  if (a.size() != lower.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

// [+-] (digits [. digits] | . digits) [(e|E) [+-] digits] | inf | infinity | nan.
std::optional<double> parse_number(std::string_view s) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  const std::string_view body = s.substr(i);
  if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity")) {
    return negative ? -HUGE_VAL : HUGE_VAL;
  }
  if (equals_ignoring_case(body, "nan")) {
    return negative ? -std::nan("") : std::nan("");
  }
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t j = 0;
  std::size_t digits = 0;
  while (j < body.size() && is_digit(body[j])) ++j, ++digits;
  if (j < body.size() && body[j] == '.') {
    ++j;
    while (j < body.size() && is_digit(body[j])) ++j, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (j < body.size() && (body[j] == 'e' || body[j] == 'E')) {
    ++j;
    if (j < body.size() && (body[j] == '+' || body[j] == '-')) ++j;
    std::size_t exp_digits = 0;
    while (j < body.size() && is_digit(body[j])) ++j, ++exp_digits;
    if (exp_digits == 0) return std::nullopt;
  }
  if (j != body.size()) return std::nullopt;
  double value = 0.0;
  // from_chars rounds to nearest, ties to even; out-of-range exponents give
  // result_out_of_range with the value left alone, so those are handled here.
  const auto res = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // Either an overflow (→ ∞) or an underflow (→ 0): the exponent's sign tells.
    const auto e = body.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && e + 1 < body.size() && body[e + 1] == '-';
    value = tiny ? 0.0 : HUGE_VAL;
  } else if (res.ec != std::errc{} || res.ptr != body.data() + body.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::expected<double, AstroError> refuse(const Reader& r, std::string_view message) {
  return std::unexpected(AstroError::math_error(r.operation, MathErrorKind::InvalidInput, message));
}

std::expected<double, AstroError> read(const Reader& r, std::string_view text) {
  std::string_view rest = trim(text);
  const bool negative = !rest.empty() && rest.front() == '-';
  // One sign says which way; a second one ("+-5", "--5", or "+ -5" once the
  // blank is trimmed away) contradicts or doubles it, and the first component
  // is refused rather than read by its absolute value.
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) rest.remove_prefix(1);

  std::vector<std::string_view> parts;
  std::size_t start = 0;
  auto take = [&](std::size_t end) {
    const std::string_view piece = trim(rest.substr(start, end - start));
    if (!piece.empty()) parts.push_back(piece);
  };
  for (const CodePoint& cp : decode(rest)) {
    bool separator = false;
    for (char32_t s : r.separators) separator = separator || cp.value == s;
    if (separator) {
      take(cp.begin);
      start = cp.end;
    }
  }
  take(rest.size());

  if (parts.empty()) return refuse(r, "Empty string");
  if (parts.size() > 3) return refuse(r, r.too_many);

  double values[3] = {0.0, 0.0, 0.0};
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const auto v = parse_number(parts[k]);
    // inf, nan and exponents past the double range name no angle.
    if (!v || !std::isfinite(*v)) return refuse(r, r.invalid[k]);
    values[k] = *v;
  }
  if (parts[0].front() == '+' || parts[0].front() == '-') return refuse(r, r.invalid[0]);
  if (parts.size() >= 2 && !(values[0] - std::trunc(values[0]) == 0.0)) return refuse(r, r.mix);
  for (int k = 1; k <= 2; ++k) {
    if (!(0.0 <= values[k] && values[k] < 60.0)) return refuse(r, r.range[k - 1]);
  }
  double combined = (values[1] / 60.0 + std::fabs(values[0])) + values[2] / 3600.0;
  if (negative) combined = -combined;
  if (r.hours_factor != 1.0) combined = combined * r.hours_factor;
  const double radians = combined * kDegreesToRadians;
  // 1e308 hours are finite, fifteen times them are not.
  if (!std::isfinite(radians)) return refuse(r, r.invalid[0]);
  return radians;
}

}  // namespace

std::expected<double, AstroError> parse_hms(std::string_view text) { return read(kHms, text); }
std::expected<double, AstroError> parse_dms(std::string_view text) { return read(kDms, text); }

std::expected<double, AstroError> parse_angle(std::string_view text) {
  if (auto hours = parse_hms(text)) return hours;
  return parse_dms(text);
}

}  // namespace velmor_core::angle::format
