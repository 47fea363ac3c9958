// Signed-distance beings on the CPU: distances, the smooth minimum, the
// noise, the field, the bound, decal supports and painting, and the packing
// of the uniform block. Expected values are worked out by hand from the
// formulas the shader shares, or recomputed here independently.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "fendrix_3d/ser.hpp"
#include "support/reflection.hpp"

// Named, so its helpers cannot meet other test files' in a unity batch.
namespace fendrix_3d_ser_test {

using fendrix_3d::ser::Apoyos;
using fendrix_3d::ser::Bound;
using fendrix_3d::ser::distancia_prim;
using fendrix_3d::ser::MateriaSer;
using fendrix_3d::ser::pack_sers;
using fendrix_3d::ser::ruido;
using fendrix_3d::ser::SdfPrim;
using fendrix_3d::ser::SdfSer;
using fendrix_3d::ser::smin;
using fendrix_3d::ser::valor3;
using fendrix_3d::ser::Vec3;

// Works upwards from single distances to the packed block. The early tests call distancia_prim,
// smin and the noise directly; the field tests then use those as the reference for
// SdfSer::campo_local, and the decal tests check which shapes carry a decal and where it paints.
// The packing tests read pack_sers' bytes through three small readers that hold the layout: 16
// bytes for the count, 40 headers and 640 records of 64 bytes each, 43,536 in all. The last two
// tests tie the shader's text and its reflected layout to those same numbers. This colour stands
// in wherever colour plays no part.
constexpr Vec3 kWhite{1, 1, 1};

// Puts the bytes together in little-endian order, each widened to 32 bits before its shift, so no
// shift runs into a sign bit and alignment does not matter.
float read_f32(const std::vector<std::uint8_t>& b, std::size_t off) {
  const std::uint32_t bits = std::uint32_t{b[off]} | std::uint32_t{b[off + 1]} << 8 | std::uint32_t{b[off + 2]} << 16 |
                             std::uint32_t{b[off + 3]} << 24;
  return std::bit_cast<float>(bits);
}

// Row and column count floats in rows of four: header(b, 1, 3, 1) reads byte 16 + 64 + 48 + 4 =
// 132.
float header(const std::vector<std::uint8_t>& b, std::size_t i, std::size_t row, std::size_t col) {
  return read_f32(b, 16 + 64 * i + 16 * row + 4 * col);
}

// k counts records across the whole block, not within a being. Records begin at 16 + 40 × 64 =
// 2576.
float prim_rec(const std::vector<std::uint8_t>& b, std::size_t k, std::size_t row, std::size_t col) {
  return read_f32(b, 2576 + 64 * k + 16 * row + 4 * col);
}

// For the packing tests, where only the number of primitives matters. Zero gives an empty being,
// which is a valid input there.
SdfSer of_spheres(std::size_t n) {
  SdfSer s;
  for (std::size_t i = 0; i < n; ++i) s.prims.push_back(SdfPrim::esfera({static_cast<float>(i), 0, 0}, 0.5f, kWhite));
  return s;
}

TEST(SerDistance, PrimitivesAgainstHandValues) {
  struct Case {
    const char* name;
    SdfPrim prim;
    Vec3 p;
    float expected;
  };
  const Case cases[] = {
      {"sphere", SdfPrim::esfera({0, 0, 0}, 1, kWhite), {2, 0, 0}, 1.0f},
      // t = 0.5, radius 0.375 on the axis point (0, 1, 0): 1 − 0.375.
      {"capsule", SdfPrim::capsula({0, 0, 0}, 0.5f, {0, 2, 0}, 0.25f, kWhite), {1, 1, 0}, 0.625f},
      // k0 = 2, k1 = 1: 2 × 1 / 1.
      {"ellipsoid", SdfPrim::elipsoide({0, 0, 0}, {2, 1, 1}, kWhite), {4, 0, 0}, 2.0f},
  };
  for (const Case& c : cases) {
    const std::optional<float> d = distancia_prim(c.prim, c.p);
    // Asserted before the value is read, since reading an empty optional is undefined.
    ASSERT_TRUE(d) << c.name;
    EXPECT_NEAR(*d, c.expected, 1e-6f) << c.name;
  }
  // Decals only colour a surface and are no geometry, so they give no distance at all rather than
  // a large one.
  EXPECT_FALSE(distancia_prim(SdfPrim::decal_esfera({0, 0, 0}, 1, kWhite), {2, 0, 0}));
  EXPECT_FALSE(distancia_prim(SdfPrim::decal_capsula({0, 0, 0}, {0, 1, 0}, 1, kWhite), {2, 0, 0}));
}

TEST(SerSmin, HandValuesAndZeroRadius) {
  // With radius 0.5 a gap of 1 is too wide to blend, so the smaller value comes out untouched.
  // Equal inputs meet at the middle and lose a quarter of the radius: 1 − 0.5 / 4 = 0.875.
  EXPECT_FLOAT_EQ(smin(1, 2, 0.5f), 1.0f);
  EXPECT_FLOAT_EQ(smin(1, 1, 0.5f), 0.875f);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-2, 2);
  for (int i = 0; i < 20; ++i) {
    const float a = u(rng), b = u(rng);
    // Radius 0 behaves as 0.0001, so the division inside the blend never meets a zero.
    EXPECT_EQ(smin(a, b, 0), smin(a, b, 0.0001f)) << a << " " << b;
  }
}

