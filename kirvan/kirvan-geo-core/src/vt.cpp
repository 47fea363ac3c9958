/*
 * Decodes vector tiles into features in longitude and latitude, and converts between tile and
 * geographic coordinates. The walk goes from tile to layer to feature, each level reading its own
 * slice of the same bytes and all appending to one output vector. Unreadable input ends only the
 * level where it occurs, and what was gathered before it is kept. Geometry is replayed from
 * command words by a moving cursor, whose positions go through tile_to_lonlat.
 */
#include "kirvan_geo_core/vt.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string_view>

#include "platform_unicode/utf8.hpp"

namespace kirvan_geo_core::vt {

namespace {

using Span = std::span<const std::uint8_t>;

// One level of a protocol-buffer message.
class PbReader {
 public:
  explicit PbReader(Span b) : b_(b) {}
  bool done() const { return pos_ >= b_.size(); }

  // Reads seven bits per byte, lowest group first, while the high bit is set: AC 02 gives 44 + (2
  // << 7) = 300. Fails at the end of the data or after ten bytes without a last one.
  std::optional<std::uint64_t> varint() {
    std::uint64_t v = 0;
    for (int k = 0; k < 10; ++k) {
      if (pos_ >= b_.size()) return std::nullopt;
      const std::uint8_t c = b_[pos_++];
      v |= static_cast<std::uint64_t>(c & 0x7F) << (7 * k);
      if (c < 0x80) return v;
    }
    return std::nullopt;
  }
  // A length-delimited payload, cut at the end of this message.
  std::optional<Span> bytes() {
    const auto n = varint();
    if (!n) return std::nullopt;
    // The minimum is taken in 64 bits before narrowing, so a huge length is cut to the remaining
    // bytes and cannot wrap.
    const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(*n, b_.size() - pos_));
    const Span s = b_.subspan(pos_, take);
    pos_ += take;
    return s;
  }
  // Skips a field of wire type 0, 1, 2 or 5; false when it cannot.
  bool skip(std::uint64_t wire) {
    switch (wire) {
      case 0: return varint().has_value();
      case 1: pos_ = std::min(b_.size(), pos_ + 8); return true;
      case 2: return bytes().has_value();
      case 5: pos_ = std::min(b_.size(), pos_ + 4); return true;
      default: return false;
    }
  }

