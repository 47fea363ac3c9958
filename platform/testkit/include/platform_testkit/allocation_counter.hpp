#pragma once
// Heap allocations made by the whole program so far. Linking platform_testkit
// replaces the global operator new of the program with a counting one (over
// malloc), so only benchmarks and tests that count allocations link it; the
// product never does.
#include <cstdint>

namespace platform_testkit {

std::uint64_t allocation_count();

}  // namespace platform_testkit
