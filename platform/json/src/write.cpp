// The writers, and Value equality.

#include <charconv>
#include <cmath>

#include "platform_base/number_text.hpp"
#include "platform_json/json.hpp"
#include "platform_unicode/utf8.hpp"

namespace platform_json {

// Compares the stored data, so a parsed value equals the same value built in code although their
// positions differ. The number's kind counts: 5 and 5.0 are unequal.
bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

namespace {

void write_string(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < s.size();) {
    // A run of printable ASCII that needs no escape goes out in one append:
    // names and labels are mostly that, and a byte at a time was a tenth of
    // writing a large group file.
    std::size_t plain = i;
    while (plain < s.size()) {
      const auto b = static_cast<unsigned char>(s[plain]);
      if (b < 0x20 || b >= 0x80 || b == '"' || b == '\\') break;
      ++plain;
    }
    if (plain > i) {
      out.append(s.data() + i, plain - i);
      i = plain;
      // A run that reaches the end must leave the loop here, or the next line would read past the
      // string.
      if (i == s.size()) break;
    }
    const auto c = static_cast<unsigned char>(s[i]);
    switch (c) {
      // Each continue resumes the outer for loop, skipping the control-character and UTF-8 steps
      // below.
      case '"': out += "\\\""; ++i; continue;
      case '\\': out += "\\\\"; ++i; continue;
      case '\b': out += "\\b"; ++i; continue;
      case '\f': out += "\\f"; ++i; continue;
      case '\n': out += "\\n"; ++i; continue;
      case '\r': out += "\\r"; ++i; continue;
      case '\t': out += "\\t"; ++i; continue;
      default: break;
    }
    if (c < 0x20) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
      ++i;
      continue;
    }
    // ASCII has been dealt with by now, so i is at a byte of 0x80 or above. A well-formed sequence
    // is copied unchanged, not escaped.
    const auto d = platform_unicode::decode_utf8(s, i);
    if (!d.well_formed) {
      out += "\xEF\xBF\xBD";  // U+FFFD REPLACEMENT CHARACTER for one bad byte
    } else {
      out.append(s.substr(i, d.length));
    }
    // Covers both outcomes, and a bad byte advances by one: the surrogate bytes ED A0 80 give
    // three replacement characters.
    i += d.length;
  }
  out += '"';
}

// Shortest digits of a 32-bit float, spelled through the double they denote.
std::string float32_text(float f) {
  // Widening 0.1f directly would print 0.10000000149011612. Its shortest float digits are 0.1, and
  // reading those as a double gives a number that prints as 0.1.
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, f);
  double d = 0;
  // to_chars writes no terminator, so res.ptr marks where the digits end.
  std::from_chars(buf, res.ptr, d);
  return platform_base::debug_decimal(d);
}

// JSON has no spelling for NaN or infinity, hence null. A number written that way reads back as
// null, not as a float.
void write_number_or_null(std::string& out, double d, bool single) {
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  // With single set, the caller widened a float to pass it, so casting back loses nothing.
  out += single ? float32_text(static_cast<float>(d)) : platform_base::debug_decimal(d);
}

void indent(std::string& out, int level) { out.append(static_cast<std::size_t>(level) * 2, ' '); }

// Appends the value to out, recursing once per nesting level. The opening bracket goes wherever
// the text stands; level sets the indentation of the children, one step deeper, and of the closing
// bracket.
void write(std::string& out, const Value& v, bool pretty, int level) {
  switch (v.kind()) {
    case Value::Kind::Null: out += "null"; return;
    case Value::Kind::Bool: out += *v.get<bool>() ? "true" : "false"; return;
    case Value::Kind::Integer: out += std::to_string(*v.get<std::int64_t>()); return;
    case Value::Kind::Unsigned: out += std::to_string(*v.get<std::uint64_t>()); return;
    case Value::Kind::Float: write_number_or_null(out, *v.get<double>(), false); return;
    case Value::Kind::Float32: write_number_or_null(out, *v.get<float>(), true); return;
    case Value::Kind::String: write_string(out, *v.get<std::string>()); return;
    case Value::Kind::Array: {
      const auto& a = *v.get<Value::Array>();
      out += '[';
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (i > 0) out += ',';
        if (pretty) {
          out += '\n';
          indent(out, level + 1);
        }
        write(out, a[i], pretty, level + 1);
      }
      // An empty array stays [] even in pretty form; the object branch does likewise with {}.
      if (pretty && !a.empty()) {
        out += '\n';
        indent(out, level);
      }
      out += ']';
      return;
    }
    case Value::Kind::Object: {
      const auto& o = *v.get<Value::Object>();
      out += '{';
      for (std::size_t i = 0; i < o.size(); ++i) {
        if (i > 0) out += ',';
        if (pretty) {
          out += '\n';
          indent(out, level + 1);
        }
        write_string(out, o[i].key);
        out += pretty ? ": " : ":";
        write(out, o[i].value, pretty, level + 1);
      }
      if (pretty && !o.empty()) {
        out += '\n';
        indent(out, level);
      }
      out += '}';
      return;
    }
  }
}

}  // namespace

std::string write_compact(const Value& value) {
  std::string out;
  write(out, value, false, 0);
  return out;
}

// The level shifts the lines after the first, so the text can be placed inside a document already
// indented. At level 1 a member is indented by four spaces and the closing brace by two.
std::string write_pretty(const Value& value, int level) {
  std::string out;
  write(out, value, true, level);
  return out;
}

}  // namespace platform_json
