/*
 * Loads a map file of a supported kind into a Loaded result. load_map limits the size, reads the
 * bytes and chooses the parser from the content, not from the file extension. PMTiles archives go
 * to load_pmtiles_overview, which merges the tiles of one zoom level under a single budget; the
 * other kinds go on as UTF-8 text to the KML, GPX or GeoJSON parser.
 */
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "kirvan_geo_core/basemap.hpp"
#include "kirvan_geo_core/parsers.hpp"
#include "kirvan_geo_core/pmtiles.hpp"
#include "platform_unicode/utf8.hpp"
#include "platform_unicode/white_space.hpp"

namespace kirvan_geo_core::parsers {

namespace {

LoadError message(std::string text) { return {LoadError::Kind::Message, 0, std::move(text)}; }

// The first `n` bytes, cut back to the start of a character.
std::string_view head_of(std::string_view text, std::size_t n) {
  if (text.size() <= n) return text;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  // UTF-8 continuation bytes have the form 10xxxxxx. Cutting "caña" at 3 would split the ñ, so n
  // goes back to 2 and "ca" remains.
  return text.substr(0, n);
}

}  // namespace

std::expected<Loaded, LoadError> load_pmtiles_overview(std::vector<std::uint8_t> bytes) {
  auto pm = pmtiles::PmTiles::from_bytes(std::move(bytes));
  if (!pm) return std::unexpected(message(std::move(pm.error())));
  if (pm->tile_type != 1) return std::unexpected(message("pmtiles: sólo se soportan tiles MVT"));
  const std::uint32_t z = basemap::overview_zoom(*pm);
  Loaded out;
  out.map.bounds = basemap::pmtiles_extent(*pm);
  geom::Budget budget = geom::kUserBudget;
  // A zoom level has 2^z tiles per side, 8 at zoom 3. The cap keeps the shift within range.
  const std::uint64_t n = std::uint64_t{1} << std::min<std::uint32_t>(z, pmtiles::kMaxTileZoom);
  std::size_t visited = 0;
  for (std::uint64_t x = 0; x < n && !out.truncated; ++x) {
    for (std::uint64_t y = 0; y < n; ++y) {
      // A deep minimum zoom would mean billions of lookups: the overview
      // stops, as a read out of budget does.
      if (budget == 0 || visited == kOverviewPositions) {
        // The break leaves only the inner loop; the outer one ends because its condition reads
        // this flag.
        out.truncated = true;
        break;
      }
      // Positions without a tile count too, so a sparse archive is also bounded.
      ++visited;
      const auto xx = static_cast<std::uint32_t>(x), yy = static_cast<std::uint32_t>(y);
      if (const auto t = pm->tile(static_cast<std::uint8_t>(z), xx, yy)) {
        out.map.append(basemap::mvt_tile_to_mapdata(*t, z, xx, yy, budget));
      }
    }
  }
  if (!has_geometry(out.map)) return std::unexpected(LoadError{LoadError::Kind::Empty, 0, {}});
  return out;
}

std::expected<Loaded, LoadError> load_map(const std::filesystem::path& path, std::uint64_t limit) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return std::unexpected(message(ec.message()));
  // Refuses a large file before any of it is read.
  if (size > limit) return std::unexpected(LoadError{LoadError::Kind::TooLarge, size, {}});
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected(message(std::strerror(errno)));
  // At most one byte past the limit: a file that grew since is still too large.
  std::string bytes;
  // At the largest limit, adding one would wrap to 0 and nothing would be read.
  const std::uint64_t cap = limit < UINT64_MAX ? limit + 1 : limit;
  std::array<char, 65536> chunk;
  while (bytes.size() < cap && in) {
    const auto want = static_cast<std::streamsize>(std::min<std::uint64_t>(chunk.size(), cap - bytes.size()));
    in.read(chunk.data(), want);
    // The last read can fall short, so gcount and not want tells how much of chunk is valid. With
    // a limit of 100000 the reads ask for 65536 and then 34465 bytes.
    bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) return std::unexpected(message(std::strerror(errno)));
  if (bytes.size() > limit) return std::unexpected(LoadError{LoadError::Kind::TooLarge, bytes.size(), {}});

  // Must come before the UTF-8 check, which a binary archive would normally fail.
  if (bytes.size() >= 7 && bytes.starts_with("PMTiles")) {
    return load_pmtiles_overview(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  }
  if (!platform_unicode::is_well_formed_utf8(bytes)) return std::unexpected(message("archivo binario no reconocido"));
  const std::string_view text = bytes;
  if (platform_unicode::trim_white_space(text).starts_with("<")) {
    // Markup without "<kml" near its start is handed to the GPX parser.
    if (head_of(text, kKindSniff).find("<kml") != std::string_view::npos) return parse_kml(text);
    return parse_gpx(text);
  }
  return parse_geojson(text);
}

}  // namespace kirvan_geo_core::parsers
