#include "velmor_engine/natal_cache.hpp"

namespace velmor_engine::natal_cache {

Cache& cache() {
  // CACHE: written and read by every chart computation, on any thread, through
  // the cache's own mutex. Never destroyed, so that a thread still composing
  // at exit finds it alive.
  static Cache* const CACHE = new Cache(Cache::create());
  return *CACHE;
}

std::shared_ptr<const velmor_astrology::chart::NatalChart> get(const Key& key) { return cache().get(key); }

void insert(const Key& key, std::shared_ptr<const velmor_astrology::chart::NatalChart> chart) {
  cache().insert(key, std::move(chart));
}

}  // namespace velmor_engine::natal_cache
