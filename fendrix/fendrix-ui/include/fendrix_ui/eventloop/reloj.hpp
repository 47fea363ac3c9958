#pragma once
// The monotonic clock every timing of the runtime reads (watchdog, frame
// statistics, gestures, key repeat).
//
//   ahora()            the thread's clock: the installed Reloj, else
//                      std::chrono::steady_clock
//   UsarReloj guard    installs a clock on this thread for its lifetime
//                      (the runtime installs the event loop's back end, whose
//                      fake has a manual clock; tests install their own)
//   duracion_ms(d)     (seconds + nanoseconds / 10^9) × 1000, as f64
//   duracion_us(d)     seconds × 10^6 + nanoseconds / 1000, as f64

#include <chrono>

namespace fendrix_ui::eventloop {

using Instante = std::chrono::steady_clock::time_point;

class Reloj {
 public:
  virtual Instante ahora() const = 0;

 protected:
  ~Reloj() = default;
};

Instante ahora();

class UsarReloj {
 public:
  explicit UsarReloj(const Reloj& reloj);
  ~UsarReloj();
  UsarReloj(const UsarReloj&) = delete;
  UsarReloj& operator=(const UsarReloj&) = delete;

 private:
  const Reloj* previo_;
};

double duracion_ms(std::chrono::nanoseconds d);
double duracion_us(std::chrono::nanoseconds d);

}  // namespace fendrix_ui::eventloop
