#pragma once
// Typed reading of RON values, and the values of typed data for writing.
//
//   ron_read(cx, value, out)   fills `out` from a value, or an Error placed at
//                              the offending value; overloads for bool, every
//                              integer type (range checked), float, double,
//                              std::string, Value, std::optional<T>,
//                              std::vector<T> and std::map<std::string, T>.
//                              A library adds ron_read for its own types in
//                              their namespace.
//   read_record(cx, v, "Pasaje", fields, out)
//                              a record by field names (see below)
//   read_enum(v, "Dominio", names, out)
//                              a bare identifier among names; names[i] is enumerator i
//   conversion_error(v, text)  an Error with the caller's own text, placed at v
//   from_text<T>(text)         parse + ron_read; the whole text is one value
//   to_value(x)                the Value of x, for write_compact / write_pretty
//
// Reasons, as display() shows them after "L:C: ":
//   invalid type: string "x", expected struct Arquetipo
//   expected struct Corpus, found `Corpu`
//   missing field `perfil`                  (at the record's "(")
//   duplicate field `texto`                 (at the second one)
//   unknown variant `planta`, expected one of `planeta`, `signo`, `casa`, `aspecto`
//   integer `256` out of range for u8
//   `1e39` lies beyond the range of f32
//
// Options: None, Some(v), and with the document's implicit_some a bare
// value. Maps: a repeated key keeps its last value. f32: an integer or a
// float literal, inf and NaN; a finite literal that would round to an
// infinity is refused, so that a typing slip never becomes an infinite weight.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform_ron/parse.hpp"
#include "platform_ron/value.hpp"
#include "platform_ron/write.hpp"

