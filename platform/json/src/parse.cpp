// The reader: nlohmann-json's SAX parser drives a builder that makes Values.
//
// Invariants of the builder:
//  1. `frames` holds the arrays and objects still open, innermost last; a
//     finished value goes into the innermost frame, or becomes the root.
//  2. A frame's `keys` holds every member name it has met; a name met twice
//     stops the parse with the duplicate-field error at that name.
//  3. Positions come from the counting iterator below, which sees every byte
//     the lexer pulls. The lexer pulls no byte past a string, literal or
//     structural token; after a number it has pulled one byte more (which it
//     puts back), unless the input ended, so a number's last digit sits one
//     byte before the count when the last pulled byte is no digit.
//  4. Nesting deeper than kMaxDepth stops the parse, so every later walk of a
//     Value (comparison, writing, destruction) recurses at most that deep.
//  5. The lexer takes a NUL byte for the end of input, so a document with one
//     is refused before the lexer sees it: "{…}\0garbage" is not "{…}".
//  6. Error texts quote at most kMaxQuoted characters of the document.

#include <cctype>
#include <iterator>
#include <optional>
#include <unordered_set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform_base/debug_text.hpp"
#include "platform_json/json.hpp"
#include "platform_unicode/utf8.hpp"

namespace platform_json {

namespace {

struct Tracker {
  const char* begin = nullptr;
  std::size_t pulled = 0;
  std::uint32_t line = 1;
  std::size_t line_start = 0;  // offset of the first byte of `line`
  std::uint32_t prev_line = 1;
  std::size_t prev_line_start = 0;

  void pull(char c) {
    prev_line = line;
    prev_line_start = line_start;
    ++pulled;
    if (c == '\n') {
      ++line;
      line_start = pulled;
    }
  }
  Position here() const { return {line, static_cast<std::uint32_t>(pulled - line_start)}; }
  Position number_end() const {
    if (pulled > 0 && !std::isdigit(static_cast<unsigned char>(begin[pulled - 1])))
      return {prev_line, static_cast<std::uint32_t>(pulled - 1 - prev_line_start)};
    return here();
  }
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
    t_->pull(*p_);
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
    const bool met = !f.keys.insert(k).second;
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
    std::unordered_set<std::string> keys;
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

}  // namespace platform_json
