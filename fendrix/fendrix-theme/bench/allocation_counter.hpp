#pragma once
// Heap allocations made by the whole benchmark process so far; the
// replacement operator new in allocation_counter.cpp counts them.
#include <cstdint>

namespace theme_bench {
std::uint64_t allocation_count();
}  // namespace theme_bench
