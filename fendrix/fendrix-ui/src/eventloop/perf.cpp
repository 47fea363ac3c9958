/*
 * Gathers per-frame timing samples and turns a full window of them into one report line of
 * averages, 95th percentiles and counts. submit passes a sample on when an interval is set;
 * submit_con buffers it and, once the window is full, hands it to report, which writes what
 * linea_report builds. Beside that path, small per-thread marks measure the gap since the last
 * stamped end and the time spent in scoped timers. A separate path counts calls and prints repaint
 * boundary hints to standard output every so many calls. The averaging helpers divide by the
 * sample count, so a window must not be empty.
 */
#include "fendrix_ui/eventloop/perf.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include "fendrix_hal/aviso.hpp"
#include "fendrix_ui/alloc.hpp"
#include "platform_base/stable_order.hpp"

namespace fendrix_ui::eventloop::perf {

namespace {

// The main thread's window of samples; its storage is kept between windows.
thread_local std::vector<FrameSample> BUF;
// Empty until sellar_fin runs on this thread; until then hueco reports 0 instead of a gap.
constinit thread_local std::optional<Instante> FIN_PREVIO;
// Microseconds summed by CronometroOtros since tomar_otros last emptied it.
constinit thread_local double OTROS = 0.0;
// Calls counted towards the next boundary hint; reportar_boundaries_con puts it back to 0 when it
// reaches its limit.
constinit thread_local std::uint64_t CUADROS_HINT = 0;

using Campo = double FrameSample::*;
using Cuenta = std::uint64_t FrameSample::*;
using Bandera = std::uint8_t FrameSample::*;

// The overloads are picked by the member pointer's type: this one takes fields that are already
// double, the next converts 64-bit counters before summing.
double media(std::span<const FrameSample> s, Campo c) {
  double suma = 0.0;
  for (const FrameSample& x : s) suma += x.*c;
  return suma / static_cast<double>(s.size());
}

double media(std::span<const FrameSample> s, Cuenta c) {
  double suma = 0.0;
  for (const FrameSample& x : s) suma += static_cast<double>(x.*c);
  return suma / static_cast<double>(s.size());
}

// Copies the field out and sorts the copy, so the samples keep their arrival order, which
// segmento_boundary depends on.
template <class T>
double p95(std::span<const FrameSample> s, T FrameSample::*c) {
  std::vector<double> v;
  v.reserve(s.size());
  for (const FrameSample& x : s) v.push_back(static_cast<double>(x.*c));
  // NaN is neither before nor after anything: it keeps its place.
  platform_base::stable_insertion_sort(std::span<double>(v), [](double a, double b) { return a < b; });
  return v[detail::indice_p95(v.size())];
}

// Counts the samples whose flag is nonzero; a flag of 2 still adds just 1.
std::uint64_t cuantas(std::span<const FrameSample> s, Bandera b) {
  std::uint64_t n = 0;
  for (const FrameSample& x : s) n += (x.*b) != 0 ? 1 : 0;
  return n;
}

// Growth of a counter, held at 0 if it went down, since the unsigned subtraction would otherwise
// wrap to a huge number.
std::uint64_t crecimiento(std::uint64_t ahora_, std::uint64_t antes) { return ahora_ > antes ? ahora_ - antes : 0; }

std::string segmento_censo() {
  // A census of zero nodes leaves the segment out and keeps the percentage below from dividing by
  // zero. With 200 nodes and 30 rare ones the text is rare=30/200(15%).
  if (CENSO[0] == 0) return {};
  return fmt::format(" rare={}/{}({:.0f}%)", CENSO[1], CENSO[0],
                     static_cast<double>(CENSO[1]) * 100.0 / static_cast<double>(CENSO[0]));
}

// Reports how far the two shared counters grew since the previous report. Building the line
// therefore changes state: a second call right after the first finds little or no growth.
std::string segmento_salteados(std::span<const FrameSample> s) {
  const std::uint64_t ret = RETENIDOS.load(std::memory_order_relaxed);
  const std::uint64_t ocl = OCLUIDOS.load(std::memory_order_relaxed);
  // The exchange stores the current reading as the next baseline and returns the old one in one
  // step. It has to come before the early return, so that a quiet window still moves the baseline.
  const std::uint64_t d_ret = crecimiento(ret, PREVIO_RETENIDOS.exchange(ret, std::memory_order_relaxed));
  const std::uint64_t d_ocl = crecimiento(ocl, PREVIO_OCLUIDOS.exchange(ocl, std::memory_order_relaxed));
  const std::uint64_t salteados = cuantas(s, &FrameSample::salteado);
  if (salteados == 0 && d_ret == 0 && d_ocl == 0) return {};
  return fmt::format(" | salteados {}/{} retenidos {} tapados {}", salteados, s.size(), d_ret, d_ocl);
}

// The boundary fields are read as running totals, so the window's share is the last sample minus
// the first. With a single sample both are the same and the segment stays empty.
std::string segmento_boundary(std::span<const FrameSample> s) {
  const std::uint64_t hits = crecimiento(s.back().boundary_hits, s.front().boundary_hits);
  const std::uint64_t miss = crecimiento(s.back().boundary_miss, s.front().boundary_miss);
  if (hits + miss == 0) return {};
  return fmt::format(" | boundary {} hits / {} miss", hits, miss);
}

std::string segmento_over(std::span<const FrameSample> s) {
  const double paint = media(s, &FrameSample::over_paint_us), tex = media(s, &FrameSample::over_tex_us),
               raster = media(s, &FrameSample::over_raster_us), submit = media(s, &FrameSample::submit_us);
  // Written as a negated comparison so that a NaN sum also drops the segment.
  if (!(paint + tex + raster + submit > 0.0)) return {};
  return fmt::format(" | over-paint {:.0f} over-tex {:.0f} over-raster {:.0f} over-cache {}/{} submit {:.0f}", paint,
                     tex, raster, cuantas(s, &FrameSample::over_cache), s.size(), submit);
}

std::string segmento_mosaicos(std::span<const FrameSample> s) {
  const double total = media(s, &FrameSample::mosaicos);
  if (!(total > 0.0)) return {};
  return fmt::format(" | mosaicos {:.1f}/{:.0f} (p95 {:.0f}) bandas {:.1f} raster-cpu {:.0f} subida {:.0f}",
                     media(s, &FrameSample::mosaicos_dibujados), total, p95(s, &FrameSample::mosaicos_dibujados),
                     media(s, &FrameSample::bandas), media(s, &FrameSample::raster_cpu_us),
                     media(s, &FrameSample::subida_us));
}

std::string segmento_alloc(std::span<const FrameSample> s) {
  // A total still at zero is taken to mean that allocations are not being counted, so the line
  // says so instead of showing zeros.
  if (alloc::ASIGNACIONES.load(std::memory_order_relaxed) == 0)
    return " | alloc n/a (--features fendrix-ui/perf-alloc)";
  const double kb = 1024.0;
  const double n_total = media(s, &FrameSample::asignaciones), b_total = media(s, &FrameSample::bytes);
  const double nv = media(s, &FrameSample::asignaciones_view), bv = media(s, &FrameSample::bytes_view);
  const double nm = media(s, &FrameSample::asignaciones_mount), bm = media(s, &FrameSample::bytes_mount);
  const double nl = media(s, &FrameSample::asignaciones_layout), bl = media(s, &FrameSample::bytes_layout);
  const double np = media(s, &FrameSample::asignaciones_paint), bp = media(s, &FrameSample::bytes_paint);
  // The remainder is the total minus the four stages, held at 0. With a mean of 500 allocations
  // and stages of 100, 150, 120 and 80, it shows 50.
  return fmt::format(
      " | alloc {:.0f}/{:.0f} ({:.0f} KB) [view {:.0f}·{:.0f}K mount {:.0f}·{:.0f}K layout {:.0f}·{:.0f}K paint "
      "{:.0f}·{:.0f}K resto {:.0f}·{:.0f}K]",
      n_total, p95(s, &FrameSample::asignaciones), b_total / kb, nv, bv / kb, nm, bm / kb, nl, bl / kb, np,
      bp / kb, std::max(n_total - nv - nm - nl - np, 0.0), std::max((b_total - bv - bm - bl - bp) / kb, 0.0));
}

}  // namespace

namespace detail {

// Index into the sorted values, which must not be empty. Ten values give floor(9.5) = 9, the
// largest; thirty give floor(28.5) = 28, the second largest.
std::size_t indice_p95(std::size_t n) {
  const auto i = static_cast<std::size_t>(std::floor(0.95 * static_cast<double>(n)));
  return std::min(i, n - 1);
}

// The window is per thread, and clear keeps its capacity, so later windows can fill without
// allocating again. An n of 0 or 1 reports after each sample.
void submit_con(const FrameSample& sample, std::uint64_t n) {
  BUF.push_back(sample);
  if (BUF.size() >= n) {
    report(BUF);
    BUF.clear();
  }
}

void reportar_boundaries_con(std::span<const Sugerencia> sugerencias, std::uint64_t m) {
  CUADROS_HINT += 1;
  if (CUADROS_HINT < m) return;
  // Reset before the empty check, so a turn with nothing to suggest still waits another m calls.
  // With m = 3, the third call is the one that may print.
  CUADROS_HINT = 0;
  if (sugerencias.empty()) return;
  std::uint64_t nodos = 0;
  for (const Sugerencia& s : sugerencias) nodos += s.nodos;
  std::string texto = fmt::format(
      "[fendrix] {} subárbol(es) quieto(s), {} nodos que se repintan de gusto — poneles .repaint_boundary(clave):\n",
      sugerencias.size(), nodos);
  for (const Sugerencia& s : sugerencias) texto += fmt::format("{}\n", s.descripcion);
  // The whole text goes out in one write, then is flushed so it appears at once even when standard
  // output is buffered.
  std::fwrite(texto.data(), 1, texto.size(), stdout);
  std::fflush(stdout);
}

}  // namespace detail

void submit(const FrameSample& sample) {
  if (const auto n = interval()) detail::submit_con(sample, *n);
}

// Needs at least one sample. The window's node count is its maximum, while the times are means in
// microseconds.
std::string linea_report(std::span<const FrameSample> s) {
  const std::size_t n = s.size();
  std::uint64_t nodos = 0;
  for (const FrameSample& x : s) nodos = std::max(nodos, x.nodos);
  const double entre = media(s, &FrameSample::entre_us), eventos = media(s, &FrameSample::eventos_us);
  const double acquire = media(s, &FrameSample::acquire_us), total = media(s, &FrameSample::total_us);
  // Wall time per frame is the gap before it, the acquire wait and the frame's own work. Means of
  // 8000, 2000 and 10000 µs give 20000 µs, shown as 50.0 fps.
  const double pared = entre + acquire + total;
  const double fps = pared > 0.0 ? 1'000'000.0 / pared : 0.0;
  std::string linea = fmt::format("[fendrix-perf] n={} nodes={} View={}B{} | total {:.0f}/{:.0f} |", n, nodos,
                                  TAM_VIEW, segmento_censo(), total, p95(s, &FrameSample::total_us));
  // Parallel to nombres below: a stage added to one needs its name at the same position in the
  // other.
  const Campo etapas[] = {&FrameSample::view_us,   &FrameSample::mount_us, &FrameSample::layout_us,
                          &FrameSample::paint_us,  &FrameSample::raster_us, &FrameSample::gpu_us,
                          &FrameSample::present_us};
  const char* nombres[] = {"view", "mount", "layout", "paint", "raster", "gpu", "present"};
  for (std::size_t i = 0; i < std::size(etapas); ++i)
    linea += fmt::format(" {} {:.0f}/{:.0f}", nombres[i], media(s, etapas[i]), p95(s, etapas[i]));
  linea += fmt::format(
      " µs (media/p95) | pared {:.0f} = entre {:.0f}/{:.0f} (eventos {:.0f} + ocio {:.0f}) + acquire {:.0f}/{:.0f} + "
      "total {:.0f} ⇒ {:.1f} fps | layout-reuso {}/{} mount-reciclo {}/{} layout-reciclo {}/{}",
      pared, entre, p95(s, &FrameSample::entre_us), eventos, std::max(entre - eventos, 0.0), acquire,
      p95(s, &FrameSample::acquire_us), total, fps, cuantas(s, &FrameSample::layout_reusado), n,
      cuantas(s, &FrameSample::mount_reciclado), n, cuantas(s, &FrameSample::layout_reciclado), n);
  linea += segmento_salteados(s);
  linea += segmento_boundary(s);
  linea += segmento_over(s);
  linea += segmento_mosaicos(s);
  linea += segmento_alloc(s);
  return linea;
}

void report(std::span<const FrameSample> samples) {
  if (samples.empty()) return;
  fendrix_hal::aviso::escribir("{}", linea_report(samples));
}

void reportar_boundaries(std::span<const Sugerencia> sugerencias) {
  if (const auto m = boundary_hint()) detail::reportar_boundaries_con(sugerencias, *m);
}

// Checks the setting first, so the descriptions are not built when hints are off.
void reportar_boundaries(const std::vector<fendrix_compositor::sugerencia::SugerenciaBoundary>& sugerencias) {
  const auto m = boundary_hint();
  if (!m) return;
  std::vector<Sugerencia> propias;
  propias.reserve(sugerencias.size());
  for (const auto& s : sugerencias) propias.push_back({s.nodos, fendrix_compositor::sugerencia::describir(s)});
  detail::reportar_boundaries_con(propias, *m);
}

void set_tam_view(std::uint64_t bytes) { TAM_VIEW = bytes; }

void set_censo(std::uint64_t nodos, std::uint64_t con_raro) { CENSO = {nodos, con_raro}; }

void sellar_fin() { FIN_PREVIO = ahora(); }

double hueco() { return FIN_PREVIO ? duracion_us(ahora() - *FIN_PREVIO) : 0.0; }

// Reads and zeroes in one go, so the same time is not charged to two samples.
double tomar_otros() { return std::exchange(OTROS, 0.0); }

CronometroOtros::CronometroOtros() : inicio_(ahora()) {}
// Adds on scope exit, so early returns are timed as well.
CronometroOtros::~CronometroOtros() { OTROS += duracion_us(ahora() - inicio_); }

}  // namespace fendrix_ui::eventloop::perf
