// The readers (readers.hpp). The checking one: nlohmann-json's SAX parser
// drives a builder that makes Values. The quick one reads the same grammar by
// hand, about twice as fast on a large group file, and hands anything it does
// not plainly read to the checking one, which alone words refusals.
//
// Invariants of the builder:
//  1. `frames` holds the arrays and objects still open, innermost last; a
//     finished value goes into the innermost frame, or becomes the root.
//  2. A name met twice in one object stops the parse with the duplicate-field
//     error at that name (repeats(): the frame's members, or its `keys`).
//  3. Positions come from the count of the iterator below, which sees every
//     byte the lexer pulls; lines are counted from it only when asked. The lexer pulls no byte past a string, literal or
//     structural token; after a number it has pulled one byte more (which it
//     puts back), unless the input ended, so a number's last digit sits one
//     byte before the count when the last pulled byte is no digit.
//  4. Nesting deeper than kMaxDepth stops the parse, so every later walk of a
//     Value (comparison, writing, destruction) recurses at most that deep.
//  5. The lexer takes a NUL byte for the end of input, so a document with one
//     is refused before the lexer sees it: "{…}\0garbage" is not "{…}".
//  6. Error texts quote at most kMaxQuoted characters of the document.

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>
#include <unordered_set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform_base/debug_text.hpp"
#include "platform_json/json.hpp"
#include "platform_unicode/utf8.hpp"
#include "readers.hpp"

namespace platform_json {

namespace {

struct Tracker {
  const char* begin = nullptr;
  std::size_t pulled = 0;

  // The line and column after `offset` bytes, counted on from where the last
  // count stopped: the lexer pulls every byte through the iterator, and
  // counting lines there cost a branch and four stores a byte.
  Position at(std::size_t offset) {
    if (offset < counted_) {
      counted_ = 0;
      line_ = 1;
      line_start_ = 0;
    }
    while (counted_ < offset) {
      const void* nl = std::memchr(begin + counted_, '\n', offset - counted_);
      if (nl == nullptr) {
        counted_ = offset;
        break;
      }
      counted_ = static_cast<std::size_t>(static_cast<const char*>(nl) - begin) + 1;
      ++line_;
      line_start_ = counted_;
    }
    return {line_, static_cast<std::uint32_t>(offset - line_start_)};
  }
  Position here() { return at(pulled); }
  Position number_end() {
    if (pulled > 0 && !std::isdigit(static_cast<unsigned char>(begin[pulled - 1]))) return at(pulled - 1);
    return here();
  }

 private:
  std::size_t counted_ = 0;  // bytes before it are counted in line_ and line_start_
  std::uint32_t line_ = 1;
  std::size_t line_start_ = 0;  // offset of the first byte of line_
};

class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator(const char* p, Tracker* t) : p_(p), t_(t) {}
  reference operator*() const { return *p_; }
  CountingIterator& operator++() {
    ++t_->pulled;
    ++p_;
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator old = *this;
    ++*this;
    return old;
  }
  bool operator==(const CountingIterator& o) const { return p_ == o.p_; }

 private:
  const char* p_;
  Tracker* t_;
};

// nlohmann quotes the token it stopped in ("…; last read: '<token>'" and
// "number overflow parsing '<token>'"), whole: an unterminated string of 50 MB
// would make a message of 50 MB. The token runs to the last quote, or to the
// last "'; expected " that nlohmann appends after it.
std::string clip_quoted(std::string_view what) {
  for (std::string_view opener : {std::string_view("last read: '"), std::string_view("parsing '")}) {
    const auto at = what.find(opener);
    if (at == std::string_view::npos) continue;
    const std::size_t start = at + opener.size();
    std::size_t end = what.rfind("'; expected ");
    if (end == std::string_view::npos || end < start) end = what.rfind('\'');
    if (end == std::string_view::npos || end < start) break;
    return std::string(what.substr(0, start)) + clip_token(what.substr(start, end - start)) +
           std::string(what.substr(end));
  }
  return std::string(what);
}

// Line and column (bytes, the culprit included) of byte `offset`.
Position position_of(std::string_view text, std::size_t offset) {
  std::uint32_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  return {line, static_cast<std::uint32_t>(offset + 1 - line_start)};
}

// Whether `key` names a member already in `members`. A short object searches
// its members: most have a few, and a set for each cost an allocation a
// name. Past sixteen, `names` holds every name met, filled from the members
// the first time.
bool repeats(const Value::Object& members, std::unordered_set<std::string>& names, const std::string& key) {
  if (members.size() < 16) {
    for (const Value::Member& m : members)
      if (m.key == key) return true;
    return false;
  }
  if (names.empty())
    for (const Value::Member& m : members) names.insert(m.key);
  return !names.insert(key).second;
}

using nlohmann::json;

class Builder {
 public:
  Builder(Tracker& t, bool last_duplicate_wins) : t_(t), last_duplicate_wins_(last_duplicate_wins) {}

