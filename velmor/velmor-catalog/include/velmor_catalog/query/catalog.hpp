#pragma once
// velmor_catalog::query::catalog — the star catalogue file "catalog.bin".
//
//   StarRecord              one 56-byte star record, read in place from the file
//   CatalogHeader           the validated header fields; display() gives its seven lines
//   CatalogError            why a file is not a catalogue; display() / debug()
//   parse_header(bytes)     validates the first 64 bytes (at least 64 must be given)
//   Catalog::open(path)     opens, maps and validates a file
//   Catalog::header()       the header of an open catalogue
//   Catalog::stars_in_pixel the records of one HEALPix pixel, borrowed from the file;
//                           empty for any pixel whose table entry or block is unusable
//
// File layout (little-endian throughout):
//   [0, 64)                      header: "CCAT", u32 version = 1, u32 order, u32 nside,
//                                u64 npix, u64 total_stars, f64 epoch (Julian year),
//                                f32 mag_limit, 20 reserved bytes
//   [64, 64 + 16·npix)           offset table: per pixel u64 offset (from the star area),
//                                u32 count, 4 reserved bytes
//   [64 + 16·npix, end)          star area: the records of each pixel, contiguous, 56 bytes each
//
// Invariants of an open Catalog:
//   1. The header was validated: nside = 2^order and npix = 12·nside², both exactly
//      (no wrapped shifts or products); order ≤ kMaxCatalogOrder; epoch and
//      magnitude limit finite; total_stars records fit the star area.
//   2. The file holds the whole offset table: 64 + 16·npix ≤ file length.
//   3. Every non-empty pixel's block lies inside the star area, and the blocks
//      follow one another in pixel order without overlapping (offsets only
//      grow); empty pixels' offsets are not read. stars_in_pixel still checks
//      each block, with overflow-safe arithmetic, before it touches the mapping.
//   4. The bytes are never written; a Catalog is shared read-only by any number
//      of threads. (A file truncated by another process while it is mapped
//      raises SIGBUS on the lost pages: the mapping layer's stated pitfall.)

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace velmor_catalog::detail {
class FileBytes;      // the mapped bytes (src/detail/file_bytes.hpp)
struct CatalogAccess;  // construction from mapped bytes (src/detail/catalog_access.hpp)
}

namespace velmor_catalog::query::catalog {

// The finest HEALPix order a catalogue file may have. Order 10 has 12.6
// million pixels, about 0.003 square degrees each: Gaia's 1.8 billion sources
// come to some 140 a pixel there, and the offset table alone already takes
// 201 MB. Finer indexes buy nothing a real catalogue needs, and a cone search
// costs more with every order; the file writer never writes one.
inline constexpr std::uint32_t kMaxCatalogOrder = 10;

// One star as stored in the file (56 bytes, 8-byte aligned in the file).
struct StarRecord {
  std::uint64_t id{};        // star identifier
  double ra{};               // right ascension at the catalogue epoch [deg]
  double dec{};              // declination at the catalogue epoch [deg]
  double pm_ra{};            // proper motion in RA, already times cos(dec) [mas/yr]
  double pm_dec{};           // proper motion in declination [mas/yr]
  double aux_value{};        // not read by the system (0 in synthetic records)
  float mag{};               // magnitude
  std::uint16_t aux_code{};  // not read by the system (0 in synthetic records)
  std::uint8_t padding[2]{};
  bool operator==(const StarRecord&) const = default;
};

struct CatalogHeader {
  std::uint32_t order;        // HEALPix order k
  std::uint32_t nside;        // 2^k
  std::uint64_t npix;         // 12·nside²
  std::uint64_t total_stars;  // records in the star area, as the header says
  double epoch;               // epoch of the positions, Julian year (2016.0)
  float mag_limit;            // magnitude limit, shown by display only
  bool operator==(const CatalogHeader&) const = default;
};

// "HEALPix order: 5\nnside: 32\n…Average stars per pixel: 16.3" (no final newline).
std::string display(const CatalogHeader& header);

// One entry per failure of opening; texts in src/query/catalog.cpp, same order.
enum class CatalogErrorKind : std::uint8_t {
  OpenFailed = 0,              // "Failed to open catalog file: {path:?}"
  MapFailed = 1,               // "Failed to memory-map catalog file: {path:?}"
  TooSmall = 2,                // "Catalog file too small: {len} bytes"
  BadMagic = 3,                // "Invalid catalog magic: expected [..], got [..]"
  UnsupportedVersion = 4,      // "Unsupported catalog version: expected 1, got {v}"
  InconsistentNside = 5,       // "Inconsistent nside: order {k} implies nside {n}, got {m}"
  InconsistentNpix = 6,        // "Inconsistent npix: nside {n} implies npix {p}, got {q}"
  TooSmallForOffsetTable = 7,  // "Catalog file too small for offset table: …"
  UnsupportedOrder = 8,        // "Unsupported HEALPix order: {k} (catalogues go up to 10)"
  BadHeaderValue = 9,          // "Invalid catalog header: {what}"
  BadOffsetTable = 10,         // "Invalid catalog offset table at pixel {p}: {what}"
};

struct CatalogError {
  CatalogErrorKind kind;
  std::string message;               // the display text
  std::optional<std::string> cause;  // the system's error beneath open and map failures
  bool operator==(const CatalogError&) const = default;
};

// The message alone: "Catalog file too small: 63 bytes".
std::string display(const CatalogError& error);
// CatalogError { kind: TooSmall, message: "…" } (with `, cause: "…"` when there is one).
std::string debug(const CatalogError& error);

// Validates the header in `bytes` (at least 64 bytes; fewer gives TooSmall).
std::expected<CatalogHeader, CatalogError> parse_header(std::span<const std::byte> bytes);

class Catalog {
 public:
  static std::expected<Catalog, CatalogError> open(const std::filesystem::path& path);

  const CatalogHeader& header() const { return header_; }

  // The records of `pixel`, borrowed from the mapping (valid while the Catalog
  // lives). Empty when pixel ≥ npix, the count is 0, the block is not 8-byte
  // aligned in the file, or the table entry or block would reach past the end.
  std::span<const StarRecord> stars_in_pixel(std::uint64_t pixel) const;

  Catalog(Catalog&&) noexcept;
  Catalog& operator=(Catalog&&) noexcept;
  ~Catalog();

 private:
  friend struct detail::CatalogAccess;
  Catalog(std::unique_ptr<detail::FileBytes> bytes, CatalogHeader header);
  std::unique_ptr<detail::FileBytes> bytes_;
  CatalogHeader header_;
};

}  // namespace velmor_catalog::query::catalog
