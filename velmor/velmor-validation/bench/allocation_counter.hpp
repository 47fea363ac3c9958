#pragma once
// Counts every call of the global operator new in the benchmark program of
// velmor-validation, so that a benchmark can show a routine allocates
// nothing: read the count around the timed loop and report the difference per
// iteration. The replacement operators are in allocation_counter.cpp, one set
// for the whole program; every benchmark of the library shares them.

#include <cstdint>

namespace velmor_validation_bench {

std::uint64_t allocation_count();

}  // namespace velmor_validation_bench
