// The rich caret's blink and glide, and the unstable-width log.

#include "fendrix_widget_text_input/rico.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fmt/format.h>

#include "platform_atomic_file/private_file.hpp"

namespace fendrix_widget_text_input::rico {

namespace {

constexpr std::uint64_t kMaxReports = 200;
constexpr const char* kLogName = "fendrix-input-jitter.log";

}  // namespace

// The caret stays solid for espera_ms after the last activity, then alternates each periodo_ms,
// starting visible. With a wait of 500 and a period of 530, it shows at 600 ms and is hidden at
// 1100 ms.
bool CaretEstilo::visible_en(std::uint64_t ahora_ms, std::uint64_t actividad_ms) const {
  if (!parpadeo) return true;
  // An activity time later than now counts as 0 elapsed, since the unsigned subtraction would
  // wrap.
  const std::uint64_t e = ahora_ms > actividad_ms ? ahora_ms - actividad_ms : 0;
  if (e < espera_ms) return true;
  return ((e - espera_ms) / std::max<std::uint64_t>(periodo_ms, 1)) % 2 == 0;
}

Paso perseguir(double tx, double ty, double cx, double cy, bool forzar, float dt_ms, const CaretEstilo& estilo,
               bool saltar) {
  const double dx = std::abs(tx - cx);
  // The caret jumps straight to its target when the row changes, since gliding is meant for moves
  // along one row.
  if ((dx < 0.5 && !forzar) || saltar || std::abs(ty - cy) > 0.5 || !estilo.persecucion) return {tx, ty, false};
  const double k = std::min(dx / std::max<double>(estilo.distancia_ref, 1.0), 1.0);
  const double tau = std::max(estilo.tau_cerca + (estilo.tau_lejos - estilo.tau_cerca) * k, 1.0);
  // A step covers at most half of the remaining distance, however long the frame. With dt 16 and
  // tau 40, alpha is about 0.33.
  const double alpha = std::min(1.0 - std::exp(-static_cast<double>(dt_ms) / tau), 0.5);
  const double nx = cx + (tx - cx) * alpha, ny = cy + (ty - cy) * alpha;
  if (std::abs(tx - nx) <= 0.5 && std::abs(ty - ny) <= 0.5) return {tx, ty, false};
  return {nx, ny, true};
}

void avisar_ancho_inestable(float antes, float despues) {
  // A previous width of 1 or less, or a change under 1 px, is not reported and does not use up the
  // count.
  if (antes <= 1.0f || std::abs(antes - despues) < 1.0f) return;
  static std::atomic<std::uint64_t> reports{0};
  const std::uint64_t n = reports.fetch_add(1, std::memory_order_relaxed);
  if (n >= kMaxReports) return;
  // The shared temporary directory would let another local user choose the
  // file we append to; only the user's own private directory is used.
  const auto dir = platform_atomic_file::user_runtime_dir();
  if (!dir) return;
  (void)platform_atomic_file::append_private(*dir / kLogName, fmt::format("#{} ancho {:.1f} -> {:.1f}\n", n, antes, despues));
}

}  // namespace fendrix_widget_text_input::rico
