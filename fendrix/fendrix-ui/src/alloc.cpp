/*
 * Wraps the C allocator and counts allocations, releases and bytes before passing each call on.
 */
#include "fendrix_ui/alloc.hpp"

#include <cstdlib>

namespace fendrix_ui::alloc {

namespace {
void contar(std::size_t bytes) {
  ASIGNACIONES.fetch_add(1, std::memory_order_relaxed);
  BYTES.fetch_add(bytes, std::memory_order_relaxed);
  HILO_ASIGNACIONES += 1;
  HILO_BYTES += bytes;
}
}  // namespace

void* ContadorAlloc::asignar(std::size_t size) {
  contar(size);
  // malloc(0) may return null, which would look like a failure, so zero becomes one byte.
  return std::malloc(size == 0 ? 1 : size);
}

void* ContadorAlloc::asignar_cero(std::size_t size) {
  contar(size);
  return std::calloc(size == 0 ? 1 : size, 1);
}

void ContadorAlloc::liberar(void* p) {
  LIBERACIONES.fetch_add(1, std::memory_order_relaxed);
  HILO_LIBERACIONES += 1;
  std::free(p);
}

void* ContadorAlloc::reasignar(void* p, std::size_t old_size, std::size_t new_size) {
  // Growing from 100 to 160 bytes counts 60; shrinking counts none, but still one allocation.
  contar(new_size > old_size ? new_size - old_size : 0);
  return std::realloc(p, new_size == 0 ? 1 : new_size);
}

}  // namespace fendrix_ui::alloc
