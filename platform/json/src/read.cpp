// Typed readers. The texts follow serde_json's, so documents and messages
// written by earlier tools read the same.

#include <cmath>

#include <fmt/format.h>

#include "platform_base/debug_text.hpp"
#include "platform_base/number_text.hpp"
#include "platform_json/read.hpp"

namespace platform_json {

namespace detail {

namespace {

// A float as serde_json spells it: the shortest decimal, with an exponent once
// the plain form would run past 16 digits (1e39, not forty digits).
std::string float_text(double d) {
  // Zero is kept out of this branch because its magnitude is below 1e-5 and would otherwise match.
  // The bounds are 1e16 inclusive and 1e-5 exclusive, so 1e-5 itself still takes the plain form.
  if (std::isfinite(d) && d != 0.0 && (std::fabs(d) >= 1e16 || std::fabs(d) < 1e-5)) {
    std::string t = fmt::format("{}", d);
    // fmt puts a plus sign in positive exponents, so 1e39 arrives as 1e+39. The search finds the
    // e, and erasing the one character after it leaves 1e39. Negative exponents don't match and
    // keep their sign.
    if (const auto plus = t.find("e+"); plus != std::string::npos) t.erase(plus + 1, 1);
    return t;
  }
  return platform_base::debug_decimal(d);
}

}  // namespace

// Names the kind of the value and, for scalars, its content. Each dereference relies on kind()
// agreeing with the type that get() is asked for. Strings are clipped before they are quoted, so a
// huge token can't flood a message.
std::string unexpected_text(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return "null";
    case Value::Kind::Bool: return fmt::format("boolean `{}`", *v.get<bool>());
    case Value::Kind::Integer: return fmt::format("integer `{}`", *v.get<std::int64_t>());
    case Value::Kind::Unsigned: return fmt::format("integer `{}`", *v.get<std::uint64_t>());
    case Value::Kind::Float: return fmt::format("floating point `{}`", float_text(*v.get<double>()));
    case Value::Kind::Float32: return fmt::format("floating point `{}`", float_text(*v.get<float>()));
    case Value::Kind::String: return "string " + platform_base::debug_quote(clip_token(*v.get<std::string>()));
    case Value::Kind::Array: return "sequence";
    case Value::Kind::Object: return "map";
  }
  return "value";
}

Error invalid_type(const Value& v, std::string_view expected) {
  return {fmt::format("invalid type: {}, expected {}", unexpected_text(v), expected), v.position()};
}

// Takes an integer from whichever of the two 64-bit forms the value holds, checks it against min
// and max, and hands it back in both signednesses. Neither output is written on failure. A float
// is refused as a wrong type even when it is whole, such as 1990.0.
Result read_integer(const Value& v, std::int64_t min, std::uint64_t max, std::string_view name,
                    std::int64_t& as_signed, std::uint64_t& as_unsigned) {
  if (const auto* i = v.get<std::int64_t>()) {
    // The sign is tested before the cast because -5 as unsigned would be 18446744073709551611 and
    // look larger than max. A negative number that passes min needs no upper check.
    const bool fits = *i >= min && (*i < 0 || static_cast<std::uint64_t>(*i) <= max);
    if (!fits) return std::unexpected(Error{fmt::format("invalid value: {}, expected {}", unexpected_text(v), name), v.position()});
    as_signed = *i;
    // A negative number wraps here, -1 to 18446744073709551615, so its value is then found in
    // as_signed alone.
    as_unsigned = static_cast<std::uint64_t>(*i);
    return {};
  }
  if (const auto* u = v.get<std::uint64_t>()) {
    // min is not consulted: an unsigned number can't be below a min that is zero or negative, and
    // this branch relies on that.
    if (*u > max) return std::unexpected(Error{fmt::format("invalid value: {}, expected {}", unexpected_text(v), name), v.position()});
    as_signed = static_cast<std::int64_t>(*u);
    as_unsigned = *u;
    return {};
  }
  return std::unexpected(invalid_type(v, name));
}

// The accepted names as an expectation: "`a`", "`a` or `b`", "one of `a`, …".
std::string one_of(std::span<const std::string_view> names) {
  switch (names.size()) {
    case 0: return "no variant at all";
    case 1: return fmt::format("`{}`", names[0]);
    case 2: return fmt::format("`{}` or `{}`", names[0], names[1]);
    default: {
      std::string out = "one of ";
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += ", ";
        out += fmt::format("`{}`", names[i]);
      }
      return out;
    }
  }
}

