#pragma once
// foreign_geocode::testing — for tests only: the monotonic clock and the sleep
// of the geocoder's rate limit, replaceable, so that a test of the geocoder or
// of a caller that searches sees the waits it causes without waiting them.
// Product code never calls these.
//
//   Reloj               ahora() and dormir(d); called from whichever thread searches
//   usar_reloj(r)       the geocoder uses r from the next call on; nullptr puts
//                       the system's clock back. Set it before the searches a
//                       test makes, reset it after they are answered
//   olvidar_ultima()    forgets the last request start, as at process start

#include <chrono>

namespace foreign_geocode::testing {

struct Reloj {
  virtual ~Reloj() = default;
  virtual std::chrono::steady_clock::time_point ahora() = 0;
  virtual void dormir(std::chrono::steady_clock::duration d) = 0;
};

void usar_reloj(Reloj* reloj);
void olvidar_ultima();

}  // namespace foreign_geocode::testing
