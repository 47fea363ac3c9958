#pragma once
// RON values as read, each with the place it was written.
//
//   Position   line and column from 1, the column counted in characters
//   Error      a position and a reason; display(e) is "L:C: reason"
//   Value      one value of the document tree (kinds below)
//
// Kinds and what they hold:
//   Unit      ()                        Bool      true, false
//   Char      'c'                       Number    the literal as written in `text`
//                                                 ("0x1F", "-1_000", "2.5e3", "inf", "-NaN")
//   String    "…" or r#"…"#: `text` holds the content, escapes resolved
//   None      None                      Some      Some(v): items[0]
//   Ident     a bare identifier: `text` (without r#), e.g. an enum variant
//   List      [a, b]: items             Map       {k: v}: items k0, v0, k1, v1, …
//   Tuple     (a, b) or Name(a, b): items, `text` the optional name
//   Struct    (f: v) or Name(f: v): `fields` names and `items` values in
//             written order, duplicates kept; `text` the optional name
//
// Numbers keep their literal because RON gives the target type the last
// word: "1" is an integer for a u8 field and 1.0 for an f32 field, "0x1F"
// is 31 for an integer and an error for a float.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform_ron {

struct Position {
  std::size_t line = 0;  // 0: unplaced (values built in memory)
  std::size_t column = 0;
  bool operator==(const Position&) const = default;
};

struct Error {
  Position position;
  std::string reason;
  bool operator==(const Error&) const = default;
};

// "3:19: invalid UTF-8"
std::string display(const Error& error);

struct Name {
  std::string text;
  bool raw = false;  // written r#text
  Position position;
  bool operator==(const Name&) const = default;
};

struct Value {
  enum class Kind : std::uint8_t { Unit, Bool, Char, Number, String, None, Some, Ident, List, Map, Tuple, Struct };

  Kind kind = Kind::Unit;
  Position position;  // the first character of the value (its name, when it has one)
  Position open;      // the opening bracket of Some, List, Map, Tuple and Struct
  bool boolean = false;
  char32_t character = 0;
  std::string text;
  bool raw_name = false;  // an Ident, Tuple or Struct name written r#…
  std::vector<Value> items;
  std::vector<Name> fields;

  // Builders for writing; positions stay unplaced.
  static Value unit() { return {}; }
  static Value of_bool(bool b);
  static Value number(std::string literal);
  static Value string(std::string content);
  static Value none();
  static Value some(Value inner);
  static Value ident(std::string name);
  static Value list(std::vector<Value> elements);
  static Value map(std::vector<Value> keys_and_values);
  static Value tuple(std::vector<Value> elements);
  // A record: names and values in written order; `name` may be empty.
  static Value record(std::string name, std::vector<std::string> field_names, std::vector<Value> values);
};

// Structural equality that ignores positions (and the spelling of raw names).
bool same_value(const Value& a, const Value& b);

}  // namespace platform_ron