// The lattice hash written again from its definition, in 64-bit arithmetic
// reduced modulo 2³².
float lattice_hash(std::int64_t x, std::int64_t y, std::int64_t z) {
  // Turning a negative coordinate into an unsigned one wraps, and the mask keeps the low 32 bits,
  // so −1 times k comes out as 2³² − k, just as in 32-bit integers.
  const auto m = [](std::int64_t v, std::uint64_t k) { return (static_cast<std::uint64_t>(v) * k) & 0xffffffffu; };
  std::uint64_t h = m(x, 0x8da6b343u) ^ m(y, 0xd8163841u) ^ m(z, 0xcb1ab31fu);
  h ^= h >> 13;
  // Both factors are below 2³², so the product fits in 64 bits and nothing is lost before the
  // mask.
  h = (h * 0x85ebca6bu) & 0xffffffffu;
  h ^= h >> 16;
  // Only the low 16 bits are used; dividing by 65535 makes both 0 and 1 reachable.
  return static_cast<float>(h & 0xffffu) / 65535.0f;
}

TEST(SerNoise, ValueAtIntegerPointsIsTheLatticeHash) {
  // Negative and large coordinates are included, and all are small enough for a float to hold
  // exactly. On a lattice point the interpolation leaves one corner, so equality is exact.
  const std::int64_t pts[][3] = {{0, 0, 0}, {1, 2, 3}, {-1, -7, 4}, {100, -200, 300}, {-4096, 8191, 12345}};
  for (const auto& q : pts) {
    const Vec3 p{static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2])};
    EXPECT_EQ(valor3(p), lattice_hash(q[0], q[1], q[2])) << q[0] << " " << q[1] << " " << q[2];
  }
}

TEST(SerNoise, RuidoStaysInRangeAndHugeOrNanInputsAreSafe) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-1000, 1000);
  for (int i = 0; i < 100000; ++i) {
    const float r = ruido({u(rng), u(rng), u(rng)});
    // Asserted, so a broken range stops at the first sample instead of reporting up to a hundred
    // thousand.
    ASSERT_GE(r, -1.0f);
    ASSERT_LE(r, 1.0f);
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Out-of-range coordinates saturate instead of hitting an undefined cast.
  EXPECT_EQ(valor3({3e9f, -3e9f, 0}), lattice_hash(2147483647, -2147483648LL, 0));
  (void)valor3({nan, 1e30f, -1e30f});
}

