#include "velmor_coords/eop/parse.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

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

std::optional<double> read_number(std::string_view s) {
  s = trim(s);
  if (s.empty()) return std::nullopt;
  if (s.front() == '+') s.remove_prefix(1);
  double v = 0.0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc{} || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<double> required(std::string_view line, std::size_t begin, std::size_t end) {
  if (end > line.size() || !on_boundaries(line, begin, end)) return std::nullopt;
  return read_number(line.substr(begin, end - begin));
}

double optional_field(std::string_view line, std::size_t begin, std::size_t end) {
  if (end > line.size() || !on_boundaries(line, begin, end)) return 0.0;
  return read_number(line.substr(begin, end - begin)).value_or(0.0);
}

}  // namespace

std::optional<EopRecord> parse_finals_line(std::string_view line) {
  if (line.size() < 79) return std::nullopt;
  const auto mjd = required(line, 7, 15);
  const auto xp = required(line, 18, 27);
  const auto yp = required(line, 37, 46);
  const auto ut1 = required(line, 58, 68);
  if (!mjd || !xp || !yp || !ut1) return std::nullopt;
  const double lod = optional_field(line, 79, 86) * 0.001;
  const double dx = optional_field(line, 97, 106);
  const double dy = optional_field(line, 116, 125);
  auto record = EopRecord::create(*mjd, *xp, *yp, *ut1, lod);
  if (!record) return std::nullopt;
  if (dx != 0.0 || dy != 0.0) {
    record = std::move(*record).with_cip_offsets(dx, dy);
    if (!record) return std::nullopt;
  }
  record->flags = {1, 1, static_cast<std::uint8_t>(record->dx ? 1 : 0), 0, 0, 1};
  return *record;
}

std::expected<std::vector<EopRecord>, CoordError> parse_finals(std::string_view text) {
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
  return records;
}

}  // namespace velmor_coords::eop::parse
