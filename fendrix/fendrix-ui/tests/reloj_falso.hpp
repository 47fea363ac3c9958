#pragma once
// A manual monotonic clock that counts its readings.

#include <chrono>

#include "fendrix_ui/eventloop/reloj.hpp"

namespace fendrix_ui::testing {

class RelojFalso final : public eventloop::Reloj {
 public:
  eventloop::Instante ahora() const override {
    ++lecturas;
    return t;
  }
  void avanzar(std::chrono::nanoseconds d) { t += d; }

  eventloop::Instante t{std::chrono::hours(1)};
  mutable int lecturas = 0;
};

}  // namespace fendrix_ui::testing