namespace platform_ron {

using Result = std::expected<void, Error>;

// What the document's header switched on, for the readers that care.
struct Context {
  Extensions extensions;
};

Error conversion_error(const Value& at, std::string text);

namespace detail {
// "string \"x\"", "identifier `x`", "integer `5`", "sequence", …
std::string unexpected_text(const Value& v);
Error invalid_type(const Value& v, std::string_view expected);
// Reads an integer literal into [min, max]; `name` is the type's name.
Result read_integer(const Value& v, bool is_signed, std::int64_t min, std::uint64_t max, std::string_view name,
                    std::int64_t& as_signed, std::uint64_t& as_unsigned);
Result check_record_name(const Value& v, std::string_view name);
std::expected<std::size_t, Error> read_variant_index(const Value& v, std::string_view enum_name,
                                                     std::span<const std::string_view> names);
Error missing_field(const Value& record, std::string_view name);
Error duplicate_field(const Name& second);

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

Result ron_read(const Context& cx, const Value& v, bool& out);
Result ron_read(const Context& cx, const Value& v, float& out);
Result ron_read(const Context& cx, const Value& v, double& out);
Result ron_read(const Context& cx, const Value& v, std::string& out);
Result ron_read(const Context& cx, const Value& v, Value& out);

template <std::integral I>
  requires(!std::same_as<I, bool> && !std::same_as<I, char>)
Result ron_read(const Context&, const Value& v, I& out) {
  std::int64_t s = 0;
  std::uint64_t u = 0;
  auto r = detail::read_integer(v, std::is_signed_v<I>, static_cast<std::int64_t>(std::numeric_limits<I>::min()),
                                static_cast<std::uint64_t>(std::numeric_limits<I>::max()), detail::integer_name<I>(),
                                s, u);
  if (!r) return r;
  out = std::is_signed_v<I> ? static_cast<I>(s) : static_cast<I>(u);
  return {};
}

template <class T>
Result ron_read(const Context& cx, const Value& v, std::optional<T>& out) {
  const Value* inner = nullptr;
  if (v.kind == Value::Kind::None) {
    out.reset();
    return {};
  }
  if (v.kind == Value::Kind::Some) {
    inner = &v.items.at(0);
  } else if (cx.extensions.implicit_some) {
    inner = &v;
  } else {
    return std::unexpected(detail::invalid_type(v, "option (None or Some(…))"));
  }
  T value{};
  if (auto r = ron_read(cx, *inner, value); !r) return r;
  out = std::move(value);
  return {};
}

template <class T>
Result ron_read(const Context& cx, const Value& v, std::vector<T>& out) {
  if (v.kind != Value::Kind::List) return std::unexpected(detail::invalid_type(v, "a sequence"));
  std::vector<T> items;
  items.reserve(v.items.size());
  for (const Value& e : v.items) {
    T item{};
    if (auto r = ron_read(cx, e, item); !r) return r;
    items.push_back(std::move(item));
  }
  out = std::move(items);
  return {};
}

template <class T>
Result ron_read(const Context& cx, const Value& v, std::map<std::string, T>& out) {
  if (v.kind != Value::Kind::Map) return std::unexpected(detail::invalid_type(v, "a map"));
  std::map<std::string, T> entries;
  for (std::size_t i = 0; i + 1 < v.items.size(); i += 2) {
    std::string key;
    if (auto r = ron_read(cx, v.items[i], key); !r) return r;
    T value{};
    if (auto r = ron_read(cx, v.items[i + 1], value); !r) return r;
    entries.insert_or_assign(std::move(key), std::move(value));
  }
  out = std::move(entries);
  return {};
}

// --- records --------------------------------------------------------------

// A missing field either fails (Required) or keeps the value the record was
// initialised with (Default).
enum class Missing : std::uint8_t { Required, Default };

template <class Record>
struct Field {
  std::string_view name;
  Result (*read)(const Context&, const Value&, Record&);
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
Result read_member(const Context& cx, const Value& v, typename member_traits<decltype(M)>::record& r) {
  return ron_read(cx, v, r.*M);
}
}  // namespace detail

// field<&Record::member>("member") describes one field of a record.
template <auto M>
constexpr Field<typename detail::member_traits<decltype(M)>::record> field(std::string_view name,
                                                                          Missing missing = Missing::Required) {
  return {name, &detail::read_member<M>, missing};
}

// Reads a record into `out`, which holds the defaults on entry: a Struct
// whose name, when written, is exactly `name` (an empty "()" counts as a
// record without fields); fields in any order, each known one read when met,
// a known one met twice the duplicate-field error at its second name,
// unknown ones ignored; then the first required field not met, in the order
// of `fields`, is the missing-field error placed at the opening "(".
template <class Record, std::size_t N>
Result read_record(const Context& cx, const Value& v, std::string_view name, const std::array<Field<Record>, N>& fields,
                   Record& out) {
  const bool empty = v.kind == Value::Kind::Unit || (v.kind == Value::Kind::Tuple && v.items.empty());
  if (v.kind != Value::Kind::Struct && !empty) {
    return std::unexpected(detail::invalid_type(v, "struct " + std::string(name)));
  }
  if (auto r = detail::check_record_name(v, name); !r) return r;
  std::array<bool, N> seen{};
  for (std::size_t m = 0; m < v.fields.size(); ++m) {
    for (std::size_t i = 0; i < N; ++i) {
      if (fields[i].name != v.fields[m].text) continue;
      if (seen[i]) return std::unexpected(detail::duplicate_field(v.fields[m]));
      if (auto r = fields[i].read(cx, v.items[m], out); !r) return r;
      seen[i] = true;
      break;
    }
  }
  for (std::size_t i = 0; i < N; ++i) {
    if (!seen[i] && fields[i].missing == Missing::Required) return std::unexpected(detail::missing_field(v, fields[i].name));
  }
  return {};
}

// --- enumerations ---------------------------------------------------------

template <class E, std::size_t N>
  requires std::is_enum_v<E>
Result read_enum(const Value& v, std::string_view enum_name, const std::array<std::string_view, N>& names, E& out) {
  auto index = detail::read_variant_index(v, enum_name, names);
  if (!index) return std::unexpected(index.error());
  out = static_cast<E>(*index);
  return {};
}

template <class E, std::size_t N>
  requires std::is_enum_v<E>
Value enum_value(E e, const std::array<std::string_view, N>& names) {
  return Value::ident(std::string(names[static_cast<std::size_t>(e)]));
}

// --- whole texts ----------------------------------------------------------

template <class T>
std::expected<T, Error> from_text(std::string_view text) {
  auto doc = parse(text);
  if (!doc) return std::unexpected(std::move(doc.error()));
  const Context cx{doc->extensions};
  T out{};
  if (auto r = ron_read(cx, doc->value, out); !r) return std::unexpected(std::move(r.error()));
  return out;
}

// --- values of typed data -------------------------------------------------

inline Value to_value(bool b) { return Value::of_bool(b); }
inline Value to_value(float x) { return Value::number(f32_literal(x)); }
inline Value to_value(const std::string& s) { return Value::string(s); }
inline Value to_value(std::string_view s) { return Value::string(std::string(s)); }
template <std::integral I>
  requires(!std::same_as<I, bool> && !std::same_as<I, char>)
Value to_value(I x) {
  return Value::number(std::to_string(x));
}

template <class T>
Value to_value(const std::optional<T>& x) {
  return x ? Value::some(to_value(*x)) : Value::none();
}

template <class T>
Value to_value(const std::vector<T>& xs) {
  std::vector<Value> items;
  items.reserve(xs.size());
  for (const T& x : xs) items.push_back(to_value(x));
  return Value::list(std::move(items));
}

template <class T>
Value to_value(const std::map<std::string, T>& m) {
  std::vector<Value> items;
  items.reserve(2 * m.size());
  for (const auto& [k, x] : m) {
    items.push_back(Value::string(k));
    items.push_back(to_value(x));
  }
  return Value::map(std::move(items));
}

}  // namespace platform_ron
