// The Fluent parser. It follows the reference parser's control flow step by
// step, because where an entry ends and which lines become Junk depend on
// exactly how far each rule looks ahead:
//
//  1. The stream has a cursor (`index_`) and a look-ahead offset (`peek_`).
//     Peeking moves only the offset; `next` moves the cursor and clears the
//     offset; `skip_to_peek` moves the cursor to the offset. A rule that
//     peeks and then fails leaves the offset where it stopped, and the next
//     rule goes on peeking from there, as the reference does.
//  2. CRLF reads as one line end in `char_at`, and `next`/`peek` step over
//     both bytes. The raw byte answers of `next`/`peek` see the CR, as the
//     reference's do, which matters in three look-aheads (comment lines,
//     "->" and entry starts after junk).
//  3. Every decision is on an ASCII byte, so walking UTF-8 bytes gives the
//     same entries as the reference's walk of UTF-16 units.
//  4. A rule that fails returns its error up to `entry_or_junk`, which turns
//     everything from the entry's start to the next line that can start an
//     entry into Junk.

#include <algorithm>
#include <expected>
#include <limits>

// g++ 12 follows vector<variant<…, Placeable>>'s reallocation into the moved
// unique_ptr and reports it "maybe uninitialized"; every element there was
// constructed; Clang and later g++ do not warn.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <fmt/format.h>

#include "platform_fluent/syntax.hpp"
#include "platform_unicode/utf8.hpp"