TEST(SerField, DecalsOnlyIsInfiniteAndBoundCoversThem) {
  SdfSer s;
  s.prims = {SdfPrim::decal_esfera({3, 0, 0}, 0.5f, kWhite), SdfPrim::decal_capsula({-2, 0, 0}, {-2, 1, 0}, 0.25f, kWhite)};
  // A material that displaces, with relief and grain set, shows that noise on top of an infinite
  // field leaves it infinite.
  s.materia = MateriaSer::barro;
  s.relieve = 0.3f;
  s.grano = 0.5f;
  EXPECT_EQ(s.campo_local({0, 0, 0}), std::numeric_limits<float>::infinity());
  const Bound b = s.bound();
  // Box x −2.25..3.5, y −0.5..1.25, z −0.5..0.5.
  EXPECT_NEAR(b.centre.x, 0.625f, 1e-6f);
  EXPECT_NEAR(b.centre.y, 0.375f, 1e-6f);
  EXPECT_NEAR(b.centre.z, 0.0f, 1e-6f);
  // Half the box's diagonal plus a fixed 1, about 4.05. The relief of 0.3 is not part of it;
  // whoever needs it adds it, as the header does.
  EXPECT_NEAR(b.radius, 0.5f * std::sqrt(5.75f * 5.75f + 1.75f * 1.75f + 1.0f) + 1.0f, 1e-5f);
}

TEST(SerField, BoundOfEmptyAndOfUnitSphere) {
  // With no primitives there is no box, and centre and radius are plain zeros rather than
  // leftovers of an infinite range.
  const Bound e = SdfSer{}.bound();
  EXPECT_EQ(e.centre, (Vec3{0, 0, 0}));
  EXPECT_EQ(e.radius, 0.0f);
  SdfSer s;
  s.prims = {SdfPrim::esfera({0, 0, 0}, 1, kWhite)};
  // The box of a unit sphere reaches 1 along each axis, so half its diagonal is √3, and the fixed
  // 1 comes on top.
  EXPECT_NEAR(s.bound().radius, std::sqrt(3.0f) + 1.0f, 1e-6f);
  s.prims[0].blend = 0.4f;
  // The blend widens the bound by its own amount, since a smooth joint can swell past the shapes.
  EXPECT_NEAR(s.bound().radius, std::sqrt(3.0f) + 1.4f, 1e-6f);
  // An ellipsoid's box is its semi-axes about the centre.
  s.prims = {SdfPrim::elipsoide({1, 0, 0}, {2, 1, 1}, kWhite)};
  // √(2² + 1² + 1²); the centre's shift to x = 1 moves the bound without growing it.
  EXPECT_NEAR(s.bound().radius, std::sqrt(6.0f) + 1.0f, 1e-6f);
}

TEST(SerField, BlendAndDisplacementFollowTheirFormulas) {
  SdfSer s;
  s.prims = {SdfPrim::esfera({0, 0, 0}, 1, kWhite), SdfPrim::decal_esfera({0, 0, 1}, 0.2f, kWhite),
             SdfPrim::capsula({0, 0, 0}, 0.5f, {0, 2, 0}, 0.25f, kWhite, 0.3f)};
  const Vec3 p{1.2f, 0.7f, 0.4f};
  const float d0 = *distancia_prim(s.prims[0], p);
  const float d2 = *distancia_prim(s.prims[2], p);
  // The new primitive comes first and the distance so far second, with the new one's blend;
  // swapped arguments could round differently and break the exact comparison. The decal between
  // the two is passed over.
  EXPECT_EQ(s.campo_local(p), smin(d2, d0, 0.3f));
  // Skin never displaces, whatever its relief.
  s.relieve = 0.2f;
  s.grano = 0.5f;
  EXPECT_EQ(s.campo_local(p), smin(d2, d0, 0.3f));
  s.materia = MateriaSer::piedra;
  s.semilla = 3;
  // Each coordinate is divided by the grain and moved by the seed: 1.2 / 0.5 + 3 = 5.4 for x. The
  // noise is taken at the local point.
  const float n = ruido({p.x / 0.5f + 3, p.y / 0.5f + 3, p.z / 0.5f + 3});
  EXPECT_FLOAT_EQ(s.campo_local(p), smin(d2, d0, 0.3f) + 0.2f * n);
}

