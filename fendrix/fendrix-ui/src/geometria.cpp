#include "fendrix_ui/geometria.hpp"

#include <mutex>

namespace fendrix_ui::geometria {

namespace {
// GEOMETRIA: written by publicar_geometria on the UI thread, read by
// geometria() on any thread. Made once and never destroyed, so threads still
// reading at exit meet a live cell.
struct Celda {
  std::mutex mutex;
  std::shared_ptr<const Geometria> registro;
};
Celda& GEOMETRIA() {
  static Celda* const celda = new Celda;
  return *celda;
}
}  // namespace

std::optional<fendrix_layout::Rect> Geometria::rect(std::uint64_t clave) const {
  for (const Medido& m : medidos)
    if (m.clave == clave) return m.rect;
  return std::nullopt;
}

void publicar_geometria(Geometria g) {
  g.cuadro = CUADRO.fetch_add(1) + 1;
  auto nuevo = std::make_shared<const Geometria>(std::move(g));
  Celda& c = GEOMETRIA();
  std::shared_ptr<const Geometria> previo;  // released outside the lock
  std::lock_guard lock(c.mutex);
  previo = std::exchange(c.registro, std::move(nuevo));
}

std::shared_ptr<const Geometria> geometria() {
  Celda& c = GEOMETRIA();
  std::lock_guard lock(c.mutex);
  return c.registro;
}

}  // namespace fendrix_ui::geometria
