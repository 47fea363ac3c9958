#pragma once
// The monotonic clock and the sleep of the rate limit, replaceable by tests.

#include <chrono>

namespace foreign_geocode::detail {

struct Reloj {
  virtual ~Reloj() = default;
  virtual std::chrono::steady_clock::time_point ahora() = 0;
  virtual void dormir(std::chrono::steady_clock::duration d) = 0;
};

// nullptr puts the system's clock back.
void usar_reloj(Reloj* reloj);
// Forgets the last request start, as at process start.
void olvidar_ultima();

}  // namespace foreign_geocode::detail
