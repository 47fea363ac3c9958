// Typed readers. The texts follow serde_json's, so documents and messages
// written by earlier tools read the same.

#include <fmt/format.h>

#include "platform_base/debug_text.hpp"
#include "platform_base/number_text.hpp"
#include "platform_json/read.hpp"

namespace platform_json {

namespace detail {

std::string unexpected_text(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return "null";
    case Value::Kind::Bool: return fmt::format("boolean `{}`", *v.get<bool>());
    case Value::Kind::Integer: return fmt::format("integer `{}`", *v.get<std::int64_t>());
    case Value::Kind::Unsigned: return fmt::format("integer `{}`", *v.get<std::uint64_t>());
    case Value::Kind::Float: return fmt::format("floating point `{}`", platform_base::debug_decimal(*v.get<double>()));
    case Value::Kind::Float32: return fmt::format("floating point `{}`", platform_base::debug_decimal(*v.get<float>()));
    case Value::Kind::String: return "string " + platform_base::debug_quote(*v.get<std::string>());
    case Value::Kind::Array: return "sequence";
    case Value::Kind::Object: return "map";
  }
  return "value";
}

Error invalid_type(const Value& v, std::string_view expected) {
  return {fmt::format("invalid type: {}, expected {}", unexpected_text(v), expected), v.position()};
}

Result read_integer(const Value& v, std::int64_t min, std::uint64_t max, std::string_view name,
                    std::int64_t& as_signed, std::uint64_t& as_unsigned) {
  if (const auto* i = v.get<std::int64_t>()) {
    const bool fits = *i >= min && (*i < 0 || static_cast<std::uint64_t>(*i) <= max);
    if (!fits) return std::unexpected(Error{fmt::format("invalid value: {}, expected {}", unexpected_text(v), name), v.position()});
    as_signed = *i;
    as_unsigned = static_cast<std::uint64_t>(*i);
    return {};
  }
  if (const auto* u = v.get<std::uint64_t>()) {
    if (*u > max) return std::unexpected(Error{fmt::format("invalid value: {}, expected {}", unexpected_text(v), name), v.position()});
    as_signed = static_cast<std::int64_t>(*u);
    as_unsigned = *u;
    return {};
  }
  return std::unexpected(invalid_type(v, name));
}

std::string one_of(std::span<const std::string_view> names) {
  switch (names.size()) {
    case 0: return "there are no variants";
    case 1: return fmt::format("expected `{}`", names[0]);
    case 2: return fmt::format("expected `{}` or `{}`", names[0], names[1]);
    default: {
      std::string out = "expected one of ";
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += ", ";
        out += fmt::format("`{}`", names[i]);
      }
      return out;
    }
  }
}

std::expected<std::size_t, Error> variant_named(std::string_view name, Position at,
                                                std::span<const std::string_view> names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return i;
  }
  return std::unexpected(Error{fmt::format("unknown variant `{}`, {}", name, one_of(names)), at});
}

std::expected<std::size_t, Error> read_variant_index(const Value& v, std::span<const std::string_view> names) {
  if (const auto* s = v.get<std::string>()) return variant_named(*s, v.position(), names);
  if (const auto* o = v.get<Value::Object>(); o != nullptr && o->size() == 1) {
    const auto& m = o->front();
    auto index = variant_named(m.key, m.key_position, names);
    if (!index) return index;
    if (!m.value.is_null()) return std::unexpected(invalid_type(m.value, "unit"));
    return index;
  }
  return std::unexpected(Error{"expected value", v.position()});
}

Error invalid_length(const Value& at, std::size_t found, std::string_view expected, std::size_t fields) {
  return {fmt::format("invalid length {}, expected {} with {} elements", found, expected, fields), at.position()};
}

Error missing_field(const Value& at, std::string_view name) {
  return {fmt::format("missing field `{}`", name), at.position()};
}

}  // namespace detail

Result json_read(const Value& v, bool& out) {
  const auto* b = v.get<bool>();
  if (b == nullptr) return std::unexpected(detail::invalid_type(v, "a boolean"));
  out = *b;
  return {};
}

namespace {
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
  // A double beyond the float range becomes an infinity, as a cast in
  // round-to-nearest would give; the cast itself would be undefined.
  constexpr double kMax = std::numeric_limits<float>::max();
  out = *d > kMax ? std::numeric_limits<float>::infinity()
        : *d < -kMax ? -std::numeric_limits<float>::infinity()
                     : static_cast<float>(*d);
  return {};
}

Result json_read(const Value& v, std::string& out) {
  const auto* s = v.get<std::string>();
  if (s == nullptr) return std::unexpected(detail::invalid_type(v, "a string"));
  out = *s;
  return {};
}

Result json_read(const Value& v, Value& out) {
  out = v;
  return {};
}

}  // namespace platform_json
