#pragma once
// The window's scale: pixels per layout unit. Layout, hit tests and the
// pointer work in layout units; the frame is drawn in the window's pixels.
//
//   escala_de(window)            the window's scale factor; 1 for one that is
//                                not a finite number between 0.25 and 8
//   en_unidades(pixels, escala)  a pixel size or position in layout units
//
// Facts:
//   1. A scale of 1 leaves every value as it was, bit for bit.

#include <cmath>
#include <cstdint>

#include "platform_window/window.hpp"

namespace fendrix_ui::eventloop {

inline double escala_de(const platform_window::Window& w) {
  const double s = w.scale_factor();
  return std::isfinite(s) && s >= 0.25 && s <= 8.0 ? s : 1.0;
}

inline float en_unidades(std::uint32_t pixels, double escala) {
  return escala == 1.0 ? static_cast<float>(pixels) : static_cast<float>(pixels / escala);
}
inline double en_unidades(double pixels, double escala) { return escala == 1.0 ? pixels : pixels / escala; }

}  // namespace fendrix_ui::eventloop
