#pragma once
// Seams for tests: the real-time clock, the monotonic clock and the
// power-supply directory, in production the system clocks and
// "/sys/class/power_supply". Internal; the tests include it.
//
// Setting a seam is not thread-safe: tests set them before the code under
// test runs. reset_caches() empties the recording-clock and mains-power
// caches and the last drift step.

#include <chrono>
#include <filesystem>

namespace mivo_config::detail {

using RealClock = double (*)();                     // seconds since the UNIX epoch
using MonotonicClock = std::chrono::nanoseconds (*)();  // any fixed origin

void set_real_clock(RealClock clock);          // nullptr: the system clock
void set_monotonic_clock(MonotonicClock clock);  // nullptr: steady_clock
void set_power_supply_dir(std::filesystem::path dir);  // empty: the system's

double real_now();
std::chrono::nanoseconds monotonic_now();
std::filesystem::path power_supply_dir();

void reset_caches();

}  // namespace mivo_config::detail
