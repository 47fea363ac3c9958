#pragma once
// Counts every call of the global operator new in the benchmark program, so
// that a benchmark can show that a routine allocates nothing: read the count
// before and after the timed loop and report the difference per iteration.
// The replacement operators live in allocation_counter.cpp; there is one per
// program, shared by every benchmark of the library.

#include <cstdint>

namespace velmor_ephemeris_bench {

std::uint64_t allocation_count();

}  // namespace velmor_ephemeris_bench