  bool null() { return put(Value(), t_.here()); }
  bool boolean(bool b) { return put(Value(b), t_.here()); }
  bool number_integer(json::number_integer_t n) { return put(Value(n), t_.number_end()); }
  bool number_unsigned(json::number_unsigned_t n) { return put(Value(n), t_.number_end()); }
  bool number_float(json::number_float_t d, const json::string_t&) { return put(Value(d), t_.number_end()); }
  bool string(json::string_t& s) { return put(Value(std::move(s)), t_.here()); }
  bool binary(json::binary_t&) { return fail("binary values are not JSON", t_.here()); }

  bool start_object(std::size_t) { return open(Value(Value::Object{})); }
  bool start_array(std::size_t) { return open(Value(Value::Array{})); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(json::string_t& k) {
    Frame& f = frames_.back();
    const Position at = t_.here();
    const bool met = repeats(*f.value.get<Value::Object>(), f.keys, k);
    if (met && !last_duplicate_wins_) return fail(fmt::format("duplicate field `{}`", clip_token(k)), at);
    f.key_met = met;
    f.key = std::move(k);
    f.key_position = at;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    // nlohmann's text reads "[json.exception.parse_error.101] parse error at
    // line 1, column 2: syntax error while parsing value - ..."; keep what
    // follows the prefixes, and our own position.
    std::string_view what = ex.what();
    if (const auto close = what.find("] "); close != std::string_view::npos) what.remove_prefix(close + 2);
    if (what.starts_with("parse error")) {
      if (const auto colon = what.find(": "); colon != std::string_view::npos) what.remove_prefix(colon + 2);
    }
    return fail(clip_quoted(what), t_.here());
  }

  std::optional<Error> error;
  std::optional<Value> root;

 private:
  struct Frame {
    Value value;
    std::string key;
    Position key_position;
    bool key_met = false;  // the member's name came before in this object
    std::unordered_set<std::string> keys;  // see repeats()
  };

  bool fail(std::string message, Position at) {
    error = Error{std::move(message), at};
    return false;
  }

  bool open(Value v) {
    if (frames_.size() >= static_cast<std::size_t>(kMaxDepth)) return fail("recursion limit exceeded", t_.here());
    frames_.push_back(Frame{std::move(v), {}, {}, false, {}});
    return true;
  }

  bool close() {
    Frame f = std::move(frames_.back());
    frames_.pop_back();
    return put(std::move(f.value), t_.here());
  }

  bool put(Value v, Position at) {
    v.set_position(at);
    if (frames_.empty()) {
      root = std::move(v);
      return true;
    }
    Frame& f = frames_.back();
    if (auto* a = f.value.get<Value::Array>()) {
      a->push_back(std::move(v));
    } else {
      auto* members = f.value.get<Value::Object>();
      if (f.key_met) {
        // The later member wins: the earlier one leaves the object.
        std::erase_if(*members, [&](const Value::Member& m) { return m.key == f.key; });
      }
      members->push_back(Value::Member{std::move(f.key), std::move(v), f.key_position});
    }
    return true;
  }

  Tracker& t_;
  bool last_duplicate_wins_;
  std::vector<Frame> frames_;
};

// The quick reader (readers.hpp): positions as the checking reader sets
// them, each value at its last byte and each member name at its closing
// quote.
class Quick {
 public:
  explicit Quick(std::string_view text) : s_(text.data()), n_(text.size()) { lines_.begin = s_; }

  std::optional<Value> run() {
    skip_space();
    Value v;
    if (!value(v, 0)) return std::nullopt;
    skip_space();
    if (i_ != n_) return std::nullopt;
    return v;
  }

