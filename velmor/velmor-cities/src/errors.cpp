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
constexpr std::array<ErrorText, 6> kTexts = {{
    {"ZonaInvalida", "zona horaria inválida o atlas vacío"},
    {"CampoConSeparador", "nombre, país o zona con tabulador o salto de línea"},
    {"Os", ""},
    {"TextoInvalido", "nombre, país o zona con UTF-8 inválido o caracteres de control"},
    {"CoordenadaInvalida", "latitud o longitud fuera de rango"},
    {"NombreVacio", "nombre vacío"},
}};
static_assert(kTexts.size() == static_cast<std::size_t>(CitiesErrorKind::NombreVacio) + 1);

const ErrorText& text_of(CitiesErrorKind kind) { return kTexts[static_cast<std::size_t>(kind)]; }

}  // namespace

bool is_invalid_input(const CitiesError& error) { return error.kind != CitiesErrorKind::Os; }

std::string display(const CitiesError& error) {
  if (error.kind == CitiesErrorKind::Os) {
    // The system's own errors carry their number, as the system shows them.
    std::string what = error.os.message();
    const auto& from = error.os.category();
    if (from == std::system_category() || from == std::generic_category())
      what += " (os error " + std::to_string(error.os.value()) + ")";
    return error.path.empty() ? what : error.path.string() + ": " + what;
  }
  return std::string(text_of(error.kind).message);
}

std::string debug(const CitiesError& error) {
  if (error.kind == CitiesErrorKind::Os) {
    return "Os { code: " + std::to_string(error.os.value()) +
           ", message: " + platform_base::debug_quote(error.os.message()) +
           ", path: " + platform_base::debug_quote(error.path.string()) + " }";
  }
  return std::string(text_of(error.kind).name);
}

}  // namespace velmor_cities