TEST(SerField, YawMapsGridToLocal) {
  SdfSer s;
  s.prims = {SdfPrim::capsula({0, 0, 0}, 0.5f, {2, 0, 0}, 0.25f, kWhite)};
  s.pos = {10, 2, 5};
  s.yaw = std::numbers::pi_v<float> / 2;
  const Vec3 grid[] = {{10, 2, 5}, {11, 2, 5}, {10, 2, 7}, {12.5f, 3, 4}, {8, 1, 6.5f}};
  for (const Vec3& p : grid) {
    const float c = std::cos(s.yaw), sn = std::sin(s.yaw);
    // The inverse turn: first the position is taken off, then the yaw is undone about the vertical
    // axis. It is written in the same form as the code under test, so the fields can be compared
    // exactly.
    const Vec3 q{(p.x - 10) * c - (p.z - 5) * sn, p.y - 2, (p.x - 10) * sn + (p.z - 5) * c};
    EXPECT_EQ(s.campo(p), s.campo_local(q));
  }
  // With yaw π/2 the capsule along local +x lies along grid −z.
  EXPECT_NEAR(s.campo({10, 2, 3}), -0.25f, 1e-5f);
  // local and world undo each other up to rounding.
  const Vec3 w = s.world(s.local({12.5f, 3, 4}));
  EXPECT_NEAR(w.x, 12.5f, 1e-5f);
  EXPECT_NEAR(w.y, 3.0f, 1e-5f);
  EXPECT_NEAR(w.z, 4.0f, 1e-5f);
}

TEST(SerDecal, SupportsCases) {
  SdfSer s;
  // The decal's point (0, 0, 0.9) is inside the unit sphere; the second
  // sphere is 0.1 from it, within ra, and is still no support.
  s.prims = {SdfPrim::esfera({0, 0, 0}, 1, kWhite), SdfPrim::esfera({0, 0, 1.5f}, 0.5f, kWhite),
             SdfPrim::decal_esfera({0, 0, 0.9f}, 0.2f, kWhite)};
  EXPECT_EQ(s.apoyos_de_decal(2), (Apoyos{0, std::nullopt}));
  // An index that is no decal, and one past the end, both give no support instead of failing.
  EXPECT_EQ(s.apoyos_de_decal(0), Apoyos{});
  EXPECT_EQ(s.apoyos_de_decal(7), Apoyos{});

  // Outside both: the nearer first, the one within ra second, order by
  // distance, not by index.
  s.prims = {SdfPrim::esfera({0, 0, 0}, 1, kWhite), SdfPrim::esfera({0, 0, 1.35f}, 0.2f, kWhite),
             SdfPrim::decal_esfera({0, 0, 1.1f}, 0.2f, kWhite)};
  EXPECT_EQ(s.apoyos_de_decal(2), (Apoyos{1, 0}));  // 0.05 and 0.1
  // A decal capsule uses its midpoint; a primitive beyond ra is left out.
  s.prims = {SdfPrim::esfera({0, 0, 0}, 1, kWhite), SdfPrim::esfera({5, 0, 0}, 1, kWhite),
             SdfPrim::decal_capsula({-0.5f, 0, 1.1f}, {0.5f, 0, 1.1f}, 0.2f, kWhite)};
  // The midpoint (0, 0, 1.1) is 0.1 from the first sphere, while the second is more than 4 away.
  EXPECT_EQ(s.apoyos_de_decal(2), (Apoyos{0, std::nullopt}));
  // Equal distances keep index order.
  s.prims = {SdfPrim::esfera({-1, 0, 0}, 0.9f, kWhite), SdfPrim::esfera({1, 0, 0}, 0.9f, kWhite),
             SdfPrim::decal_esfera({0, 0, 0}, 0.2f, kWhite)};
  // Both are 1 − 0.9 = 0.1 away, and the lower index wins the first place.
  EXPECT_EQ(s.apoyos_de_decal(2), (Apoyos{0, 1}));
}

