/*
 * Converts a parsed Value into a C++ value, or returns an Error that says what was found and what
 * was expected. Each ron_read overload tests the kind first, then copies the payload or parses the
 * number text. The detail helpers do the shared work for integers, enum variants and records, and
 * invalid_type words the mismatch for them and for the overloads alike. Errors carry the position
 * stored in the value, so a failure can be traced to its place in the source.
 */
#include "platform_ron/read.hpp"

#include "detail/number.hpp"
#include "platform_base/debug_text.hpp"
#include "platform_unicode/utf8.hpp"

namespace platform_ron {

Error conversion_error(const Value& at, std::string text) { return Error{at.position, std::move(text)}; }

namespace detail {

std::string unexpected_text(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Unit: return "unit `()`";
    case Value::Kind::Bool: return std::string("boolean `") + (v.boolean ? "true" : "false") + "`";
    case Value::Kind::Char: {
      std::string c;
      platform_unicode::append_utf8(c, v.character);
      return "char '" + c + "'";
    }
    case Value::Kind::Number: return "number `" + v.text + "`";
    case Value::Kind::String: return "string " + platform_base::debug_quote(v.text);
    case Value::Kind::None: return "`None`";
    case Value::Kind::Some: return "`Some(…)`";
    case Value::Kind::Ident: return "identifier `" + v.text + "`";
    case Value::Kind::List: return "a sequence";
    case Value::Kind::Map: return "a map";
    // The text of a tuple or struct is its optional name: with `Foo` the message reads "tuple
    // `Foo(…)`", without one just "a tuple".
    case Value::Kind::Tuple: return v.text.empty() ? "a tuple" : "tuple `" + v.text + "(…)`";
    case Value::Kind::Struct: return v.text.empty() ? "a struct" : "struct `" + v.text + "(…)`";
  }
  return "a value";
}

Error invalid_type(const Value& v, std::string_view expected) {
  return Error{v.position, "invalid type: " + unexpected_text(v) + ", expected " + std::string(expected)};
}

// Serves the different integer widths through one pair of bounds. On success only one output is
// written, as_signed or as_unsigned according to is_signed; on failure neither is touched.
Result read_integer(const Value& v, bool is_signed, std::int64_t min, std::uint64_t max, std::string_view name,
                    std::int64_t& as_signed, std::uint64_t& as_unsigned) {
  if (v.kind != Value::Kind::Number) return std::unexpected(invalid_type(v, name));
  Integer n;
  const IntegerStatus status = parse_integer(v.text, is_signed, n);
  if (status == IntegerStatus::Malformed) return std::unexpected(invalid_type(v, name));
  // The lower bound is negated as -(min + 1) and 1 is added afterwards, because -min would
  // overflow for the smallest int64. With min -128 this gives 127 + 1, so magnitude 128 fits and
  // 129 does not; with min 0 it gives 0, so only a negative zero passes. A status that is neither
  // Ok nor Malformed also ends up as out of range.
  const bool fits = status == IntegerStatus::Ok &&
                    (n.negative ? n.magnitude <= static_cast<u128>(-(min + 1)) + 1 : n.magnitude <= max);
  if (!fits) return std::unexpected(Error{v.position, "integer `" + v.text + "` out of range for " + std::string(name)});
  if (is_signed) {
    // Magnitude 2^63 has no int64 counterpart, so 1 is taken off before the cast and again after
    // the negation: 128 becomes 127, -127, then -128.
    as_signed = n.negative ? static_cast<std::int64_t>(-static_cast<std::int64_t>(n.magnitude - 1) - 1)
                           : static_cast<std::int64_t>(n.magnitude);
  } else {
    as_unsigned = static_cast<std::uint64_t>(n.magnitude);
  }
  return {};
}

// An unnamed record is accepted for whichever name is expected. A name written with r# is refused
// even when its text matches, and the message puts the prefix back to show why.
Result check_record_name(const Value& v, std::string_view name) {
  if (v.text.empty() && !v.raw_name) return {};
  if (v.text == name && !v.raw_name) return {};
  return std::unexpected(Error{v.position, "expected struct " + std::string(name) + ", found `" +
                                               (v.raw_name ? "r#" : "") + v.text + "`"});
}

// The result is the position in names, found by exact comparison, so the order of that list
// decides which variant a caller gets.
std::expected<std::size_t, Error> read_variant_index(const Value& v, std::string_view enum_name,
                                                     std::span<const std::string_view> names) {
  if (v.kind != Value::Kind::Ident) return std::unexpected(invalid_type(v, "enum " + std::string(enum_name)));
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == v.text) return i;
  }
  std::string expected;
  for (std::size_t i = 0; i < names.size(); ++i) expected += (i ? ", `" : "`") + std::string(names[i]) + "`";
  return std::unexpected(Error{v.position, "unknown variant `" + v.text + "`, expected one of " + expected});
}

Error missing_field(const Value& record, std::string_view name) {
  const Position at = record.open.line != 0 ? record.open : record.position;
  return Error{at, "missing field `" + std::string(name) + "`"};
}

Error duplicate_field(const Name& second) { return Error{second.position, "duplicate field `" + second.text + "`"}; }

}  // namespace detail

Result ron_read(const Context&, const Value& v, bool& out) {
  if (v.kind != Value::Kind::Bool) return std::unexpected(detail::invalid_type(v, "a boolean"));
  out = v.boolean;
  return {};
}

Result ron_read(const Context&, const Value& v, float& out) {
  if (v.kind != Value::Kind::Number) return std::unexpected(detail::invalid_type(v, "f32"));
  // The parser writes to out directly, so nothing here keeps the old value when it fails, whereas
  // the double overload assigns only after success.
  switch (detail::parse_f32(v.text, out)) {
    case detail::F32Status::Ok: return {};
    case detail::F32Status::Malformed: return std::unexpected(detail::invalid_type(v, "f32"));
    case detail::F32Status::BeyondRange:
      return std::unexpected(Error{v.position, "`" + v.text + "` lies beyond the range of f32"});
  }
  return {};
}

Result ron_read(const Context&, const Value& v, double& out) {
  if (v.kind != Value::Kind::Number) return std::unexpected(detail::invalid_type(v, "f64"));
  const std::optional<double> d = detail::parse_double(v.text);
  if (!d) return std::unexpected(detail::invalid_type(v, "f64"));
  out = *d;
  return {};
}

Result ron_read(const Context&, const Value& v, std::string& out) {
  if (v.kind != Value::Kind::String) return std::unexpected(detail::invalid_type(v, "a string"));
  out = v.text;
  return {};
}

// Accepts every kind and copies the whole subtree, which lets a caller keep a part unconverted.
Result ron_read(const Context&, const Value& v, Value& out) {
  out = v;
  return {};
}

}  // namespace platform_ron
