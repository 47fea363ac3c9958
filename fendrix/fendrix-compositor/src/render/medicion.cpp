/*
 * Collects layer statistics per painted tree and prints a summary about once a second while
 * reports arrive. Callers ask sonda_capas_activa whether to measure and pass their figures to
 * reportar_capas; both use one probe per process. Reports are grouped in formas_ by node count
 * until a line is written, while the peak in pico_ outlives each summary. Two mutexes guard the
 * marker cache and the groups separately.
 */
#include "fendrix_compositor/render/medicion.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform_atomic_file/private_file.hpp"
#include "platform_unicode/utf8.hpp"

namespace fendrix_compositor::render::medicion {

namespace {

// The budget: read by painting on the UI thread, written by nobody in this
// build (set_max_capas has no caller); one machine word.
std::atomic<std::size_t> g_max_capas{MAX_CAPAS};

constexpr const char* kMarca = "fendrix-capas";
constexpr const char* kInforme = "fendrix-capas.txt";

}  // namespace

std::size_t max_capas() { return g_max_capas.load(std::memory_order_relaxed); }

void set_max_capas(std::size_t budget) {
  // A budget of zero is ignored and the previous one stays.
  if (budget != 0) g_max_capas.store(budget, std::memory_order_relaxed);
}

// Unset, malformed UTF-8 and "0" mean off.
bool interruptor_activo(const char* value) {
  if (value == nullptr) return false;
  const std::string_view v(value);
  return platform_unicode::is_well_formed_utf8(v) && v != "0";
}

SondaCapas::SondaCapas(Opciones o) : o_(std::move(o)) {}

SondaCapas::Opciones SondaCapas::desde_entorno() {
  return Opciones{interruptor_activo(std::getenv("FENDRIX_DEBUG_CAPAS")), platform_atomic_file::user_runtime_dir(),
                  [] { return std::chrono::steady_clock::now(); }};
}

SondaCapas& SondaCapas::proceso() {
  // The process's probe, made on first use: every painting thread reports
  // into it; the switch and the directory are read once, then.
  static SondaCapas sonda(desde_entorno());
  return sonda;
}

bool SondaCapas::activa() {
  if (o_.interruptor) return true;
  // The switch above needs neither clock nor lock. Without it, the marker file decides, and its
  // presence is cached for a second to spare a file check on each call; creating or removing it
  // can thus take that long to show.
  const auto now = o_.reloj();
  std::lock_guard lock(marca_mutex_);
  if (marca_ && now - marca_->second < std::chrono::seconds(1)) return marca_->first;
  const bool present = o_.dir && platform_atomic_file::is_own_regular_file(*o_.dir / kMarca);
  marca_ = {present, now};
  return present;
}

std::vector<Forma> SondaCapas::formas() const {
  std::lock_guard lock(formas_mutex_);
  return formas_;
}

std::string SondaCapas::linea(std::vector<Forma> formas, std::size_t pico) {
  // The list is a copy, so sorting leaves the caller's order alone. The most frequent trees come
  // first, and ties keep their order of arrival.
  std::stable_sort(formas.begin(), formas.end(),
                   [](const Forma& a, const Forma& b) { return a.samples > b.samples; });
  std::string joined;
  for (const Forma& f : formas) {
    if (!joined.empty()) joined += " | ";
    joined += std::to_string(f.nodes) + "n×" + std::to_string(f.samples) + " img " + std::to_string(f.drawn) +
              "/" + std::to_string(f.present) + " prof " + std::to_string(f.deepest);
  }
  return "fendrix-capas · en 1s por árbol: " + joined + " · pico histórico " + std::to_string(pico);
}

void SondaCapas::reportar(std::size_t deepest, std::size_t drawn, std::size_t present, std::size_t nodes) {
  std::lock_guard lock(formas_mutex_);
  // Trees with the same number of nodes share one group. Its drawn and present figures are sums
  // over the samples, while deepest is a maximum.
  auto it = std::find_if(formas_.begin(), formas_.end(), [&](const Forma& f) { return f.nodes == nodes; });
  if (it != formas_.end()) {
    ++it->samples;
    it->drawn += drawn;
    it->present += present;
    it->deepest = std::max(it->deepest, deepest);
  } else {
    formas_.push_back({nodes, 1, drawn, present, deepest});
  }
  std::size_t peak = pico_.load();
  // A failed exchange reloads peak, so the loop ends once the stored value is at least deepest.
  while (peak < deepest && !pico_.compare_exchange_weak(peak, deepest)) {
  }
  // A successful exchange leaves the old value in peak: going from 3 to 5 stores 5 but keeps 3
  // here, so the maximum is taken again.
  peak = std::max(peak, deepest);

  const auto now = o_.reloj();
  if (!inicio_) inicio_ = now;
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - *inicio_).count();
  const std::uint64_t now_ms = elapsed > 0 ? std::uint64_t(elapsed) : 0;
  // The comparison before subtracting keeps the unsigned difference from wrapping if the clock
  // value goes back. A summary needs at least 1000 ms since the last one.
  if ((now_ms > ultimo_ms_ ? now_ms - ultimo_ms_ : 0) <= 999) return;
  ultimo_ms_ = now_ms;
  const std::string line = linea(formas_, peak) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  // The result is dropped on purpose: a failed append must not disturb painting, and the line has
  // already gone to stderr.
  if (o_.dir) (void)platform_atomic_file::append_private(*o_.dir / kInforme, line);
  formas_.clear();
}

bool sonda_capas_activa() { return SondaCapas::proceso().activa(); }

void reportar_capas(std::size_t deepest, std::size_t drawn, std::size_t present, std::size_t nodes) {
  SondaCapas::proceso().reportar(deepest, drawn, present, nodes);
}

}  // namespace fendrix_compositor::render::medicion