TEST(SerDecal, PaintsWithoutSupportWhereverItCovers) {
  SdfSer s;
  s.prims = {SdfPrim::esfera({0, 0, 0}, 1, kWhite), SdfPrim::decal_esfera({0, 0, 3}, 0.5f, kWhite)};
  // The decal's centre is 2 off the sphere's surface and its radius is 0.5, so nothing carries it.
  EXPECT_EQ(s.apoyos_de_decal(1), Apoyos{});
  EXPECT_TRUE(s.decal_pinta(1, {0, 0, 3}));
  EXPECT_TRUE(s.decal_pinta(1, {0.49f, 0, 3}));
  EXPECT_FALSE(s.decal_pinta(1, {0.5f, 0, 3}));  // strictly within
  EXPECT_FALSE(s.decal_pinta(1, {0, 0.6f, 3}));
  // As with the supports, a primitive that is no decal and an index out of range simply answer no.
  EXPECT_FALSE(s.decal_pinta(0, {0, 0, 0}));
  EXPECT_FALSE(s.decal_pinta(9, {0, 0, 3}));
  // A decal capsule covers its segment with the projection rule.
  s.prims[1] = SdfPrim::decal_capsula({0, 0, 3}, {2, 0, 3}, 0.5f, kWhite);
  EXPECT_TRUE(s.decal_pinta(1, {1.5f, 0.4f, 3}));
  // Past the end the nearest point is the end itself, (2, 0, 3), 0.3 away; the cap therefore
  // counts as covered.
  EXPECT_TRUE(s.decal_pinta(1, {2.3f, 0, 3}));
  // Exactly 0.5 from the segment, which the strict comparison leaves out.
  EXPECT_FALSE(s.decal_pinta(1, {1, 0.5f, 3}));
}

TEST(SerDecal, PaintsWithinTheMarginOfItsSupport) {
  SdfSer s;
  // ra 0.4, so the margin is 0.1 from the unit sphere's surface.
  s.prims = {SdfPrim::esfera({0, 0, 0}, 1, kWhite), SdfPrim::decal_esfera({0, 0, 1}, 0.4f, kWhite)};
  ASSERT_EQ(s.apoyos_de_decal(1), (Apoyos{0, std::nullopt}));
  EXPECT_TRUE(s.decal_pinta(1, {0, 0, 1}));
  EXPECT_TRUE(s.decal_pinta(1, {0, 0, 1.09f}));
  EXPECT_TRUE(s.decal_pinta(1, {0, 0, 0.7f}));  // inside the support counts
  EXPECT_FALSE(s.decal_pinta(1, {0, 0, 1.11f}));
  // Within the decal's radius, 0.3 against 0.4, but 0.3 off the sphere, so only the margin refuses
  // it.
  EXPECT_FALSE(s.decal_pinta(1, {0, 0, 1.3f}));
  // With a second support, its own margin paints too.
  s.prims = {SdfPrim::esfera({0, 0, 0}, 1, kWhite), SdfPrim::esfera({0, 0, 1.6f}, 0.4f, kWhite),
             SdfPrim::decal_esfera({0, 0, 1.05f}, 0.4f, kWhite)};
  // The decal's centre is 0.05 from the first sphere and 0.15 from the second, both within its
  // radius of 0.4.
  ASSERT_EQ(s.apoyos_de_decal(2), (Apoyos{0, 1}));
  EXPECT_TRUE(s.decal_pinta(2, {0, 0, 1.19f}));  // 0.19 from the first, 0.01 from the second
  EXPECT_FALSE(s.decal_pinta(2, {0.3f, 0, 1.1f}));  // 0.14 and 0.18: beyond both margins
}

