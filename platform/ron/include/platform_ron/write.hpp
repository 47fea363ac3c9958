#pragma once
// Writing RON text from a value tree.
//
//   write_compact(v)           no white space, no record names: (a:1,b:[2,3])
//   write_pretty(v, config)    the reference writer's pretty layout (below)
//
// Both return the text, or an Error (unplaced) when a string or char would
// not read back as itself: a string that is not well-formed UTF-8 or a char
// that is no Unicode scalar value. The reason names where the value stands,
// by field names, [element] indices and {entry} indices of maps:
//   "invalid UTF-8 in the string at pasajes[3].texto"
//   "invalid UTF-8 in the string at arquetipos[0].perfil{2} (in the key)"
//
// Pretty layout, level by level (the top value's brackets open level 1):
// records, lists and maps up to config.depth_limit put one element per line,
// indented by one config.indentor per level, with a comma after every
// element, the last included; deeper ones stay on one line with ", ".
// Field names and map keys are followed by ": " at every depth. Empty
// containers stay "()", "[]" and "{}". Tuples and Some(…) stay on one line
// and open no level. Record and tuple names are never written.
//
// Numbers are written as their literal (build them with Value::number from
// the shared number texts). Strings escape `"` and `\`, write \n, \r, \t and
// \0, write the other C0 controls, DEL, the C1 controls, U+2028 and U+2029
// as \u{hex}, and everything else as UTF-8 (nothing is ever replaced).
// Identifiers that are not plain ones are written r#name, unchecked.

#include <cstddef>
#include <expected>
#include <limits>
#include <string>

#include "platform_ron/value.hpp"

namespace platform_ron {

struct PrettyConfig {
  std::size_t depth_limit = std::numeric_limits<std::size_t>::max();
  std::string new_line = "\n";
  std::string indentor = "    ";
};

std::expected<std::string, Error> write_compact(const Value& value);
std::expected<std::string, Error> write_pretty(const Value& value, const PrettyConfig& config);

// The text of a float as the writer puts it: the shortest digits that read
// back to the same f32, ".0" on whole numbers, "inf", "-inf", "NaN".
std::string f32_literal(float x);

}  // namespace platform_ron