 private:
  static bool digit(char c) { return c >= '0' && c <= '9'; }

  void skip_space() {
    while (i_ < n_ && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\t' || s_[i_] == '\r')) ++i_;
  }

  bool ends(Value& out, Value v) {
    out = std::move(v);
    out.set_position(lines_.at(i_));
    return true;
  }

  bool value(Value& out, int depth) {
    if (i_ >= n_) return false;
    switch (s_[i_]) {
      case '{': return object(out, depth);
      case '[': return array(out, depth);
      case '"': {
        std::string text;
        return string(text) && ends(out, Value(std::move(text)));
      }
      case 't': return literal("true", Value(true), out);
      case 'f': return literal("false", Value(false), out);
      case 'n': return literal("null", Value(), out);
      default: return number(out);
    }
  }

  bool literal(std::string_view word, Value v, Value& out) {
    if (std::string_view(s_ + i_, n_ - i_).substr(0, word.size()) != word) return false;
    i_ += word.size();
    return ends(out, std::move(v));
  }

  bool object(Value& out, int depth) {
    if (depth >= kMaxDepth) return false;
    ++i_;
    Value::Object members;
    std::unordered_set<std::string> names;  // see repeats()
    skip_space();
    if (i_ < n_ && s_[i_] == '}') {
      ++i_;
      return ends(out, Value(std::move(members)));
    }
    for (;;) {
      if (i_ >= n_ || s_[i_] != '"') return false;
      std::string key;
      if (!string(key)) return false;
      const Position key_at = lines_.at(i_);
      if (repeats(members, names, key)) return false;
      skip_space();
      if (i_ >= n_ || s_[i_] != ':') return false;
      ++i_;
      skip_space();
      Value v;
      if (!value(v, depth + 1)) return false;
      members.push_back(Value::Member{std::move(key), std::move(v), key_at});
      skip_space();
      if (i_ >= n_) return false;
      if (s_[i_] == '}') break;
      if (s_[i_] != ',') return false;
      ++i_;
      skip_space();
    }
    ++i_;
    return ends(out, Value(std::move(members)));
  }

  bool array(Value& out, int depth) {
    if (depth >= kMaxDepth) return false;
    ++i_;
    Value::Array elements;
    skip_space();
    if (i_ < n_ && s_[i_] == ']') {
      ++i_;
      return ends(out, Value(std::move(elements)));
    }
    for (;;) {
      Value v;
      if (!value(v, depth + 1)) return false;
      elements.push_back(std::move(v));
      skip_space();
      if (i_ >= n_) return false;
      if (s_[i_] == ']') break;
      if (s_[i_] != ',') return false;
      ++i_;
      skip_space();
    }
    ++i_;
    return ends(out, Value(std::move(elements)));
  }

  // At the opening quote; leaves i_ past the closing one.
  bool string(std::string& out) {
    ++i_;
    for (;;) {
      std::size_t run = i_;
      while (run < n_) {
        const auto b = static_cast<unsigned char>(s_[run]);
        if (b == '"' || b == '\\' || b < 0x20 || b >= 0x80) break;
        ++run;
      }
      out.append(s_ + i_, run - i_);
      i_ = run;
      if (i_ >= n_) return false;
      const auto b = static_cast<unsigned char>(s_[i_]);
      if (b == '"') {
        ++i_;
        return true;
      }
      if (b < 0x20) return false;
      if (b == '\\') {
        if (!escape(out)) return false;
        continue;
      }
      const auto d = platform_unicode::decode_utf8(std::string_view(s_, n_), i_);
      if (!d.well_formed) return false;
      out.append(s_ + i_, d.length);
      i_ += d.length;
    }
  }

  bool escape(std::string& out) {
    if (n_ - i_ < 2) return false;
    const char c = s_[i_ + 1];
    i_ += 2;
    switch (c) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    if (n_ - i_ < 4) return false;
    char32_t code = 0;
    for (int k = 0; k < 4; ++k) {
      const char h = s_[i_ + static_cast<std::size_t>(k)];
      int nibble = 0;
      if (digit(h)) nibble = h - '0';
      else if (h >= 'a' && h <= 'f') nibble = h - 'a' + 10;
      else if (h >= 'A' && h <= 'F') nibble = h - 'A' + 10;
      else return false;
      code = (code << 4) | static_cast<char32_t>(nibble);
    }
    i_ += 4;
    if (code >= 0xD800 && code <= 0xDFFF) return false;
    platform_unicode::append_utf8(out, code);
    return true;
  }

  bool number(Value& out) {
    std::size_t k = i_;
    const bool negative = k < n_ && s_[k] == '-';
    if (negative) ++k;
    if (k >= n_ || !digit(s_[k])) return false;
    if (s_[k] == '0') {
      ++k;
    } else {
      while (k < n_ && digit(s_[k])) ++k;
    }
    bool whole = true;
    if (k < n_ && s_[k] == '.') {
      whole = false;
      ++k;
      if (k >= n_ || !digit(s_[k])) return false;
      while (k < n_ && digit(s_[k])) ++k;
    }
    if (k < n_ && (s_[k] == 'e' || s_[k] == 'E')) {
      whole = false;
      ++k;
      if (k < n_ && (s_[k] == '+' || s_[k] == '-')) ++k;
      if (k >= n_ || !digit(s_[k])) return false;
      while (k < n_ && digit(s_[k])) ++k;
    }
    const char* first = s_ + i_;
    const char* last = s_ + k;
    Value v;
    if (whole && negative) {
      std::int64_t x = 0;
      const auto r = std::from_chars(first, last, x);
      if (r.ec != std::errc() || r.ptr != last) return false;
      v = Value(x);
    } else if (whole) {
      std::uint64_t x = 0;
      const auto r = std::from_chars(first, last, x);
      if (r.ec != std::errc() || r.ptr != last) return false;
      v = Value(x);
    } else {
      // Out of range either way (an overflow, or a value too small even for
      // a subnormal) is the checking reader's to word or to round.
      double x = 0;
      const auto r = std::from_chars(first, last, x);
      if (r.ec != std::errc() || r.ptr != last || !std::isfinite(x)) return false;
      v = Value(x);
    }
    i_ = k;
    return ends(out, std::move(v));
  }

  const char* s_;
  std::size_t n_;
  std::size_t i_ = 0;
  Tracker lines_;
};

}  // namespace

std::string clip_token(std::string_view text) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < kMaxQuoted; ++n) {
    if (i >= text.size()) return std::string(text);
    i += platform_unicode::decode_utf8(text, i).length;
  }
  if (i >= text.size()) return std::string(text);
  return std::string(text.substr(0, i)) + "…";
}