 private:
  Span b_;
  // Stays at or below b_.size(), since each advance is checked or clamped; the subtraction in
  // bytes() relies on that.
  std::size_t pos_ = 0;
};

// These wire types have no length to step over, so the rest of the message cannot be read.
bool ends_walk(std::uint64_t wire) { return wire == 3 || wire == 4 || wire == 6 || wire == 7; }

struct TileAt {
  std::uint32_t z, x, y;
  double extent;
};

// Reads all fields first, because the type may follow the geometry, and then replays the commands.
// Several geometry fields are joined into one word list.
void decode_feature(Span bytes, const TileAt& at, const std::string& layer, std::vector<TileFeature>& out) {
  PbReader r(bytes);
  std::uint64_t type = 0;
  std::vector<std::uint32_t> words;
  while (!r.done()) {
    const auto key = r.varint();
    if (!key) break;
    const std::uint64_t field = *key >> 3, wire = *key & 7;
    if (ends_walk(wire)) break;
    if (field == 3 && wire == 0) {
      const auto v = r.varint();
      if (!v) break;
      type = *v;
    } else if (field == 4 && wire == 2) {
      const auto packed = r.bytes();
      if (!packed) break;
      PbReader g(*packed);
      while (!g.done()) {
        const auto w = g.varint();
        if (!w) break;
        words.push_back(static_cast<std::uint32_t>(*w));
      }
    } else if (!r.skip(wire)) {
      break;
    }
  }
  // Tested in 64 bits before narrowing, so a value such as 2 to the 32nd plus 1 does not pass as
  // type 1.
  if (type < 1 || type > 3) return;
  const auto gtype = static_cast<std::uint32_t>(type);

  // Parameters are deltas, so the cursor carries over from one command and part to the next and is
  // not reset.
  std::int32_t cx = 0, cy = 0;
  Ring part;
  std::vector<Ring> rings;
  // Undoes the zigzag coding: 0, 1, 2, 3 become 0, -1, 1, -2.
  auto zigzag = [](std::uint32_t v) { return static_cast<std::int32_t>((v >> 1) ^ (0u - (v & 1u))); };
  auto step = [&](std::size_t& i) {
    // Added as unsigned so that extreme deltas wrap; signed overflow would be undefined.
    cx = static_cast<std::int32_t>(static_cast<std::uint32_t>(cx) + static_cast<std::uint32_t>(zigzag(words[i])));
    cy = static_cast<std::int32_t>(static_cast<std::uint32_t>(cy) + static_cast<std::uint32_t>(zigzag(words[i + 1])));
    i += 2;
    return tile_to_lonlat(at.z, at.x, at.y, at.extent, cx, cy);
  };
  std::size_t i = 0;
  while (i < words.size()) {
    const std::uint32_t c = words[i++];
    // The low three bits are the command and the rest its repeat count: 26 is command 2, three
    // times.
    const std::uint32_t id = c & 7, count = c >> 3;
    if (id == 1) {
      // Stops when fewer than two words are left, so a gigantic count costs no more than the words
      // present. The subtraction cannot wrap, as i never passes the size.
      for (std::uint32_t k = 0; k < count && words.size() - i >= 2; ++k) {
        if (gtype == 1) {
          out.push_back({{TileGeom::Point{step(i)}}, layer});
          continue;
        }
        // A new start ends the part before it, while for points each position becomes a feature of
        // its own.
        if (!part.empty()) flush(gtype, part, rings, layer, out);
        part.push_back(step(i));
      }
    } else if (id == 2) {
      for (std::uint32_t k = 0; k < count && words.size() - i >= 2; ++k) part.push_back(step(i));
    } else if (id == 7) {
      if (gtype == 3 && part.size() > 2) {
        const LonLat first = part.front(), last = part.back();
        // Closes the ring by repeating its first vertex, unless the data already did so. The
        // cursor stays where it was.
        if (!(first[0] == last[0] && first[1] == last[1])) part.push_back(first);
        rings.push_back(std::move(part));
        part = {};
      }
    } else {
      // The number of parameters of an unknown command is unknown, so the following words cannot
      // be interpreted.
      break;
    }
  }
  if (!part.empty()) flush(gtype, part, rings, layer, out);
  if (gtype == 3 && !rings.empty()) out.push_back({{TileGeom::Polygon{std::move(rings)}}, layer});
}

void decode_layer(Span bytes, std::uint32_t z, std::uint32_t x, std::uint32_t y, std::vector<TileFeature>& out) {
  PbReader r(bytes);
  std::string name;
  // Features wait here until the whole layer is read, since the name and extent they need may come
  // after them. The spans point into the caller's bytes.
  std::vector<Span> features;
  std::uint64_t extent = kDefaultExtent;
  while (!r.done()) {
    const auto key = r.varint();
    if (!key) break;
    const std::uint64_t field = *key >> 3, wire = *key & 7;
    if (ends_walk(wire)) break;
    if (field == 1 && wire == 2) {
      const auto s = r.bytes();
      if (!s) break;
      name = platform_unicode::well_formed_utf8(
          std::string_view(reinterpret_cast<const char*>(s->data()), s->size()));
    } else if (field == 2 && wire == 2) {
      const auto s = r.bytes();
      if (!s) break;
      features.push_back(*s);
    } else if (field == 5 && wire == 0) {
      const auto v = r.varint();
      if (!v) break;
      // A zero extent would be a division by zero in tile_to_lonlat.
      extent = *v == 0 ? 1 : *v;
    } else if (!r.skip(wire)) {
      break;
    }
  }
  const TileAt at{z, x, y, static_cast<double>(extent)};
  for (const Span f : features) decode_feature(f, at, name, out);
}

}  // namespace

