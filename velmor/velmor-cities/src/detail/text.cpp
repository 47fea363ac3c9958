#include "detail/text.hpp"

#include <charconv>
#include <system_error>

#include "platform_unicode/utf8.hpp"
#include "platform_unicode/white_space.hpp"

namespace velmor_cities::detail {
namespace {

// Folded forms of U+00DF to U+00FC, indexed by code point − 0xDF; nullptr
// keeps the character (æ U+00E6, ð U+00F0, ÷ U+00F7, ø U+00F8).
constexpr const char* kFolds[0xFC - 0xDF + 1] = {
    "ss",                                // ß
    "a", "a", "a", "a", "a", "a",        // à á â ã ä å
    nullptr,                             // æ
    "c",                                 // ç
    "e", "e", "e", "e",                  // è é ê ë
    "i", "i", "i", "i",                  // ì í î ï
    nullptr,                             // ð
    "n",                                 // ñ
    "o", "o", "o", "o", "o",             // ò ó ô õ ö
    nullptr, nullptr,                    // ÷ ø
    "u", "u", "u", "u",                  // ù ú û ü
};

const char* fold_of(char32_t ch) {
  return ch >= 0xDF && ch <= 0xFC ? kFolds[ch - 0xDF] : nullptr;
}

}  // namespace

void append_normalized(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c - 'A' + 'a');
      ++i;
      continue;
    }
    // Every folded character is U+00DF..U+00FC, two bytes led by 0xC3; any
    // other byte, valid UTF-8 or not, is copied as it is.
    if (static_cast<unsigned char>(c) == 0xC3 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0xBF) {
        if (const char* fold = fold_of(0xC0 + (next - 0x80))) {
          out += fold;
        } else {
          out.append(text.substr(i, 2));
        }
        i += 2;
        continue;
      }
    }
    out += c;
    ++i;
  }
}

std::string normalize(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 4);
  append_normalized(out, text);
  return out;
}

std::string fold_char(char32_t ch) {
  if (const char* fold = fold_of(ch)) return fold;
  std::string out;
  platform_unicode::append_utf8(out, ch);
  return out;
}

bool is_valid_utf8(std::string_view text) { return platform_unicode::is_well_formed_utf8(text); }

bool is_blank(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const platform_unicode::Decoded d = platform_unicode::decode_utf8(text, i);
    if (!d.well_formed || !platform_unicode::is_white_space(d.scalar)) return false;
    i += d.length;
  }
  return true;
}

std::optional<double> parse_float(std::string_view text) {
  // from_chars takes no "+" and no "nan(...)" payload; the number grammar is
  // otherwise that of a decimal literal.
  const bool plus = text.starts_with('+');
  if (plus) text.remove_prefix(1);
  if (text.empty() || (plus && text.starts_with('-')) || text.find('(') != std::string_view::npos) {
    return std::nullopt;
  }
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::uint32_t parse_population(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.front() < '0' || text.front() > '9') return 0;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return 0;
  return value;
}

std::optional<std::array<std::string_view, 6>> six_columns(std::string_view line) {
  std::array<std::string_view, 6> columns;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
      if (i != columns.size() - 1) return std::nullopt;
      columns[i] = line;
      break;
    }
    columns[i] = line.substr(0, tab);
    line.remove_prefix(tab + 1);
  }
  return columns;
}

std::optional<City> parse_line(std::string_view line) {
  const auto columns = six_columns(line);
  if (!columns) return std::nullopt;
  const auto& [name, country, lat_text, lon_text, population_text, tz] = *columns;
  if (name.empty() || tz.empty()) return std::nullopt;
  const auto lat = parse_float(lat_text);
  const auto lon = parse_float(lon_text);
  if (!lat || !lon) return std::nullopt;
  return City{name, country, *lat, *lon, parse_population(population_text), tz};
}

bool is_clean_text(std::string_view text, bool tabs) {
  for (std::size_t i = 0; i < text.size();) {
    const platform_unicode::Decoded d = platform_unicode::decode_utf8(text, i);
    if (!d.well_formed) return false;
    const char32_t c = d.scalar;
    if ((c < 0x20 && !(tabs && c == U'\t')) || (c >= 0x7F && c <= 0x9F)) return false;
    i += d.length;
  }
  return true;
}

std::expected<NewCity, std::string> read_own_line(std::string_view line) {
  if (!platform_unicode::is_well_formed_utf8(line)) return std::unexpected("UTF-8 inválido");
  if (!is_clean_text(line, true)) return std::unexpected("carácter de control");
  const auto columns = six_columns(line);
  if (!columns) return std::unexpected("menos de seis columnas");
  const auto& [name, country, lat_text, lon_text, population_text, tz] = *columns;
  if (is_blank(name)) return std::unexpected("nombre vacío");
  const auto lat = parse_float(lat_text);
  if (!lat) return std::unexpected("latitud no numérica");
  const auto lon = parse_float(lon_text);
  if (!lon) return std::unexpected("longitud no numérica");
  // Written as "not within" so that NaN is refused too: a NaN position
  // would find a "nearest" zone all the same.
  if (!(*lat >= -90.0 && *lat <= 90.0)) return std::unexpected("latitud fuera de [-90, 90]");
  if (!(*lon >= -180.0 && *lon <= 180.0)) return std::unexpected("longitud fuera de [-180, 180]");
  return NewCity{std::string(name), std::string(country), std::string(tz), *lat, *lon};
}

OwnFile read_own_file(std::string_view text) {
  OwnFile out;
  for_each_own_line(text, [&](std::size_t number, std::string_view line) {
    auto city = read_own_line(line);
    if (city) {
      out.cities.emplace_back(number, std::move(*city));
    } else {
      out.skipped.push_back({number, std::move(city.error())});
    }
  });
  return out;
}

}  // namespace velmor_cities::detail
