// ISO-8601 text: the parser, the text constructors of the scales, and
// UTC::to_iso8601.

#include <charconv>
#include <cmath>
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "platform_base/number_text.hpp"
#include "scales/detail/calendar.hpp"
#include "velmor_time/parsing.hpp"
#include "velmor_time/scales/common.hpp"
#include "velmor_time/scales/conversions/utc_tai.hpp"
#include "velmor_time/scales/gps.hpp"
#include "velmor_time/scales/tai.hpp"
#include "velmor_time/scales/tt.hpp"
#include "velmor_time/scales/ut1.hpp"
#include "velmor_time/scales/utc.hpp"

namespace velmor_time::parsing {

namespace {

// Longest text accepted after trimming [bytes of UTF-8].
constexpr std::size_t kMaxBytes = 32;

// Unicode White_Space (PropList.txt): the characters trimmed at both ends.
bool is_unicode_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The code point starting at `at` and its length in bytes; a malformed
// sequence reads as one byte that is not white space.
std::pair<char32_t, std::size_t> decode_at(std::string_view s, std::size_t at) {
  const auto b0 = static_cast<unsigned char>(s[at]);
  std::size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || at + len > s.size()) return {0xFFFD, 1};
  char32_t c = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[at + i]);
    if ((b >> 6) != 0x2) return {0xFFFD, 1};
    c = (c << 6) | (b & 0x3F);
  }
  return {c, len};
}

std::string_view trim_white_space(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    const auto [c, len] = decode_at(s, begin);
    if (!is_unicode_white_space(c)) break;
    begin += len;
  }
  std::size_t end = s.size();
  while (end > begin) {
    std::size_t start = end - 1;  // back to the first byte of the last code point
    while (start > begin && (static_cast<unsigned char>(s[start]) >> 6) == 0x2 && end - start < 4) --start;
    const auto [c, len] = decode_at(s, start);
    if (start + len != end || !is_unicode_white_space(c)) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = s.find(sep, from);
    out.push_back(s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return out;
    from = at + 1;
  }
}

bool all_ascii_digits(std::string_view s) {
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

int digits_value(std::string_view s) {
  int v = 0;
  for (const char c : s) v = 10 * v + (c - '0');
  return v;
}

TimeError fail(const std::string& message) { return TimeError::parse_error(message); }

std::string quoted(std::string_view what, std::string_view field) {
  return std::string(what) + ": '" + std::string(field) + "'";
}

// A field of min_len to max_len ASCII digits; `name` goes into the messages.
std::expected<int, TimeError> numeric_field(std::string_view field, std::string_view name, std::size_t min_len,
                                            std::size_t max_len) {
  if (field.size() < min_len || field.size() > max_len) return std::unexpected(fail(quoted("Invalid " + std::string(name) + " format", field)));
  if (!all_ascii_digits(field)) return std::unexpected(fail(quoted("Invalid " + std::string(name), field)));
  return digits_value(field);
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

// The decimal grammar of the seconds: [+-] (digits [. digits?] | . digits)
// [(e|E) [+-] digits], or inf / infinity / nan in any case after the sign.
std::optional<double> read_seconds(std::string_view field) {
  std::string_view body = field;
  bool negative = false;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  if (equals_ignoring_ascii_case(body, "inf") || equals_ignoring_ascii_case(body, "infinity")) {
    return negative ? -HUGE_VAL : HUGE_VAL;
  }
  if (equals_ignoring_ascii_case(body, "nan")) return negative ? -std::nan("") : std::nan("");

  std::size_t i = 0;
  std::size_t int_digits = 0, frac_digits = 0;
  while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++int_digits;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++frac_digits;
  }
  if (int_digits + frac_digits == 0) return std::nullopt;
  bool negative_exponent = false;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) negative_exponent = body[i++] == '-';
    std::size_t exp_digits = 0;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++exp_digits;
    if (exp_digits == 0) return std::nullopt;
  }
  if (i != body.size()) return std::nullopt;

  double value = 0.0;
  const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // At most 32 bytes of text: out of range means beyond the largest double
    // with a positive exponent, below the smallest with a negative one.
    value = negative_exponent ? 0.0 : HUGE_VAL;
  } else if (ec != std::errc() || end != body.data() + body.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace

std::expected<ParsedDateTime, TimeError> parse_iso8601(std::string_view text) {
  std::string_view t = trim_white_space(text);
  if (t.size() > kMaxBytes) return std::unexpected(fail("Input too long"));
  if (!t.empty() && t.back() == 'Z') t.remove_suffix(1);

  std::size_t sep = t.find('T');
  if (sep == std::string_view::npos) sep = t.find(' ');
  if (sep == std::string_view::npos) {
    return std::unexpected(fail("Invalid datetime format: '" + std::string(t) + "'. Expected YYYY-MM-DDTHH:MM:SS"));
  }
  const std::string_view date = t.substr(0, sep);
  const std::string_view time = t.substr(sep + 1);

  const auto d = split(date, '-');
  if (d.size() != 3) return std::unexpected(fail("Invalid date format: '" + std::string(date) + "'. Expected YYYY-MM-DD"));
  const auto year = numeric_field(d[0], "year", 4, 4);
  if (!year) return std::unexpected(year.error());
  const auto month = numeric_field(d[1], "month", 1, 2);
  if (!month) return std::unexpected(month.error());
  const auto day = numeric_field(d[2], "day", 1, 2);
  if (!day) return std::unexpected(day.error());
  if (*month < 1 || *month > 12) return std::unexpected(fail("Month out of range: " + std::to_string(*month)));
  if (*day < 1 || *day > 31) return std::unexpected(fail("Day out of range: " + std::to_string(*day)));

  const auto hms = split(time, ':');
  if (hms.size() != 3) return std::unexpected(fail("Invalid time format: '" + std::string(time) + "'. Expected HH:MM:SS"));
  const auto hour = numeric_field(hms[0], "hour", 1, 2);
  if (!hour) return std::unexpected(hour.error());
  const auto minute = numeric_field(hms[1], "minute", 1, 2);
  if (!minute) return std::unexpected(minute.error());
  const auto second = read_seconds(hms[2]);
  // nan, ±inf and overflowing exponents read as numbers but name no instant:
  // a NaN or infinite Julian date would pass as a value.
  if (!second || !std::isfinite(*second)) return std::unexpected(fail(quoted("Invalid second", hms[2])));

  if (*hour > 23) return std::unexpected(fail("Hour out of range: " + std::to_string(*hour)));
  if (*minute > 59) return std::unexpected(fail("Minute out of range: " + std::to_string(*minute)));
  if (*second >= 60.0) return std::unexpected(fail("Second out of range: " + platform_base::plain_decimal(*second)));

  return ParsedDateTime{*year, static_cast<std::uint8_t>(*month), static_cast<std::uint8_t>(*day),
                        static_cast<std::uint8_t>(*hour), static_cast<std::uint8_t>(*minute), *second};
}

julian::JulianDate ParsedDateTime::to_julian_date() const {
  const int whole = 60 * minute + 3600 * hour;  // [s], exact in int
  return {scales::detail::julian_day_at_midnight(year, month, day),
          (whole + second) / scales::detail::kSecondsPerDay};
}

}  // namespace velmor_time::parsing

