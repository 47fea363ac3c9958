#pragma once
// Debug texts: every type that has a debug form offers `std::string debug(const T&)`
// and every type with a display text offers `std::string display(const T&)`,
// as free functions in the type's namespace (found by argument-dependent lookup).
// Text fields inside a debug form are written with debug_quote.

#include <string>
#include <string_view>

namespace platform_base {

// The text between double quotes: `"` and `\` get a backslash; tab, line feed
// and carriage return are \t, \n, \r; other control characters (C0, DEL, C1)
// are \u{hex}; everything else, printable non-ASCII included, is unchanged.
std::string debug_quote(std::string_view utf8);

}  // namespace platform_base
