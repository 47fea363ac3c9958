#pragma once
// velmor_app_fendrix::dialog_ciudad — the city picker's state, the recently
// used cities and their file, and the folding that compares place names.
//
//   CityPicker              the picker of the model: online-search state,
//                           recent cities (most recent first, at most 8), the
//                           last searched query, the new-city form, the field's
//                           anchor, the highlighted row, keystrokes, open flag
//     cerrar()              closes it, keeping recientes, ancla and tecleos
//     recordar(r)           r first, other entries of its nombre dropped, cut to 8
//   recordar_y_guardar(p, r)  nothing when r equals the first entry in all four
//                           fields; else recordar and the whole list rewritten
//                           into "velmor-ciudades-recientes.tsv" of the shared
//                           configuration directory (none: memory only; a write
//                           error is ignored)
//   recientes_de_tsv(t)     the file's text read: per line label, latitude,
//                           longitude, zone ("UTC" when the line has no fourth
//                           field); lines that are not UTF-8, have an empty label
//                           or a coordinate that is no number are skipped; at most
//                           8 entries
//   recientes_a_tsv(list)   the file's text: one line per entry, tabs and line
//                           feeds of the label as spaces, coordinates as
//                           plain_decimal
//   cargar_recientes()      the start-up reading: the file of the configuration
//                           directory through recientes_de_tsv; empty when there
//                           is no directory or the file cannot be read
//   normalizar(t)           trimmed, fully lower-cased, 27 accented letters to
//                           their base letter ("å", "æ", "ø" stay)
//   fundir_sin_repetir(atlas, lugares)  the places not within 30 km of an atlas
//                           city of the same folded name, in their order
//   AltaCiudad              the new-city form's texts; coords() reads its
//                           position. CampoAlta selects a field for leer and
//                           escribir; refrescar_zona guesses an empty zone
//   FilaCiudad              one row of the drop-down: its kind, and the index
//                           into the atlas hits, the kept places or recientes

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "foreign_geocode/geocode.hpp"
#include "velmor_cities/cities.hpp"

namespace velmor_app_fendrix::dialog_ciudad {

inline constexpr std::string_view kArchivoRecientes = "velmor-ciudades-recientes.tsv";
inline constexpr std::size_t kMaxRecientes = 8;
inline constexpr std::size_t kSinFila = std::numeric_limits<std::size_t>::max();

struct Reciente {
  std::string nombre{};
  std::string zona{};
  double lat = 0;
  double lon = 0;
  bool operator==(const Reciente&) const = default;
};

// The online search's state; the variant index is its tag.
struct FuenteExtra {
  struct Nada {
    bool operator==(const Nada&) const = default;
  };
  struct Buscando {
    bool operator==(const Buscando&) const = default;
  };
  struct Lugares {
    std::vector<foreign_geocode::Lugar> lugares{};
    bool operator==(const Lugares&) const = default;
  };
  struct Fallo {
    std::string texto{};
    bool operator==(const Fallo&) const = default;
  };
  std::variant<Nada, Buscando, Lugares, Fallo> value{};
  bool operator==(const FuenteExtra&) const = default;
};

// The new-city form's five texts, exactly as typed.
struct AltaCiudad {
  std::string nombre{};
  std::string pais{};  // upper-cased when saved
  std::string lat{};   // degrees; a decimal comma reads as a point
  std::string lon{};
  std::string zona{};  // IANA name; "" lets the save take the nearest atlas city's
  // The zone is the nearest city's guess, not the user's: it follows the
  // position, which is typed a key at a time through wrong positions.
  bool zona_deducida = false;
  // Both coordinates when both read and lie within ±90 and ±180 (bounds included).
  std::optional<std::pair<double, double>> coords() const;
  bool operator==(const AltaCiudad&) const = default;
};

// The selector of a field of the new-city form, as message 83 and 84 carry it.
enum class CampoAlta : std::uint8_t { Nombre, Pais, Latitud, Longitud, Zona };
std::string leer(CampoAlta campo, const AltaCiudad& alta);
void escribir(CampoAlta campo, AltaCiudad& alta, std::string texto);
// An empty (blank) or guessed zone becomes the nearest atlas city's once
// coords() reads; a zone the user wrote is never replaced. escribir of Zona
// makes the zone the user's.
void refrescar_zona(AltaCiudad& alta);

struct FilaCiudad {
  enum class Tipo : std::uint8_t {
    Atlas, Mapa, Reciente, Escribir, SinResultados, Consultando, FalloMapa, BuscarEnMapa, CrearCiudad,
  };
  Tipo tipo = Tipo::Escribir;
  std::size_t indice = 0;  // for Atlas, Mapa and Reciente
  bool operator==(const FilaCiudad&) const = default;
};

struct CityPicker {
  FuenteExtra fuente{};
  std::vector<Reciente> recientes{};
  std::string ultima_consulta{};
  std::optional<AltaCiudad> alta{};
  std::array<float, 4> ancla{};  // x, y, width, height
  std::size_t resaltada = 0;     // kSinFila: no row
  std::uint64_t tecleos = 0;
  bool abierto = false;

  void cerrar();
  void recordar(Reciente r);
  bool operator==(const CityPicker&) const = default;
};

void recordar_y_guardar(CityPicker& picker, Reciente r);
std::vector<Reciente> recientes_de_tsv(std::string_view text);
std::string recientes_a_tsv(const std::vector<Reciente>& list);
std::vector<Reciente> cargar_recientes();

std::string normalizar(std::string_view text);
std::vector<foreign_geocode::Lugar> fundir_sin_repetir(const std::vector<velmor_cities::CityRef>& atlas,
                                                       const std::vector<foreign_geocode::Lugar>& lugares);

}  // namespace velmor_app_fendrix::dialog_ciudad
