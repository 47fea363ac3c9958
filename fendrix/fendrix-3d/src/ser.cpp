/*
 * Models bodies as blended signed distance primitives with painted decals, evaluates them on the
 * CPU and packs them for a shader. A query point is brought into the body's frame, the solid
 * primitives are merged there in list order, and noise may displace the result. Decals add no
 * surface; they colour points close to the solids that support them. Packing reuses the same
 * bounds and support search, and the shader text is filled with the same constants, so both sides
 * work with equal limits.
 */
#include "fendrix_3d/ser.hpp"

#include "embedded/ser_glsl.hpp"
#include "platform_base/number_text.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <compare>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

namespace fendrix_3d::ser {

namespace {

using math::dot;
using math::length;

float ser_mix(float a, float b, float t) { return a * (1.0f - t) + b * t; }

// The capsule's projection of p on the segment a..b, as a fraction of it.
float ser_segment_t(Vec3 p, Vec3 a, Vec3 b) {
  // With a = (0, 0, 0), b = (4, 0, 0) and p = (1, 3, 0) the fraction is 4 / 16 = 0.25. When a
  // equals b the lower limit on the divisor gives 0 instead of NaN, which lets a sphere pass as a
  // capsule of no length.
  const Vec3 ba = (b - a);
  return std::clamp(dot((p - a), ba) / std::fmax(dot(ba, ba), 0.000001f), 0.0f, 1.0f);
}

Vec3 ser_on_segment(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

// floor, then a saturating signed 32-bit conversion: the hash needs an
// integer for every float, and a plain cast of an out-of-range one is
// undefined.
std::int32_t ser_floor_i32(float v) {
  const float f = std::floor(v);
  if (std::isnan(f)) return 0;
  // 2147483648 is the first float above the int32 range, as the maximum itself has no exact float.
  // The lower end −2147483648 is exact and fits, hence the strict comparison there.
  if (f >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (f < -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(f);
}

void ser_replace_all(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement is never scanned again. from must
  // not be empty.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

void ser_put(std::vector<std::uint8_t>& out, std::size_t offset, float v) {
  // Shifting writes the low byte first on any host: 1.0f, bits 0x3f800000, becomes 00 00 80 3f.
  // out must already be long enough, since nothing grows it here.
  const auto bits = std::bit_cast<std::uint32_t>(v);
  for (std::size_t i = 0; i < 4; ++i) out[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

void ser_put_row(std::vector<std::uint8_t>& out, std::size_t offset, float x, float y, float z, float w) {
  ser_put(out, offset, x);
  ser_put(out, offset + 4, y);
  ser_put(out, offset + 8, z);
  ser_put(out, offset + 12, w);
}

}  // namespace

SdfPrim SdfPrim::esfera(Vec3 centre, float radius, Vec3 color, float blend) {
  // The centre is stored in both a and b, so code that treats the primitive as a segment, such as
  // the bounds, needs no special case.
  return {centre, radius, centre, radius, color, blend, SdfKind::esfera};
}

SdfPrim SdfPrim::capsula(Vec3 a, float ra, Vec3 b, float rb, Vec3 color, float blend) {
  return {a, ra, b, rb, color, blend, SdfKind::capsula};
}

SdfPrim SdfPrim::elipsoide(Vec3 centre, Vec3 semi_axes, Vec3 color, float blend) {
  // Here b holds the semi-axes and not a point, so code that reads b has to look at the kind
  // first.
  return {centre, 0, semi_axes, 0, color, blend, SdfKind::elipsoide};
}

SdfPrim SdfPrim::decal_esfera(Vec3 centre, float radius, Vec3 color) {
  return {centre, radius, centre, radius, color, 0, SdfKind::decal_esfera};
}

SdfPrim SdfPrim::decal_capsula(Vec3 a, Vec3 b, float radius, Vec3 color) {
  return {a, radius, b, radius, color, 0, SdfKind::decal_capsula};
}

// Signed distance from q to the primitive, negative inside, with q in the body's frame. Decals
// return no value, which is how callers tell them from solids.
std::optional<float> distancia_prim(const SdfPrim& p, Vec3 q) {
  switch (p.kind) {
    case SdfKind::esfera:
      return length(q - p.a) - p.ra;
    case SdfKind::capsula: {
      const float t = ser_segment_t(q, p.a, p.b);
      // The radius changes linearly along the axis: ra = 1 and rb = 3 give 2 halfway.
      return length(q - ser_on_segment(p.a, p.b, t)) - (p.ra + (p.rb - p.ra) * t);
    }
    case SdfKind::elipsoide: {
      const Vec3 d = (q - p.a);
      const Vec3 r{std::fmax(p.b.x, 0.001f), std::fmax(p.b.y, 0.001f), std::fmax(p.b.z, 0.001f)};
      // An estimate, not an exact distance: k0 is 1 on the surface, and dividing by the gradient
      // term k1 scales it to length. On the axis with semi-axis 2, a point 4 from the centre has
      // k0 = 2 and k1 = 1, giving 2. The limit on k1 avoids 0 / 0 at the centre.
      const float k0 = length({d.x / r.x, d.y / r.y, d.z / r.z});
      const float k1 = length({d.x / (r.x * r.x), d.y / (r.y * r.y), d.z / (r.z * r.z)});
      return k0 * (k0 - 1.0f) / std::fmax(k1, 0.000001f);
    }
    case SdfKind::decal_esfera:
    case SdfKind::decal_capsula:
      break;
  }
  return std::nullopt;
}

float smin(float a, float b, float k) {
  const float kk = std::fmax(k, 0.0001f);
  // Inputs at least k apart clamp h to 0 or 1 and give the plain minimum. Equal inputs give h =
  // 0.5 and a dip of k / 4: for 1, 1 and k = 0.4 the result is 0.9.
  const float h = std::clamp((b - a) * 0.5f / kk + 0.5f, 0.0f, 1.0f);
  return b + (a - b) * h - kk * h * (1.0f - h);
}

float hash3(std::int32_t x, std::int32_t y, std::int32_t z) {
  // Unsigned arithmetic makes the products wrap and the shifts bring in zeros; signed overflow
  // would be undefined. The low 16 bits then give a value from 0 to 1, both ends included.
  std::uint32_t h = (static_cast<std::uint32_t>(x) * 0x8da6b343u) ^ (static_cast<std::uint32_t>(y) * 0xd8163841u) ^
                    (static_cast<std::uint32_t>(z) * 0xcb1ab31fu);
  h ^= h >> 13;
  h *= 0x85ebca6bu;
  h ^= h >> 16;
  return static_cast<float>(h & 0xffffu) / 65535.0f;
}

float valor3(Vec3 p) {
  const std::int32_t ix = ser_floor_i32(p.x), iy = ser_floor_i32(p.y), iz = ser_floor_i32(p.z);
  // Eases the fraction so the slope is zero at cell borders and no creases show: 0.25 becomes
  // 0.15625, while 0.5 stays 0.5.
  const auto smooth = [](float v) {
    const float f = v - std::floor(v);
    return f * f * (3.0f - 2.0f * f);
  };
  const Vec3 u{smooth(p.x), smooth(p.y), smooth(p.z)};
  // Neighbours wrap like the shader's 32-bit integers.
  const auto nx = static_cast<std::int32_t>(static_cast<std::uint32_t>(ix) + 1u);
  const auto ny = static_cast<std::int32_t>(static_cast<std::uint32_t>(iy) + 1u);
  const auto nz = static_cast<std::int32_t>(static_cast<std::uint32_t>(iz) + 1u);
  // Blends the eight corner hashes along x, then y, then z. At a whole-number point all weights
  // are 0 and the result is the hash of that corner.
  const float x00 = ser_mix(hash3(ix, iy, iz), hash3(nx, iy, iz), u.x);
  const float x10 = ser_mix(hash3(ix, ny, iz), hash3(nx, ny, iz), u.x);
  const float x01 = ser_mix(hash3(ix, iy, nz), hash3(nx, iy, nz), u.x);
  const float x11 = ser_mix(hash3(ix, ny, nz), hash3(nx, ny, nz), u.x);
  return ser_mix(ser_mix(x00, x10, u.y), ser_mix(x01, x11, u.y), u.z);
}

float ruido(Vec3 p) {
  const Vec3 q{p.x * 2.03f + 17.0f, p.y * 2.03f + 5.0f, p.z * 2.03f + 11.0f};
  // The weights add up to 1, so the sum stays within 0 to 1 and is then stretched to −1 to 1.
  // pack_sers relies on that range when it widens the radius by relieve alone.
  return (valor3(p) * 0.65f + valor3(q) * 0.35f) * 2.0f - 1.0f;
}

// campo_local divides by grano, so it must be positive for the noise to be used.
bool SdfSer::displaces() const { return materia != MateriaSer::piel && relieve > 0 && grano > 0; }

Vec3 SdfSer::local(Vec3 p) const {
  // Undoes the translation, then turns about y. With yaw at 90 degrees an offset of (1, 0, 0)
  // becomes (0, 0, 1), and world turns it back. Neither scales, so distances are the same in both
  // frames.
  const float c = std::cos(yaw), s = std::sin(yaw);
  const float dx = p.x - pos.x, dz = p.z - pos.z;
  return {dx * c - dz * s, p.y - pos.y, dx * s + dz * c};
}

Vec3 SdfSer::world(Vec3 q) const {
  const float c = std::cos(yaw), s = std::sin(yaw);
  return {pos.x + (q.x * c + q.z * s), pos.y + q.y, pos.z + (-q.x * s + q.z * c)};
}

float SdfSer::campo(Vec3 p) const { return campo_local(local(p)); }

float SdfSer::campo_local(Vec3 q) const {
  std::optional<float> d;
  for (const SdfPrim& p : prims) {
    const std::optional<float> di = distancia_prim(p, q);
    if (!di) continue;
    // The first solid starts the field; each later one is merged with its own blend. The order of
    // prims therefore affects the shape, and the first solid's blend is not used here.
    d = d ? smin(*di, *d, std::fmax(p.blend, 0.001f)) : *di;
  }
  // A body made only of decals, or of nothing, is infinitely far from every point.
  if (!d) return std::numeric_limits<float>::infinity();
  float v = *d;
  if (displaces() && std::isfinite(v)) {
    // Noise is sampled in the body's frame, so the relief moves and turns with the body.
    v += relieve * ruido({q.x / grano + semilla, q.y / grano + semilla, q.z / grano + semilla});
  }
  return v;
}

// A sphere in the body's frame around the box of all primitives, decals included. It leaves out
// the noise displacement, which pack_sers adds.
Bound SdfSer::bound() const {
  if (prims.empty()) return {};
  constexpr float inf = std::numeric_limits<float>::infinity();
  std::array<float, 3> lo{inf, inf, inf}, hi{-inf, -inf, -inf};
  float m = 0;
  for (const SdfPrim& p : prims) {
    const std::array<float, 3> a{p.a.x, p.a.y, p.a.z}, b{p.b.x, p.b.y, p.b.z};
    for (std::size_t k = 0; k < 3; ++k) {
      if (p.kind == SdfKind::elipsoide) {
        lo[k] = std::min(lo[k], a[k] - b[k]);
        hi[k] = std::max(hi[k], a[k] + b[k]);
      } else {
        const float r = std::fmax(std::fmax(p.ra, p.rb), 0.0f);
        lo[k] = std::min(lo[k], std::min(a[k], b[k]) - r);
        hi[k] = std::max(hi[k], std::max(a[k], b[k]) + r);
      }
    }
    m = std::fmax(m, p.blend);
  }
  const Vec3 centre{(lo[0] + hi[0]) * 0.5f, (lo[1] + hi[1]) * 0.5f, (lo[2] + hi[2]) * 0.5f};
  // Half the box diagonal reaches its corners, and the largest blend allows for surfaces that
  // bulge where they merge. A sphere of radius 1 with blend 0.2 gives about 1.73 + 0.2 + 1 = 2.93.
  return {centre, length(Vec3{hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}) * 0.5f + m + 1.0f};
}

// Finds up to two solids that carry a decal, measured from its centre or segment midpoint. An
// index out of range or one that is not a decal gives none.
Apoyos SdfSer::apoyos_de_decal(std::size_t i) const {
  if (i >= prims.size() || !prims[i].is_decal()) return {};
  const SdfPrim& decal = prims[i];
  const Vec3 c = decal.kind == SdfKind::decal_esfera
                     ? decal.a
                     : (decal.a + decal.b) * 0.5f;
  std::vector<std::pair<float, std::size_t>> near;
  for (std::size_t j = 0; j < prims.size(); ++j) {
    if (const std::optional<float> d = distancia_prim(prims[j], c)) near.emplace_back(*d, j);
  }
  // IEEE total order, so a NaN distance has a place and the sort stays sound.
  std::stable_sort(near.begin(), near.end(),
                   [](const auto& x, const auto& y) { return std::strong_order(x.first, y.first) < 0; });
  if (near.empty()) return {};
  // If the centre lies in or on the nearest solid, that solid is the only support.
  if (near.front().first <= 0) return {near.front().second, std::nullopt};
  Apoyos out;
  for (const auto& [d, j] : near) {
    // Otherwise the two nearest within the decal's radius count: radius 0.5 with distances 0.2,
    // 0.4 and 0.45 takes the first two. A negative NaN sorts to the front, so the loop skips
    // entries instead of stopping at the first failure.
    if (!(d <= decal.ra)) continue;
    if (!out.first) {
      out.first = j;
    } else {
      out.second = j;
      break;
    }
  }
  return out;
}

bool SdfSer::decal_pinta(std::size_t i, Vec3 q) const {
  if (i >= prims.size() || !prims[i].is_decal()) return false;
  const SdfPrim& decal = prims[i];
  const float reach = decal.kind == SdfKind::decal_esfera
                          ? length(q - decal.a)
                          : length(q - ser_on_segment(decal.a, decal.b, ser_segment_t(q, decal.a, decal.b)));
  // The rim itself is outside, and a NaN distance is rejected as well.
  if (!(reach < decal.ra)) return false;
  const Apoyos ap = apoyos_de_decal(i);
  // A decal without supports paints everything within its reach. With supports, the point must
  // also lie within the margin of at least one, which keeps paint off other solids nearby.
  if (!ap.first) return true;
  const float margin = HOLGURA * decal.ra;
  for (const std::optional<std::size_t>& s : {ap.first, ap.second}) {
    if (!s) continue;
    const std::optional<float> d = distancia_prim(prims[*s], q);
    if (d && *d <= margin) return true;
  }
  return false;
}

std::vector<std::uint8_t> pack_sers(std::span<const SdfSer> sers) {
  // The block is a 16-byte header, MAX_SERS records of 64 bytes, then MAX_PRIMS records of 64
  // bytes. SER_BLOCK_BYTES must cover all of it, because the row writers do not check offsets.
  std::vector<std::uint8_t> out(SER_BLOCK_BYTES, 0);
  std::size_t packed = 0, taken = 0;
  for (const SdfSer& s : sers) {
    if (taken == MAX_SERS) break;
    std::size_t count = s.prims.size();
    // While no primitive has been packed, an oversized body is cut to MAX_PRIMS. Later bodies are
    // taken whole or not at all, and the first that does not fit ends the packing, so the result
    // follows the input order.
    if (packed == 0) {
      count = std::min(count, MAX_PRIMS);
    } else if (count > MAX_PRIMS - packed) {
      break;
    }
    const Bound bd = s.bound();
    const Vec3 wc = s.world(bd.centre);
    const bool skin = s.materia == MateriaSer::piel;
    const bool disp = s.displaces();
    const std::size_t h = 16 + 64 * taken;
    // The sphere's centre is sent in world space, and its radius grows by relieve because the
    // noise can push the surface out that far.
    ser_put_row(out, h, wc.x, wc.y, wc.z, bd.radius + (disp ? s.relieve : 0.0f));
    ser_put_row(out, h + 16, static_cast<float>(packed), static_cast<float>(count), s.yaw, skin ? 0.0f : s.semilla);
    ser_put_row(out, h + 32, s.pos.x, s.pos.y, s.pos.z, skin ? 0.0f : s.grano);
    // For piel the fourth row keeps the zeros the block was filled with.
    if (!skin) {
      ser_put_row(out, h + 48, static_cast<float>(std::to_underlying(s.materia)),
                  s.relieve > 0 && s.grano > 0 ? s.relieve : 0.0f, s.grieta, s.humedad);
    }
    for (std::size_t k = 0; k < count; ++k) {
      const SdfPrim& p = s.prims[k];
      const Apoyos ap = s.apoyos_de_decal(k);
      const auto slot = [count](const std::optional<std::size_t>& j) {
        // Supports are sent as index + 1 within the same body, so 0 means none and support 3 is
        // sent as 4. A support lost when the list was cut also becomes 0.
        return j && *j < count ? static_cast<float>(*j + 1) : 0.0f;
      };
      const std::size_t r = 16 + 64 * MAX_SERS + 64 * (packed + k);
      ser_put_row(out, r, p.a.x, p.a.y, p.a.z, p.ra);
      ser_put_row(out, r + 16, p.b.x, p.b.y, p.b.z, p.rb);
      ser_put_row(out, r + 32, p.color.x, p.color.y, p.color.z, static_cast<float>(std::to_underlying(p.kind)));
      ser_put_row(out, r + 48, std::fmax(p.blend, 0.001f), slot(ap.first), slot(ap.second), 0.0f);
    }
    packed += count;
    ++taken;
  }
  // Written last, as the number of bodies that fitted is known only now.
  ser_put(out, 0, static_cast<float>(taken));
  return out;
}

std::string wgsl_ser() {
  std::string text(velmor_embedded::ser_glsl());
  // Filling the limits in from the constants keeps the shader's array sizes in step with the
  // offsets pack_sers uses.
  ser_replace_all(text, "{MAX_SERS}", std::to_string(MAX_SERS));
  ser_replace_all(text, "{MAX_PRIMS}", std::to_string(MAX_PRIMS));
  ser_replace_all(text, "{HOLGURA}", platform_base::plain_decimal_f32(HOLGURA));
  ser_replace_all(text, "{RUIDO_LIP}", platform_base::plain_decimal_f32(RUIDO_LIP));
  return text;
}

}  // namespace fendrix_3d::ser