TEST(SerPack, SelectionOfBeings) {
  struct Case {
    const char* name;
    std::vector<std::size_t> sizes;
    // The block stores the count as a float, so expected counts are floats too.
    float beings;
    std::vector<float> counts;
  };
  // Beings are taken in order while they fit in 40 headers and 640 records. One that does not fit
  // ends the selection: after 400, the second 400 is refused and the 10 behind it is not tried.
  // Only a first being that is too large is cut, 700 to 640. An empty being costs a header but no
  // records, so it still enters after 600 + 40 have filled the records.
  const Case cases[] = {
      {"400, 400, 10", {400, 400, 10}, 1, {400}},
      {"700", {700}, 1, {640}},
      {"41 × 1", std::vector<std::size_t>(41, 1), 40, std::vector<float>(40, 1)},
      {"empty first", {0, 640, 1}, 2, {0, 640}},
      {"exact fit", {600, 40, 0, 1}, 3, {600, 40, 0}},
  };
  for (const Case& c : cases) {
    std::vector<SdfSer> sers;
    for (std::size_t n : c.sizes) sers.push_back(of_spheres(n));
    const std::vector<std::uint8_t> b = pack_sers(sers);
    ASSERT_EQ(b.size(), 43536u) << c.name;
    EXPECT_EQ(read_f32(b, 0), c.beings) << c.name;
    // The first record of each being is the sum of the counts before it, which is all that links a
    // header to its records.
    float start = 0;
    for (std::size_t i = 0; i < c.counts.size(); ++i) {
      EXPECT_EQ(header(b, i, 1, 0), start) << c.name << " " << i;
      EXPECT_EQ(header(b, i, 1, 1), c.counts[i]) << c.name << " " << i;
      start += c.counts[i];
    }
    // Everything past what was taken stays zero.
    for (std::size_t off = 16 + 64 * c.counts.size(); off < 2576; ++off) ASSERT_EQ(b[off], 0) << c.name << " " << off;
    for (std::size_t off = 2576 + 64 * static_cast<std::size_t>(start); off < b.size(); ++off) {
      ASSERT_EQ(b[off], 0) << c.name << " " << off;
    }
  }
}

