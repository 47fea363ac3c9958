/*
 * Turns RON text into a Document by recursive descent over one cursor, i_ with its line and column
 * pos_. parse() builds a Parser and calls run(), which reads the headers first, copies their flags
 * to ext_, then reads one value and checks that only white space and comments follow. value()
 * picks a reader from the first character, and the bracket readers call value() again for their
 * contents while depth_ counts the nesting. Failures travel back as false, with the reason left in
 * error_ for run() to return. Numbers are only checked here and stored as text, so their
 * conversion waits for the target type.
 */
#include "platform_ron/parse.hpp"

#include <optional>
#include <string>

#include "detail/number.hpp"
#include "platform_unicode/utf8.hpp"

namespace platform_ron {

namespace {

// ASCII letters and the underscore only: the bytes of a multi-byte UTF-8 character are 0x80 and
// above, so they match none of these tests.
bool is_ident_first(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_ident_other(unsigned char c) { return is_ident_first(c) || (c >= '0' && c <= '9'); }
// Raw identifiers r#… may also hold . + -
bool is_ident_raw(unsigned char c) { return is_ident_other(c) || c == '.' || c == '+' || c == '-'; }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
// The characters a number literal is made of: hex digits, "_", ".", the
// exponent letters and signs.
bool is_number_char(unsigned char c) {
  // A loose set, wider than any valid literal: number() collects with it and detail::is_number
  // judges the result. The letters x, o, i and u are absent, so base prefixes and integer suffixes
  // need their own steps there.
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '_' || c == '.' || c == '+' ||
         c == '-';
}

// The float suffixes need no entry, because f, 3, 2, 6 and 4 are all number characters and
// "1.5f32" is collected whole by the scan in number().
constexpr std::string_view kIntegerSuffixes[] = {"i128", "i16", "i32", "i64", "i8", "u128", "u16", "u32", "u64", "u8"};

// Invariants of the parser:
//  1. i_ always stands at a character boundary of well-formed text read so
//     far, and pos_ is the position of the character at i_.
//  2. depth_ is the number of brackets open around i_; no bracket is opened
//     when depth_ is kMaxDepth, so the recursion never goes deeper.
//  3. A function that returns false has set error_; nothing is read after.
class Parser {
 public:
  // Keeps a view, so the text must outlive the Parser. Names, literals and string contents are
  // copied into std::string, so the Document does not depend on the text.
  explicit Parser(std::string_view text) : s_(text) {}

  // Meant for one call per Parser, since the cursor and depth_ are not reset. Reading *error_
  // after a false result relies on invariant 3.
  std::expected<Document, Error> run() {
    Document doc;
    if (!skip_ws()) return std::unexpected(*error_);
    // Several headers add up: each one only switches flags on, so a later header cannot undo an
    // earlier one.
    while (peek() == '#') {
      if (!header(doc.extensions) || !skip_ws()) return std::unexpected(*error_);
    }
    // Must come before value(), because some() consults ext_.implicit_some while the value is
    // being read.
    ext_ = doc.extensions;
    if (!value(doc.value) || !skip_ws()) return std::unexpected(*error_);
    if (!at_end()) {
      fail(pos_, "trailing characters after the value");
      return std::unexpected(*error_);
    }
    return doc;
  }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
  Position pos_{1, 1};
  std::size_t depth_ = 0;
  Extensions ext_;
  std::optional<Error> error_;

  // Returns false so that a caller can report and leave in one statement, `return fail(…)`.
  bool fail(Position at, std::string reason) {
    error_ = Error{at, std::move(reason)};
    return false;
  }

  bool at_end() const { return i_ >= s_.size(); }
  // Gives 0 beyond the end instead of reading out of bounds. A NUL byte in the text gives 0 too,
  // so only at_end() can tell the two apart.
  unsigned char peek(std::size_t k = 0) const {
    return i_ + k < s_.size() ? static_cast<unsigned char>(s_[i_ + k]) : 0;
  }
  bool looking_at(std::string_view t) const { return s_.substr(i_).starts_with(t); }

  // One ASCII byte (the caller has seen it).
  void advance_ascii() {
    // Needs i_ inside the text. Only LF starts a new line; CR counts as a column, so CR LF moves
    // the line on once.
    if (s_[i_] == '\n') {
      ++pos_.line;
      pos_.column = 1;
    } else {
      ++pos_.column;
    }
    ++i_;
  }
  void advance_ascii(std::size_t n) {
    // Steps byte by byte to keep pos_ right, so all n bytes must be ASCII and already seen by the
    // caller.
    for (std::size_t k = 0; k < n; ++k) advance_ascii();
  }

  // One character of any kind; an ill-formed byte is the error.
  bool advance_char(char32_t* out = nullptr) {
    const platform_unicode::Decoded d = platform_unicode::decode_utf8(s_, i_);
    if (!d.well_formed) return fail(pos_, "invalid UTF-8");
    if (out) *out = d.scalar;
    if (d.scalar == U'\n') {
      ++pos_.line;
      pos_.column = 1;
    } else {
      ++pos_.column;
    }
    // The index moves by bytes and the column by characters: a two-byte "é" adds 2 to i_ and 1 to
    // the column.
    i_ += d.length;
    return true;
  }

  // What stands at i_, for a message: the character, or the end.
  std::string describe_here() {
    if (at_end()) return "unexpected end of input";
    const platform_unicode::Decoded d = platform_unicode::decode_utf8(s_, i_);
    if (!d.well_formed) return "invalid UTF-8";
    std::string c;
    platform_unicode::append_utf8(c, d.scalar);
    return "unexpected character `" + c + "`";
  }
  bool fail_here(std::string_view expected) {
    std::string reason = describe_here();
    // An encoding error stands alone, since what the grammar expected there does not matter.
    // Otherwise the parts join up as "unexpected character `x`, expected a value".
    if (!expected.empty() && reason != "invalid UTF-8") reason += std::string(", expected ") + std::string(expected);
    return fail(pos_, reason);
  }

  bool skip_ws() {
    for (;;) {
      const unsigned char c = peek();
      if (at_end()) return true;
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        advance_ascii();
      } else if (c == '/' && peek(1) == '/') {
        advance_ascii(2);
        // Stops in front of the LF, which the next round takes as white space. Going through
        // advance_char() is what makes an ill-formed byte inside a comment an error.
        while (!at_end() && peek() != '\n') {
          if (!advance_char()) return false;
        }
      } else if (c == '/' && peek(1) == '*') {
        const Position open = pos_;
        advance_ascii(2);
        for (int level = 1; level > 0;) {
          if (at_end()) return fail(open, "unterminated block comment");
          if (looking_at("/*")) {
            advance_ascii(2);
            ++level;
          } else if (looking_at("*/")) {
            advance_ascii(2);
            --level;
          } else if (!advance_char()) {
            return false;
          }
        }
      } else if (c == '/') {
        // Steps over the slash so that the error names and points at the character after it.
        advance_ascii();
        return fail_here("`/` or `*` after `/`");
      } else {
        return true;
      }
    }
  }

  // skip_ws, then "," and skip_ws again when one is there.
  bool comma(bool& had) {
    // Takes one comma at most. In "[1,,2]" the second comma is left standing, and value() then
    // refuses it as the start of an element.
    had = false;
    if (!skip_ws()) return false;
    if (peek() == ',' && !at_end()) {
      advance_ascii();
      had = true;
      return skip_ws();
    }
    return true;
  }

  // An identifier at i_, or nothing (and nothing read) when none starts
  // here. "r\"" and "r#" not followed by an identifier character begin raw
  // strings, not identifiers.
  std::optional<Name> identifier() {
    if (!is_ident_first(peek()) || at_end()) return std::nullopt;
    Name name;
    name.position = pos_;
    if (peek() == 'r') {
      if (i_ + 1 >= s_.size() || peek(1) == '"') return std::nullopt;
      if (peek(1) == '#') {
        // After r# the first character may be any raw identifier character, a digit included, so
        // "r#1a" is a name with the text "1a".
        if (i_ + 2 >= s_.size() || !is_ident_raw(peek(2))) return std::nullopt;
        advance_ascii(2);
        name.raw = true;
        const std::size_t start = i_;
        while (!at_end() && is_ident_raw(peek())) advance_ascii();
        name.text = std::string(s_.substr(start, i_ - start));
        return name;
      }
    }
    const std::size_t start = i_;
    while (!at_end() && is_ident_other(peek())) advance_ascii();
    name.text = std::string(s_.substr(start, i_ - start));
    return name;
  }

  bool open_bracket(Value& out) {
    // Checked before the bracket is consumed, so the error points at the bracket that goes too
    // deep, the 129th. The function that consumes the closing bracket lowers depth_ again; on
    // failure nobody does, as parsing ends there.
    if (depth_ >= kMaxDepth) return fail(pos_, "nesting deeper than " + std::to_string(kMaxDepth) + " levels");
    out.open = pos_;
    advance_ascii();
    ++depth_;
    return true;
  }

  bool value(Value& out) {
    // Starts from a fresh Value and expects white space to be skipped already, because the
    // position is taken from the current character.
    out = Value{};
    out.position = pos_;
    if (at_end()) return fail(pos_, "unexpected end of input, expected a value");
    const unsigned char c = peek();
    switch (c) {
      case '(':
        // Only an adjacent "()" is a Unit, and its `open` stays unplaced. "( )" and "Name()" go
        // through bracketed() and become a Tuple without items; read_record takes both forms as an
        // empty record.
        if (peek(1) == ')') {
          out.kind = Value::Kind::Unit;
          advance_ascii(2);
          return true;
        }
        return bracketed(out);
      case '[':
        return sequence(out, Value::Kind::List, ']');
      case '{':
        return sequence(out, Value::Kind::Map, '}');
      case '"':
        return quoted_string(out);
      case '\'':
        return char_literal(out);
      default:
        break;
    }
    if (is_digit(c) || c == '+' || c == '-' || c == '.') return number(out);
    // Has to precede the identifier branch, which would also accept the r. The test mirrors
    // identifier(): r#name is a name, while r"…" and r#"…"# are strings.
    if (c == 'r' && (peek(1) == '"' || (peek(1) == '#' && !is_ident_raw(peek(2)))) && i_ + 1 < s_.size()) {
      return raw_string(out);
    }
    if (is_ident_first(c)) {
      std::optional<Name> name = identifier();
      if (!name) return fail_here("a value");  // a lone "r" at the end
      // The reserved words count only when written plainly: r#true is an Ident with the text
      // "true", not a Bool.
      if (!name->raw) {
        if (name->text == "true" || name->text == "false") {
          out.kind = Value::Kind::Bool;
          out.boolean = name->text == "true";
          return true;
        }
        if (name->text == "None") {
          out.kind = Value::Kind::None;
          return true;
        }
        if (name->text == "inf" || name->text == "NaN") {
          out.kind = Value::Kind::Number;
          out.text = name->text;
          return true;
        }
        if (name->text == "Some") return some(out);
      }
      out.text = std::move(name->text);
      out.raw_name = name->raw;
      // White space and comments may stand between a name and its bracket, so "Name (1)" reads
      // like "Name(1)". After a bare identifier the skipped space is harmless, since the callers
      // skip it anyway.
      if (!skip_ws()) return false;
      if (peek() == '(' && !at_end()) return bracketed(out);
      out.kind = Value::Kind::Ident;
      return true;
    }
    return fail_here("a value");
  }

  bool some(Value& out) {
    out.kind = Value::Kind::Some;
    out.items.resize(1);
    if (!skip_ws()) return false;
    if (peek() == '(' && !at_end()) {
      // Exactly one value fits between the brackets, and no comma may follow it: "Some(1,)" fails
      // at the comma.
      if (!open_bracket(out) || !skip_ws() || !value(out.items[0]) || !skip_ws()) return false;
      if (peek() != ')' || at_end()) return fail_here("`)` closing Some(…)");
      advance_ascii();
      --depth_;
      return true;
    }
    if (!ext_.implicit_some) return fail_here("`(` after Some");
    // With implicit_some the reference reads "Some x" as Some(x). The level
    // counts like a bracket, so that "Some Some Some …" cannot recurse
    // without bound.
    if (depth_ >= kMaxDepth) return fail(pos_, "nesting deeper than " + std::to_string(kMaxDepth) + " levels");
    ++depth_;
    const bool ok = value(out.items[0]);
    --depth_;
    return ok;
  }

  // After "(" (and an optional name): a record when the first thing inside
  // is a field name followed by ":", a tuple otherwise.
  bool bracketed(Value& out) {
    if (!open_bracket(out) || !skip_ws()) return false;
    // Looks ahead over one name at most, without recursion, so nested brackets are not parsed
    // twice. "(a: 1)" is a record, while "(a, b)" and "(a)" are tuples of identifiers.
    const std::size_t save_i = i_;
    const Position save_pos = pos_;
    bool record = false;
    if (identifier()) {
      if (!skip_ws()) return false;
      record = peek() == ':' && !at_end();
    }
    // Index and position go back together, or later errors would be misplaced. depth_ stays
    // raised, because the bracket remains open.
    i_ = save_i;
    pos_ = save_pos;
    out.kind = record ? Value::Kind::Struct : Value::Kind::Tuple;
    return record ? fields(out) : elements(out, ')');
  }

  bool fields(Value& out) {
    // Starting with had_comma true lets the first field stand without a comma before it. The
    // closing bracket is tested before the comma, so "(a: 1,)" is accepted and "(a: 1 b: 2)" fails
    // at b.
    for (bool had_comma = true;;) {
      if (!skip_ws()) return false;
      if (at_end()) return fail_here("`)`");
      if (peek() == ')') break;
      if (!had_comma) return fail_here("`,` or `)`");
      std::optional<Name> name = identifier();
      if (!name) return fail_here("a field name");
      if (!skip_ws()) return false;
      if (peek() != ':' || at_end()) return fail_here("`:` after the field name");
      advance_ascii();
      if (!skip_ws()) return false;
      // Name and value slot are added as a pair, so fields[m] belongs to items[m]; read_record
      // relies on this.
      out.fields.push_back(std::move(*name));
      out.items.emplace_back();
      if (!value(out.items.back()) || !comma(had_comma)) return false;
    }
    advance_ascii();
    --depth_;
    return true;
  }

  bool elements(Value& out, char close) {
    // Read from out.kind, so the caller must set the kind before calling.
    const bool map = out.kind == Value::Kind::Map;
    for (bool had_comma = true;;) {
      if (!skip_ws()) return false;
      if (at_end()) return fail_here(std::string("`") + close + "`");
      if (peek() == static_cast<unsigned char>(close)) break;
      if (!had_comma) return fail_here(std::string("`,` or `") + close + "`");
      out.items.emplace_back();
      // The reference to the last slot stays valid during the recursion, because nested values
      // grow their own items and this vector is not touched until the call returns.
      if (!value(out.items.back())) return false;
      if (map) {
        if (!skip_ws()) return false;
        if (peek() != ':' || at_end()) return fail_here("`:` after the map key");
        advance_ascii();
        if (!skip_ws()) return false;
        // Key and value go in one after the other, so a finished map has an even number of items.
        // A key may be any kind of value at this stage.
        out.items.emplace_back();
        if (!value(out.items.back())) return false;
      }
      if (!comma(had_comma)) return false;
    }
    advance_ascii();
    --depth_;
    return true;
  }

  bool sequence(Value& out, Value::Kind kind, char close) {
    out.kind = kind;
    return open_bracket(out) && elements(out, close);
  }

  bool number(Value& out) {
    out.kind = Value::Kind::Number;
    const std::size_t start = i_;
    // Scans ahead with j while i_ stays put, so an invalid literal is reported at its first
    // character.
    std::size_t j = i_;
    if (peek() == '+' || peek() == '-') {
      ++j;
      for (std::string_view word : {"inf", "NaN"}) {
        // The word must end here: "-info" is not "-inf" with a rest, but falls through to the scan
        // below and fails as the invalid number `-`.
        if (s_.substr(j).starts_with(word) && !(j + 3 < s_.size() && is_ident_other(static_cast<unsigned char>(s_[j + 3])))) {
          out.text = std::string(s_.substr(start, j + 3 - start));
          advance_ascii(j + 3 - start);
          return true;
        }
      }
    }
    if (j + 1 < s_.size() && s_[j] == '0' && (s_[j + 1] == 'x' || s_[j + 1] == 'o' || s_[j + 1] == 'b')) j += 2;
    while (j < s_.size() && is_number_char(static_cast<unsigned char>(s_[j]))) ++j;
    // A suffix counts only when no identifier character follows. "10u8" is taken whole, whereas
    // "10u8x" gives the number "10" and leaves the caller to refuse the u.
    for (std::string_view suffix : kIntegerSuffixes) {
      const std::size_t end = j + suffix.size();
      if (s_.substr(j).starts_with(suffix) && !(end < s_.size() && is_ident_other(static_cast<unsigned char>(s_[end])))) {
        j = end;
        break;
      }
    }
    out.text = std::string(s_.substr(start, j - start));
    // The scan is greedy, so "1+2" arrives here as one invalid literal. A plain "256" passes
    // whatever its target type, but "256u8" is refused, since its own suffix limits it to 255.
    if (!detail::is_number(out.text)) return fail(pos_, "invalid number `" + out.text + "`");
    advance_ascii(j - start);
    return true;
  }

  static int hex_digit(unsigned char c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // After the backslash; `at` is the backslash's position.
  bool escape(Position at, std::string& out) {
    if (at_end()) return fail(pos_, "unexpected end of input in an escape");
    const unsigned char c = peek();
    char32_t value = 0;
    switch (c) {
      case '"': value = U'"'; break;
      case '\'': value = U'\''; break;
      case '\\': value = U'\\'; break;
      case 'n': value = U'\n'; break;
      case 'r': value = U'\r'; break;
      case 't': value = U'\t'; break;
      case 'b': value = U'\b'; break;
      case 'f': value = U'\f'; break;
      case '0': value = U'\0'; break;
      // The two digits name a code point, not a byte: `\x41` is 4 * 16 + 1 = 65, "A", and `\xE9`
      // is U+00E9, stored as two bytes of UTF-8.
      case 'x': {
        advance_ascii();
        for (int k = 0; k < 2; ++k) {
          const int d = hex_digit(peek());
          if (d < 0 || at_end()) return fail_here("a hexadecimal digit in `\\x`");
          value = value * 16 + static_cast<char32_t>(d);
          advance_ascii();
        }
        platform_unicode::append_utf8(out, value);
        return true;
      }
      case 'u': {
        advance_ascii();
        if (peek() != '{' || at_end()) return fail_here("`{` after `\\u`");
        advance_ascii();
        int digits = 0;
        // Six digits at most keep the value within 0xFFFFFF, so char32_t cannot overflow; a
        // seventh digit fails the test for the closing brace.
        for (; digits < 6 && peek() != '}'; ++digits) {
          const int d = hex_digit(peek());
          if (d < 0 || at_end()) return fail_here("a hexadecimal digit or `}` in `\\u{…}`");
          value = value * 16 + static_cast<char32_t>(d);
          advance_ascii();
        }
        if (digits == 0) return fail_here("one to six hexadecimal digits in `\\u{…}`");
        if (peek() != '}' || at_end()) return fail_here("`}` closing `\\u{…}`");
        advance_ascii();
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
          return fail(at, "`\\u{…}` names no Unicode scalar value (a surrogate or beyond U+10FFFF)");
        }
        platform_unicode::append_utf8(out, value);
        return true;
      }
      default: {
        std::string what = describe_here();
        return fail(at, what == "invalid UTF-8" ? what : "unknown escape, " + what + " after `\\`");
      }
    }
    advance_ascii();
    platform_unicode::append_utf8(out, value);
    return true;
  }

  bool quoted_string(Value& out) {
    out.kind = Value::Kind::String;
    const Position open = pos_;
    advance_ascii();
    for (;;) {
      if (at_end()) return fail(open, "unterminated string");
      const unsigned char c = peek();
      if (c == '"') {
        advance_ascii();
        return true;
      }
      if (c == '\\') {
        const Position at = pos_;
        advance_ascii();
        // A backslash as the last character is reported at the opening quote, like any other
        // unterminated string, rather than by escape().
        if (at_end()) return fail(open, "unterminated string");
        if (!escape(at, out.text)) return false;
        continue;
      }
      // Decoding checks and counts the character, then its bytes are copied unchanged. Line breaks
      // are therefore allowed inside a string and kept as written.
      const std::size_t start = i_;
      if (!advance_char()) return false;
      out.text.append(s_.substr(start, i_ - start));
    }
  }

  bool raw_string(Value& out) {
    out.kind = Value::Kind::String;
    const Position open = pos_;
    advance_ascii();  // r
    std::size_t hashes = 0;
    while (peek() == '#' && !at_end()) {
      advance_ascii();
      ++hashes;
    }
    if (peek() != '"' || at_end()) return fail_here("`\"` opening the raw string");
    advance_ascii();
    // A quote ends the string only with as many hashes as opened it: r##"a"#b"## holds a"#b.
    // Backslashes have no special meaning here.
    const std::string closing = "\"" + std::string(hashes, '#');
    for (;;) {
      if (at_end()) return fail(open, "unterminated raw string");
      if (looking_at(closing)) {
        advance_ascii(closing.size());
        return true;
      }
      const std::size_t start = i_;
      if (!advance_char()) return false;
      out.text.append(s_.substr(start, i_ - start));
    }
  }

  bool char_literal(Value& out) {
    out.kind = Value::Kind::Char;
    advance_ascii();
    if (at_end()) return fail(pos_, "unexpected end of input in a char");
    if (peek() == '\'') return fail(pos_, "an empty char");
    if (peek() == '\\') {
      const Position at = pos_;
      advance_ascii();
      std::string one;
      if (!escape(at, one)) return false;
      // escape() appends UTF-8 to a string, so its single character is decoded again to get the
      // scalar.
      out.character = platform_unicode::decode_utf8(one, 0).scalar;
    } else if (!advance_char(&out.character)) {
      return false;
    }
    if (peek() != '\'' || at_end()) return fail_here("`'` closing the char");
    advance_ascii();
    return true;
  }

  // #![enable(name, …)]
  bool header(Extensions& ext) {
    const Position start = pos_;
    // White space and comments may separate the pieces, but a mismatch in any of them is reported
    // at the "#".
    for (std::string_view piece : {"#", "!", "[", "enable", "("}) {
      if (!looking_at(piece)) return fail(start, "expected an extension header `#![enable(…)]`");
      advance_ascii(piece.size());
      if (!skip_ws()) return false;
    }
    for (;;) {
      std::optional<Name> name = identifier();
      if (!name) return fail_here("an extension name");
      if (name->text == "implicit_some") {
        ext.implicit_some = true;
      } else if (name->text == "unwrap_newtypes") {
        ext.unwrap_newtypes = true;
      } else if (name->text == "unwrap_variant_newtypes") {
        ext.unwrap_variant_newtypes = true;
      } else {
        return fail(name->position, "unknown extension `" + name->text + "`");
      }
      bool had_comma = false;
      if (!comma(had_comma)) return false;
      // A trailing comma is allowed, as in "enable(implicit_some,)". A digit also counts as
      // another name, so the next round refuses it as an extension name.
      const bool another = !at_end() && is_ident_other(peek());
      if (!had_comma && another) return fail_here("`,` between extension names");
      if (!had_comma || !another) break;
    }
    for (std::string_view piece : {")", "]"}) {
      if (!skip_ws()) return false;
      if (!looking_at(piece)) return fail_here("`)]` closing the extension header");
      advance_ascii();
    }
    return true;
  }
};

}  // namespace

std::expected<Document, Error> parse(std::string_view text) { return Parser(text).run(); }

}  // namespace platform_ron
