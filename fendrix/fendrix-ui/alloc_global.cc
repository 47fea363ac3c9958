// Replacement operator new and delete that count through ContadorAlloc.
// Linked as an object into the binaries that want the product's counter:
// every binary of a build with FENDRIX_UI_PERF_ALLOC, and the counter's own
// tests. Kept out of src/ so no ordinary binary gets it.
#include <cstdlib>
#include <new>

#include "fendrix_ui/alloc.hpp"

namespace {
void* nuevo(std::size_t size) {
  void* p = fendrix_ui::alloc::ContadorAlloc::asignar(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* nuevo_alineado(std::size_t size, std::align_val_t al) {
  fendrix_ui::alloc::ASIGNACIONES.fetch_add(1, std::memory_order_relaxed);
  fendrix_ui::alloc::BYTES.fetch_add(size, std::memory_order_relaxed);
  fendrix_ui::alloc::HILO_ASIGNACIONES += 1;
  fendrix_ui::alloc::HILO_BYTES += size;
  const std::size_t a = static_cast<std::size_t>(al);
  void* p = std::aligned_alloc(a, (size + a - 1) / a * a);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(std::size_t size) { return nuevo(size); }
void* operator new[](std::size_t size) { return nuevo(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return fendrix_ui::alloc::ContadorAlloc::asignar(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return fendrix_ui::alloc::ContadorAlloc::asignar(size);
}
void* operator new(std::size_t size, std::align_val_t al) { return nuevo_alineado(size, al); }
void* operator new[](std::size_t size, std::align_val_t al) { return nuevo_alineado(size, al); }
void operator delete(void* p) noexcept { fendrix_ui::alloc::ContadorAlloc::liberar(p); }
void operator delete[](void* p) noexcept { fendrix_ui::alloc::ContadorAlloc::liberar(p); }
void operator delete(void* p, std::size_t) noexcept { fendrix_ui::alloc::ContadorAlloc::liberar(p); }
void operator delete[](void* p, std::size_t) noexcept { fendrix_ui::alloc::ContadorAlloc::liberar(p); }
void operator delete(void* p, std::align_val_t) noexcept { fendrix_ui::alloc::ContadorAlloc::liberar(p); }
void operator delete[](void* p, std::align_val_t) noexcept { fendrix_ui::alloc::ContadorAlloc::liberar(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  fendrix_ui::alloc::ContadorAlloc::liberar(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  fendrix_ui::alloc::ContadorAlloc::liberar(p);
}
