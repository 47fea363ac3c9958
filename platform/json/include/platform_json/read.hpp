#pragma once
// platform_json typed reading and writing.
//
//   json_read(value, out)      fills `out` from a value, or an Error placed at
//                              the offending value; overloads for bool, every
//                              integer type (width checked), float, double,
//                              std::string, Value, std::optional<T> (null is
//                              none) and std::vector<T>. A library adds
//                              json_read for its own types in their namespace.
//   to_value(x)                the Value of x; the same overload set for writing.
//   from_text<T>(text)         parse + json_read; the whole text must be one value
//   to_compact(x) / to_pretty(x, level)
//   read_record(v, "struct X", fields, out)
//                              an object by member names, or an array of the
//                              values in field order (see below)
//   read_enum(v, names, out)   "name" or {"name": null}; names[i] is enumerator i
//   enum_value(e, names)       the Value of an enumerator: its name
//
// Error texts, in serde_json's wording:
//   invalid type: floating point `1990.5`, expected i32
//   invalid value: integer `-1`, expected u32
//   duplicate field `zodiac`                 (parse refuses it)
//   missing field `second`
//   invalid length 8, expected struct StoredBirthData with 13 elements
//   unknown variant `whole_sign`, expected one of `placidus`, `koch`, …
//   invalid type: null, expected one of `placidus`, `koch`, …
//                                            (an enum that is no string or
//                                            one-member object)
//   invalid value: floating point `1e39`, expected f32
//   field `id`: invalid ULID: invalid length (Error::wants_field)
// each followed by " at line L column C" in display(). Quoted pieces of the
// document are cut to kMaxQuoted characters.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform_json/json.hpp"
#include "platform_json/value.hpp"

