#pragma once
// Stars given in horizon coordinates, drawn as small squares on any canvas.
//
//   tamano_y_alfa(m, limit)                  (size in pixels, alpha) of a magnitude
//   pintar_estrellas(canvas, proj, stars, limit[, escala])   the stars brighter than
//                                            the limit that stand above the horizon (below
//                                            it, mirrored east–west, with nadir); their
//                                            count. Squares are escala times their size
//                                            (the canvas's pixels per unit of the window)
//
// The sky disc: the zenith (or nadir) at (cx, cy), the horizon at radio
// pixels; azimuth from north through east, north up.

#include <cmath>
#include <cstddef>
#include <span>
#include <utility>

#include "mordet_render/canvas.hpp"

namespace velmor_canvas_fendrix::estrellas {

struct EstrellaHorizontal {
  double altitud = 0.0;  // degrees
  double azimut = 0.0;   // degrees
  float magnitud = 0.0f;
};

struct Proyeccion {
  double cx = 0.0, cy = 0.0;  // pixels
  double radio = 0.0;         // pixels
  bool nadir = false;
};

// L = max(limit, −1); t = clamp((L − m) / (L + 1.5), 0, 1); size t² × 3.2 + 1,
// alpha t × 0.72 + 0.28.
std::pair<float, float> tamano_y_alfa(float magnitud, float limite);

namespace detail {
// t of tamano_y_alfa.
float brillo(float magnitud, float limite);
}  // namespace detail

template <mordet_render::canvas::Canvas C>
std::size_t pintar_estrellas(C& canvas, const Proyeccion& p, std::span<const EstrellaHorizontal> estrellas,
                             float limite, float escala = 1.0f) {
  constexpr double kRad = 0.017453292519943295;
  std::size_t drawn = 0;
  for (const EstrellaHorizontal& e : estrellas) {
    if (e.magnitud > limite) continue;
    double r = 0.0;
    double x = 0.0;
    const double az = e.azimut * kRad;
    if (!p.nadir) {
      if (e.altitud <= 0.0) continue;
      r = (90.0 - e.altitud) * p.radio / 90.0;
      x = p.cx + std::sin(az) * r;
    } else {
      if (e.altitud >= 0.0) continue;
      r = (e.altitud + 90.0) * p.radio / 90.0;
      x = p.cx - std::sin(az) * r;
    }
    const double y = p.cy - std::cos(az) * r;
    const auto [lado, alpha] = tamano_y_alfa(e.magnitud, limite);
    const float size = lado * escala;
    const float t = detail::brillo(e.magnitud, limite);
    const mordet_render::color::Color c{0.86f + 0.14f * t, 0.89f + 0.08f * t, 1.0f - 0.06f * t, alpha};
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    canvas.fill_rect({fx - size / 2.0f, fy - size / 2.0f, size, size}, c);
    ++drawn;
  }
  return drawn;
}

}  // namespace velmor_canvas_fendrix::estrellas
