#pragma once
// fendrix_ui::alloc — the product's counting allocator.
//
//   ContadorAlloc::asignar(size)            malloc, counted
//   ContadorAlloc::asignar_cero(size)       calloc, counted
//   ContadorAlloc::liberar(p)               free, counted
//   ContadorAlloc::reasignar(p, old, size)  realloc: one allocation, the growth in bytes
//
// The CMake option FENDRIX_UI_PERF_ALLOC installs it for every binary that
// links fendrix_ui, through replacement operator new and operator delete; a
// binary holds one replacement, so such a binary links no other counter.
// Without it the counters stay 0 and the frame statistics print "n/a".
//
// The process-wide counters are relaxed atomics; the per-thread ones are
// plain, trivially destructible thread-locals, so a thread's teardown never
// meets a destroyed counter.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace fendrix_ui::alloc {

inline constinit std::atomic<std::uint64_t> ASIGNACIONES{0};
inline constinit std::atomic<std::uint64_t> LIBERACIONES{0};
inline constinit std::atomic<std::uint64_t> BYTES{0};
inline constinit thread_local std::uint64_t HILO_ASIGNACIONES = 0;
inline constinit thread_local std::uint64_t HILO_LIBERACIONES = 0;
inline constinit thread_local std::uint64_t HILO_BYTES = 0;

struct ContadorAlloc {
  static void* asignar(std::size_t size);
  static void* asignar_cero(std::size_t size);
  static void liberar(void* p);
  static void* reasignar(void* p, std::size_t old_size, std::size_t new_size);
};

}  // namespace fendrix_ui::alloc