namespace platform_fluent {

namespace {

// Turns Fluent text into a Resource whose body lists comments, messages, terms and Junk in source
// order. Parser::parse alternates between skipping blank lines and reading one entry, and the
// entry rules descend through patterns, placeables and inline expressions, all of them sharing one
// cursor and one look-ahead offset. Values are copied out of the source as strings, and a pattern
// is first gathered as raw pieces that dedent then turns into its final elements. Errors travel
// upwards as return values and end up as annotations on Junk, which Resource::errors collects and
// display formats.
constexpr int kEof = -1;
constexpr int kEol = '\n';

struct ParseError {
  const char* code;
  std::string message;
};

// Holds either what a rule read or the error that stopped it. Parsed<void> serves rules that only
// consume input.
template <class T>
using Parsed = std::expected<T, ParseError>;

ParseError error(const char* code, std::string message) { return {code, std::move(message)}; }
ParseError expected_token(std::string_view token) { return error("E0003", fmt::format("Expected token: \"{}\"", token)); }

bool is_id_start(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_id_char(int c) { return is_id_start(c) || (c >= '0' && c <= '9') || c == '_' || c == '-'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_hex(int c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Lists what may not open an indented continuation line: "}" closes a placeable, "." opens an
// attribute, and "[" and "*" open a variant. Text that begins with one of these therefore ends the
// pattern above it.
bool is_pattern_continuation(int c) { return c != kEof && c != '}' && c != '.' && c != '[' && c != '*'; }

// An indent token of a pattern: line ends and blanks that dedent later trims
// or merges into text.
struct Indent {
  // One or more line ends followed by blanks, or blanks alone for the first line of a block
  // pattern.
  std::string value;
};
using RawElement = std::variant<TextElement, Placeable, Indent>;

// Reads its input once from front to back and keeps only a view of it, so the text must outlive
// the parser.
class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  Resource parse() {
    Resource resource;
    skip_blank_block();
    while (current_char() != kEof) {
      // The blanks in front of an indented line are still unread here, so such a line fails
      // get_entry and becomes Junk. Either outcome moves the cursor forward, which is what ends
      // this loop.
      resource.body.push_back(entry_or_junk());
      skip_blank_block();
    }
    return resource;
  }

 private:
  // --- the stream ------------------------------------------------------------

  int raw(std::size_t at) const { return at < s_.size() ? static_cast<unsigned char>(s_[at]) : kEof; }
  int char_at(std::size_t at) const {
    if (raw(at) == '\r' && raw(at + 1) == '\n') return kEol;
    return raw(at);
  }
  int current_char() const { return char_at(index_); }
  int current_peek() const { return char_at(index_ + peek_); }
  // Positions past the end read as kEof. The result is the raw byte at the new position, so
  // landing on a CRLF returns the CR, while current_char would answer kEol there.
  int next() {
    peek_ = 0;
    if (raw(index_) == '\r' && raw(index_ + 1) == '\n') ++index_;
    ++index_;
    return raw(index_);
  }
  int peek() {
    if (raw(index_ + peek_) == '\r' && raw(index_ + peek_ + 1) == '\n') ++peek_;
    ++peek_;
    return raw(index_ + peek_);
  }
  // The offset is relative to the cursor, so a saved value may be restored only while the cursor
  // has not moved since.
  void reset_peek(std::size_t offset = 0) { peek_ = offset; }
  void skip_to_peek() {
    index_ += peek_;
    peek_ = 0;
  }

  // Only the space character counts as blank; a tab is ordinary content. The walk starts at the
  // current offset, not at the cursor.
  std::string_view peek_blank_inline() {
    const std::size_t start = std::min(index_ + peek_, s_.size());
    while (current_peek() == ' ') peek();
    return s_.substr(start, std::min(index_ + peek_, s_.size()) - start);
  }
  // The returned view starts at the offset on entry, while the cursor jumps over everything
  // peeked. Where the view is used as an indent, the offset must be zero first, which get_pattern
  // gets from a preceding skip_to_peek.
  std::string_view skip_blank_inline() {
    const std::string_view blank = peek_blank_inline();
    skip_to_peek();
    return blank;
  }
  // Counts line ends up to the first line with content, then puts the offset back at that line's
  // start so that its indent can still be measured. From the first line end of "\n  \n  x" it
  // returns 2 and stops before the two spaces of "  x". At the end of input there is no such line,
  // so the offset stays at the end.
  std::size_t peek_blank_block() {
    std::size_t lines = 0;
    for (;;) {
      const std::size_t line_start = peek_;
      peek_blank_inline();
      if (current_peek() == kEol) {
        ++lines;
        peek();
        continue;
      }
      if (current_peek() == kEof) return lines;
      reset_peek(line_start);
      return lines;
    }
  }
  void skip_blank_block() {
    peek_blank_block();
    skip_to_peek();
  }
  void peek_blank() {
    while (current_peek() == ' ' || current_peek() == kEol) peek();
  }
  void skip_blank() {
    peek_blank();
    skip_to_peek();
  }
  // Tests the cursor and ignores the offset. On failure nothing moves, so the error position is
  // the place where the character was wanted.
  Parsed<void> expect_char(char c) {
    if (current_char() == c) {
      next();
      return {};
    }
    return std::unexpected(expected_token(std::string(1, c)));
  }
  // The end of input passes as a line end, so the last entry needs no trailing newline.
  Parsed<void> expect_line_end() {
    if (current_char() == kEof) return {};
    if (current_char() == kEol) {
      next();
      return {};
    }
    return std::unexpected(expected_token("\u2424"));
  }
  // Reads at the offset, so callers need it to be zero. In get_inline_expression the earlier call
  // to is_number_start has just cleared it.
  bool is_identifier_start() const { return is_id_start(current_peek()); }
  // Looks one byte past a "-" to tell the number "-1" from the term reference "-name". The offset
  // must be zero on entry and is zero on return.
  bool is_number_start() {
    const int c = current_char() == '-' ? peek() : current_char();
    reset_peek();
    return is_digit(c);
  }
  bool is_value_start() const {
    const int c = current_peek();
    return c != kEol && c != kEof;
  }
  // Decides whether the line at the offset continues a pattern. A "{" may stand at column 1, but
  // text needs at least one space of indent. On true the offset returns to the line start so that
  // the caller can measure the indent; on false it stays after the blanks, and get_attributes goes
  // on from there to find a ".".
  bool is_value_continuation() {
    const std::size_t column1 = peek_;
    peek_blank_inline();
    if (current_peek() == '{') {
      reset_peek(column1);
      return true;
    }
    if (peek_ == column1) return false;
    if (is_pattern_continuation(current_peek())) {
      reset_peek(column1);
      return true;
    }
    return false;
  }
  // Expects the cursor on a line end and wants exactly level + 1 "#" signs after it, followed by a
  // space or a line end. For level 1, "## x" continues the comment, while "# x" and "### x" do
  // not. As peek returns raw bytes, a bare "#" before a CRLF shows the CR and does not continue
  // it.
  bool is_next_line_comment(int level) {
    if (current_char() != kEol) return false;
    int i = 0;
    while (i <= level || (level == -1 && i < 3)) {
      if (peek() != '#') {
        if (i <= level && level != -1) {
          reset_peek();
          return false;
        }
        break;
      }
      ++i;
    }
    const int c = peek();
    reset_peek();
    return c == ' ' || c == kEol;
  }
  // Accepts "[" and "*[", and puts the offset back so that get_variants can read the marker
  // itself.
  bool is_variant_start() {
    const std::size_t at = peek_;
    if (current_peek() == '*') peek();
    const bool yes = current_peek() == '[';
    reset_peek(at);
    return yes;
  }

  // Moves to the start of the next line that can start an entry.
  void skip_to_next_entry_start(std::size_t junk_start) {
    // A failed rule may have run into the line of a following entry, so the search backs up to the
    // last newline before the cursor, as long as that lies inside the junk. In "a = {\nb = x" the
    // placeable reads b as its expression and fails at the second "="; backing up to the newline
    // lets b parse as its own message and leaves "a = {\n" as Junk.
    const std::size_t from = std::min(index_, s_.empty() ? 0 : s_.size() - 1);
    const std::size_t last_newline = s_.empty() ? std::string_view::npos : s_.rfind('\n', from);
    if (last_newline != std::string_view::npos && junk_start < last_newline) index_ = last_newline;
    while (current_char() != kEof) {
      if (current_char() != kEol) {
        next();
        continue;
      }
      // Only the first byte of a line is tested, so blank and indented lines on the way become
      // part of the Junk.
      const int first = next();
      if (is_id_start(first) || first == '-' || first == '#') break;
    }
  }

  // --- entries ---------------------------------------------------------------

  Entry entry_or_junk() {
    const std::size_t start = index_;
    // A rule that hits the nesting limit returns without undoing its increment, so the count has
    // to start afresh for each entry.
    depth_ = 0;
    auto entry = [&]() -> Parsed<Entry> {
      auto e = get_entry();
      if (!e) return e;
      // Checked inside the lambda so that leftover text after an otherwise good entry turns the
      // whole entry into Junk.
      if (auto end = expect_line_end(); !end) return std::unexpected(std::move(end.error()));
      return e;
    }();
    if (entry) return std::move(*entry);
    // Taken before the skip, which moves the cursor away from the place of the error.
    std::size_t error_index = index_;
    skip_to_next_entry_start(start);
    const std::size_t next_start = std::min(index_, s_.size());
    error_index = std::min(error_index, next_start);
    Junk junk;
    junk.content = std::string(s_.substr(start, next_start - start));
    junk.line = line_of(start);
    Annotation a{entry.error().code, std::move(entry.error().message), line_of(error_index),
                 column_of(error_index)};
    junk.annotations.push_back(std::move(a));
    return junk;
  }

  Parsed<Entry> get_entry() {
    if (current_char() == '#') return get_comment();
    if (current_char() == '-') return get_term();
    if (is_identifier_start()) return get_message();
    return std::unexpected(error("E0002", "Expected an entry start"));
  }

  Parsed<Entry> get_comment() {
    int level = -1;
    std::string content;
    for (;;) {
      int i = -1;
      // i starts at -1, so "#", "##" and "###" give levels 0, 1 and 2. The first line takes at
      // most three signs; a fourth is left unread and fails the test for a space below. Later
      // lines take exactly as many signs as the first.
      while (current_char() == '#' && i < (level == -1 ? 2 : level)) {
        next();
        ++i;
      }
      if (level == -1) level = i;
      if (current_char() != kEol) {
        // One space separates the signs from the text and is not part of the content; further
        // spaces are kept.
        if (auto r = expect_char(' '); !r) return std::unexpected(std::move(r.error()));
        const std::size_t from = index_;
        while (current_char() != kEof && current_char() != kEol) next();
        content.append(s_.substr(from, index_ - from));
      }
      if (!is_next_line_comment(level)) break;
      // Lines are joined with a plain newline, so a CRLF in the source does not reach the content.
      // The next call then moves to the "#" that the loop reads again.
      content += '\n';
      next();
    }
    return Comment{level, std::move(content)};
  }

  Parsed<Entry> get_message() {
    auto id = get_identifier();
    if (!id) return std::unexpected(std::move(id.error()));
    skip_blank_inline();
    if (auto r = expect_char('='); !r) return std::unexpected(std::move(r.error()));
    auto value = maybe_get_pattern();
    if (!value) return std::unexpected(std::move(value.error()));
    auto attributes = get_attributes();
    if (!attributes) return std::unexpected(std::move(attributes.error()));
    // A missing value is no error until the attributes have been read, since a message may consist
    // of attributes alone.
    if (!*value && attributes->empty()) {
      return std::unexpected(error("E0005", fmt::format("Expected message \"{}\" to have a value or attributes", *id)));
    }
    return Message{std::move(*id), std::move(*value), std::move(*attributes)};
  }

  Parsed<Entry> get_term() {
    if (auto r = expect_char('-'); !r) return std::unexpected(std::move(r.error()));
    auto id = get_identifier();
    if (!id) return std::unexpected(std::move(id.error()));
    skip_blank_inline();
    if (auto r = expect_char('='); !r) return std::unexpected(std::move(r.error()));
    auto value = maybe_get_pattern();
    if (!value) return std::unexpected(std::move(value.error()));
    // Unlike a message, a term must have a value, and this is tested first: a term with only
    // attributes fails here before they are read.
    if (!*value) return std::unexpected(error("E0006", fmt::format("Expected term \"-{}\" to have a value", *id)));
    auto attributes = get_attributes();
    if (!attributes) return std::unexpected(std::move(attributes.error()));
    return Term{std::move(*id), std::move(**value), std::move(*attributes)};
  }

  Parsed<std::vector<Attribute>> get_attributes() {
    std::vector<Attribute> attributes;
    // The search for a "." crosses line ends but only peeks. When none follows, the cursor stays
    // at the end of the last value, where entry_or_junk expects a line end.
    peek_blank();
    while (current_peek() == '.') {
      skip_to_peek();
      next();  // the "."
      auto key = get_identifier();
      if (!key) return std::unexpected(std::move(key.error()));
      skip_blank_inline();
      if (auto r = expect_char('='); !r) return std::unexpected(std::move(r.error()));
      auto value = required_pattern();
      if (!value) return std::unexpected(std::move(value.error()));
      attributes.push_back(Attribute{std::move(*key), std::move(*value)});
      peek_blank();
    }
    return attributes;
  }

  Parsed<std::string> get_identifier() {
    if (!is_id_start(current_char())) return std::unexpected(error("E0004", "Expected a character from range: \"a-zA-Z\""));
    const std::size_t from = index_;
    next();
    while (is_id_char(current_char())) next();
    return std::string(s_.substr(from, index_ - from));
  }

  // --- patterns --------------------------------------------------------------

  Parsed<std::optional<Pattern>> maybe_get_pattern() {
    // Text after the "=" on the same line makes an inline pattern, and the blanks before it are
    // dropped.
    peek_blank_inline();
    if (is_value_start()) {
      skip_to_peek();
      return get_pattern(false);
    }
    // With nothing left on this line, the value may begin on a later one. The cursor then moves to
    // the start of that line, so get_pattern(true) can measure its indent. If there is no value
    // either, the cursor has not moved and an empty optional is returned, which the callers judge
    // by their own rules.
    peek_blank_block();
    if (is_value_continuation()) {
      skip_to_peek();
      return get_pattern(true);
    }
    return std::optional<Pattern>();
  }

  // An attribute's or a variant's value, which cannot be left out.
  Parsed<Pattern> required_pattern() {
    auto value = maybe_get_pattern();
    if (!value) return std::unexpected(std::move(value.error()));
    if (!*value) return std::unexpected(error("E0012", "Expected value"));
    return std::move(**value);
  }

  Parsed<std::optional<Pattern>> get_pattern(bool is_block) {
    std::vector<RawElement> elements;
    // The largest value means that no indent has been seen yet. Text on the line of the "=" has no
    // indent to measure, so only later lines lower it.
    std::size_t common_indent = std::numeric_limits<std::size_t>::max();
    if (is_block) {
      const std::string_view first = skip_blank_inline();
      elements.push_back(Indent{std::string(first)});
      common_indent = first.size();
    }
    for (int c = current_char(); c != kEof; c = current_char()) {
      if (c == kEol) {
        const std::size_t blank_lines = peek_blank_block();
        if (is_value_continuation()) {
          skip_to_peek();
          const std::string_view indent = skip_blank_inline();
          // The smallest indent wins, so a line with "{" at column 1 makes it 0 and the other
          // lines keep their blanks.
          common_indent = std::min(common_indent, indent.size());
          // blank_lines includes the line end the cursor was on, so "a\n\n    b" gives two
          // newlines and four spaces here.
          elements.push_back(Indent{std::string(blank_lines, '\n') + std::string(indent)});
          continue;
        }
        // Leaves the cursor on the line end, which the caller still has to see after the pattern.
        reset_peek();
        break;
      }
      if (c == '{') {
        auto p = get_placeable();
        if (!p) return std::unexpected(std::move(p.error()));
        elements.push_back(std::move(*p));
        continue;
      }
      // This also applies inside a variant, so the "}" of a select expression cannot follow a
      // variant's value on the same line.
      if (c == '}') return std::unexpected(error("E0027", "Unbalanced closing brace in TextElement."));
      elements.push_back(get_text_element());
    }
    return dedent(std::move(elements), common_indent);
  }

  // Removes the common indent from every indent token and merges text.
  static Pattern dedent(std::vector<RawElement> elements, std::size_t common_indent) {
    // With lines indented by 4 and 6 spaces holding x and y, the common indent is 4: the first
    // token becomes empty and is dropped, the second keeps its newline and two spaces, and the
    // result is the single text "x\n  y". As the common indent is no larger than the blanks of any
    // token, newlines are never cut off.
    Pattern pattern;
    auto& out = pattern.elements;
    for (RawElement& element : elements) {
      if (auto* p = std::get_if<Placeable>(&element)) {
        out.push_back(std::move(*p));
        continue;
      }
      std::string text;
      if (auto* indent = std::get_if<Indent>(&element)) {
        // The token is line ends followed by blanks; the common indent comes
        // off its end.
        indent->value.resize(indent->value.size() - std::min(common_indent, indent->value.size()));
        if (indent->value.empty()) continue;
        text = std::move(indent->value);
      } else {
        text = std::move(std::get<TextElement>(element).value);
      }
      // Text is joined to text directly before it, so the finished pattern has no two neighbouring
      // TextElements.
      if (!out.empty()) {
        if (auto* prev = std::get_if<TextElement>(&out.back())) {
          prev->value += text;
          continue;
        }
      }
      out.push_back(TextElement{std::move(text)});
    }
    if (!out.empty()) {
      // Trailing blanks are trimmed only when text comes last; those before a placeable stay. Text
      // that becomes empty is removed.
      if (auto* last = std::get_if<TextElement>(&out.back())) {
        std::string& v = last->value;
        while (!v.empty() && (v.back() == ' ' || v.back() == '\n' || v.back() == '\r')) v.pop_back();
        if (v.empty()) out.pop_back();
      }
    }
    return pattern;
  }

  // get_pattern calls this only on a character that is neither a brace nor a line end, so at least
  // one byte is consumed and its loop moves on.
  TextElement get_text_element() {
    const std::size_t from = index_;
    for (int c = current_char(); c != kEof && c != '{' && c != '}' && c != kEol; c = current_char()) next();
    return TextElement{std::string(s_.substr(from, index_ - from))};
  }

  // --- expressions -----------------------------------------------------------

  Parsed<Placeable> get_placeable() {
    if (auto r = expect_char('{'); !r) return std::unexpected(std::move(r.error()));
    // Bounds the recursion between expressions and placeables, so deeply nested input yields an
    // error instead of using up the stack.
    if (++depth_ > kMaxNesting) {
      return std::unexpected(error("E9001", fmt::format("Placeables nested deeper than {}", kMaxNesting)));
    }
    skip_blank();
    auto expression = get_expression();
    --depth_;
    if (!expression) return std::unexpected(std::move(expression.error()));
    // get_expression has already skipped the blanks and line ends before the "}".
    if (auto r = expect_char('}'); !r) return std::unexpected(std::move(r.error()));
    return Placeable{std::make_unique<Expression>(std::move(*expression))};
  }

  Parsed<Expression> get_expression() {
    auto selector = get_inline_expression();
    if (!selector) return selector;
    skip_blank();
    // Points into selector, so it must not be used once selector has been moved into the
    // SelectExpression.
    const auto& node = selector->node;
    if (current_char() == '-') {
      // A "-" without ">" starts no select. The expression is returned as it stands and
      // get_placeable then fails for want of a "}".
      if (peek() != '>') {
        reset_peek();
        return selector;
      }
      if (const auto* m = std::get_if<MessageReference>(&node)) {
        if (!m->attribute) return std::unexpected(error("E0016", "Message references cannot be used as selectors"));
        return std::unexpected(error("E0018", "Attributes of messages cannot be used as selectors"));
      }
      // A term's attribute is allowed as a selector but not as a placeable, which is tested below;
      // a term without an attribute is the other way round.
      if (const auto* t = std::get_if<TermReference>(&node); t != nullptr && !t->attribute) {
        return std::unexpected(error("E0017", "Terms cannot be used as selectors"));
      }
      if (std::holds_alternative<Placeable>(node)) {
        return std::unexpected(error("E0029", "Expected simple expression as selector"));
      }
      next();
      next();
      skip_blank_inline();
      // The first variant must start on a new line. An end of input passes here, and get_variants
      // then reports that there are no variants.
      if (auto r = expect_line_end(); !r) return std::unexpected(std::move(r.error()));
      auto variants = get_variants();
      if (!variants) return std::unexpected(std::move(variants.error()));
      return Expression{SelectExpression{std::make_unique<Expression>(std::move(*selector)), std::move(*variants)}};
    }
    if (const auto* t = std::get_if<TermReference>(&node); t != nullptr && t->attribute) {
      return std::unexpected(error("E0019", "Attributes of terms cannot be used as placeables"));
    }
    return selector;
  }

  Parsed<std::vector<Variant>> get_variants() {
    std::vector<Variant> variants;
    bool has_default = false;
    skip_blank();
    while (is_variant_start()) {
      bool is_default = false;
      if (current_char() == '*') {
        // Tested before the "*" is consumed, so the error points at the second marker.
        if (has_default) return std::unexpected(error("E0015", "Only one variant can be marked as default (*)"));
        next();
        is_default = true;
      }
      if (auto r = expect_char('['); !r) return std::unexpected(std::move(r.error()));
      skip_blank();
      auto key = get_variant_key();
      if (!key) return std::unexpected(std::move(key.error()));
      skip_blank();
      if (auto r = expect_char(']'); !r) return std::unexpected(std::move(r.error()));
      // The value may span lines. It ends before a line that starts with "[", "*" or "}", because
      // is_pattern_continuation refuses those.
      auto value = required_pattern();
      if (!value) return std::unexpected(std::move(value.error()));
      has_default = has_default || is_default;
      variants.push_back(Variant{std::move(*key), std::move(*value), is_default});
      // Each variant has to end its line, so two variants cannot share one.
      if (auto r = expect_line_end(); !r) return std::unexpected(std::move(r.error()));
      skip_blank();
    }
    if (variants.empty()) return std::unexpected(error("E0011", "Expected at least one variant after \"->\""));
    if (!has_default) {
      return std::unexpected(error("E0010", "Expected one of the variants to be marked as default (*)"));
    }
    return variants;
  }

  Parsed<std::variant<std::string, NumberLiteral>> get_variant_key() {
    const int c = current_char();
    if (c == kEof) return std::unexpected(error("E0013", "Expected variant key"));
    // A "-" commits to a negative number, so a term's name cannot be a key.
    if (is_digit(c) || c == '-') {
      auto n = get_number();
      if (!n) return std::unexpected(std::move(n.error()));
      return std::move(*n);
    }
    auto id = get_identifier();
    if (!id) return std::unexpected(std::move(id.error()));
    return std::move(*id);
  }

  Parsed<void> get_digits() {
    // Demands at least one digit, which makes get_number refuse "-" and "1.".
    if (!is_digit(current_char())) return std::unexpected(error("E0004", "Expected a character from range: \"0-9\""));
    while (is_digit(current_char())) next();
    return {};
  }

  Parsed<NumberLiteral> get_number() {
    const std::size_t from = index_;
    if (current_char() == '-') next();
    if (auto r = get_digits(); !r) return std::unexpected(std::move(r.error()));
    if (current_char() == '.') {
      next();
      if (auto r = get_digits(); !r) return std::unexpected(std::move(r.error()));
    }
    // Keeps the source spelling, so "1.50" does not lose its last zero.
    return NumberLiteral{std::string(s_.substr(from, index_ - from))};
  }

  Parsed<Expression> get_inline_expression() {
    if (current_char() == '{') {
      auto p = get_placeable();
      if (!p) return std::unexpected(std::move(p.error()));
      return Expression{std::move(*p)};
    }
    // Must come before the branch for "-", which would otherwise take "-1" for a term reference
    // and fail on its name.
    if (is_number_start()) {
      auto n = get_number();
      if (!n) return std::unexpected(std::move(n.error()));
      return Expression{std::move(*n)};
    }
    if (current_char() == '"') {
      auto s = get_string();
      if (!s) return std::unexpected(std::move(s.error()));
      return Expression{std::move(*s)};
    }
    if (current_char() == '$') {
      next();
      auto id = get_identifier();
      if (!id) return std::unexpected(std::move(id.error()));
      return Expression{VariableReference{std::move(*id)}};
    }
    if (current_char() == '-') {
      next();
      auto id = get_identifier();
      if (!id) return std::unexpected(std::move(id.error()));
      TermReference term{std::move(*id), std::nullopt, std::nullopt};
      if (current_char() == '.') {
        next();
        auto attr = get_identifier();
        if (!attr) return std::unexpected(std::move(attr.error()));
        term.attribute = std::move(*attr);
      }
      // Blanks and line ends may separate the name from its "(". If no "(" follows, only the
      // offset has moved.
      peek_blank();
      if (current_peek() == '(') {
        skip_to_peek();
        auto args = get_call_arguments();
        if (!args) return std::unexpected(std::move(args.error()));
        term.arguments = std::move(*args);
      }
      return Expression{std::move(term)};
    }
    if (is_identifier_start()) {
      auto id = get_identifier();
      if (!id) return std::unexpected(std::move(id.error()));
      peek_blank();
      if (current_peek() == '(') {
        // The name must start with a capital and may go on with capitals, digits, "_" and "-":
        // "NUMBER" passes, "Number" does not. Reading the first character is valid because
        // get_identifier never returns an empty name.
        const bool upper = std::all_of(id->begin(), id->end(), [](char c) {
          return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        }) && (*id)[0] >= 'A' && (*id)[0] <= 'Z';
        if (!upper) return std::unexpected(error("E0008", "The callee has to be an upper-case identifier or a term"));
        skip_to_peek();
        auto args = get_call_arguments();
        if (!args) return std::unexpected(std::move(args.error()));
        return Expression{FunctionReference{std::move(*id), std::move(*args)}};
      }
      MessageReference m{std::move(*id), std::nullopt};
      // The cursor still stands right after the name, whatever was peeked in search of "(", so
      // "msg .attr" is not read as an attribute.
      if (current_char() == '.') {
        next();
        auto attr = get_identifier();
        if (!attr) return std::unexpected(std::move(attr.error()));
        m.attribute = std::move(*attr);
      }
      return Expression{std::move(m)};
    }
    return std::unexpected(error("E0028", "Expected an inline expression"));
  }

  Parsed<CallArguments> get_call_arguments() {
    // Calls nest through their arguments without a placeable between them,
    // so they count towards the same bound.
    if (++depth_ > kMaxNesting) {
      return std::unexpected(error("E9001", fmt::format("Placeables nested deeper than {}", kMaxNesting)));
    }
    auto args = get_call_arguments_within();
    --depth_;
    return args;
  }

  Parsed<CallArguments> get_call_arguments_within() {
    CallArguments args;
    if (auto r = expect_char('('); !r) return std::unexpected(std::move(r.error()));
    skip_blank();
    // Testing for ")" at the top allows both "()" and a trailing comma as in "(1,)". At the end of
    // input get_inline_expression fails, so the loop cannot run on.
    while (current_char() != ')') {
      auto e = get_inline_expression();
      if (!e) return std::unexpected(std::move(e.error()));
      skip_blank();
      if (current_char() == ':') {
        // An argument's name is first read as an ordinary expression, and only the ":" shows what
        // it is. It must therefore have come out as a message reference without an attribute,
        // whose identifier becomes the name.
        auto* m = std::get_if<MessageReference>(&e->node);
        if (m == nullptr || m->attribute) {
          return std::unexpected(error("E0009", "The argument name has to be a simple identifier"));
        }
        next();
        skip_blank();
        // The empty string literal only fills the field until the number or string below replaces
        // it.
        NamedArgument named{std::move(m->id), StringLiteral{}};
        if (is_number_start()) {
          auto n = get_number();
          if (!n) return std::unexpected(std::move(n.error()));
          named.value = std::move(*n);
        } else if (current_char() == '"') {
          auto s = get_string();
          if (!s) return std::unexpected(std::move(s.error()));
          named.value = std::move(*s);
        } else {
          return std::unexpected(error("E0014", "Expected literal"));
        }
        const bool repeated = std::any_of(args.named.begin(), args.named.end(),
                                          [&](const NamedArgument& a) { return a.name == named.name; });
        if (repeated) return std::unexpected(error("E0022", "Named arguments must be unique"));
        args.named.push_back(std::move(named));
      } else if (!args.named.empty()) {
        return std::unexpected(error("E0021", "Positional arguments must not follow named arguments"));
      } else {
        args.positional.push_back(std::move(*e));
      }
      skip_blank();
      if (current_char() != ',') break;
      next();
      skip_blank();
    }
    if (auto r = expect_char(')'); !r) return std::unexpected(std::move(r.error()));
    return args;
  }

  Parsed<StringLiteral> get_string() {
    if (auto r = expect_char('"'); !r) return std::unexpected(std::move(r.error()));
    const std::size_t from = index_;
    for (int c = current_char(); c != kEof && c != '"' && c != kEol; c = current_char()) {
      next();
      // Escapes are checked but not decoded: the returned value is the source text between the
      // quotes, backslashes included.
      if (c != '\\') continue;
      const int escaped = current_char();
      // Stepping over the escaped character keeps an escaped quote from ending the string.
      if (escaped == '\\' || escaped == '"') {
        next();
      } else if (escaped == 'u' || escaped == 'U') {
        next();
        const int digits = escaped == 'u' ? 4 : 6;
        for (int i = 0; i < digits; ++i) {
          if (!is_hex(current_char())) {
            return std::unexpected(error("E0026", "Invalid Unicode escape sequence"));
          }
          next();
        }
      } else {
        return std::unexpected(error("E0025", "Unknown escape sequence"));
      }
    }
    // A line end gets its own error, while an end of input falls through to the missing quote
    // below.
    if (current_char() == kEol) return std::unexpected(error("E0020", "Unterminated string expression"));
    const std::size_t to = index_;
    if (auto r = expect_char('"'); !r) return std::unexpected(std::move(r.error()));
    return StringLiteral{std::string(s_.substr(from, to - from))};
  }

  // --- positions -------------------------------------------------------------

  std::uint32_t line_of(std::size_t at) {
    at = std::min(at, s_.size());
    // Entries come in order, so the count moves forward from the last one.
    if (at < counted_to_) {
      // A position before the last one cannot be reached by counting forward, so the count
      // restarts at the beginning.
      counted_to_ = 0;
      counted_lines_ = 0;
    }
    counted_lines_ += static_cast<std::uint32_t>(std::count(s_.begin() + static_cast<std::ptrdiff_t>(counted_to_),
                                                            s_.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    counted_to_ = at;
    return counted_lines_ + 1;
  }
  std::uint32_t column_of(std::size_t at) const {
    at = std::min(at, s_.size());
    // The search starts one byte before the position, so a newline at the position itself is not
    // taken for the start of its line.
    const std::size_t line_start = at == 0 ? 0 : s_.rfind('\n', at - 1);
    std::size_t i = line_start == std::string_view::npos || at == 0 ? 0 : line_start + 1;
    std::uint32_t column = 1;
    while (i < at) {
      // Columns count characters from 1, not bytes. In "a = é}" the brace is at byte 6, but five
      // characters precede it, so its column is 6.
      i += platform_unicode::decode_utf8(s_, i).length;
      ++column;
    }
    return column;
  }

  std::string_view s_;
  std::size_t index_ = 0;
  std::size_t peek_ = 0;
  int depth_ = 0;
  // Kept together with counted_lines_, which is the number of newlines before this position;
  // line_of must update both.
  std::size_t counted_to_ = 0;
  std::uint32_t counted_lines_ = 0;
};

}  // namespace

// Has no failure result: text that cannot be parsed comes back as Junk entries in the Resource.
Resource parse(std::string_view text) { return Parser(text).parse(); }

std::vector<Annotation> Resource::errors() const {
  std::vector<Annotation> out;
  for (const Entry& e : body) {
    if (const auto* junk = std::get_if<Junk>(&e)) out.insert(out.end(), junk->annotations.begin(), junk->annotations.end());
  }
  return out;
}

std::string display(const Annotation& a) {
  return fmt::format("{} at line {} column {}: {}", a.code, a.line, a.column, a.message);
}

}  // namespace platform_fluent
