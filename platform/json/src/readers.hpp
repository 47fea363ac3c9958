#pragma once
// The two readers behind parse(). The quick one reads the documents met
// every day in one pass; it gives up, with nullopt, on anything that is not
// plainly well formed (a NUL byte anywhere is not) or that it leaves to the
// other: a byte-order mark, a repeated member name, a surrogate escape, a
// number that does not read exactly as an integer or a finite double,
// nesting past kMaxDepth. The checking one, on nlohmann's lexer, reads every
// document and words every refusal. Where both read a document they give the
// same value, with the same positions.

#include <expected>
#include <optional>
#include <string_view>

#include "platform_json/json.hpp"

namespace platform_json::detail {

std::optional<Value> parse_quick(std::string_view text);
std::expected<Value, Error> parse_checked(std::string_view text, const ParseOptions& options);

}  // namespace platform_json::detail
