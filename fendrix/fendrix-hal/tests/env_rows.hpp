#pragma once
// Environment rows of the tests: a variable set to a value, or unset.

#include <cstdlib>
#include <optional>
#include <string>

inline void env(const char* name, const std::optional<std::string>& v) {
  if (v) {
    ::setenv(name, v->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
}
