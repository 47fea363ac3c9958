#pragma once
// The library's process-wide cells.
//
//   1. atlas(): CITIES, the parsed built-in atlas in text order. Built once by
//      the first caller (concurrent first callers wait, C++ magic statics) and
//      read without a lock afterwards; its texts are views into atlas_text().
//   2. Propias: PROPIAS, the own cities in registration order, behind one
//      read-write lock. Only registrar writes (append, under the write lock);
//      search and propias() read (copy or count, under the read lock). Never
//      cleared, never reordered; every City in it is allocated once and never
//      released, so references handed out stay valid for the whole run.
//   3. Propias::file_mutex: serialises the read-modify-replace of the user's
//      file by agregar_propia within this process, so two saves at once
//      cannot drop each other's line. Held only around the file work.
//
// Both cells are heap objects that are never destroyed, so threads still
// running at exit and the leak checker both keep seeing them.

#include <mutex>
#include <optional>
#include <shared_mutex>
#include <vector>

#include "velmor_cities/cities.hpp"

namespace velmor_cities::detail {

const std::vector<City>& atlas();

struct Propias {
  std::shared_mutex lock;
  std::vector<const City*> cities;
  std::mutex file_mutex;
};
Propias& propias_cell();

// Registers an own city: a blank zone takes the nearest atlas zone (none with
// an empty atlas), the zone must be a known IANA name (none otherwise), then
// the permanent City is appended. Duplicates are allowed.
std::optional<CityRef> registrar(NewCity city);

}  // namespace velmor_cities::detail
