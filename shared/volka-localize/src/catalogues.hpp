#pragma once
// The built-in catalogue table: es-PE, qu-PE, en-US, in that order. The
// texts are constant data generated from data/*.ftl at build time.

#include <array>
#include <string_view>

namespace volka_localize::detail {

struct Catalogue {
  std::string_view locale;
  std::string_view text;
};

const std::array<Catalogue, 3>& builtin_catalogues();

}  // namespace volka_localize::detail
