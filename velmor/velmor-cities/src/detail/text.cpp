#include "detail/text.hpp"

#include <charconv>
#include <system_error>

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

void append_utf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

// Decodes one strict UTF-8 character at the front of `text`: its code point
// and length, or none for an invalid sequence.
struct Decoded {
  char32_t ch;
  std::size_t length;
};
std::optional<Decoded> decode(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) return Decoded{b0, 1};
  std::size_t length;
  char32_t ch;
  char32_t min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, ch = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, ch = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, ch = b0 & 0x07, min = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    ch = (ch << 6) | (byte(i) & 0x3F);
  }
  if (ch < min || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return std::nullopt;
  return Decoded{ch, length};
}

// Unicode's White_Space property (PropList.txt).
bool is_white_space(char32_t ch) {
  return (ch >= 0x09 && ch <= 0x0D) || ch == 0x20 || ch == 0x85 || ch == 0xA0 || ch == 0x1680 ||
         (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 || ch == 0x202F || ch == 0x205F ||
         ch == 0x3000;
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
  append_utf8(out, ch);
  return out;
}

bool is_valid_utf8(std::string_view text) {
  while (!text.empty()) {
    const auto decoded = decode(text);
    if (!decoded) return false;
    text.remove_prefix(decoded->length);
  }
  return true;
}

bool is_blank(std::string_view text) {
  while (!text.empty()) {
    const auto decoded = decode(text);
    if (!decoded || !is_white_space(decoded->ch)) return false;
    text.remove_prefix(decoded->length);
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

}  // namespace velmor_cities::detail
