/*
 * Turns a Value tree into text, either compact or laid out over lines, and reports an error for
 * content that the text could not carry. Both public functions create a fresh Writer and hand it
 * to written, which runs it over the tree and moves out either the text or the reason. Writer
 * recurses through the tree, appending to a single string while it tracks depth for indentation
 * and a path for error messages.
 */
#include "platform_ron/write.hpp"

#include <cmath>

#include "platform_base/number_text.hpp"
#include "platform_unicode/utf8.hpp"

namespace platform_ron {

namespace {

// Only ASCII letters, digits and underscore count, with no digit in front; an empty name or one
// such as `año` fails and is written with r#.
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
  // Digits come out lowest first, so each goes in at the front: 0x7F yields f, then 7f. Testing at
  // the end of the loop gives zero one digit.
  do {
    hex.insert(hex.begin(), kDigits[c & 0xF]);
    c >>= 4;
  } while (c != 0);
  out += "\\u{" + hex + "}";
}

// False, with nothing written, when s is not well-formed UTF-8: a byte
// replaced here would read back as another text.
bool write_string(std::string& out, std::string_view s) {
  if (!platform_unicode::is_well_formed_utf8(s)) return false;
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
        // Control characters and the line and paragraph separators are invisible or break lines,
        // so they are written as hex escapes; other characters keep their source bytes.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
          hex_escape(out, c);
        } else {
          out.append(s.substr(i, d.length));
        }
    }
    i += d.length;
  }
  out += '"';
  return true;
}

// Use one Writer per tree. Once value returns false, out holds a broken-off text and level_ and
// path_ are not restored, so only refused is of use.
class Writer {
 public:
  Writer(const PrettyConfig* pretty) : pretty_(pretty) {}

  std::string out;
  std::string refused;  // the reason, once a value could not be written

  bool value(const Value& v) {
    switch (v.kind) {
      case Value::Kind::Unit: out += "()"; break;
      case Value::Kind::Bool: out += v.boolean ? "true" : "false"; break;
      case Value::Kind::Char:
        // Surrogates and numbers above 0x10FFFF have no UTF-8 form, so they are refused before
        // anything is appended.
        if (v.character > 0x10FFFF || (v.character >= 0xD800 && v.character <= 0xDFFF)) {
          return refuse("a char that is no Unicode scalar value");
        }
        out += '\'';
        if (v.character == U'\\' || v.character == U'\'') out += '\\';
        platform_unicode::append_utf8(out, v.character);
        out += '\'';
        break;
      case Value::Kind::Number: out += v.text; break;
      case Value::Kind::String:
        if (!write_string(out, v.text)) return refuse("invalid UTF-8 in the string");
        break;
      case Value::Kind::None: out += "None"; break;
      case Value::Kind::Some:
        out += "Some(";
        // An option adds no step to the path, so a refusal inside it names the place of the option
        // itself. An empty items list makes at() throw.
        if (!value(v.items.at(0))) return false;
        out += ')';
        break;
      case Value::Kind::Ident: write_identifier(out, v.text); break;
      case Value::Kind::Tuple:
        out += '(';
        for (std::size_t i = 0; i < v.items.size(); ++i) {
          if (i > 0) out += pretty_ ? ", " : ",";
          if (!inside("[" + std::to_string(i) + "]", v.items[i])) return false;
        }
        out += ')';
        break;
      case Value::Kind::List: return container(v, '[', ']', 1);
      case Value::Kind::Map: return container(v, '{', '}', 2);
      case Value::Kind::Struct: return container(v, '(', ')', 1);
    }
    return true;
  }

 private:
  const PrettyConfig* pretty_;
  std::size_t level_ = 0;
  std::string path_;  // where the value being written stands

  // Returns false so that callers can pass the refusal on in the same statement.
  bool refuse(std::string_view what) {
    refused = std::string(what) + " at " + (path_.empty() ? std::string("the top") : path_);
    return false;
  }

  // Writes v as the part `step` of the current value, for the path a refusal names.
  bool inside(const std::string& step, const Value& v) {
    const std::size_t kept = path_.size();
    path_ += step;
    const bool written = value(v);
    // The path is cut back only after success; a refusal ends the whole run, and its message has
    // already copied the path.
    if (written) path_.resize(kept);
    return written;
  }

  // Needs a non-null pretty_, which laid_out guarantees at the calls in container.
  void indent(std::size_t levels) {
    for (std::size_t k = 0; k < levels; ++k) out += pretty_->indentor;
  }

  // `stride`: items per element (2 for a map's key and value).
  bool container(const Value& v, char open, char close, std::size_t stride) {
    const std::size_t count = v.kind == Value::Kind::Struct ? v.fields.size() : v.items.size() / stride;
    out += open;
    // Raised before the test, so the outermost container is level 1. With depth_limit 1 it alone
    // is spread over lines, and those nested in it stay on one line with ", " between elements.
    ++level_;
    const bool laid_out = pretty_ && level_ <= pretty_->depth_limit;
    if (laid_out && count > 0) out += pretty_->new_line;
    for (std::size_t e = 0; e < count; ++e) {
      if (e > 0) {
        out += ',';
        if (pretty_) out += laid_out ? pretty_->new_line : " ";
      }
      if (laid_out) indent(level_);
      std::string step = "[" + std::to_string(e) + "]";
      if (v.kind == Value::Kind::Struct) {
        write_identifier(out, v.fields[e].text);
        // A dot is put in only after an earlier step, giving paths such as pasajes[3].texto.
        step = (path_.empty() ? "" : ".") + v.fields[e].text;
      } else if (stride == 2) {
        step = "{" + std::to_string(e) + "}";
        const Value& key = v.items[2 * e];
        // Built before the key is written, since inside changes path_. A bad string as the first
        // key of a top-level map is refused at {0} and gets the note; one inside a list key is
        // refused at {0}[1], which already tells it apart.
        const std::string at = " at " + path_ + step;
        if (!inside(step, key)) {
          // A key refused whole has the path its value would have: say which.
          if (refused.ends_with(at)) refused += " (in the key)";
          return false;
        }
      }
      if (v.kind == Value::Kind::Struct || stride == 2) out += pretty_ ? ": " : ":";
      // The last item of each stride is the value: element 1 is items[1] in a list and items[3] in
      // a map. For a struct, at() throws if there are fewer values than field names.
      if (!inside(step, v.kind == Value::Kind::Struct ? v.items.at(e) : v.items[stride * e + stride - 1])) return false;
    }
    // The last element gets a trailing comma and the closing bracket lines up with the level
    // outside; an empty container skips this and stays as `[]`.
    if (laid_out && count > 0) {
      out += ',';
      out += pretty_->new_line;
      indent(level_ - 1);
    }
    --level_;
    out += close;
    return true;
  }
};

std::expected<std::string, Error> written(Writer& w, const Value& value) {
  // A tree being written has no source line, so the Position is left empty and the path inside the
  // reason tells where the trouble lies.
  if (!w.value(value)) return std::unexpected(Error{Position{}, std::move(w.refused)});
  return std::move(w.out);
}

}  // namespace

std::expected<std::string, Error> write_compact(const Value& value) {
  Writer w(nullptr);
  return written(w, value);
}

std::expected<std::string, Error> write_pretty(const Value& value, const PrettyConfig& config) {
  Writer w(&config);
  return written(w, value);
}

std::string f32_literal(float x) { return platform_base::debug_decimal_f32(x); }

}  // namespace platform_ron
