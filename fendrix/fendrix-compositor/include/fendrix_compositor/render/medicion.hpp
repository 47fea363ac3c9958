#pragma once
// The layer budget of painting and the layer probe: how deep painting's
// layer stack gets, summarised once a second on standard error and in a
// report file.
//
//   MAX_CAPAS, max_capas(), set_max_capas()   the budget (4; 0 is ignored)
//   sonda_capas_activa()                      is the probe on?
//   reportar_capas(deepest, drawn, present, nodes)   one painted range's sample
//   Forma                                     one accumulator, per tree size
//   SondaCapas                                the probe's state, with its clock
//                                             and directory injectable
//
// The probe is on when FENDRIX_DEBUG_CAPAS is set to valid UTF-8 other than
// exactly "0" (empty counts as on), read once; otherwise while the marker
// file "fendrix-capas" exists, checked at most once a second. The marker and
// the report "fendrix-capas.txt" live in the user's private runtime directory
// ($XDG_RUNTIME_DIR, owned by the user with no group or other access), never
// in the shared temporary directory, where another local user could switch
// the probe on or plant a link that redirects the report. Without such a
// directory there is no marker and no file: the report goes to standard
// error only. The marker counts only as the user's own regular file, not
// followed through a link; the report is appended with no-follow, mode 0600.
//
// Invariants:
//  1. The accumulators hold the samples since the last report; a report
//     empties them, whether or not its line could be written.
//  2. The peak only grows.
//  3. A report is written by the first sample that comes more than 999 ms
//     after the previous report (or after the clock's start).

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fendrix_compositor::render::medicion {

inline constexpr std::size_t MAX_CAPAS = 4;

// Painting opens a blend or opacity layer only while its stack holds fewer
// entries than this.
std::size_t max_capas();
void set_max_capas(std::size_t budget);

struct Forma {
  std::size_t nodes = 0;    // node count of the tree: the key
  std::size_t samples = 0;
  std::size_t drawn = 0;    // images drawn, summed
  std::size_t present = 0;  // images present, summed
  std::size_t deepest = 0;  // deepest layer stack, the maximum
  friend bool operator==(const Forma&, const Forma&) = default;
};

// The switch's reading of FENDRIX_DEBUG_CAPAS (nullptr: unset).
bool interruptor_activo(const char* value);

class SondaCapas {
 public:
  using Reloj = std::function<std::chrono::steady_clock::time_point()>;
  struct Opciones {
    bool interruptor = false;                  // FENDRIX_DEBUG_CAPAS asked for the probe
    std::optional<std::filesystem::path> dir;  // the private directory of marker and report
    Reloj reloj = [] { return std::chrono::steady_clock::now(); };
  };

  explicit SondaCapas(Opciones o);
  // The switch from FENDRIX_DEBUG_CAPAS, the directory from
  // platform_atomic_file::user_runtime_dir(), the steady clock.
  static Opciones desde_entorno();
  // The process's probe, made from desde_entorno() on first use.
  static SondaCapas& proceso();

  bool activa();
  void reportar(std::size_t deepest, std::size_t drawn, std::size_t present, std::size_t nodes);

  std::vector<Forma> formas() const;
  std::size_t pico() const { return pico_.load(); }
  // "fendrix-capas · en 1s por árbol: … · pico histórico N"
  static std::string linea(std::vector<Forma> formas, std::size_t pico);

 private:
  Opciones o_;
  std::atomic<std::size_t> pico_{0};
  mutable std::mutex formas_mutex_;
  std::vector<Forma> formas_;
  std::optional<std::chrono::steady_clock::time_point> inicio_;
  std::uint64_t ultimo_ms_ = 0;
  std::mutex marca_mutex_;
  std::optional<std::pair<bool, std::chrono::steady_clock::time_point>> marca_;
};

bool sonda_capas_activa();
void reportar_capas(std::size_t deepest, std::size_t drawn, std::size_t present, std::size_t nodes);

}  // namespace fendrix_compositor::render::medicion
