#pragma once
// velmor_engine::natal_cache — the process-wide cache of computed natal charts.
//
//   KeyFields                  what decides a natal chart: the stored birth data
//                              but the subject, label and certainty; the
//                              stored configuration but the orb table; the offset
//   Key                        those fields and their 64-bit hash
//   key_for(birth, config, s)  the key of a record at an offset in seconds
//   BasicCache<T>              at most 8 shared values, most recently used first
//   BasicCache::get(key)       a share of the value, moved to the front; or none
//   BasicCache::insert(key, v) at the front, replacing an equal key, dropping the 9th
//   BasicCache::get_or_compute(key, f)   get; on a miss f() outside the lock, insert
//   Cache, cache()             the process-wide cache of natal charts, created on first use
//   get(key) / insert(key, c)  the same operations on it
//
// Invariants:
//   1. A hit needs the whole key equal: the hash first, then every field
//      (floats by bit pattern). Two records whose hashes collide never share
//      a chart.
//   2. At most kCapacity entries, no two with equal keys, front = most recent.
//   3. The mutex is held only inside get and insert, never while a value is
//      computed; two threads that miss on one key both compute and the later
//      insert replaces the earlier entry.
//   4. Values are immutable and shared: an evicted value lives on in every
//      holder's share.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "velmor_astrology/chart.hpp"
#include "velmor_model/stored.hpp"

namespace velmor_engine::natal_cache {

struct KeyFields {
  std::int32_t year = 0;
  std::uint32_t month = 0;
  std::uint32_t day = 0;
  std::uint32_t hour = 0;
  std::uint32_t minute = 0;
  double second = 0.0;
  std::int32_t tz_offset_minutes = 0;
  double latitude_deg = 0.0;
  double longitude_deg = 0.0;
  double altitude_m = 0.0;
  velmor_model::HouseSystem house_system = velmor_model::HouseSystem::Placidus;
  velmor_model::Zodiac zodiac = velmor_model::Zodiac::Tropical;
  std::optional<std::string> ayanamsha;
  std::vector<std::string> bodies;
  bool include_south_node = false;
  bool include_lilith = false;
  bool include_main_belt_asteroids = false;
  bool include_fixed_stars = false;
  std::int64_t offset_seconds = 0;

  // Floats compare by bit pattern, as the hash reads them: 0.0 and −0.0 differ,
  // a NaN equals the same NaN.
  bool operator==(const KeyFields& other) const;
};

struct Key {
  // SipHash-1-3 (keys 0) of the fields in declaration order: integers as
  // little-endian bytes, floats as IEEE-754 bits, the house system and zodiac
  // as their debug names, texts as UTF-8 and a 0xFF byte, an optional as an
  // 8-byte 0 or 1 then its value, a list as its 8-byte length then its items,
  // flags as one byte each.
  std::uint64_t hash = 0;
  KeyFields fields;

  bool operator==(const Key& other) const { return hash == other.hash && fields == other.fields; }
};

KeyFields key_fields(const velmor_model::StoredBirthData& birth, const velmor_model::StoredChartConfig& config,
                     std::int64_t offset_seconds);
std::uint64_t hash_fields(const KeyFields& fields);
Key key_for(const velmor_model::StoredBirthData& birth, const velmor_model::StoredChartConfig& config,
            std::int64_t offset_seconds);

template <class T>
class BasicCache {
 public:
  static constexpr std::size_t kCapacity = 8;

  // Empty, with room for kCapacity entries.
  static BasicCache create() { return BasicCache(); }
  BasicCache() { entries_.reserve(kCapacity + 1); }
  BasicCache(BasicCache&& other) noexcept : entries_(std::move(other.entries_)) {}

  std::shared_ptr<const T> get(const Key& key) {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (!(entries_[i].key == key)) continue;
      std::shared_ptr<const T> value = entries_[i].value;
      if (i != 0) {
        Entry hit = std::move(entries_[i]);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        entries_.insert(entries_.begin(), std::move(hit));
      }
      return value;
    }
    return nullptr;
  }

  void insert(const Key& key, std::shared_ptr<const T> value) {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].key == key) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
    entries_.insert(entries_.begin(), Entry{key, std::move(value)});
    if (entries_.size() > kCapacity) entries_.pop_back();
  }

  // compute() → std::expected<T, E>; its error is returned and nothing is stored.
  template <class F>
  auto get_or_compute(const Key& key, F&& compute)
      -> std::expected<std::shared_ptr<const T>, typename decltype(compute())::error_type> {
    if (std::shared_ptr<const T> hit = get(key)) return hit;
    auto computed = std::forward<F>(compute)();
    if (!computed) return std::unexpected(std::move(computed).error());
    auto value = std::make_shared<const T>(std::move(*computed));
    insert(key, value);
    return value;
  }

  std::size_t size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
  }

 private:
  struct Entry {
    Key key;
    std::shared_ptr<const T> value;
  };

  mutable std::mutex mutex_;
  std::vector<Entry> entries_;  // front: most recently used
};

using Cache = BasicCache<velmor_astrology::chart::NatalChart>;

// The one cache of the process (the cell CACHE): created empty by the first
// caller on any thread, lives until the process ends.
Cache& cache();
std::shared_ptr<const velmor_astrology::chart::NatalChart> get(const Key& key);
void insert(const Key& key, std::shared_ptr<const velmor_astrology::chart::NatalChart> chart);

}  // namespace velmor_engine::natal_cache
