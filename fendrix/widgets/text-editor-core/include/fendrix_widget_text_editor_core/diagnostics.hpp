#pragma once
// A diagnostic shown with an editor's text. The editor stores and copies
// these records and gives their fields no meaning of its own.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace fendrix_widget_text_editor_core::diagnostics {

struct Diagnostic {
  std::string message{};
  std::optional<std::string> detail{};
  std::array<std::size_t, 4> values{};
  std::uint8_t kind = 0;
  bool operator==(const Diagnostic&) const = default;
};

}  // namespace fendrix_widget_text_editor_core::diagnostics
