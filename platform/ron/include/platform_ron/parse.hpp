#pragma once
// Reading a RON document into a value tree.
//
//   parse(text)   the document's extensions and its one value, or an Error
//
// The document is its extension headers `#![enable(…)]` (any number), one
// value, and nothing after it but white space and comments. White space is
// space, tab, CR and LF; comments are `// …` to the end of the line and
// `/* … */`, nested.
//
// Limits, because documents are the user's own files:
//  - nesting: at most kMaxDepth open brackets at once — `(`, `[`, `{` and
//    the one of `Some(` — anywhere, fields that a record will ignore
//    included; the check comes before the parser descends, so no input can
//    exhaust the stack;
//  - the text must be well-formed UTF-8 everywhere, comments included; an
//    ill-formed byte is an error at its own position;
//  - `\u{…}` must name a Unicode scalar value (no surrogates, at most
//    U+10FFFF).
// Errors are placed at the offending character; an unterminated string or
// block comment at its opening quote or `/*`.

#include <expected>
#include <string_view>

#include "platform_ron/value.hpp"

namespace platform_ron {

// The extensions a document's headers switch on. Only implicit_some changes
// how the values of this system read; the others are accepted by name.
struct Extensions {
  bool unwrap_newtypes = false;
  bool implicit_some = false;
  bool unwrap_variant_newtypes = false;
  bool operator==(const Extensions&) const = default;
};

struct Document {
  Extensions extensions;
  Value value;
};

inline constexpr std::size_t kMaxDepth = 128;

std::expected<Document, Error> parse(std::string_view text);

}  // namespace platform_ron
