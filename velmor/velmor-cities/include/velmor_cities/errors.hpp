#pragma once
// velmor_cities::errors — why saving an own city failed.
//
//   CitiesErrorKind   what went wrong; all but Os are refused input
//   CitiesError       the kind and, for Os, the operating system's error and
//                     the path it concerns
//   display(e)        the text shown to the user
//   debug(e)          the developer's form

#include <cstdint>
#include <string>
#include <filesystem>
#include <system_error>

namespace velmor_cities {

enum class CitiesErrorKind : std::uint8_t {
  // Invalid input: the zone names no IANA zone, or a blank zone met an empty atlas.
  ZonaInvalida = 0,
  // Invalid input: a TAB, carriage return or line feed in the name, country or
  // zone, which would split or shift the line in the user's file.
  CampoConSeparador = 1,
  // The operating system refused to create the directory, read, write or
  // rename the file (or the file is no regular file, or too large to be a
  // list of cities); `os` holds the error unchanged, `path` the file.
  Os = 2,
  // Invalid input: a name, country or zone that is not well-formed UTF-8 or
  // holds NUL or another control character: the file could not be read back.
  TextoInvalido = 3,
  // Invalid input: a latitude outside [-90, 90] or a longitude outside
  // [-180, 180], NaN and the infinities included.
  CoordenadaInvalida = 4,
  // Invalid input: a name that is empty or only white space.
  NombreVacio = 5,
};

struct CitiesError {
  CitiesErrorKind kind;
  std::error_code os;          // set for Os only
  std::filesystem::path path{};  // set for Os only

  bool operator==(const CitiesError&) const = default;
};

// Whether the error is one of refused input (the invalid-input kind).
bool is_invalid_input(const CitiesError& error);

// "zona horaria inválida o atlas vacío", "nombre, país o zona con tabulador o
// salto de línea", "nombre, país o zona con UTF-8 inválido o caracteres de
// control", "latitud o longitud fuera de rango", "nombre vacío", or for Os the
// path, the system's message and code: "/home/ana/velmor-cities.tsv: Is a
// directory (os error 21)".
std::string display(const CitiesError& error);

// "ZonaInvalida", "CampoConSeparador", or
// `Os { code: 2, message: "No such file or directory", path: "/…" }`.
std::string debug(const CitiesError& error);

}  // namespace velmor_cities
