// The clocks and the power-supply directory, replaceable by tests.

#include "seams.hpp"

#include <string>

namespace mivo_config::detail {

void reset_clock_cache();  // reloj.cpp
void reset_power_cache();  // theme.cpp

namespace {

double system_real() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double>(since).count();
}
std::chrono::nanoseconds system_monotonic() { return std::chrono::steady_clock::now().time_since_epoch(); }

// Written by tests before the code under test runs; read by everyone.
RealClock g_real = &system_real;
MonotonicClock g_monotonic = &system_monotonic;
// Never destroyed, as the clock's cache (reloj.cpp).
std::filesystem::path& power_dir() {
  static std::filesystem::path* const dir = new std::filesystem::path("/sys/class/power_supply");
  return *dir;
}

}  // namespace

void set_real_clock(RealClock clock) { g_real = clock != nullptr ? clock : &system_real; }
void set_monotonic_clock(MonotonicClock clock) { g_monotonic = clock != nullptr ? clock : &system_monotonic; }
void set_power_supply_dir(std::filesystem::path dir) {
  power_dir() = dir.empty() ? std::filesystem::path("/sys/class/power_supply") : std::move(dir);
}

double real_now() { return g_real(); }
std::chrono::nanoseconds monotonic_now() { return g_monotonic(); }
std::filesystem::path power_supply_dir() { return power_dir(); }

void reset_caches() {
  reset_clock_cache();
  reset_power_cache();
}

}  // namespace mivo_config::detail