namespace velmor_time::scales {

namespace {

// The fields read as a reading of the scale itself: no leap-second or offset
// handling, and a "Z" shifts nothing.
std::expected<julian::JulianDate, TimeError> julian_of_text(std::string_view text) {
  const auto parsed = parsing::parse_iso8601(text);
  if (!parsed) return std::unexpected(parsed.error());
  const int whole = 60 * parsed->minute + 3600 * parsed->hour;
  return julian::JulianDate{detail::julian_day_at_midnight(parsed->year, parsed->month, parsed->day),
                            (parsed->second + whole) / detail::kSecondsPerDay};
}

template <class Scale>
std::expected<Scale, TimeError> scale_of_text(std::string_view text) {
  const auto jd = julian_of_text(text);
  if (!jd) return std::unexpected(jd.error());
  return Scale(*jd);
}

}  // namespace

std::expected<tt::TT, TimeError> tt::TT::from_str(std::string_view text) { return scale_of_text<TT>(text); }
std::expected<tai::TAI, TimeError> tai::TAI::from_str(std::string_view text) { return scale_of_text<TAI>(text); }
std::expected<ut1::UT1, TimeError> ut1::UT1::from_str(std::string_view text) { return scale_of_text<UT1>(text); }
std::expected<gps::GPS, TimeError> gps::GPS::from_str(std::string_view text) { return scale_of_text<GPS>(text); }

std::string utc::UTC::to_iso8601() const {
  const auto date = conversions::utc_tai::julian_to_calendar(jd1(), jd2());
  if (!date) return fmt::format("JD{:.6f}", jd1() + jd2());

  // The fraction is of the true length of this UTC day (as utc_from_calendar
  // makes it): 86401 s on a day that ends in a leap second, so the leap
  // second itself reads 23:59:60.x.
  using common::get_tai_utc_offset;
  const double dat0 = get_tai_utc_offset(date->year, date->month, date->day, 0.0);
  const double dat12 = get_tai_utc_offset(date->year, date->month, date->day, 0.5);
  const auto next = common::next_calendar_day(date->year, date->month, date->day);  // month is 1–12 here
  const double dat24 = get_tai_utc_offset(next->year, next->month, next->day, 0.0);
  const double day_length = detail::kSecondsPerDay + (dat24 - (2.0 * dat12 - dat0));
  const double s = date->fraction * day_length;  // [0, day_length)

  const auto clamp_field = [](double v) -> int {
    if (!(v > 0.0)) return 0;  // also NaN
    return v >= 255.0 ? 255 : static_cast<int>(v);
  };
  int hour = 0, minute = 0;
  double seconds = 0.0;
  if (s >= detail::kSecondsPerDay) {
    // Inside the leap second: the last minute of the day runs past 60 s.
    hour = 23;
    minute = 59;
    seconds = s - 86340.0;
  } else {
    hour = clamp_field(std::trunc(s / 3600.0));
    minute = clamp_field(std::trunc(std::fmod(s, 3600.0) / 60.0));
    seconds = std::fmod(s, 60.0);
  }
  // The seconds are rounded on their own: 59.9996 prints as 60.000, with no
  // carry into the minute.
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:06.3f}", date->year, date->month, date->day, hour, minute,
                     seconds);
}

}  // namespace velmor_time::scales
