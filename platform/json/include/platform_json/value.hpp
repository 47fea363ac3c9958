#pragma once
// platform_json::Value — one JSON value as the reader found it or as a writer
// builds it.
//
//   Value / Value(nullptr)     null
//   Value(bool), Value(n)      boolean; any integer type (kept exactly, 64 bits)
//   Value(double)              64-bit float; Value::float32(f) keeps a 32-bit one
//   Value(text)                string (UTF-8)
//   Value(Array), Value(Object)   elements; members in document order
//   kind(), get<T>()           which alternative, and a pointer to it or nullptr
//   position()                 where the reader found the value's last character
//                              (line and column from 1, columns in bytes);
//                              line 0 for values built in code
//   ==                         compares content only, never positions
//
// Integers are held as int64 when they fit and as uint64 above INT64_MAX, so a
// value equals another of the same number whatever type built it. 1 and 1.0
// are different values, as in the JSON data model of RFC 8259 readers that
// keep integers apart (Python's json, serde_json).

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform_json {

struct Position {
  std::uint32_t line = 0;    // from 1; 0 when unknown
  std::uint32_t column = 0;  // bytes on that line up to and including the character
  bool known() const { return line != 0; }
  bool operator==(const Position&) const = default;
};

class Value {
 public:
  struct Member;
  using Array = std::vector<Value>;
  using Object = std::vector<Member>;
  enum class Kind : std::uint8_t { Null, Bool, Integer, Unsigned, Float, Float32, String, Array, Object };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : data_(b) {}
  template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>)
  Value(I i) {
    if constexpr (std::is_signed_v<I>) {
      data_ = static_cast<std::int64_t>(i);
    } else if (static_cast<std::uint64_t>(i) <= static_cast<std::uint64_t>(INT64_MAX)) {
      data_ = static_cast<std::int64_t>(i);
    } else {
      data_ = static_cast<std::uint64_t>(i);
    }
  }
  Value(double d) : data_(d) {}
  Value(const char* s) : data_(std::string(s)) {}
  Value(std::string_view s) : data_(std::string(s)) {}
  Value(std::string s) : data_(std::move(s)) {}
  Value(Array a) : data_(std::move(a)) {}
  Value(Object o) : data_(std::move(o)) {}
  static Value float32(float f) {
    Value v;
    v.data_ = f;
    return v;
  }

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool is_null() const { return kind() == Kind::Null; }
  // Pointer to the alternative of type T (bool, std::int64_t, std::uint64_t,
  // double, float, std::string, Array, Object), or nullptr.
  template <class T>
  const T* get() const {
    return std::get_if<T>(&data_);
  }
  template <class T>
  T* get() {
    return std::get_if<T>(&data_);
  }

  Position position() const { return position_; }
  void set_position(Position p) { position_ = p; }

  friend bool operator==(const Value& a, const Value& b);

 private:
  std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, float, std::string, Array, Object> data_;
  Position position_;
};

struct Value::Member {
  std::string key;
  Value value;
  Position key_position = {};  // the key's closing quote
  friend bool operator==(const Member& a, const Member& b) { return a.key == b.key && a.value == b.value; }
};

}  // namespace platform_json
