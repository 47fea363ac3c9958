#include "velmor_cities/errors.hpp"

#include <array>
#include <string_view>

#include "platform_base/debug_text.hpp"

namespace velmor_cities {
namespace {

struct ErrorText {
  std::string_view name;     // the debug form of the kinds without data
  std::string_view message;  // the display text; empty for Os, which shows the system's
};

// One entry per CitiesErrorKind, in order.
constexpr std::array<ErrorText, 3> kTexts = {{
    {"ZonaInvalida", "zona horaria inválida o atlas vacío"},
    {"CampoConSeparador", "nombre, país o zona con tabulador o salto de línea"},
    {"Os", ""},
}};

const ErrorText& text_of(CitiesErrorKind kind) { return kTexts[static_cast<std::size_t>(kind)]; }

}  // namespace

bool is_invalid_input(const CitiesError& error) { return error.kind != CitiesErrorKind::Os; }

std::string display(const CitiesError& error) {
  if (error.kind == CitiesErrorKind::Os) {
    return error.os.message() + " (os error " + std::to_string(error.os.value()) + ")";
  }
  return std::string(text_of(error.kind).message);
}

std::string debug(const CitiesError& error) {
  if (error.kind == CitiesErrorKind::Os) {
    return "Os { code: " + std::to_string(error.os.value()) +
           ", message: " + platform_base::debug_quote(error.os.message()) + " }";
  }
  return std::string(text_of(error.kind).name);
}

}  // namespace velmor_cities
