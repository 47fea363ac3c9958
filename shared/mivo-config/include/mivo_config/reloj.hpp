#pragma once
// mivo_config::reloj — the recording clock shared by every program of the
// ecosystem, in "reloj-de-grabacion.json" (the "mivo" state directory, else
// the data directory; base/.local/state/mivo with a base directory).
//
// While a recording runs, the staged time starts at a requested wall-clock
// time and runs at real speed, and the gradient time starts where the last
// take ended and runs at the recording's speed. A take can end in a stake
// (time, gradient, recorded file); a later take can start from any stake.
//
// States: idle (grabando false) or recording. arranque moves to recording
// from either; cierre and clavar to idle (clavar while idle still adds a
// stake at the last end); elegir only prepares the next start; removing
// every stake, or borrar_estacas, gives the zero clock.
//
// All times are seconds since the UNIX epoch (f64); the gradient time is its
// own scale, the input of the accent gradient's rotation.
//
//   reloj_real()                the system clock (0 before the epoch)
//   reloj_de_grabacion()        the clock of the default location, cached for
//                               half a second (monotonic time)
//   reloj_de_grabacion_en(base) the file read now; the zero clock when it is
//                               missing, unreadable or not a valid clock
//   reloj_ahora()               the staged time now
//   gradiente_en, tiempo_del_gradiente, arco_del_gradiente,
//   velocidad_del_escritorio    the gradient time and arc
//   leer_hora_falsa(text)       "%Y-%m-%d %H:%M:%S", "%Y-%m-%d %H:%M" or
//                               "%Y-%m-%d" (midnight), the whole trimmed text,
//                               in the process's zone; a repeated local time
//                               takes the earlier instant, a skipped one none
//   arranque, cierre, clavar, quitar_estacas
//                               pure changes
//   empezar_grabacion_en, terminar_grabacion_en, clavar_estaca_en,
//   elegir_estaca, borrar_estacas, borrar_tomas, guardar
//                               read the file, change, write it back; write
//                               failures leave the old file
//
// The file is written two-space indented, keys in the clock's own order (not
// alphabetical), no final newline, through a unique temporary file and a
// rename, so no reader ever sees half a clock.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mivo_config/config.hpp"

namespace mivo_config::reloj {

struct Estaca {
  std::string archivo;
  std::optional<std::uint32_t> desde;
  double hora = 0;
  double gradiente = 0;
  double creada = 0;
  std::uint32_t n = 0;
  bool operator==(const Estaca&) const = default;
};

struct RelojDeGrabacion {
  std::string hora_pedida;
  std::vector<Estaca> estacas;
  std::optional<std::uint32_t> desde;
  std::optional<std::uint32_t> toma_desde;
  double real_inicio = 0;
  double hora_inicio = 0;
  double gradiente_inicio = 0;
  double velocidad = 0;
  double hora_fin = 0;
  double gradiente_fin = 0;
  std::uint32_t arco = 0;
  bool grabando = false;

  bool operator==(const RelojDeGrabacion&) const = default;

  // The stake numbered n, or nullptr.
  const Estaca* estaca(std::uint32_t n) const;
  // `desde` when it names an existing stake, else `toma_desde`.
  std::optional<std::uint32_t> partida() const;
  // One more than the largest stake number; 0 without stakes.
  std::uint32_t proxima() const;
};

// Who owns the files written under a base directory. This platform only
// looks at whether one is given (and then changes nothing).
struct Dueno {
  std::uint32_t uid = 0;
  std::uint32_t gid = 0;
};

using Base = std::optional<std::filesystem::path>;

double reloj_real();
RelojDeGrabacion reloj_de_grabacion();
RelojDeGrabacion reloj_de_grabacion_en(const Base& base);
std::optional<std::filesystem::path> ruta_del_reloj(const Base& base);
double reloj_ahora();
double velocidad_del_escritorio(const MivoConfig& c);
double gradiente_en(const RelojDeGrabacion& reloj, const MivoConfig& c, double real);
double tiempo_del_gradiente(const MivoConfig& c);
std::uint32_t arco_del_gradiente(const MivoConfig& c);
std::optional<double> leer_hora_falsa(std::string_view text);

RelojDeGrabacion arranque(const RelojDeGrabacion& reloj, const MivoConfig& c, double ahora);
RelojDeGrabacion cierre(const RelojDeGrabacion& reloj, double ahora);
RelojDeGrabacion clavar(const RelojDeGrabacion& reloj, double ahora, std::string_view archivo);
// The clock without those stakes, and the non-empty files of the removed ones.
std::pair<RelojDeGrabacion, std::vector<std::string>> quitar_estacas(const RelojDeGrabacion& reloj,
                                                                     std::span<const std::uint32_t> numeros);

void empezar_grabacion_en(const Base& base, const std::optional<Dueno>& dueno, const MivoConfig& c);
void terminar_grabacion_en(const Base& base, const std::optional<Dueno>& dueno);
void clavar_estaca_en(const Base& base, const std::optional<Dueno>& dueno, std::string_view archivo);
void elegir_estaca(std::optional<std::uint32_t> n);
void borrar_estacas();
std::vector<std::string> borrar_tomas(std::span<const std::uint32_t> numeros);
void guardar(const RelojDeGrabacion& reloj, const Base& base, const std::optional<Dueno>& dueno);

// The file's JSON text, and the clock a text reads as (the zero clock when
// it is not a valid clock).
std::string texto_del_reloj(const RelojDeGrabacion& reloj);
RelojDeGrabacion reloj_del_texto(std::string_view text);

}  // namespace mivo_config::reloj
