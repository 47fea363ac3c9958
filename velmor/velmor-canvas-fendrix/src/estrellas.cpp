/*
 * Turns a star's magnitude and a limit into a drawn size of 1 to 4.2 and an alpha of 0.28 to 1,
 * both from one clamped brightness.
 */
#include "velmor_canvas_fendrix/estrellas.hpp"

#include <algorithm>

namespace velmor_canvas_fendrix::estrellas {

namespace detail {

float brillo(float magnitud, float limite) {
  // The floor at −1 keeps the divisor l + 1.5 at 0.5 or more.
  const float l = std::max(limite, -1.0f);
  return std::clamp((l - magnitud) / (l + 1.5f), 0.0f, 1.0f);
}

}  // namespace detail

std::pair<float, float> tamano_y_alfa(float magnitud, float limite) {
  const float t = detail::brillo(magnitud, limite);
  return {t * t * 3.2f + 1.0f, t * 0.72f + 0.28f};
}

}  // namespace velmor_canvas_fendrix::estrellas
