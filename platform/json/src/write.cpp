// The writers, and Value equality.

#include <charconv>
#include <cmath>

#include "platform_base/number_text.hpp"
#include "platform_json/json.hpp"

namespace platform_json {

bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

namespace {

// Length of the well-formed UTF-8 sequence at s[i] (RFC 3629, Table 3-7 of
// The Unicode Standard), or 0 when the bytes there are ill-formed.
std::size_t utf8_length(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  if (b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
  }
  return n;
}

void write_string(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    switch (c) {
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
    const std::size_t n = utf8_length(s, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD REPLACEMENT CHARACTER for one bad byte
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  out += '"';
}

// Shortest digits of a 32-bit float, spelled through the double they denote.
std::string float32_text(float f) {
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, f);
  double d = 0;
  std::from_chars(buf, res.ptr, d);
  return platform_base::debug_decimal(d);
}

void write_number_or_null(std::string& out, double d, bool single) {
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  out += single ? float32_text(static_cast<float>(d)) : platform_base::debug_decimal(d);
}

void indent(std::string& out, int level) { out.append(static_cast<std::size_t>(level) * 2, ' '); }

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

std::string write_pretty(const Value& value, int level) {
  std::string out;
  write(out, value, true, level);
  return out;
}

}  // namespace platform_json
