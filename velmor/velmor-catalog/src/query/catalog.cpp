#include "velmor_catalog/query/catalog.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "detail/catalog_access.hpp"
#include "detail/file_bytes.hpp"
#include "platform_base/debug_text.hpp"
#include "platform_base/number_text.hpp"

namespace velmor_catalog::query::catalog {

// Records are read in place: the struct must be exactly the file's record.
static_assert(std::endian::native == std::endian::little, "catalog.bin is little-endian and read in place");
static_assert(sizeof(StarRecord) == 56 && alignof(StarRecord) == 8);
static_assert(std::is_trivially_copyable_v<StarRecord> && std::is_standard_layout_v<StarRecord>);
static_assert(offsetof(StarRecord, ra) == 8 && offsetof(StarRecord, dec) == 16 && offsetof(StarRecord, pm_ra) == 24 &&
              offsetof(StarRecord, pm_dec) == 32 && offsetof(StarRecord, aux_value) == 40 &&
              offsetof(StarRecord, mag) == 48 && offsetof(StarRecord, aux_code) == 52 &&
              offsetof(StarRecord, padding) == 54);

// Internal to this file, and used by detail::CatalogAccess at its end.
namespace {

constexpr std::uint64_t kHeaderSize = 64;
constexpr std::uint64_t kEntrySize = 16;
constexpr std::uint64_t kRecordSize = 56;
constexpr std::array<std::uint8_t, 4> kMagic = {'C', 'C', 'A', 'T'};
constexpr std::uint32_t kVersion = 1;

// One text per CatalogErrorKind, in order.
constexpr std::array<std::string_view, 11> kErrorTexts = {
    "Failed to open catalog file: {}",
    "Failed to memory-map catalog file: {}",
    "Catalog file too small: {} bytes",
    "Invalid catalog magic: expected {}, got {}",
    "Unsupported catalog version: expected {}, got {}",
    "Inconsistent nside: order {} implies nside {}, got {}",
    "Inconsistent npix: nside {} implies npix {}, got {}",
    "Catalog file too small for offset table: {} bytes, expected at least {}",
    "Unsupported HEALPix order: {} (catalogues go up to {})",
    "Invalid catalog header: {}",
    "Invalid catalog offset table at pixel {}: {}",
};
static_assert(kErrorTexts.size() == static_cast<std::size_t>(CatalogErrorKind::BadOffsetTable) + 1);

constexpr std::array<std::string_view, 11> kKindNames = {
    "OpenFailed", "MapFailed", "TooSmall", "BadMagic", "UnsupportedVersion", "InconsistentNside",
    "InconsistentNpix", "TooSmallForOffsetTable", "UnsupportedOrder", "BadHeaderValue", "BadOffsetTable",
};
static_assert(kKindNames.size() == static_cast<std::size_t>(CatalogErrorKind::BadOffsetTable) + 1);

template <class... Args>
CatalogError make_error(CatalogErrorKind kind, Args&&... args) {
  const auto text = kErrorTexts[static_cast<std::size_t>(kind)];
  return CatalogError{kind, fmt::format(fmt::runtime(text), std::forward<Args>(args)...), std::nullopt};
}

template <class T>
T load(std::span<const std::byte> bytes, std::size_t at) {
  T value;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

// Exact decimal text of an unsigned 128-bit value (the implied sizes of absurd
// headers do not fit 64 bits, and the message must still tell the truth).
std::string decimal(unsigned __int128 v) {
  if (v == 0) return "0";
  std::string out;
  while (v != 0) {
    out.insert(out.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  }
  return out;
}

// "[67, 67, 65, 84]"
std::string byte_list(std::span<const std::byte> four) {
  return fmt::format("[{}, {}, {}, {}]", std::to_integer<unsigned>(four[0]), std::to_integer<unsigned>(four[1]),
                     std::to_integer<unsigned>(four[2]), std::to_integer<unsigned>(four[3]));
}

}  // namespace

std::string display(const CatalogError& error) { return error.message; }

std::string debug(const CatalogError& error) {
  std::string out = fmt::format("CatalogError {{ kind: {}, message: {}", kKindNames[static_cast<std::size_t>(error.kind)],
                                platform_base::debug_quote(error.message));
  if (error.cause) out += fmt::format(", cause: {}", platform_base::debug_quote(*error.cause));
  return out + " }";
}

std::string display(const CatalogHeader& h) {
  const double average = static_cast<double>(h.total_stars) / static_cast<double>(h.npix);
  return fmt::format(
      "HEALPix order: {}\nnside: {}\nnpix: {}\nTotal stars: {}\nEpoch: J{:.1f}\nMagnitude limit: {:.2f}\n"
      "Average stars per pixel: {:.1f}",
      h.order, h.nside, h.npix, h.total_stars, h.epoch, h.mag_limit, average);
}

std::expected<CatalogHeader, CatalogError> parse_header(std::span<const std::byte> bytes) {
  if (bytes.size() < kHeaderSize) return std::unexpected(make_error(CatalogErrorKind::TooSmall, bytes.size()));
  if (std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0) {
    return std::unexpected(
        make_error(CatalogErrorKind::BadMagic, byte_list(std::as_bytes(std::span(kMagic))), byte_list(bytes.first(4))));
  }
  const auto version = load<std::uint32_t>(bytes, 4);
  if (version != kVersion) return std::unexpected(make_error(CatalogErrorKind::UnsupportedVersion, kVersion, version));

  CatalogHeader h{};
  h.order = load<std::uint32_t>(bytes, 8);
  h.nside = load<std::uint32_t>(bytes, 12);
  h.npix = load<std::uint64_t>(bytes, 16);
  h.total_stars = load<std::uint64_t>(bytes, 24);
  h.epoch = load<double>(bytes, 32);
  h.mag_limit = load<float>(bytes, 40);

  // nside = 2^order exactly. A shift taken modulo the word width would let
  // order 32 pass as nside 1 and then drive the cone search with a shift of 32;
  // no u32 nside equals 2^order for order ≥ 32, so those always fail here.
  if (h.order >= 32 || h.nside != (std::uint32_t{1} << h.order)) {
    const std::string implied = h.order < 128 ? decimal(static_cast<unsigned __int128>(1) << h.order)
                                              : fmt::format("2^{}", h.order);
    return std::unexpected(make_error(CatalogErrorKind::InconsistentNside, h.order, implied, h.nside));
  }
  // npix = 12·nside² exactly: order 31 gives 12·2^62, which does not fit 64
  // bits (a wrapped product would be 0 and let npix 0 through).
  const unsigned __int128 implied_npix = static_cast<unsigned __int128>(12) * h.nside * h.nside;
  if (implied_npix != h.npix) {
    return std::unexpected(make_error(CatalogErrorKind::InconsistentNpix, h.nside, decimal(implied_npix), h.npix));
  }
  // Past this order a crafted header could make a cone search walk millions
  // of pixels; no real catalogue goes there.
  if (h.order > kMaxCatalogOrder) {
    return std::unexpected(make_error(CatalogErrorKind::UnsupportedOrder, h.order, kMaxCatalogOrder));
  }
  if (!std::isfinite(h.epoch)) {
    return std::unexpected(make_error(CatalogErrorKind::BadHeaderValue,
                                      "epoch " + platform_base::plain_decimal(h.epoch) + " is not finite"));
  }
  if (!std::isfinite(h.mag_limit)) {
    return std::unexpected(make_error(CatalogErrorKind::BadHeaderValue,
                                      "magnitude limit " + platform_base::plain_decimal(h.mag_limit) +
                                          " is not finite"));
  }
  return h;
}

Catalog::Catalog(std::unique_ptr<detail::FileBytes> bytes, CatalogHeader header)
    : bytes_(std::move(bytes)), header_(header) {}
Catalog::Catalog(Catalog&&) noexcept = default;
Catalog& Catalog::operator=(Catalog&&) noexcept = default;
Catalog::~Catalog() = default;

std::expected<Catalog, CatalogError> Catalog::open(const std::filesystem::path& path) {
  auto file = detail::FileBytes::open(path);
  if (!file) {
    const bool opening = file.error().stage == detail::FileStage::Open;
    auto error = make_error(opening ? CatalogErrorKind::OpenFailed : CatalogErrorKind::MapFailed,
                            platform_base::debug_quote(path.string()));
    error.cause = std::move(file.error().cause);
    return std::unexpected(std::move(error));
  }
  return detail::CatalogAccess::from_bytes(std::move(*file));
}

std::span<const StarRecord> Catalog::stars_in_pixel(std::uint64_t pixel) const {
  const auto bytes = bytes_->bytes();
  const std::uint64_t size = bytes.size();
  if (pixel >= header_.npix) return {};
  // Invariant 2 gives 64 + 16·npix ≤ size, so neither sum below can wrap.
  const std::uint64_t entry = kHeaderSize + kEntrySize * pixel;
  const std::uint64_t star_area = kHeaderSize + kEntrySize * header_.npix;
  if (entry + kEntrySize > size) return {};
  const auto offset = load<std::uint64_t>(bytes, entry);
  const auto count = load<std::uint32_t>(bytes, entry + 8);
  if (count == 0) return {};
  // offset comes from the file: every step is checked against the bytes that remain.
  if (offset > size - star_area) return {};
  const std::uint64_t start = star_area + offset;
  if (start % alignof(StarRecord) != 0) return {};
  const std::uint64_t length = kRecordSize * count;  // < 2^38
  if (length > size - start) return {};
  // A file mapping starts on a page, so an 8-aligned file offset is an
  // 8-aligned address; a mapped copy may start anywhere, and is refused the same way.
  const std::byte* at = bytes.data() + start;
  if (reinterpret_cast<std::uintptr_t>(at) % alignof(StarRecord) != 0) return {};
  const auto* first = reinterpret_cast<const StarRecord*>(at);
  return {first, count};
}

}  // namespace velmor_catalog::query::catalog

namespace velmor_catalog::detail {

using query::catalog::Catalog;
using query::catalog::CatalogError;
using query::catalog::CatalogErrorKind;

namespace {

// The star count and every block of the table against the star area, in one
// pass over the table (order ≤ 10: at most 12.6 million entries, read in
// file order). The table is inside the file (checked before), so every entry
// can be read.
std::expected<void, CatalogError> check_offset_table(std::span<const std::byte> bytes,
                                                     const query::catalog::CatalogHeader& h) {
  using query::catalog::kEntrySize;
  using query::catalog::kHeaderSize;
  using query::catalog::kRecordSize;
  const std::uint64_t star_area = kHeaderSize + kEntrySize * h.npix;
  const std::uint64_t area_bytes = bytes.size() - star_area;
  if (h.total_stars > area_bytes / kRecordSize) {
    return std::unexpected(query::catalog::make_error(
        CatalogErrorKind::BadHeaderValue,
        fmt::format("{} stars do not fit the {} bytes of the star area", h.total_stars, area_bytes)));
  }
  std::uint64_t end_of_previous = 0;  // where the last non-empty pixel's block ends
  std::uint64_t previous = 0;
  bool any = false;
  for (std::uint64_t p = 0; p < h.npix; ++p) {
    const std::uint64_t entry = kHeaderSize + kEntrySize * p;
    const auto count = query::catalog::load<std::uint32_t>(bytes, entry + 8);
    if (count == 0) continue;
    const auto offset = query::catalog::load<std::uint64_t>(bytes, entry);
    const std::uint64_t length = kRecordSize * count;  // < 2^38
    if (offset > area_bytes || length > area_bytes - offset) {
      return std::unexpected(
          query::catalog::make_error(CatalogErrorKind::BadOffsetTable, p, "its block leaves the star area"));
    }
    if (any && offset < end_of_previous) {
      return std::unexpected(query::catalog::make_error(
          CatalogErrorKind::BadOffsetTable, p, fmt::format("its block overlaps or precedes that of pixel {}", previous)));
    }
    end_of_previous = offset + length;
    previous = p;
    any = true;
  }
  return {};
}

}  // namespace

std::expected<Catalog, CatalogError> CatalogAccess::from_bytes(std::unique_ptr<FileBytes> file) {
  const auto bytes = file->bytes();
  if (bytes.size() < query::catalog::kHeaderSize) {
    return std::unexpected(query::catalog::make_error(CatalogErrorKind::TooSmall, bytes.size()));
  }
  auto header = query::catalog::parse_header(bytes);
  if (!header) return std::unexpected(std::move(header.error()));
  // npix ≤ 12·(2^31 − 1)² < 2^66 after validation: the table size is computed on 128 bits.
  const unsigned __int128 needed =
      query::catalog::kHeaderSize + static_cast<unsigned __int128>(query::catalog::kEntrySize) * header->npix;
  if (bytes.size() < needed) {
    return std::unexpected(query::catalog::make_error(CatalogErrorKind::TooSmallForOffsetTable, bytes.size(),
                                                      query::catalog::decimal(needed)));
  }
  if (auto table = check_offset_table(bytes, *header); !table) return std::unexpected(std::move(table.error()));
  return Catalog(std::move(file), *header);
}

}  // namespace velmor_catalog::detail
