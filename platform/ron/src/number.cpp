#include "detail/number.hpp"

#include <charconv>
#include <cmath>
#include <algorithm>
#include <limits>
#include <system_error>

namespace platform_ron::detail {

namespace {

constexpr std::string_view kIntegerSuffixes[] = {"i8", "i16", "i32", "i64", "i128", "u8", "u16", "u32", "u64", "u128"};
constexpr std::string_view kFloatSuffixes[] = {"f32", "f64"};

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits a trailing suffix from the list off the literal.
template <std::size_t N>
std::string_view take_suffix(std::string_view& literal, const std::string_view (&suffixes)[N]) {
  for (std::string_view s : suffixes) {
    if (literal.size() > s.size() && literal.ends_with(s)) {
      literal.remove_suffix(s.size());
      return s;
    }
  }
  return {};
}

u128 suffix_limit(std::string_view suffix, bool negative) {
  const int bits = std::stoi(std::string(suffix.substr(1)));
  const u128 one = 1;
  if (suffix[0] == 'u') return bits == 128 ? ~u128{0} : (one << bits) - 1;
  return negative ? (one << (bits - 1)) : (one << (bits - 1)) - 1;
}

// Rust's float grammar without the sign: digits, at most one point with a
// digit on one side at least, an optional exponent with digits.
bool float_grammar(std::string_view s) {
  std::size_t i = 0, int_digits = 0, frac_digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++int_digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++frac_digits;
  }
  if (int_digits + frac_digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  return i == s.size();
}

// For a literal that from_chars finds out of range: whether it lies below 1
// in magnitude (so it underflows to zero) rather than above (an infinity).
// The decimal order of the first significant digit plus the exponent.
bool below_one(std::string_view s) {
  const std::size_t e = s.find_first_of("eE");
  const std::string_view mantissa = s.substr(0, e);
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = s.substr(e + 1);
    const bool minus = !digits.empty() && digits[0] == '-';
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
    for (char c : digits) exponent = std::min<long long>(exponent * 10 + (c - '0'), 1'000'000'000);
    if (minus) exponent = -exponent;
  }
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return true;
  const long long order = first < point ? static_cast<long long>(point - first) - 1
                                        : -static_cast<long long>(first - point);
  return order + exponent < 0;
}

enum class Special : std::uint8_t { None, Inf, NaN };

// Splits the sign off and recognises inf and NaN.
Special special_of(std::string_view& body, bool& negative) {
  negative = false;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  if (body == "inf") return Special::Inf;
  if (body == "NaN") return Special::NaN;
  return Special::None;
}

}  // namespace

IntegerStatus parse_integer(std::string_view literal, bool signed_target, Integer& out) {
  out = {};
  std::string_view s = literal;
  out.suffix = take_suffix(s, kIntegerSuffixes);
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    if (!signed_target) return IntegerStatus::Malformed;
    out.negative = s[0] == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'o' || s[1] == 'b')) {
    base = s[1] == 'x' ? 16 : s[1] == 'o' ? 8 : 2;
    s.remove_prefix(2);
  }
  if (s.empty() || s[0] == '_') return IntegerStatus::Malformed;
  const u128 limit = out.negative ? (u128{1} << 127) : ~u128{0};
  u128 v = 0;
  bool overflow = false;
  for (char c : s) {
    if (c == '_') continue;
    const int d = hex_value(c);
    if (d < 0 || d >= base) return IntegerStatus::Malformed;
    if (overflow) continue;  // keep checking the digits: a bad digit is the stronger fault
    if (v > (limit - static_cast<u128>(d)) / static_cast<u128>(base)) {
      overflow = true;
      continue;
    }
    v = v * static_cast<u128>(base) + static_cast<u128>(d);
  }
  if (overflow) return IntegerStatus::Overflow;
  if (!out.suffix.empty() && v > suffix_limit(out.suffix, out.negative)) return IntegerStatus::Overflow;
  out.magnitude = v;
  return IntegerStatus::Ok;
}

std::optional<double> parse_double(std::string_view literal) {
  std::string_view s = literal;
  take_suffix(s, kFloatSuffixes);
  bool negative = false;
  switch (special_of(s, negative)) {
    case Special::Inf: return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    case Special::NaN: return negative ? -std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::quiet_NaN();
    case Special::None: break;
  }
  if (!float_grammar(s)) return std::nullopt;
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec == std::errc::result_out_of_range) v = below_one(s) ? 0.0 : std::numeric_limits<double>::infinity();
  return negative ? -v : v;
}

F32Status parse_f32(std::string_view literal, float& out) {
  std::string_view s = literal;
  const std::string_view suffix = take_suffix(s, kFloatSuffixes);
  bool negative = false;
  switch (special_of(s, negative)) {
    case Special::Inf:
      out = negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
      return F32Status::Ok;
    case Special::NaN:
      out = negative ? -std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::quiet_NaN();
      return F32Status::Ok;
    case Special::None:
      break;
  }
  if (!float_grammar(s)) return F32Status::Malformed;
  float v = 0;
  if (suffix == "f64") {
    // A double literal narrowed: rounded once to double, then to f32.
    double d = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), d);
    if (r.ec == std::errc::result_out_of_range) {
      if (!below_one(s)) return F32Status::BeyondRange;
      d = 0.0;
    }
    if (std::fabs(d) > std::numeric_limits<float>::max()) return F32Status::BeyondRange;
    v = static_cast<float>(d);
  } else {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
      // from_chars reports both ends of the range; only the top one is an
      // error here — below the smallest subnormal the value is zero.
      if (!below_one(s)) return F32Status::BeyondRange;
      v = 0.0f;
    }
  }
  out = negative ? -v : v;
  return F32Status::Ok;
}

// The reference tries an integer first and, when that fails for any reason
// (an overflow included), a float over the same characters: a decimal
// literal too long for 128 bits still reads, a hexadecimal one does not.
bool is_number(std::string_view literal) {
  Integer ignored;
  if (parse_integer(literal, true, ignored) == IntegerStatus::Ok) return true;
  return parse_double(literal).has_value();
}

std::string u128_text(u128 v) {
  if (v == 0) return "0";
  std::string digits;
  while (v > 0) {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  }
  return digits;
}

}  // namespace platform_ron::detail