TEST(SerPack, LayoutOfHeadersAndRecords) {
  SdfSer skin;
  skin.prims = {SdfPrim::esfera({0, 1, 0}, 1, {0.9f, 0.5f, 0.4f}), SdfPrim::capsula({0, 0, 0}, 0.5f, {0, 2, 0}, 0.25f, kWhite, 0.3f)};
  skin.humedad = 0.7f;
  // Seed, grain, relief and humedad are set on purpose: this material does not displace, and the
  // header must show zeros in their places.
  skin.semilla = 5;
  skin.grano = 0.5f;
  skin.relieve = 0.2f;
  skin.pos = {4, 5, 6};
  skin.yaw = 0.25f;
  SdfSer stone;
  stone.materia = MateriaSer::piedra;
  stone.relieve = 0.2f;
  stone.grano = 0.5f;
  stone.semilla = 3;
  stone.grieta = 0.4f;
  stone.humedad = 0.1f;
  stone.yaw = 0.7f;
  stone.pos = {10, 0, 10};
  stone.prims = {SdfPrim::elipsoide({1, 0, 0}, {2, 1, 1}, {0.5f, 0.5f, 0.5f}),
                 SdfPrim::esfera({-1, 0, 0}, 0.5f, kWhite, 0.2f), SdfPrim::decal_esfera({-1, 0, 0.5f}, 0.2f, {2, 0, 0}),
                 SdfPrim::decal_esfera({9, 9, 9}, 0.2f, kWhite)};
  const std::vector<SdfSer> sers{skin, stone};
  const std::vector<std::uint8_t> b = pack_sers(sers);
  ASSERT_EQ(b.size(), 43536u);
  EXPECT_EQ(read_f32(b, 0), 2.0f);
  // The count is followed by 12 bytes of zeros, so the first header starts on a 16-byte row.
  for (std::size_t off = 4; off < 16; ++off) EXPECT_EQ(b[off], 0);

  // The skin being: world centre of the bound, no relief, no seed, grain or barro row.
  const Bound sb = skin.bound();
  const Vec3 sw = skin.world(sb.centre);
  EXPECT_EQ(header(b, 0, 0, 0), sw.x);
  EXPECT_EQ(header(b, 0, 0, 1), sw.y);
  EXPECT_EQ(header(b, 0, 0, 2), sw.z);
  EXPECT_EQ(header(b, 0, 0, 3), sb.radius);
  EXPECT_EQ(header(b, 0, 1, 2), 0.25f);
  EXPECT_EQ(header(b, 0, 1, 3), 0.0f);
  EXPECT_EQ(header(b, 0, 2, 0), 4.0f);
  EXPECT_EQ(header(b, 0, 2, 3), 0.0f);
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(header(b, 0, 3, k), 0.0f);
  // Its world centre sits at pos + the rotated local centre (0, 1, 0).
  EXPECT_NEAR(header(b, 0, 0, 0), 4.0f, 1e-6f);
  // The local centre has y = 1 because the capsule's box uses its larger radius, 0.5, at both
  // ends: −0.5 to 2.5. With the position's 5 that gives 6.
  EXPECT_NEAR(header(b, 0, 0, 1), 6.0f, 1e-6f);
  EXPECT_NEAR(header(b, 0, 0, 2), 6.0f, 1e-6f);

  // The stone being: radius grown by its relief, every field in its row.
  const Bound tb = stone.bound();
  const Vec3 tw = stone.world(tb.centre);
  EXPECT_EQ(header(b, 1, 0, 0), tw.x);
  EXPECT_EQ(header(b, 1, 0, 1), tw.y);
  EXPECT_EQ(header(b, 1, 0, 2), tw.z);
  // The header's radius is the bound's plus the relief, since displacement can push the surface
  // out by that much.
  EXPECT_EQ(header(b, 1, 0, 3), tb.radius + 0.2f);
  // The two primitives before it belong to the skin being, so this one starts at record 2.
  EXPECT_EQ(header(b, 1, 1, 0), 2.0f);
  EXPECT_EQ(header(b, 1, 1, 1), 4.0f);
  EXPECT_EQ(header(b, 1, 1, 2), 0.7f);
  EXPECT_EQ(header(b, 1, 1, 3), 3.0f);
  EXPECT_EQ(header(b, 1, 2, 3), 0.5f);
  EXPECT_EQ(header(b, 1, 3, 0), 2.0f);
  EXPECT_EQ(header(b, 1, 3, 1), 0.2f);
  EXPECT_EQ(header(b, 1, 3, 2), 0.4f);
  EXPECT_EQ(header(b, 1, 3, 3), 0.1f);

  // Records: a, ra; b, rb; colour, kind; max(blend, 0.001), supports + 1
  // local to the being.
  EXPECT_EQ(prim_rec(b, 0, 0, 1), 1.0f);
  EXPECT_EQ(prim_rec(b, 0, 1, 1), 1.0f);  // a sphere's b is its centre
  // A sphere repeats its radius in the second slot, so it reads as a capsule whose ends coincide.
  EXPECT_EQ(prim_rec(b, 0, 1, 3), 1.0f);
  EXPECT_EQ(prim_rec(b, 0, 2, 0), 0.9f);
  // No blend was given, so the floor of 0.001 is stored.
  EXPECT_EQ(prim_rec(b, 0, 3, 0), 0.001f);
  EXPECT_EQ(prim_rec(b, 1, 1, 1), 2.0f);
  EXPECT_EQ(prim_rec(b, 1, 1, 3), 0.25f);
  EXPECT_EQ(prim_rec(b, 1, 2, 3), 1.0f);
  EXPECT_EQ(prim_rec(b, 1, 3, 0), 0.3f);
  EXPECT_EQ(prim_rec(b, 2, 1, 0), 2.0f);  // ellipsoid semi-axes
  EXPECT_EQ(prim_rec(b, 2, 2, 3), 2.0f);
  // Record 4 is the being's third primitive, 2 + 2. Its red of 2 arrives unclamped.
  EXPECT_EQ(prim_rec(b, 4, 2, 0), 2.0f);
  EXPECT_EQ(prim_rec(b, 4, 2, 3), 3.0f);
  // The decal's centre lies exactly on the small sphere, distance 0, which counts as touching;
  // that sphere is then the only support, although the ellipsoid is also within reach at about
  // 0.19.
  EXPECT_EQ(stone.apoyos_de_decal(2), (Apoyos{1, std::nullopt}));
  // Supports are stored as index + 1 so that 0 can mean none: sphere 1 becomes 2, counted within
  // the being and not across the block.
  EXPECT_EQ(prim_rec(b, 4, 3, 1), 2.0f);
  EXPECT_EQ(prim_rec(b, 4, 3, 2), 0.0f);
  EXPECT_EQ(prim_rec(b, 5, 3, 1), 0.0f);
  EXPECT_EQ(prim_rec(b, 5, 3, 2), 0.0f);
}

