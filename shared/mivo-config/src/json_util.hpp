#pragma once
// Helpers shared by the records' JSON forms. Internal.

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform_json/read.hpp"

namespace mivo_config::detail {

namespace pj = platform_json;

// Members collected in any order and handed out as an object whose keys are
// in byte-wise order, the order every written settings file uses.
class ObjectBuilder {
 public:
  template <class T>
  ObjectBuilder& add(std::string_view key, const T& x) {
    members_.push_back(pj::Value::Member{std::string(key), to_value_of(x), {}});
    return *this;
  }
  pj::Value finish() {
    std::sort(members_.begin(), members_.end(),
              [](const pj::Value::Member& a, const pj::Value::Member& b) { return a.key < b.key; });
    return pj::Value(std::move(members_));
  }

 private:
  template <class T>
  static pj::Value to_value_of(const T& x) {
    using platform_json::to_value;
    return to_value(x);
  }
  pj::Value::Object members_;
};

// A JSON object whose values all read as V; keys stay unique (the parser
// refuses repeats) and end up byte-wise ordered by std::map.
template <class V>
pj::Result read_map(const pj::Value& v, std::map<std::string, V>& out) {
  const auto* obj = v.get<pj::Value::Object>();
  if (obj == nullptr) return std::unexpected(pj::detail::invalid_type(v, "a map"));
  std::map<std::string, V> result;
  for (const auto& m : *obj) {
    V item{};
    if (auto r = pj::json_read(m.value, item); !r) return r;
    result.insert_or_assign(m.key, std::move(item));
  }
  out = std::move(result);
  return {};
}

// read_record, with the record named in errors raised by its fields, so
// that a bad value deep inside a section says which section it sat in:
// "invalid value: integer `-1`, expected u64 in struct AgenteSettings". The
// innermost record names itself (or is named by the error already, as in
// "expected struct NamedLlm"); the records around it add nothing.
//
// The record is read into a fresh value at its missing-key defaults (the
// member initialisers) and only a complete read replaces `out`.
template <class Record, std::size_t N>
pj::Result read_struct(const pj::Value& v, std::string_view expecting,
                       const std::array<pj::Field<Record>, N>& fields, Record& out) {
  Record x{};
  auto r = pj::read_record(v, expecting, fields, x);
  if (r) {
    out = std::move(x);
  } else {
    std::string& message = r.error().message;
    if (message.find("struct ") == std::string::npos) {
      message += " in ";
      message += expecting;
    }
  }
  return r;
}

template <class V>
pj::Value map_value(const std::map<std::string, V>& m) {
  pj::Value::Object o;
  o.reserve(m.size());
  for (const auto& [k, x] : m) o.push_back(pj::Value::Member{k, pj::Value(x), {}});
  return pj::Value(std::move(o));
}

// "Name " + the compact JSON of the record with every non-empty "api_key"
// string replaced by "***": the one debug form, so no printer can leak one.
std::string masked_debug(std::string_view name, pj::Value v);

}  // namespace mivo_config::detail
