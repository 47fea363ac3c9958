#pragma once
// A JSON object from its members in the order written, for the writers of the
// application's records.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "platform_json/value.hpp"

namespace velmor_app_fendrix::detail {

inline platform_json::Value objeto(std::initializer_list<std::pair<std::string_view, platform_json::Value>> members) {
  platform_json::Value::Object o;
  o.reserve(members.size());
  for (const auto& [k, v] : members) o.push_back({std::string(k), v});
  return platform_json::Value(std::move(o));
}

}  // namespace velmor_app_fendrix::detail