std::string display(const Error& error) {
  if (!error.position.known()) return error.message;
  return fmt::format("{} at line {} column {}", error.message, error.position.line, error.position.column);
}

std::string debug(const Error& error) {
  return fmt::format("Error {{ message: {}, line: {}, column: {} }}", platform_base::debug_quote(error.message),
                     error.position.line, error.position.column);
}

std::expected<Value, Error> parse(std::string_view text) { return parse(text, ParseOptions{}); }

std::expected<Value, Error> parse(std::string_view text, const ParseOptions& options) {
  // The quick reader reads no NUL byte; the checking one words it.
  if (auto quick = detail::parse_quick(text)) return std::move(*quick);
  return detail::parse_checked(text, options);
}

namespace detail {

std::optional<Value> parse_quick(std::string_view text) { return Quick(text).run(); }

std::expected<Value, Error> parse_checked(std::string_view text, const ParseOptions& options) {
  if (const auto nul = text.find('\0'); nul != std::string_view::npos)
    return std::unexpected(Error{"NUL byte in JSON text", position_of(text, nul)});
  Tracker tracker;
  tracker.begin = text.data();
  Builder builder(tracker, options.last_duplicate_wins);
  CountingIterator first(text.data(), &tracker);
  CountingIterator last(text.data() + text.size(), &tracker);
  const bool ok = json::sax_parse(first, last, &builder, json::input_format_t::json, /*strict=*/true,
                                  /*ignore_comments=*/false);
  if (!ok || !builder.root) {
    if (builder.error) return std::unexpected(std::move(*builder.error));
    return std::unexpected(Error{"EOF while parsing a value", tracker.here()});
  }
  return std::move(*builder.root);
}

}  // namespace detail
}  // namespace platform_json
