#pragma once
// Injected clocks for the recording-clock and drift tests: values the test
// sets, read through the library's seams.

#include <chrono>

#include "seams.hpp"

namespace test_support {

inline double g_real_time = 1'700'000'000.0;                  // seconds since the epoch
inline std::chrono::nanoseconds g_monotonic_time{5'000'000'000};  // any origin

inline double injected_real() { return g_real_time; }
inline std::chrono::nanoseconds injected_monotonic() { return g_monotonic_time; }

inline void inject_clocks() {
  mivo_config::detail::set_real_clock(&injected_real);
  mivo_config::detail::set_monotonic_clock(&injected_monotonic);
  mivo_config::detail::reset_caches();
}

inline void restore_clocks() {
  mivo_config::detail::set_real_clock(nullptr);
  mivo_config::detail::set_monotonic_clock(nullptr);
  mivo_config::detail::set_power_supply_dir({});
  mivo_config::detail::reset_caches();
}

}  // namespace test_support
