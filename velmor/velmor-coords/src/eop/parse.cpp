#include "velmor_coords/eop/parse.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "platform_base/number_text.hpp"

namespace velmor_coords::eop::parse {

namespace {

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// A column range that starts or ends inside a UTF-8 sequence is not a field.
bool on_boundaries(std::string_view line, std::size_t begin, std::size_t end) {
  if (begin < line.size() && is_continuation(static_cast<unsigned char>(line[begin]))) return false;
  if (end < line.size() && is_continuation(static_cast<unsigned char>(line[end]))) return false;
  return true;
}

std::string_view trim(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// The file's fields are fixed-point decimals: an optional sign, digits and
// an optional fraction. Exponents and the words nan and inf are no field of
// it (and "nan" was read, passed every range test and was stored as 0).
std::optional<double> read_number(std::string_view s) {
  s = trim(s);
  if (s.empty()) return std::nullopt;
  std::string_view body = s;
  if (body.front() == '+' || body.front() == '-') body.remove_prefix(1);
  std::size_t digits = 0;
  bool point = false;
  for (const char c : body) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0) return std::nullopt;
  if (s.front() == '+') s.remove_prefix(1);
  double v = 0.0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
  if (r.ec != std::errc{} || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

// The finals2000A series starts in 1973 and its predictions reach a year
// ahead; the daily C04 series starts in 1962. A day outside 1960-01-01 …
// 2100-01-01 is no IERS row, whatever its columns say.
constexpr double kFirstPlausibleMjd = 36934.0;
constexpr double kLastPlausibleMjd = 88069.0;

std::unexpected<CoordError> refused(std::string message) {
  return std::unexpected(CoordError::data_parsing(std::move(message)));
}

std::expected<double, CoordError> required(std::string_view line, std::size_t begin, std::size_t end,
                                           std::string_view name) {
  if (end > line.size() || !on_boundaries(line, begin, end))
    return refused(fmt::format("{} columns [{}, {}) cut a character", name, begin, end));
  const auto v = read_number(line.substr(begin, end - begin));
  if (!v) return refused(fmt::format("{} columns [{}, {}) hold no number", name, begin, end));
  return *v;
}

// Absent or blank optional fields are 0; one that holds anything but a
// decimal (nan, inf among others) refuses the line.
std::expected<double, CoordError> optional_field(std::string_view line, std::size_t begin, std::size_t end,
                                                 std::string_view name) {
  if (end > line.size() || !on_boundaries(line, begin, end)) return 0.0;
  const std::string_view field = line.substr(begin, end - begin);
  if (trim(field).empty()) return 0.0;
  const auto v = read_number(field);
  if (!v) return refused(fmt::format("{} columns [{}, {}) hold no number", name, begin, end));
  return *v;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::expected<EopRecord, CoordError> parse_finals_line(std::string_view line) {
  if (line.size() < 79) return refused(fmt::format("line of {} bytes, shorter than the 79 of a row", line.size()));
  const auto mjd = required(line, 7, 15, "MJD");
  if (!mjd) return std::unexpected(mjd.error());
  if (!(*mjd >= kFirstPlausibleMjd && *mjd <= kLastPlausibleMjd)) {
    return refused(fmt::format("MJD {} outside {}..{}", platform_base::plain_decimal(*mjd), kFirstPlausibleMjd,
                               kLastPlausibleMjd));
  }
  if (*mjd != std::floor(*mjd)) {
    return refused(fmt::format("MJD {} is not a whole day", platform_base::plain_decimal(*mjd)));
  }
  const auto xp = required(line, 18, 27, "xp");
  if (!xp) return std::unexpected(xp.error());
  const auto yp = required(line, 37, 46, "yp");
  if (!yp) return std::unexpected(yp.error());
  const auto ut1 = required(line, 58, 68, "UT1-UTC");
  if (!ut1) return std::unexpected(ut1.error());
  const auto lod_ms = optional_field(line, 79, 86, "LOD");
  if (!lod_ms) return std::unexpected(lod_ms.error());
  const auto dx = optional_field(line, 97, 106, "dX");
  if (!dx) return std::unexpected(dx.error());
  const auto dy = optional_field(line, 116, 125, "dY");
  if (!dy) return std::unexpected(dy.error());
  auto record = EopRecord::create(*mjd, *xp, *yp, *ut1, *lod_ms * 0.001);
  if (!record) return record;
  if (*dx != 0.0 || *dy != 0.0) {
    record = std::move(*record).with_cip_offsets(*dx, *dy);
    if (!record) return record;
  }
  record->flags = {1, 1, static_cast<std::uint8_t>(record->dx ? 1 : 0), 0, 0, 1};
  return record;
}

std::expected<std::vector<EopRecord>, CoordError> parse_finals(std::string_view text) {
  // A byte-order mark would hide the first row's date columns by three bytes.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<EopRecord> records;
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (auto r = parse_finals_line(line)) records.push_back(*r);
  }
  if (records.empty()) {
    return std::unexpected(CoordError::data_parsing("No valid records found in finals2000A data"));
  }
  std::stable_sort(records.begin(), records.end(),
                   [](const EopRecord& a, const EopRecord& b) { return a.mjd < b.mjd; });
  // One record per day, the one read last (a file's later row for a day is
  // its revision): two equal abscissas would make the Lagrange weights 0/0.
  std::vector<EopRecord> days;
  days.reserve(records.size());
  for (const EopRecord& r : records) {
    if (!days.empty() && days.back().mjd == r.mjd) {
      days.back() = r;
    } else {
      days.push_back(r);
    }
  }
  return days;
}

}  // namespace velmor_coords::eop::parse
