#include "platform_testkit/allocation_counter.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> g_allocations{0};  // written by operator new, read by the callers
}  // namespace

std::uint64_t platform_testkit::allocation_count() { return g_allocations.load(std::memory_order_relaxed); }

// This file is its own translation unit (kept out of unity builds) so the
// compiler never inlines the pair into a caller, which makes g++ warn about a
// malloc/delete mismatch.
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
