#pragma once
// foreign_geocode — place search on a Nominatim service, blocking, within a
// process-wide rate limit.
//
//   buscar(consulta, limite)   the places for a free-text query, in the
//                              service's order, or an Error; blocks for the
//                              rate-limit wait and the exchange (8 s at most)
//   display(Error)             "la consulta está vacía",
//                              "no se pudo hablar con el servicio: {}",
//                              "el servicio contestó algo que no se entiende: {}"
//   espera_pendiente()         the wait still owed before the next request may start
//   endpoint()                 DORVENKA_NOMINATIM_URL as given, else the default
//   parsear(texto)             an answer document to places
//   fila(valor)                one element of the answer, or nothing when unusable
//
// Rate limit: request starts are at least 1.1 s apart in the process. The
// start is reserved under the lock (the later of now and the previous start
// plus 1.1 s) before the caller sleeps, so two calls that arrive together
// leave 1.1 s apart rather than both after their own wait. An empty query
// waits for nothing and reserves nothing.

#include <chrono>
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform_json/value.hpp"

namespace foreign_geocode {

struct Lugar {
  std::string nombre;    // short name shown first; never empty
  std::string completo;  // the service's "display_name"; may be empty
  std::string pais;      // country code in upper case; empty when unknown
  double lat = 0;        // degrees
  double lon = 0;        // degrees
  bool operator==(const Lugar&) const = default;
};

struct Error {
  enum class Kind : unsigned char { ConsultaVacia, Red, Respuesta };
  Kind kind = Kind::ConsultaVacia;
  std::string text;  // the payload of Red and Respuesta
  bool operator==(const Error&) const = default;
};
std::string display(const Error& e);

// The public service, and how the program names itself to it.
inline constexpr std::string_view kEndpointPorDefecto = "https://nominatim.openstreetmap.org/search";
inline constexpr std::string_view kUserAgent = "dorvenka-velmor/0.1.0 (+https://dorvenka.example/velmor)";
inline constexpr std::string_view kAcceptLanguage = "es,en";
inline constexpr std::chrono::milliseconds kEspaciado{1100};  // between request starts
inline constexpr std::chrono::seconds kLimiteDeTiempo{8};      // one whole exchange
inline constexpr std::size_t kLimiteDeCuerpo = std::size_t{2} << 20;  // 2 MiB of answer

std::expected<std::vector<Lugar>, Error> buscar(std::string_view consulta, std::size_t limite);

std::chrono::steady_clock::duration espera_pendiente();
std::string endpoint();
std::expected<std::vector<Lugar>, Error> parsear(std::string_view texto);
std::optional<Lugar> fila(const platform_json::Value& valor);

}  // namespace foreign_geocode