// Returns the position in names of the first exact, case-sensitive match. The caller passes the
// place to blame, which is the string itself or the member name of the object form.
std::expected<std::size_t, Error> variant_named(std::string_view name, Position at,
                                                std::span<const std::string_view> names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return i;
  }
  return std::unexpected(Error{fmt::format("unknown variant `{}`, expected {}", clip_token(name), one_of(names)), at});
}

// Accepts a bare string or an object with one member whose value is null. The name is checked
// before the value, so an unknown name is reported even when its value is wrong too.
std::expected<std::size_t, Error> read_variant_index(const Value& v, std::span<const std::string_view> names) {
  if (const auto* s = v.get<std::string>()) return variant_named(*s, v.position(), names);
  if (const auto* o = v.get<Value::Object>(); o != nullptr && o->size() == 1) {
    const auto& m = o->front();
    auto index = variant_named(m.key, m.key_position, names);
    if (!index) return index;
    if (!m.value.is_null()) return std::unexpected(invalid_type(m.value, "unit"));
    return index;
  }
  // null, a number, an array or an object of any other size: name what would do.
  return std::unexpected(invalid_type(v, one_of(names)));
}

Error invalid_length(const Value& at, std::size_t found, std::string_view expected, std::size_t fields) {
  return {fmt::format("invalid length {}, expected {} with {} elements", found, expected, fields), at.position()};
}

Error missing_field(const Value& at, std::string_view name) {
  return {fmt::format("missing field `{}`", name), at.position()};
}

// Adds the member's name once. Clearing wants_field means that an enclosing record passing the
// same error up leaves the text alone, so the innermost name is the one shown.
std::unexpected<Error> in_field(Error e, std::string_view name) {
  if (e.wants_field) {
    e.message = fmt::format("field `{}`: {}", name, e.message);
    e.wants_field = false;
  }
  return std::unexpected(std::move(e));
}

}  // namespace detail

Result json_read(const Value& v, bool& out) {
  const auto* b = v.get<bool>();
  if (b == nullptr) return std::unexpected(detail::invalid_type(v, "a boolean"));
  out = *b;
  return {};
}

namespace {
// Integers count as floating point input, so 30 reads as 30.0. Integers beyond 2^53 may be rounded
// to the nearest double.
std::optional<double> as_double(const Value& v) {
  if (const auto* d = v.get<double>()) return *d;
  if (const auto* f = v.get<float>()) return static_cast<double>(*f);
  if (const auto* i = v.get<std::int64_t>()) return static_cast<double>(*i);
  if (const auto* u = v.get<std::uint64_t>()) return static_cast<double>(*u);
  return std::nullopt;
}
}  // namespace

Result json_read(const Value& v, double& out) {
  const auto d = as_double(v);
  if (!d) return std::unexpected(detail::invalid_type(v, "f64"));
  out = *d;
  return {};
}

Result json_read(const Value& v, float& out) {
  const auto d = as_double(v);
  if (!d) return std::unexpected(detail::invalid_type(v, "f32"));
  // Beyond the float range the value would become an infinity, which the
  // writers spell null: refused here, so that what is read writes back.
  if (!(std::fabs(*d) <= static_cast<double>(std::numeric_limits<float>::max()))) {
    // NaN also lands here: the condition is a negated <=, and comparisons with NaN are false. The
    // largest float itself passes.
    return std::unexpected(
        Error{fmt::format("invalid value: {}, expected f32", detail::unexpected_text(v)), v.position()});
  }
  // The range check above keeps this conversion finite; it may still round to the nearest float.
  out = static_cast<float>(*d);
  return {};
}

Result json_read(const Value& v, std::string& out) {
  const auto* s = v.get<std::string>();
  if (s == nullptr) return std::unexpected(detail::invalid_type(v, "a string"));
  out = *s;
  return {};
}

// Accepts whatever kind of value it is given, which lets a member be taken over uninterpreted.
Result json_read(const Value& v, Value& out) {
  out = v;
  return {};
}

}  // namespace platform_json