// Ends the current part: a line with at least two vertices becomes a feature, a ring with at least
// three joins rings, and anything else is dropped. The part is left empty in each case, ready for
// the next.
void flush(std::uint32_t geom_type, Ring& part, std::vector<Ring>& rings, const std::string& layer,
           std::vector<TileFeature>& out) {
  Ring taken = std::move(part);
  part = {};
  if (geom_type == 2 && taken.size() > 1) {
    out.push_back({{TileGeom::Line{std::move(taken)}}, layer});
  } else if (geom_type == 3 && taken.size() > 2) {
    rings.push_back(std::move(taken));
  }
}

std::vector<TileFeature> decode_mvt_tile(std::span<const std::uint8_t> bytes, std::uint32_t z, std::uint32_t x,
                                         std::uint32_t y) {
  std::vector<TileFeature> out;
  PbReader r(bytes);
  while (!r.done()) {
    const auto key = r.varint();
    if (!key) break;
    const std::uint64_t field = *key >> 3, wire = *key & 7;
    if (ends_walk(wire)) break;
    if (field == 3 && wire == 2) {
      const auto layer = r.bytes();
      if (!layer) break;
      decode_layer(*layer, z, x, y, out);
    } else if (!r.skip(wire)) {
      break;
    }
  }
  return out;
}

std::uint32_t zoom_for_span(double lon_a, double lon_b, double width_px) {
  const double span = std::max(std::abs(lon_a - lon_b), 1e-9);
  // The whole 360 degrees on 512 pixels is zoom 0. A span of 90 on 1024 pixels gives 4 * 2 = 8,
  // hence zoom 3.
  const double ratio = std::max((360.0 / span) * (std::max(width_px, 1.0) / 512.0), 1.0);
  const double z = std::floor(std::log2(ratio));
  // Written as a negation so that NaN also ends up at 0.
  if (!(z > 0)) return 0;
  return z >= kMaxZoom ? kMaxZoom : static_cast<std::uint32_t>(z);
}

std::pair<std::uint32_t, std::uint32_t> lonlat_to_tile(std::uint32_t z, double lon, double lat) {
  const double n = std::ldexp(1.0, static_cast<int>(z));
  // The projection runs to infinity at the poles, so latitudes are held within its limit.
  const double phi = std::clamp(lat, -kMaxLat, kMaxLat) * std::numbers::pi / 180.0;
  const double fx = std::floor((lon + 180.0) / 360.0 * n);
  const double fy = std::floor((1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / std::numbers::pi) / 2.0 * n);
  // Longitude 180 would fall one column past the last and is pulled back: at z 1 it gives 2,
  // stored as 1. The second bound keeps the cast within 32 bits.
  const double top = std::min(n - 1, 4294967295.0);
  auto to_index = [top](double v) -> std::uint32_t {
    if (!(v > 0)) return 0;  // NaN too
    return static_cast<std::uint32_t>(std::min(v, top));
  };
  return {to_index(fx), to_index(fy)};
}

// Positions outside 0 to extent are not clamped and land beyond the tile's edge. The middle of
// tile 0/0/0 gives 0, 0.
LonLat tile_to_lonlat(std::uint32_t z, std::uint32_t x, std::uint32_t y, double extent, double px, double py) {
  const double n = std::ldexp(1.0, static_cast<int>(z));
  const double lon = ((px / extent) + x) / n * 360.0 - 180.0;
  const double lat = std::atan(std::sinh(std::numbers::pi * (1.0 - 2.0 * ((py / extent) + y) / n)));
  return {lon, lat * 180.0 / std::numbers::pi};
}

}  // namespace kirvan_geo_core::vt
