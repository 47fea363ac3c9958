#include "platform_ron/write.hpp"

#include <cmath>

#include "platform_base/number_text.hpp"
#include "platform_unicode/utf8.hpp"

namespace platform_ron {

namespace {

bool plain_identifier(std::string_view name) {
  if (name.empty()) return false;
  const auto first = static_cast<unsigned char>(name[0]);
  if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || first == '_')) return false;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

void write_identifier(std::string& out, std::string_view name) {
  if (!plain_identifier(name)) out += "r#";
  out += name;
}

void hex_escape(std::string& out, char32_t c) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  do {
    hex.insert(hex.begin(), kDigits[c & 0xF]);
    c >>= 4;
  } while (c != 0);
  out += "\\u{" + hex + "}";
}

void write_string(std::string& out, std::string_view s) {
  out += '"';
  for (std::size_t i = 0; i < s.size();) {
    const platform_unicode::Decoded d = platform_unicode::decode_utf8(s, i);
    const char32_t c = d.scalar;
    switch (c) {
      case U'"': out += "\\\""; break;
      case U'\\': out += "\\\\"; break;
      case U'\n': out += "\\n"; break;
      case U'\r': out += "\\r"; break;
      case U'\t': out += "\\t"; break;
      case U'\0': out += "\\0"; break;
      default:
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
          hex_escape(out, c);
        } else if (d.well_formed) {
          out.append(s.substr(i, d.length));
        } else {
          platform_unicode::append_utf8(out, U'\uFFFD');
        }
    }
    i += d.length;
  }
  out += '"';
}

class Writer {
 public:
  Writer(const PrettyConfig* pretty) : pretty_(pretty) {}

  std::string out;

  void value(const Value& v) {
    switch (v.kind) {
      case Value::Kind::Unit: out += "()"; break;
      case Value::Kind::Bool: out += v.boolean ? "true" : "false"; break;
      case Value::Kind::Char:
        out += '\'';
        if (v.character == U'\\' || v.character == U'\'') out += '\\';
        platform_unicode::append_utf8(out, v.character);
        out += '\'';
        break;
      case Value::Kind::Number: out += v.text; break;
      case Value::Kind::String: write_string(out, v.text); break;
      case Value::Kind::None: out += "None"; break;
      case Value::Kind::Some:
        out += "Some(";
        value(v.items.at(0));
        out += ')';
        break;
      case Value::Kind::Ident: write_identifier(out, v.text); break;
      case Value::Kind::Tuple:
        out += '(';
        for (std::size_t i = 0; i < v.items.size(); ++i) {
          if (i > 0) out += pretty_ ? ", " : ",";
          value(v.items[i]);
        }
        out += ')';
        break;
      case Value::Kind::List: container(v, '[', ']', 1); break;
      case Value::Kind::Map: container(v, '{', '}', 2); break;
      case Value::Kind::Struct: container(v, '(', ')', 1); break;
    }
  }

 private:
  const PrettyConfig* pretty_;
  std::size_t level_ = 0;

  void indent(std::size_t levels) {
    for (std::size_t k = 0; k < levels; ++k) out += pretty_->indentor;
  }

  // `stride`: items per element (2 for a map's key and value).
  void container(const Value& v, char open, char close, std::size_t stride) {
    const std::size_t count = v.kind == Value::Kind::Struct ? v.fields.size() : v.items.size() / stride;
    out += open;
    ++level_;
    const bool laid_out = pretty_ && level_ <= pretty_->depth_limit;
    if (laid_out && count > 0) out += pretty_->new_line;
    for (std::size_t e = 0; e < count; ++e) {
      if (e > 0) {
        out += ',';
        if (pretty_) out += laid_out ? pretty_->new_line : " ";
      }
      if (laid_out) indent(level_);
      if (v.kind == Value::Kind::Struct) {
        write_identifier(out, v.fields[e].text);
      } else if (stride == 2) {
        value(v.items[2 * e]);
      }
      if (v.kind == Value::Kind::Struct || stride == 2) out += pretty_ ? ": " : ":";
      value(v.kind == Value::Kind::Struct ? v.items.at(e) : v.items[stride * e + stride - 1]);
    }
    if (laid_out && count > 0) {
      out += ',';
      out += pretty_->new_line;
      indent(level_ - 1);
    }
    --level_;
    out += close;
  }
};

}  // namespace

std::string write_compact(const Value& value) {
  Writer w(nullptr);
  w.value(value);
  return std::move(w.out);
}

std::string write_pretty(const Value& value, const PrettyConfig& config) {
  Writer w(&config);
  w.value(value);
  return std::move(w.out);
}

std::string f32_literal(float x) { return platform_base::debug_decimal_f32(x); }

}  // namespace platform_ron