namespace platform_json {

using Result = std::expected<void, Error>;

// --- scalar readers -------------------------------------------------------

namespace detail {
// The serde "unexpected" text of a value: null, boolean `true`, integer `5`,
// floating point `1.5`, string "x", sequence, map.
std::string unexpected_text(const Value& v);
Error invalid_type(const Value& v, std::string_view expected);
Result read_integer(const Value& v, std::int64_t min, std::uint64_t max, std::string_view name,
                    std::int64_t& as_signed, std::uint64_t& as_unsigned);
std::expected<std::size_t, Error> read_variant_index(const Value& v, std::span<const std::string_view> names);
Error invalid_length(const Value& at, std::size_t found, std::string_view expected, std::size_t fields);
Error missing_field(const Value& at, std::string_view name);
// A member's error, named with the member when the error asks for it.
std::unexpected<Error> in_field(Error e, std::string_view name);

template <class I>
constexpr std::string_view integer_name() {
  constexpr bool s = std::is_signed_v<I>;
  switch (sizeof(I)) {
    case 1: return s ? "i8" : "u8";
    case 2: return s ? "i16" : "u16";
    case 4: return s ? "i32" : "u32";
    default: return s ? "i64" : "u64";
  }
}
}  // namespace detail

Result json_read(const Value& v, bool& out);
Result json_read(const Value& v, double& out);
Result json_read(const Value& v, float& out);
Result json_read(const Value& v, std::string& out);
Result json_read(const Value& v, Value& out);

template <std::integral I>
  requires(!std::same_as<I, bool> && !std::same_as<I, char>)
Result json_read(const Value& v, I& out) {
  std::int64_t s = 0;
  std::uint64_t u = 0;
  auto r = detail::read_integer(v, static_cast<std::int64_t>(std::numeric_limits<I>::min()),
                                static_cast<std::uint64_t>(std::numeric_limits<I>::max()),
                                detail::integer_name<I>(), s, u);
  if (!r) return r;
  out = std::is_signed_v<I> ? static_cast<I>(s) : static_cast<I>(u);
  return {};
}

template <class T>
Result json_read(const Value& v, std::optional<T>& out) {
  if (v.is_null()) {
    out.reset();
    return {};
  }
  T inner{};
  if (auto r = json_read(v, inner); !r) return r;
  out = std::move(inner);
  return {};
}

template <class T>
Result json_read(const Value& v, std::vector<T>& out) {
  const auto* a = v.get<Value::Array>();
  if (a == nullptr) return std::unexpected(detail::invalid_type(v, "a sequence"));
  std::vector<T> items;
  items.reserve(a->size());
  for (const Value& e : *a) {
    T item{};
    if (auto r = json_read(e, item); !r) return r;
    items.push_back(std::move(item));
  }
  out = std::move(items);
  return {};
}

// --- scalar writers -------------------------------------------------------

template <class T>
  requires std::constructible_from<Value, const T&>
Value to_value(const T& x) {
  return Value(x);
}
inline Value to_value(float f) { return Value::float32(f); }

template <class T>
Value to_value(const std::optional<T>& x) {
  if (!x) return Value();
  return to_value(*x);
}

template <class T>
Value to_value(const std::vector<T>& xs) {
  Value::Array a;
  a.reserve(xs.size());
  for (const T& x : xs) a.push_back(to_value(x));
  return Value(std::move(a));
}

// --- records --------------------------------------------------------------

// What a record member does when it is missing: fail with the missing-field
// error (object form) or the invalid-length error (array form), or keep the
// value the record was initialised with.
enum class Missing : std::uint8_t { Required, Default };

template <class Record>
struct Field {
  std::string_view name;
  Result (*read)(const Value&, Record&);
  Missing missing;
};

namespace detail {
template <class M>
struct member_traits;
template <class C, class T>
struct member_traits<T C::*> {
  using record = C;
  using type = T;
};
template <auto M>
Result read_member(const Value& v, typename member_traits<decltype(M)>::record& r) {
  return json_read(v, r.*M);
}
}  // namespace detail

// field<&Record::member>("member") describes one member of a record.
template <auto M>
constexpr Field<typename detail::member_traits<decltype(M)>::record> field(std::string_view name,
                                                                          Missing missing = Missing::Required) {
  return {name, &detail::read_member<M>, missing};
}

// Reads a record into `out`, which holds the defaults on entry. Object form:
// members in any order, unknown ones skipped, each known one read when met;
// then the first required field not met, in field order, is the missing-field
// error. Array form: the values in field order; when the array ends early, the
// first required field left is the invalid-length error naming its index, and
// more values than fields is the invalid-length error with the count.
// `expecting` names the record in errors: "struct StoredBirthData".
template <class Record, std::size_t N>
Result read_record(const Value& v, std::string_view expecting, const std::array<Field<Record>, N>& fields,
                   Record& out) {
  if (const auto* obj = v.get<Value::Object>()) {
    std::array<bool, N> seen{};
    for (const auto& m : *obj) {
      for (std::size_t i = 0; i < N; ++i) {
        if (fields[i].name != m.key) continue;
        if (auto r = fields[i].read(m.value, out); !r) return detail::in_field(std::move(r.error()), fields[i].name);
        seen[i] = true;
        break;
      }
    }
    for (std::size_t i = 0; i < N; ++i) {
      if (!seen[i] && fields[i].missing == Missing::Required)
        return std::unexpected(detail::missing_field(v, fields[i].name));
    }
    return {};
  }
  if (const auto* arr = v.get<Value::Array>()) {
    if (arr->size() > N) return std::unexpected(detail::invalid_length(v, arr->size(), expecting, N));
    for (std::size_t i = 0; i < N; ++i) {
      if (i < arr->size()) {
        if (auto r = fields[i].read((*arr)[i], out); !r) return detail::in_field(std::move(r.error()), fields[i].name);
      } else if (fields[i].missing == Missing::Required) {
        return std::unexpected(detail::invalid_length(v, i, expecting, N));
      }
    }
    return {};
  }
  return std::unexpected(detail::invalid_type(v, expecting));
}

// --- enumerations ---------------------------------------------------------

template <class E, std::size_t N>
  requires std::is_enum_v<E>
Result read_enum(const Value& v, const std::array<std::string_view, N>& names, E& out) {
  auto index = detail::read_variant_index(v, names);
  if (!index) return std::unexpected(index.error());
  out = static_cast<E>(*index);
  return {};
}

template <class E, std::size_t N>
  requires std::is_enum_v<E>
Value enum_value(E e, const std::array<std::string_view, N>& names) {
  return Value(names[static_cast<std::size_t>(e)]);
}

// --- whole texts ----------------------------------------------------------

template <class T>
std::expected<T, Error> from_text(std::string_view text) {
  auto v = parse(text);
  if (!v) return std::unexpected(std::move(v.error()));
  T out{};
  if (auto r = json_read(*v, out); !r) return std::unexpected(std::move(r.error()));
  return out;
}

template <class T>
std::string to_compact(const T& x) {
  return write_compact(to_value(x));
}

template <class T>
std::string to_pretty(const T& x, int level = 0) {
  return write_pretty(to_value(x), level);
}

}  // namespace platform_json
