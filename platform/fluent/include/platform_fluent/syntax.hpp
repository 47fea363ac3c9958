#pragma once
// platform_fluent syntax — the Fluent syntax 1.0 of Project Fluent, parsed
// whole: messages, terms, attributes, the three comment levels, inline and
// block patterns, placeables, select expressions, variable, message and term
// references, string and number literals, function calls.
//
//   parse(text)        a Resource: every entry in order; a syntax error
//                      turns the entry into Junk (with the error's code,
//                      message, line and column) and parsing goes on at the
//                      next line that can start an entry, as the reference
//                      parser (@fluent/syntax) does
//
// Text is UTF-8; CRLF counts as one line end. Patterns are stored dedented,
// as the reference parser's AST holds them: the common indent of their
// lines removed, trailing blanks and line ends cut.
//
// Bounds: placeables nested deeper than kMaxNesting make the entry Junk, so
// no walk of the tree recurses deeper than that; input size only costs time
// and memory in proportion.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform_fluent {

inline constexpr int kMaxNesting = 100;

struct Expression;

struct TextElement {
  std::string value;
};

struct Placeable {
  std::unique_ptr<Expression> expression;
};

using PatternElement = std::variant<TextElement, Placeable>;

struct Pattern {
  std::vector<PatternElement> elements;
};

struct StringLiteral {
  std::string raw;  // as written, escapes included
};

struct NumberLiteral {
  std::string raw;  // "-"? digits ("." digits)?
};

struct VariableReference {
  std::string name;
};

struct MessageReference {
  std::string id;
  std::optional<std::string> attribute;
};

struct NamedArgument {
  std::string name;
  std::variant<StringLiteral, NumberLiteral> value;
};

struct CallArguments {
  std::vector<Expression> positional;
  std::vector<NamedArgument> named;
};

struct TermReference {
  std::string id;  // without the "-"
  std::optional<std::string> attribute;
  std::optional<CallArguments> arguments;
};

struct FunctionReference {
  std::string name;
  CallArguments arguments;
};

struct Variant {
  std::variant<std::string, NumberLiteral> key;  // identifier or number
  Pattern value;
  bool is_default = false;
};

struct SelectExpression {
  std::unique_ptr<Expression> selector;
  std::vector<Variant> variants;
};

struct Expression {
  std::variant<StringLiteral, NumberLiteral, VariableReference, MessageReference, TermReference, FunctionReference,
               SelectExpression, Placeable>
      node;
};

struct Attribute {
  std::string id;
  Pattern value;
};

struct Message {
  std::string id;
  std::optional<Pattern> value;
  std::vector<Attribute> attributes;
};

struct Term {
  std::string id;  // without the "-"
  Pattern value;
  std::vector<Attribute> attributes;
};

struct Comment {
  int level = 0;  // 0 "#", 1 "##", 2 "###"
  std::string content;
};

// Where a syntax error was found; lines and columns count from 1, columns
// in Unicode scalar values.
struct Annotation {
  std::string code;     // "E0003", as the reference parser numbers them
  std::string message;  // "Expected token: \"}\""
  std::uint32_t line = 0;
  std::uint32_t column = 0;
};

struct Junk {
  std::string content;
  std::uint32_t line = 0;  // of the junk's first character
  std::vector<Annotation> annotations;
};

using Entry = std::variant<Message, Term, Comment, Junk>;

struct Resource {
  std::vector<Entry> body;

  // The annotations of every Junk entry, in order.
  std::vector<Annotation> errors() const;
};

Resource parse(std::string_view text);

// "E0003 at line 2 column 5: Expected token: \"}\""
std::string display(const Annotation& a);

}  // namespace platform_fluent
