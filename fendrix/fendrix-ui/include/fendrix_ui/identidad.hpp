#pragma once
// fendrix_ui::identidad — what the desktop sees of the main window: its
// title (the window manager's and the accessibility frame's name), the
// application's name on the accessibility bus and the window's first size
// in logical pixels. Velmor's by default; a program of its own on the
// framework (a dialog run as a process of its own) sets it once in main,
// before run, and nothing changes it afterwards.

#include <cstdint>
#include <string>

namespace fendrix_ui {

struct Identidad {
  std::string titulo = "velmor · canvas (fendrix)";
  std::string app = "velmor";
  std::uint32_t ancho = 1200, alto = 860;
};

inline Identidad& identidad() {
  static Identidad valor;
  return valor;
}

}  // namespace fendrix_ui
