/*
 * Supplies the event loop's current time and converts durations to floating-point units. A
 * UsarReloj replaces the clock for its own thread and restores the previous one when destroyed, so
 * nested ones must end in reverse order, and the installed clock must outlive its guard.
 */
#include "fendrix_ui/eventloop/reloj.hpp"

namespace fendrix_ui::eventloop {

namespace {
// The clock installed on this thread; a plain pointer, so thread teardown
// touches nothing.
constinit thread_local const Reloj* reloj_instalado = nullptr;
}  // namespace

Instante ahora() { return reloj_instalado ? reloj_instalado->ahora() : std::chrono::steady_clock::now(); }

UsarReloj::UsarReloj(const Reloj& reloj) : previo_(reloj_instalado) { reloj_instalado = &reloj; }
UsarReloj::~UsarReloj() { reloj_instalado = previo_; }

double duracion_ms(std::chrono::nanoseconds d) {
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(d);
  const auto ns = d - s;
  return (static_cast<double>(s.count()) + static_cast<double>(ns.count()) / 1e9) * 1000.0;
}

double duracion_us(std::chrono::nanoseconds d) {
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(d);
  const auto ns = d - s;
  return static_cast<double>(s.count()) * 1e6 + static_cast<double>(ns.count()) / 1000.0;
}

}  // namespace fendrix_ui::eventloop
