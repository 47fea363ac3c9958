#pragma once
// velmor_cities::errors — why saving an own city failed.
//
//   CitiesErrorKind   what went wrong; the first two are refused input
//   CitiesError       the kind and, for Os, the operating system's error
//   display(e)        the text shown to the user
//   debug(e)          the developer's form

#include <cstdint>
#include <string>
#include <system_error>

namespace velmor_cities {

enum class CitiesErrorKind : std::uint8_t {
  // Invalid input: the zone names no IANA zone, or a blank zone met an empty atlas.
  ZonaInvalida = 0,
  // Invalid input: a TAB, carriage return or line feed in the name, country or
  // zone, which would split or shift the line in the user's file.
  CampoConSeparador = 1,
  // The operating system refused to create the directory, read, write or
  // rename the file; `os` holds its error unchanged.
  Os = 2,
};

struct CitiesError {
  CitiesErrorKind kind;
  std::error_code os;  // set for Os only

  bool operator==(const CitiesError&) const = default;
};

// Whether the error is one of refused input (the invalid-input kind).
bool is_invalid_input(const CitiesError& error);

// "zona horaria inválida o atlas vacío", "nombre, país o zona con tabulador o
// salto de línea", or for Os the system's message and code, for example
// "No such file or directory (os error 2)".
std::string display(const CitiesError& error);

// "ZonaInvalida", "CampoConSeparador", or
// `Os { code: 2, message: "No such file or directory" }`.
std::string debug(const CitiesError& error);

}  // namespace velmor_cities
