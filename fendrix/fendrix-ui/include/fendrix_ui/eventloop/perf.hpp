#pragma once
// fendrix_ui::eventloop::perf — frame statistics without a profiler.
//
//   interval()              FENDRIX_PERF: samples per report, none when off
//   boundary_hint()         FENDRIX_BOUNDARY_HINT: frames per hint, none when off
//   submit(sample)          appends to the window; reports when it is full
//   report(samples)         writes the summary line of a non-empty window
//   linea_report(samples)   that line, for tests and benchmarks
//   reportar_boundaries(s)  every M frames, the detector's suggestions on stdout
//   set_tam_view, set_censo the view-node size and the one-time census
//   sellar_fin, hueco       the end instant of the previous frame, the gap since
//   tomar_otros             microseconds spent in event callbacks, reset
//   CronometroOtros         adds its lifetime to those microseconds
//
// Facts:
//   1. With FENDRIX_PERF unset every frame and every callback reads one
//      cached cell and does nothing else.
//   2. BUF, FIN_PREVIO, OTROS and CUADROS_HINT are per thread (the main
//      thread's); RETENIDOS, OCLUIDOS, CONSERVADOS, PRESENTADOS, IGUALES and
//      the previous-report values are atomics; TAM_VIEW and CENSO are plain words of the main thread.
//   3. Percentiles sort a copy of one field with an order in which NaN is
//      equal to everything, so no sample makes the sort undefined.
//   4. Process-wide cells are trivially destructible: never torn down.

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fendrix_compositor/sugerencia.hpp"
#include "fendrix_ui/eventloop/reloj.hpp"

namespace fendrix_ui::eventloop::perf {

struct FrameSample {
  double view_us = 0, mount_us = 0, layout_us = 0, paint_us = 0, raster_us = 0, gpu_us = 0;
  double over_paint_us = 0, over_tex_us = 0, over_raster_us = 0, submit_us = 0;
  double present_us = 0, acquire_us = 0, entre_us = 0, eventos_us = 0, total_us = 0;
  std::uint64_t nodos = 0;
  std::uint64_t boundary_hits = 0, boundary_miss = 0;
  std::uint64_t asignaciones = 0;
  std::uint64_t asignaciones_view = 0, asignaciones_mount = 0, asignaciones_layout = 0, asignaciones_paint = 0;
  std::uint64_t bytes = 0;
  std::uint64_t bytes_view = 0, bytes_mount = 0, bytes_layout = 0, bytes_paint = 0;
  std::uint8_t over_cache = 0, salteado = 0, layout_reusado = 0, mount_reciclado = 0, layout_reciclado = 0;
  // The main scene's render: tiles of the frame, tiles drawn again and written,
  // bands drawn, CPU raster and upload times.
  std::uint64_t mosaicos = 0, mosaicos_dibujados = 0, bandas = 0;
  double raster_cpu_us = 0, subida_us = 0;
};

// A repaint-boundary suggestion as the hints print it.
struct Sugerencia {
  std::uint64_t nodos = 0;     // nodes the suggested subtree covers
  std::string descripcion;     // its one-line description
};

// Frames re-presented from the retained scene / skipped while occluded;
// incremented by the frame pipeline, read by report.
inline constinit std::atomic<std::uint64_t> RETENIDOS{0};
inline constinit std::atomic<std::uint64_t> OCLUIDOS{0};
// Re-presents whose target still held the last render: nothing was drawn.
inline constinit std::atomic<std::uint64_t> CONSERVADOS{0};
// Images presented in the main window, by either path; and full frames whose
// scene equalled the one on screen, so that no image was acquired for them.
inline constinit std::atomic<std::uint64_t> PRESENTADOS{0};
inline constinit std::atomic<std::uint64_t> IGUALES{0};
// Their values at the previous report, swapped in by every report.
inline constinit std::atomic<std::uint64_t> PREVIO_RETENIDOS{0};
inline constinit std::atomic<std::uint64_t> PREVIO_OCLUIDOS{0};
// Main thread: the size of one view node as last reported, the census
// (all nodes, nodes with a rare block) and whether it was taken.
inline constinit std::uint64_t TAM_VIEW = 0;
inline constinit std::array<std::uint64_t, 2> CENSO{0, 0};
inline constinit std::atomic<bool> CENSO_HECHO{false};

std::optional<std::uint64_t> interval();
std::optional<std::uint64_t> boundary_hint();

void submit(const FrameSample& sample);
void report(std::span<const FrameSample> samples);
std::string linea_report(std::span<const FrameSample> samples);
void reportar_boundaries(std::span<const Sugerencia> sugerencias);
// The compositor's boundary detector's suggestions.
void reportar_boundaries(const std::vector<fendrix_compositor::sugerencia::SugerenciaBoundary>& sugerencias);

void set_tam_view(std::uint64_t bytes);
void set_censo(std::uint64_t nodos, std::uint64_t con_raro);

void sellar_fin();
double hueco();
double tomar_otros();

class CronometroOtros {
 public:
  CronometroOtros();
  ~CronometroOtros();
  CronometroOtros(const CronometroOtros&) = delete;
  CronometroOtros& operator=(const CronometroOtros&) = delete;

 private:
  Instante inicio_;
};

namespace detail {
// submit and reportar_boundaries with their period given, for the tests.
void submit_con(const FrameSample& sample, std::uint64_t n);
void reportar_boundaries_con(std::span<const Sugerencia> sugerencias, std::uint64_t m);
// The percentile index for a window of n samples: min(⌊0.95 n⌋, n − 1).
std::size_t indice_p95(std::size_t n);
}  // namespace detail

}  // namespace fendrix_ui::eventloop::perf