TEST(SerPack, SupportBeyondTheCutCountsAsNone) {
  SdfSer s = of_spheres(640);
  // Decal 639 rests first on sphere 640, which the cut drops, then on
  // sphere 638, which stays.
  s.prims[639] = SdfPrim::decal_esfera({700, 0, 0}, 0.6f, kWhite);
  s.prims[638] = SdfPrim::esfera({699.5f, 0, 0}, 0.2f, kWhite);
  s.prims.push_back(SdfPrim::esfera({700.3f, 0, 0}, 0.2f, kWhite));
  ASSERT_EQ(s.apoyos_de_decal(639), (Apoyos{640, 638}));
  const std::vector<SdfSer> sers{s};
  const std::vector<std::uint8_t> b = pack_sers(sers);
  EXPECT_EQ(header(b, 0, 1, 1), 640.0f);
  // The supports are found on the whole being and then checked against the cut one by one. The
  // first becomes 0, and the second keeps its place with 638 + 1 and is not moved up.
  EXPECT_EQ(prim_rec(b, 639, 3, 1), 0.0f);
  EXPECT_EQ(prim_rec(b, 639, 3, 2), 639.0f);
}

}  // namespace fendrix_3d_ser_test

namespace fendrix_3d_ser_text_test {

TEST(SerShaderText, FilledAndEqualToTheTwinTheBuildCompiled) {
  const std::string text = fendrix_3d::ser::wgsl_ser();
  // A placeholder left in the text would reach the shader compiler as it stands.
  for (const char* ph : {"{MAX_SERS}", "{MAX_PRIMS}", "{HOLGURA}", "{RUIDO_LIP}"}) {
    EXPECT_EQ(text.find(ph), std::string::npos) << ph;
  }
  // The array sizes and constants are written out as numbers, and 40 and 640 are the limits the
  // packing tests fill up to.
  EXPECT_NE(text.find("SerHdr hdrs[40];"), std::string::npos);
  EXPECT_NE(text.find("SerPrim prims[640];"), std::string::npos);
  EXPECT_NE(text.find("SER_HOLGURA = 0.25;"), std::string::npos);
  EXPECT_NE(text.find("SER_RUIDO_LIP = 3.2;"), std::string::npos);
  // The text is joined into larger shaders, where a version line may only stand at the very top,
  // so it must bring none of its own.
  EXPECT_EQ(text.find("#version"), std::string::npos);
  std::ifstream in(FENDRIX_3D_SER_TWIN, std::ios::binary);
  ASSERT_TRUE(in) << FENDRIX_3D_SER_TWIN;
  // The extra brackets round the first argument keep this from being parsed as a function
  // declaration.
  const std::string module((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string prologue = "#version 450\n";
  // The module must begin with the version line and then this very text, so the shader that was
  // compiled and the one handed out at run time cannot drift apart.
  ASSERT_TRUE(module.starts_with(prologue + text + "\n"));
}

TEST(SerShaderText, BlockLayoutMatchesThePacking) {
  const fendrix_3d_testing::Reflection r = fendrix_3d_testing::reflection_of("ser_twin_cs.comp");
  ASSERT_TRUE(r.read);
  // Checked first, because at() throws on a name that is missing.
  ASSERT_TRUE(r.sizes.contains("SerU")) << r.sizes.size();
  EXPECT_EQ(r.sizes.at("SerU"), 43536);
  EXPECT_EQ(r.offsets.at("SerU.hdrs.c"), 16);
  // The fourth row of the first header: 16 + 3 × 16.
  EXPECT_EQ(r.offsets.at("SerU.hdrs.barro"), 64);
  EXPECT_EQ(r.offsets.at("SerU.prims.pa"), 2576);
  // Again the fourth row, now of the first record: 2576 + 48. It is where prim_rec finds the blend
  // and the supports.
  EXPECT_EQ(r.offsets.at("SerU.prims.ext"), 2624);
  // Ties the shader's size to the constant as well as to the number above, so changing one alone
  // fails here.
  EXPECT_EQ(static_cast<std::size_t>(r.sizes.at("SerU")), fendrix_3d::ser::SER_BLOCK_BYTES);
}

}  // namespace fendrix_3d_ser_text_test
