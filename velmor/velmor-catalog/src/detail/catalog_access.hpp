#pragma once
// Private access to Catalog for the library and its tests: a catalogue over
// bytes already mapped (Catalog::open maps a file; tests map guarded copies).

#include <expected>
#include <memory>

#include "detail/file_bytes.hpp"
#include "velmor_catalog/query/catalog.hpp"

namespace velmor_catalog::detail {

struct CatalogAccess {
  // Steps 3 to 6 of opening: size, header, offset table.
  static std::expected<query::catalog::Catalog, query::catalog::CatalogError> from_bytes(
      std::unique_ptr<FileBytes> bytes);
};

}  // namespace velmor_catalog::detail
