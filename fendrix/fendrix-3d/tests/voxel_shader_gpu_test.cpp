// The voxel shader's smoothed surface, boxes, beings, point lights, gloss,
// fog, shafts and night sky on lavapipe (validation watch on), against the
// shading formulas worked out here in double precision and against this
// file's own ray casts: a ray–sphere test and a CPU sphere tracer of the
// beings built on the CPU field.
#include <array>
#include <numbers>
#include <optional>
#include <set>

#include "support/voxel_rig.hpp"

namespace fendrix_3d_voxel_gpu_test {

using fendrix_3d::ser::MateriaSer;
using fendrix_3d::ser::SdfPrim;
using fendrix_3d::ser::SdfSer;
using fendrix_3d::voxel_renderer::PointLight;

// Tests set fields on r_, shoot a picture and compare its pixels with values worked out on the
// CPU. Cameras live in a space centred on the grid, so grid space is camera space plus 32 on each
// axis; look and ray_of convert in opposite directions and must keep the same offset.
class VoxelShading : public VoxelPixels {
 protected:
  // The test's own primary ray of pixel (x, y), in grid space.
  struct Ray {
    // d is unit length, so a distance t along the ray is measured in voxels.
    D3 o, d;
  };
  // Builds the camera's right-handed basis (f forward, s right, u up) and sends the ray through
  // the pixel's centre. At w = h = 97, pixel 48 gives nx = 48.5 / 97 * 2 - 1 = 0, so the middle
  // ray is f itself. The up vector must not be parallel to the view, or the cross product vanishes
  // and s is undefined.
  static Ray ray_of(const Camera3d& c, std::uint32_t w, std::uint32_t h, double x, double y) {
    const D3 eye{c.eye.x, c.eye.y, c.eye.z}, target{c.target.x, c.target.y, c.target.z}, up{c.up.x, c.up.y, c.up.z};
    const D3 f = t3::unit3(target - eye), s = t3::unit3(t3::cross3(f, up)), u = t3::cross3(s, f);
    // Half the vertical field of view: 30° of 60°. The horizontal extent follows from it through w
    // / h.
    const double th = std::tan(std::numbers::pi / 6);
    // Row 0 is the top of the picture, hence the flipped sign of ny.
    const double nx = (x + 0.5) / w * 2 - 1, ny = 1 - (y + 0.5) / h * 2;
    return {eye + D3{32, 32, 32}, t3::unit3(f + s * (nx * th * w / h) + u * (ny * th))};
  }
  // Takes grid-space points, so that tests can name voxels directly, and shifts them to the
  // camera's centred space.
  static Camera3d look(D3 eye_grid, D3 target_grid, Vec3 up = {0, 1, 0}) {
    return {{float(eye_grid.x - 32), float(eye_grid.y - 32), float(eye_grid.z - 32)},
            {float(target_grid.x - 32), float(target_grid.y - 32), float(target_grid.z - 32)},
            up};
  }
  // True for the six bytes that n * 0.5 + 0.5 gives for an axis normal, within one step: +x is
  // (255, 128, 128), -x is (0, 128, 128).
  static bool is_axis_normal(Px p) {
    for (const Px a : {Px{255, 128, 128, 255}, Px{0, 128, 128, 255}, Px{128, 255, 128, 255}, Px{128, 0, 128, 255},
                       Px{128, 128, 255, 255}, Px{128, 128, 0, 255}})
      if (t3::near(p, a, 1)) return true;
    return false;
  }
  // Counts by exact comparison, so the clear colour has to be one that shading does not produce.
  static int covered(const t3::Image& img, Px clear) {
    int n = 0;
    for (std::uint32_t y = 0; y < img.height; ++y)
      for (std::uint32_t x = 0; x < img.width; ++x) n += !(img.at(x, y) == clear);
    return n;
  }
  // The grid is edited on the CPU, and sync has to follow before the next shot, or the picture
  // would still show the old voxel. The detail brush is used as the caller left it.
  void put(std::uint32_t x, std::uint32_t y, std::uint32_t z, fendrix_3d::voxel::Rgb c, std::uint8_t a = 255) {
    grid_->set_rgba(x, y, z, c, a);
    r_->sync(rig_->gpu.queue, *grid_);
  }
  // Leaves the grid without a detail brush as well as without the voxel, so later edits do not
  // inherit one.
  void remove(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    grid_->set_detail_brush(0, 0);
    grid_->detail_brush.reset();
    grid_->clear(x, y, z);
    r_->sync(rig_->gpu.queue, *grid_);
  }
  // The primitive sits at the being's local origin, so pos alone places the centre, in grid space.
  // Everything else keeps the defaults of SdfSer.
  static SdfSer ball(D3 at, float radius, Vec3 colour) {
    SdfSer s;
    s.pos = {float(at.x), float(at.y), float(at.z)};
    s.prims = {SdfPrim::esfera({0, 0, 0}, radius, colour)};
    return s;
  }
  // The clear colour as bytes and as floats; the two must stay equal, since a pixel still equal to
  // kMagenta is taken as one that nothing was drawn on.
  static constexpr Px kMagenta{255, 0, 255, 255};
  static constexpr Color kMagentaClear{1, 0, 1, 1};
};

// The test's own hard trace in double precision: the voxel walk from the
// grid box's entry, the hit voxel, the face it was entered through and the
// distance there. `tie` marks a ray whose walk met two voxel boundaries
// within float precision of each other, or whose hit lies on a face's edge:
// there the GPU's single precision may take either side.
struct CpuHit {
  bool hit = false, tie = false;
  // v, n and t mean something only when hit is true.
  std::array<int, 3> v{};
  D3 n;
  double t = 0;
};

// The grid's colour of voxel v, none outside.
std::optional<fendrix_3d::voxel::Rgba> cpu_voxel(const VoxelGrid& g, std::array<int, 3> v) {
  const int dim[3] = {int(g.dims.width), int(g.dims.height), int(g.dims.depth)};
  // The check comes before the index: a negative or too large coordinate would otherwise wrap into
  // another row or run off the array.
  for (int a = 0; a < 3; ++a)
    if (v[a] < 0 || v[a] >= dim[a]) return std::nullopt;
  // x runs fastest, then y, then z. In a 64 × 64 × 64 grid voxel (2, 1, 3) is at 2 + 64 * (1 + 64
  // * 3) = 12354.
  return g.rgba[std::size_t(v[0]) + std::size_t(dim[0]) * (std::size_t(v[1]) + std::size_t(dim[1]) * std::size_t(v[2]))];
}

// Clips the ray to the grid's box, then steps from voxel to voxel across the nearest boundary
// until a solid one is met. A ray that misses the box or leaves it returns hit = false, though tie
// may still be set. With `glass` the walk passes through alphas above 0.5 and below 0.62, which
// are bytes 128 to 158; shadow rays use this.
CpuHit cpu_trace(const VoxelGrid& g, D3 o, D3 d, bool glass) {
  CpuHit out;
  const double od[3] = {o.x, o.y, o.z};
  double dd[3] = {d.x, d.y, d.z};
  const int dim[3] = {int(g.dims.width), int(g.dims.height), int(g.dims.depth)};
  double t_in = -1e300, t_out = 1e300;
  int axis = 0;
  for (int a = 0; a < 3; ++a) {
    // A component near zero becomes a tiny positive one, so the divisions below stay finite. The
    // rest of the walk reads dd and not d, to stay consistent with it.
    if (std::abs(dd[a]) < 1e-6) dd[a] = 1e-6;
    const double t0 = (0 - od[a]) / dd[a], t1 = (dim[a] - od[a]) / dd[a];
    // The ray is inside the box from the last near crossing to the first far one. From (-8, 5, 5)
    // along +x in a 64-wide grid, x gives 8 and 72 while y and z give huge intervals, so entry is
    // 8, exit 72. axis remembers which face the entry lies on, for the first normal.
    if (std::min(t0, t1) > t_in) t_in = std::min(t0, t1), axis = a;
    t_out = std::min(t_out, std::max(t0, t1));
  }
  // The second test drops a box that lies wholly behind the origin.
  if (t_in > t_out || t_out < 0) return out;
  // An origin inside the grid has a negative entry distance; the walk then starts at the origin
  // itself.
  double t = std::max(t_in, 0.0);
  std::array<int, 3> v{};
  double next[3], delta[3];
  int step[3];
  for (int a = 0; a < 3; ++a) {
    // The small push past the entry picks the voxel inside the boundary: entering at x = 64 going
    // down, floor(63.9999) is 63. The clamp catches what rounding still leaves outside.
    v[a] = std::clamp(int(std::floor(od[a] + dd[a] * (t + 1e-4))), 0, dim[a] - 1);
    step[a] = dd[a] > 0 ? 1 : -1;
    // Distance from the origin to the next boundary on this axis: the voxel's upper side when
    // going up, its lower side when going down. At 5.25 in voxel 5 that is 0.75 for direction +1
    // and 0.25 for -1.
    next[a] = (v[a] + (step[a] > 0 ? 1 : 0) - od[a]) / dd[a];
    delta[a] = std::abs(1 / dd[a]);
  }
  double n[3] = {0, 0, 0};
  // The normal faces against the ray on the entered face. For an origin inside the grid no face
  // was crossed yet, so a hit in the starting voxel would carry this normal all the same.
  n[axis] = -step[axis];
  // The tie margin grows with the length of the ray, as float error does: 2e-4 at an exit distance
  // of 64, 4e-4 at 128.
  const double eps = 2e-4 * std::max(1.0, t_out) / 64;
  // A walk through the grid crosses at most about the sum of the three sides, so it leaves through
  // the bounds test long before this limit; the limit only guarantees that the loop ends.
  for (int k = 0; k < 4 * (dim[0] + dim[1] + dim[2]); ++k) {
    const auto voxel = cpu_voxel(g, v);
    if (!voxel) return out;
    const auto c = *voxel;
    if (c[3] / 255.0 > 0.5 && !(glass && c[3] / 255.0 < 0.62)) {
      out.hit = true;
      out.v = v;
      out.n = {n[0], n[1], n[2]};
      out.t = t;
      for (int a = 0; a < 3; ++a) {
        // On the normal's own axis the hit lies on the boundary by construction, so only the two
        // axes within the face are tested for an edge.
        if (n[a] != 0) continue;
        const double f = od[a] + dd[a] * t - v[a];
        if (f < 1e-3 || f > 1 - 1e-3) out.tie = true;
      }
      return out;
    }
    int a = next[0] < next[1] && next[0] < next[2] ? 0 : (next[1] < next[2] ? 1 : 2);
    // Two boundaries this close mean the ray passes near a voxel edge, and which neighbour is
    // visited first depends on rounding. The mark stays for the rest of the walk, even if the hit
    // comes much later.
    for (int b = 0; b < 3; ++b)
      if (b != a && std::abs(next[b] - next[a]) < eps) out.tie = true;
    // t is taken before next advances: it must be the distance of the face just crossed, which is
    // where a hit in the new voxel lies.
    t = next[a];
    next[a] += delta[a];
    v[a] += step[a];
    n[0] = n[1] = n[2] = 0;
    n[a] = -step[a];
  }
  return out;
}

// The face occlusion of voxel v with axis normal n at p, from the grid.
double cpu_face_ao(const VoxelGrid& g, std::array<int, 3> v, D3 nd, D3 pd) {
  // The casts are exact because n comes from cpu_trace and holds only 0, 1 and -1.
  const int n[3] = {int(nd.x), int(nd.y), int(nd.z)};
  const double p[3] = {pd.x, pd.y, pd.z};
  // The two axes that span the face: x and z for a y normal, x and y for a z normal, y and z for
  // an x normal.
  const int a1 = n[1] != 0 ? 0 : (n[2] != 0 ? 0 : 1), a2 = n[1] != 0 ? 2 : (n[2] != 0 ? 1 : 2);
  // Voxels outside the grid count as empty, so faces at its boundary are not darkened.
  const auto solid = [&](std::array<int, 3> q) {
    const auto c = cpu_voxel(g, q);
    return c && (*c)[3] / 255.0 > 0.5;
  };
  double corner_ao[4];
  // Bit 0 of j picks the side along a1 and bit 1 the side along a2. All three neighbours are taken
  // in the layer in front of the face, starting from b.
  for (int j = 0; j < 4; ++j) {
    const int s1 = (j & 1) == 0 ? -1 : 1, s2 = j < 2 ? -1 : 1;
    std::array<int, 3> b{v[0] + n[0], v[1] + n[1], v[2] + n[2]};
    std::array<int, 3> e1 = b, e2 = b, c = b;
    e1[a1] += s1;
    e2[a2] += s2;
    c[a1] += s1;
    c[a2] += s2;
    const int side1 = solid(e1), side2 = solid(e2), corner = solid(c);
    // Two solid sides close the corner completely, whatever the diagonal voxel is. Otherwise each
    // solid neighbour takes a third: one alone leaves 2/3, none leaves 1.
    corner_ao[j] = side1 && side2 ? 0 : (3.0 - (side1 + side2 + corner)) / 3;
  }
  // Bilinear blend over the face. With corner values 0, 1, 1, 1 the middle gets lo = 0.5, hi = 1
  // and so 0.75.
  const double f1 = std::clamp(p[a1] - v[a1], 0.0, 1.0), f2 = std::clamp(p[a2] - v[a2], 0.0, 1.0);
  const double lo = corner_ao[0] + (corner_ao[1] - corner_ao[0]) * f1,
               hi = corner_ao[2] + (corner_ao[3] - corner_ao[2]) * f1;
  return lo + (hi - lo) * f2;
}

// With `bisel` 0 the primary rays take the hard trace: per pixel the test's
// own walk, sun shadow and face occlusion give the colour (or, with
// debug_normals, the face normal's bytes), and the settings of the smoothed
// surface change no byte.
TEST_F(VoxelShading, HardTraceAtBiselZero) {
  const D3 default_sun = t3::unit3({0.5, 1, 0.35});
  struct Case {
    const char* what;
    D3 eye, target, sun;
    bool normals;
  };
  const Case cases[] = {
      {"the demo from a corner", {60, 30, 60}, {32, 10, 32}, default_sun, false},
      {"the pillars, low sun", {62, 12, 3}, {20, 20, 50}, t3::unit3({-0.3, 0.5, 0.8}), false},
      {"down on the sphere", {5, 40, 5}, {40, 5, 40}, default_sun, true},
  };
  for (const Case& c : cases) {
    // The end of each case changes settings of the smoothed surface, so the next one must start
    // from the fixture's state again.
    reset();
    r_->sun_dir = {float(c.sun.x), float(c.sun.y), float(c.sun.z)};
    r_->debug_normals = c.normals;
    const Camera3d cam = look(c.eye, c.target);
    const t3::Image img = shoot(cam, kMagentaClear);
    int checked = 0, ties = 0, hits = 0;
    for (std::uint32_t y = 0; y < kH; ++y)
      for (std::uint32_t x = 0; x < kW; ++x) {
        const Ray ray = ray_of(cam, kW, kH, x, y);
        const CpuHit h = cpu_trace(*grid_, ray.o, ray.d, false);
        // A tie has no single right answer, so the pixel is left out and counted; the count is
        // bounded below to keep the test from passing by skipping.
        if (h.tie) {
          ++ties;
          continue;
        }
        Px want = kMagenta;
        if (h.hit) {
          ++hits;
          const D3 p = ray.o + ray.d * h.t;
          // The shadow ray starts half a voxel off the face, in the middle of the layer before it,
          // with a small push towards the sun. Starting on the face itself could make the voxel
          // shadow itself. It passes glass, unlike the primary ray.
          const CpuHit s = cpu_trace(*grid_, p + h.n * 0.5 + c.sun * 0.01, c.sun, true);
          if (s.tie) {
            ++ties;
            continue;
          }
          const auto a = *cpu_voxel(*grid_, h.v);
          // The normal +y becomes (128, 255, 128). In the lit case a blocked sun counts 0.25
          // instead of 1.
          want = c.normals ? Px{t3::unorm(h.n.x * 0.5 + 0.5), t3::unorm(h.n.y * 0.5 + 0.5),
                                t3::unorm(h.n.z * 0.5 + 0.5), 255}
                           : lit({double(a[0]), double(a[1]), double(a[2])}, h.n, c.sun, s.hit ? 0.25 : 1,
                                 cpu_face_ao(*grid_, h.v, h.n, p));
        }
        ++checked;
        // Normals and the clear colour must match to the byte; lit colours may be off by one step
        // from single precision.
        EXPECT_TRUE(t3::near(img.at(x, y), want, c.normals || !h.hit ? 0 : 1))
            << c.what << " at " << x << "," << y << ": " << img.at(x, y) << ", want " << want;
      }
    // At least a good part of the picture must show voxels, or the comparison would mostly be
    // clear colour against clear colour.
    EXPECT_GT(hits, 1000) << c.what;
    EXPECT_LT(ties, int(kW * kH) / 20) << c.what;
    EXPECT_EQ(checked + ties, int(kW * kH));
    r_->silueta_material = true;
    r_->rug_freq = 3;
    EXPECT_EQ(shoot(cam, kMagentaClear).rgba, img.rgba) << c.what << ": the smoothed surface's settings at bisel 0";
  }
}

TEST_F(VoxelShading, SmoothedSurfaceOfAnIsolatedVoxel) {
  put(56, 30, 8, {200, 200, 200});
  r_->debug_normals = true;
  // Straight above, 3 voxels over the top face: its centre looks up.
  const Camera3d top = above(56, 30 - 5, 8);  // eye at y = 34, 4 over the top face
  // From below and aside: nothing but sky behind the voxel.
  const Camera3d oblique = look({59.6, 28.2, 12.1}, {56.5, 30.5, 8.5});
  // The hard pictures are taken first, while bisel has not been raised, and serve as the reference
  // for everything below.
  const t3::Image hard_top = shoot(top, kMagentaClear), hard = shoot(oblique, kMagentaClear);
  r_->bisel = 1;
  const t3::Image soft_top = shoot(top, kMagentaClear), soft = shoot(oblique, kMagentaClear);
  EXPECT_TRUE(t3::near(centre(soft_top), (Px{128, 255, 128, 255}), 1)) << centre(soft_top);
  EXPECT_LT(covered(soft, kMagenta), covered(hard, kMagenta)) << "the rounded voxel covers less";
  // Without this an empty picture would satisfy the check above it.
  EXPECT_GT(covered(soft, kMagenta), 0);
  // Pixels on the voxel whose colour is not one of the six axis normals.
  int tilted_soft = 0, tilted_hard = 0;
  for (std::uint32_t y = 0; y < kH; ++y)
    for (std::uint32_t x = 0; x < kW; ++x) {
      if (!(soft.at(x, y) == kMagenta)) tilted_soft += !is_axis_normal(soft.at(x, y));
      if (!(hard.at(x, y) == kMagenta)) tilted_hard += !is_axis_normal(hard.at(x, y));
    }
  EXPECT_EQ(tilted_hard, 0) << "hard cubes have axis normals";
  EXPECT_GT(tilted_soft, 20) << "the corners round off";
  EXPECT_TRUE(t3::near(centre(hard_top), (Px{128, 255, 128, 255}), 1));

  // Authored bevel 0 with silueta_material: the hard silhouette again.
  grid_->set_detail_brush(0, 0);
  // The brush must be set before this write, so that the voxel takes bevel 0 from it, and is reset
  // afterwards so that later writes do not. bisel is still 1 here.
  put(56, 30, 8, {200, 200, 200});
  grid_->detail_brush.reset();
  r_->silueta_material = true;
  const t3::Image authored = shoot(oblique, kMagentaClear);
  int differ = 0, off_axis = 0;
  for (std::uint32_t y = 0; y < kH; ++y)
    for (std::uint32_t x = 0; x < kW; ++x) {
      const bool a = !(authored.at(x, y) == kMagenta), h = !(hard.at(x, y) == kMagenta);
      if (a != h) {
        ++differ;
        // Within 1 px of the hard silhouette.
        bool edge = false;
        // A differing pixel is accepted only if one of its neighbours has the opposite coverage in
        // the hard picture, which means the hard outline passes beside it.
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int xx = int(x) + dx, yy = int(y) + dy;
            if (xx >= 0 && yy >= 0 && xx < int(kW) && yy < int(kH) && (!(hard.at(xx, yy) == kMagenta)) != h) edge = true;
          }
        EXPECT_TRUE(edge) << x << "," << y;
      }
      if (a) off_axis += !is_axis_normal(authored.at(x, y));
    }
  EXPECT_LE(differ, 12);
  EXPECT_EQ(off_axis, 0) << "axis normals";
  remove(56, 30, 8);
}

// The floor's front side lies on the grid's boundary (z = 64), where the
// smoothed field reaches its level exactly at the ray's entry: the face is
// still seen whole from outside the grid, facing the eye.
TEST_F(VoxelShading, SmoothedFaceOnTheGridsBoundary) {
  r_->bisel = 0.6f;
  r_->debug_normals = true;
  const Camera3d cam = look({20, 6, 80}, {24, -1, 64});
  const t3::Image img = shoot(cam, kMagentaClear);
  int face = 0;
  for (std::uint32_t y = 0; y < kH; ++y)
    for (std::uint32_t x = 0; x < kW; ++x) {
      const Ray ray = ray_of(cam, kW, kH, x, y);
      // Where the ray meets the plane z = 64. The eye is at z = 80, so the numerator is -16 and
      // d.z is negative for rays towards the face.
      const D3 q = ray.o + ray.d * ((64 - ray.o.z) / ray.d.z);
      if (q.x < 1 || q.x > 63 || q.y < 0.6 || q.y > 1.4) continue;  // the flat middle of the side
      ++face;
      EXPECT_FALSE(img.at(x, y) == kMagenta) << "the side at " << x << "," << y;
      // Blue holds n.z * 0.5 + 0.5, so 192 asks for n.z of about 0.51 or more: within some 60° of
      // +z.
      EXPECT_GE(img.at(x, y).b, 192) << "facing +z at " << x << "," << y << ": " << img.at(x, y);
    }
  EXPECT_GT(face, 100);
}

TEST_F(VoxelShading, EntityBoxes) {
  r_->sun_dir = {0, 1, 0};
  r_->entities = {{{6, 6, 40}, {2, 2, 2}, {200, 50, 50}}};
  // The next line pins this value to literal bytes, so a mistake in the test's own formula does
  // not go unnoticed.
  const Px want = lit({200, 50, 50}, {0, 1, 0}, {0, 1, 0}, 1, 1);
  EXPECT_TRUE(t3::near(want, (Px{208, 54, 56, 255}), 1)) << want;
  const Vec3 eye{6 - 32.0f, 16 - 32.0f, 40 - 32.0f};
  // Looking straight down needs a horizontal up vector; (0, 1, 0) would be parallel to the view.
  EXPECT_TRUE(t3::near(centre(shoot({eye, {eye.x, eye.y - 8, eye.z}, {0, 0, -1}})), want, 1));
  // From inside the box: not hit; the floor below, in the box's shadow.
  const Vec3 inside{6.5f - 32, 6 - 32.0f, 40.5f - 32};
  // The lighter of the floor's two tile colours. Tiles are 4 voxels wide: 6 / 4 + 40 / 4 = 11 is
  // odd, which selects 95 and not 70.
  const Px floor = lit({95, 103, 111}, {0, 1, 0}, {0, 1, 0}, 0.25, 1);
  const Px got = centre(shoot({inside, {inside.x, inside.y - 4, inside.z}, {0, 0, -1}}));
  EXPECT_TRUE(t3::near(got, floor, 1)) << got << ", want " << floor;
}

TEST_F(VoxelShading, RoughnessVariesTheFace) {
  const Camera3d cam = above(60, 1 - 5, 60);  // 4 voxels over the top face
  // Counts the different colours in the 7 × 7 pixels round the centre, each packed into one
  // integer so that a set can tell them apart.
  const auto spread = [&] {
    const t3::Image img = shoot(cam);
    std::set<int> seen;
    for (std::uint32_t y = kH / 2 - 3; y <= kH / 2 + 3; ++y)
      for (std::uint32_t x = kW / 2 - 3; x <= kW / 2 + 3; ++x) {
        const Px p = img.at(x, y);
        seen.insert(p.r * 65536 + p.g * 256 + p.b);
      }
    return seen.size();
  };
  EXPECT_EQ(spread(), 1u) << "a flat face, one colour";
  r_->rug_amp = 0.6f;
  EXPECT_GT(spread(), 4u);
}

TEST_F(VoxelShading, GlassGlossBrighter) {
  const D3 sun = t3::unit3({1, 0.2, 0});
  r_->sun_dir = {float(sun.x), float(sun.y), float(sun.z)};
  const Camera3d cam = above(2, 5, 2);
  // The same voxel is shot twice with only its alpha changed, so the difference between the
  // pictures is the gloss alone. Each put replaces the voxel left by the one before.
  put(2, 5, 2, {40, 40, 40}, 255);
  const Px opaque = centre(shoot(cam));
  put(2, 5, 2, {40, 40, 40}, 140);
  const Px glass = centre(shoot(cam));
  remove(2, 5, 2);
  // The specular term: half vector of the sun and the view straight down.
  const double shine = std::clamp((1 - 140 / 255.0) * 2.04, 0.0, 1.0);
  EXPECT_NEAR(shine, 0.918, 0.003) << "0.918 is alpha 0.55's; byte 140 gives 0.92";
  // (0, 1, 0) is the direction back to an eye looking straight down. Here hv.y is about 0.773 and
  // the exponent 8.44, so especular comes to about 0.32.
  const D3 hv = t3::unit3(sun + D3{0, 1, 0});
  const double especular = std::pow(std::max(hv.y, 0.0), 2 + (9 - 2) * shine) * shine * 3;
  // Runs from a warm colour at the horizon to a nearly white one overhead. With sun.y at 0.196 the
  // low colour dominates: about (1, 0.61, 0.37).
  const D3 sun_col = D3{1, 0.52, 0.24} * (1 - sun.y) + D3{1, 0.97, 0.9} * sun.y;
  const Px base = lit({40, 40, 40}, {0, 1, 0}, sun, 1, 1);
  EXPECT_TRUE(t3::near(opaque, base, 1)) << opaque << " vs " << base;
  // base is already rounded to bytes before the gloss is added, one more source of error that the
  // tolerance of 2 leaves room for.
  const Px want{t3::unorm(base.r / 255.0 + sun_col.x * especular), t3::unorm(base.g / 255.0 + sun_col.y * especular),
                t3::unorm(base.b / 255.0 + sun_col.z * especular), 255};
  EXPECT_TRUE(t3::near(glass, want, 2)) << glass << ", want " << want << " (Fresnel 0 looking straight down)";

  // From 60° off the vertical the Fresnel term joins in.
  const D3 eye{2.5 + 8 * std::sin(std::numbers::pi / 3), 6 + 8 * std::cos(std::numbers::pi / 3), 2.5};
  const Camera3d slant = look(eye, {2.5, 6, 2.5});
  put(2, 5, 2, {40, 40, 40}, 255);
  const Px opaque2 = centre(shoot(slant));
  put(2, 5, 2, {40, 40, 40}, 140);
  const Px glass2 = centre(shoot(slant));
  remove(2, 5, 2);
  const D3 rd = t3::unit3(D3{2.5, 6, 2.5} - eye);
  // rd points at the surface, so subtracting it adds the direction to the eye.
  const D3 hv2 = t3::unit3(sun - rd);
  const double spec2 = std::pow(std::max(hv2.y, 0.0), 2 + (9 - 2) * shine) * shine * 3;
  // With -rd.y = 0.5 this is 0.5^4 * 0.92 * 0.45, about 0.026. Straight down the base is 0 and the
  // term disappears.
  const double fres = std::pow(1 - std::max(-rd.y, 0.0), 4) * shine * 0.45;
  const D3 zenith{70 / 255.0, 120 / 255.0, 200 / 255.0};
  const D3 gloss = sun_col * spec2 + (sun_col * 0.4 + zenith * 0.6) * fres;
  EXPECT_TRUE(t3::near(opaque2, base, 1)) << opaque2 << " vs " << base << ": the diffuse shading ignores the view";
  const Px want2{t3::unorm(base.r / 255.0 + gloss.x), t3::unorm(base.g / 255.0 + gloss.y),
                 t3::unorm(base.b / 255.0 + gloss.z), 255};
  EXPECT_TRUE(t3::near(glass2, want2, 2)) << glass2 << ", want " << want2;
}

TEST_F(VoxelShading, FogAndTheSkyAtDepthOne) {
  r_->sun_dir = {0, 1, 0};
  r_->fog_density = 0.02f;
  const Px near_floor = lit({70, 78, 86}, {0, 1, 0}, {0, 1, 0}, 1, 1);
  // The fog's share after 8 voxels: 1 - exp(-0.16), about 0.148.
  const double k = 1 - std::exp(-0.02 * 8);
  const Px want{t3::unorm((near_floor.r * (1 - k) + 188 * k) / 255), t3::unorm((near_floor.g * (1 - k) + 208 * k) / 255),
                t3::unorm((near_floor.b * (1 - k) + 230 * k) / 255), 255};
  EXPECT_TRUE(t3::near(centre(shoot(above(2, 1, 2))), want, 2)) << "8 voxels of fog towards the horizon colour";
  // Looking up past a cube drawn first: the sky's depth 1.0 loses LessEqual.
  const Vec3 eye{2.5f - 32, 10 - 32.0f, 2.5f - 32};
  const Camera3d up_cam{eye, {eye.x, eye.y + 8, eye.z}, {0, 0, -1}};
  std::vector<fendrix_3d::mesh::Vertex3d> v;
  std::vector<std::uint16_t> i;
  fendrix_3d::mesh::push_cube(v, i, Mat4::translation({eye.x, eye.y + 10, eye.z}) * Mat4::scale({2, 2, 2}), {1, 0, 1});
  const auto cube = fendrix_3d::renderer::Renderer3d::with_mesh(rig_->gpu.device, TextureFormat::Rgba8Unorm, v, i);
  // Both renderers upload for the same camera and aspect, so their depths can be compared within
  // the one pass.
  r_->upload(rig_->gpu.queue, kAsp, up_cam);
  cube.upload(rig_->gpu.queue, kAsp, up_cam);
  const t3::Image img = rig_->frame(t3::kOpaqueBlack, [&](RenderPass& p) {
    // The cube has to come first. Drawn second it would cover the sky in any case, and the test
    // would say nothing about the sky's depth.
    cube.draw(p);
    r_->draw(p);
  });
  EXPECT_EQ(centre(img), kMagenta) << "the cube stays";
  // The corner pixel proves that the voxel pass did paint the sky, so the centre is not magenta
  // merely because nothing followed the cube.
  EXPECT_GT(img.at(1, 1).b, 190) << "round it, the zenith-ward sky: " << img.at(1, 1);
}

TEST_F(VoxelShading, ShaftsOnlyTowardsTheSun) {
  r_->fog_density = 0.01f;
  const D3 sun = t3::unit3({0.5, 1, 0.35});
  // 15° off the sun: its disc does not saturate the centre, the phase is 0.8.
  const Camera3d to_sun = look({32, 60, 32}, D3{32, 60, 32} + t3::unit3(sun + D3{0, -0.35, 0}) * 10);
  const Camera3d away = above(2, 1, 2);
  // Both views are shot before god_rays is switched on, so that the shafts are the only difference
  // within each pair.
  const t3::Image a0 = shoot(to_sun), b0 = shoot(away);
  r_->god_rays = 1;
  const t3::Image a1 = shoot(to_sun), b1 = shoot(away);
  EXPECT_GT(centre(a1).r + centre(a1).g, centre(a0).r + centre(a0).g + 20) << centre(a0) << " → " << centre(a1);
  EXPECT_EQ(b1.rgba, b0.rgba) << "looking away, phase below 0.003";
}

TEST_F(VoxelShading, NightSky) {
  r_->noche = 1;
  r_->luna_radio = 0.05f;
  const D3 sun = t3::unit3({0.5, 1, 0.35});
  // The moon is looked for in the direction of the sun, for which the test relies on the
  // renderer's default here.
  const Camera3d to_moon = look({32, 60, 32}, D3{32, 60, 32} + sun * 10);
  EXPECT_TRUE(t3::near(centre(shoot(to_moon)), (Px{247, 242, 219, 255}), 1)) << "the moon's colour";

  // Stars, looking along the horizon: only above it.
  r_->luna_radio = 0;
  const Camera3d level = look({32, 62, 32}, {40, 62, 32});
  const t3::Image plain = shoot(level);
  r_->estrellas = 1;
  const t3::Image starry = shoot(level);
  int above_h = 0, below_h = 0;
  for (std::uint32_t y = 0; y < kH; ++y)
    for (std::uint32_t x = 0; x < kW; ++x) {
      if (starry.at(x, y) == plain.at(x, y)) continue;
      (ray_of(level, kW, kH, x, y).d.y > 0 ? above_h : below_h) += 1;
    }
  EXPECT_GT(above_h, 0);
  EXPECT_EQ(below_h, 0);
  r_->noche = 0;
  r_->fog_density = 0.0001f;  // the sky painted, by day
  // estrellas is still 1 in this shot and 0 in the next, so equal bytes show that it has no effect
  // with noche at 0.
  const t3::Image day = shoot(level);
  r_->estrellas = 0;
  EXPECT_EQ(shoot(level).rgba, day.rgba) << "no stars by day";
}

TEST_F(VoxelShading, PointLightOverBareFloor) {
  r_->sun_dir = {0, 1, 0};
  r_->lights = {{{40, 6, 8}, {1, 0.5f, 0.25f}, 10, 0}};
  // p is the middle of the top face of floor voxel (40, 1, 8). The light is then 4.06 away, att is
  // about 0.353 and ndl 0.985, so the lamp adds about 0.35 of its colour.
  const D3 p{40.5, 2, 8.5}, lpos{40, 6, 8};
  const D3 to = lpos - p;
  const double d = std::sqrt(t3::dot3(to, to));
  const double att = std::pow(std::clamp(1 - d / 10, 0.0, 1.0), 2), ndl = to.y / d;
  const D3 zenith{70 / 255.0, 120 / 255.0, 200 / 255.0};
  const D3 ambient = (D3{0.45, 0.45, 0.45} * 0.55 + zenith * 0.45) * 0.70;
  const D3 light = ambient + D3{1, 0.97, 0.9} * 0.78 + D3{1, 0.5, 0.25} * (att * ndl);
  const Px want{t3::unorm(70 / 255.0 * light.x), t3::unorm(78 / 255.0 * light.y), t3::unorm(86 / 255.0 * light.z), 255};
  const Px got = centre(shoot(above(40, 1, 8)));
  EXPECT_TRUE(t3::near(got, want, 2)) << got << ", want " << want;

  // More than 4 lights: the image of the first 4.
  r_->lights = {{{40, 6, 8}, {1, 0.5f, 0.25f}, 10, 0}, {{44, 4, 8}, {0, 1, 0}, 10, 0},
                {{36, 4, 8}, {0, 0, 1}, 10, 0},        {{40, 4, 12}, {0.3f, 0.3f, 0.3f}, 10, 0}};
  const t3::Image four = shoot(above(40, 1, 8));
  // The two extra lights are stronger and reach further than the first four, so either one would
  // show if it were counted.
  r_->lights.push_back({{40, 4, 9}, {5, 5, 5}, 20, 0});
  r_->lights.push_back({{41, 4, 8}, {5, 0, 5}, 20, 0});
  EXPECT_EQ(shoot(above(40, 1, 8)).rgba, four.rgba);
}

// The floor behind pillar 2 (x 51..54, z 21..24) lit by a light on its −x
// side: per pixel, the light's share of the colour against the unshadowed
// share the formula gives at the floor point the test's own ray finds.
TEST_F(VoxelShading, PointLightShadowsHardAndSoft) {
  r_->sun_dir = {0, 1, 0};
  const Camera3d cam = look({57, 44, 22.5}, {57, 2, 22.5}, {0, 0, -1});
  const PointLight light{{47, 20, 22.5f}, {1, 1, 1}, 60, 0};
  // Shot before any light is added: measure subtracts it pixel by pixel, which leaves only what
  // the light contributes. Nothing else may change between the shots.
  const t3::Image dark = shoot(cam);
  struct Counts {
    int lit = 0, shadowed = 0, between = 0;
  };
  // Sorts floor pixels by how much of the expected light arrives: nearly all, nearly none or
  // something between. It compares the red channel only, which is enough for a white light.
  const auto measure = [&](const t3::Image& img) {
    Counts c;
    for (std::uint32_t y = 0; y < kH; ++y)
      for (std::uint32_t x = 0; x < kW; ++x) {
        const Ray ray = ray_of(cam, kW, kH, x, y);
        const double t = (2 - ray.o.y) / ray.d.y;
        const D3 q = ray.o + ray.d * t;
        // Past the pillar's far side only: nearer x the sphere hides the floor.
        if (q.x < 55.5 || q.x > 63.5 || q.z < 0.5 || q.z > 63.5) continue;
        if (q.x > 49.5 && q.x < 55.5 && q.z > 19.5 && q.z < 25.5) continue;  // the pillar's foot, darkened by occlusion
        // Rays that meet the pillar (51..54, 2..34, 21..24) before the floor.
        const D3 inv{1 / ray.d.x, 1 / ray.d.y, 1 / ray.d.z};
        // Slab test against the pillar's box: the ray meets it if the last entry is not after the
        // first exit. Such pixels show the pillar and not the floor.
        const double tx0 = (51 - ray.o.x) * inv.x, tx1 = (54 - ray.o.x) * inv.x, ty0 = (2 - ray.o.y) * inv.y,
                     ty1 = (34 - ray.o.y) * inv.y, tz0 = (21 - ray.o.z) * inv.z, tz1 = (24 - ray.o.z) * inv.z;
        const double t_in = std::max({std::min(tx0, tx1), std::min(ty0, ty1), std::min(tz0, tz1)}),
                     t_out = std::min({std::max(tx0, tx1), std::max(ty0, ty1), std::max(tz0, tz1)});
        if (t_in <= t_out && t_out > 0) continue;
        const D3 to = D3{47, 20, 22.5} - q;
        const double d = std::sqrt(t3::dot3(to, to));
        // The floor's chequer: at (57, 22) 57 / 4 + 22 / 4 = 14 + 5 = 19 is odd, so the tile's red
        // is 95.
        const double albedo = ((int(q.x) / 4 + int(q.z) / 4) % 2 == 1 ? 95 : 70) / 255.0;
        // In bytes. At floor point (57, 2, 22.5) the light is 20.6 away, which gives 95 * 0.431 *
        // 0.874, about 36.
        const double share = albedo * std::pow(std::clamp(1 - d / 60, 0.0, 1.0), 2) * (to.y / d) * 255;
        // The difference of two rounded bytes can be off by one. At a share of 12 that is 0.083 of
        // the ratio, still inside the 0.15 bands below; for weaker light it could put a pixel in
        // the wrong class.
        if (share < 12) continue;
        const double ratio = (img.at(x, y).r - dark.at(x, y).r) / share;
        if (ratio > 0.85) ++c.lit;
        else if (ratio < 0.15) ++c.shadowed;
        else ++c.between;
      }
    return c;
  };
  r_->lights = {light};
  const Counts hard = measure(shoot(cam));
  EXPECT_GT(hard.lit, 50);
  EXPECT_GT(hard.shadowed, 20);
  EXPECT_EQ(hard.between, 0) << "a hard edge";
  // Only the light's size changes, so pixels that now fall between lit and shadowed come from it.
  r_->lights[0].radio_area = 2;
  const Counts soft = measure(shoot(cam));
  EXPECT_GT(soft.between, 5) << "a penumbra";
  EXPECT_GT(soft.shadowed, 0);
  // The light keeps its size; with the shadows off each measured pixel must receive its full
  // share.
  r_->point_shadows = false;
  const Counts none = measure(shoot(cam));
  EXPECT_EQ(none.shadowed + none.between, 0) << "no shadow from that light";
}

TEST_F(VoxelShading, SkinSphereBeing) {
  const D3 c{10, 8, 50};
  r_->sers = {ball(c, 4, {0.5f, 0.4f, 0.3f})};
  r_->debug_normals = true;
  const Camera3d cam = look({10, 16, 60}, c);
  const t3::Image img = shoot(cam, kMagentaClear);
  int inside = 0;
  for (std::uint32_t y = 0; y < kH; ++y)
    for (std::uint32_t x = 0; x < kW; ++x) {
      const Ray ray = ray_of(cam, kW, kH, x, y);
      const D3 oc = ray.o - c;
      // b is negative when the centre lies ahead of the eye. Removing the part of oc along the ray
      // leaves the perpendicular from the centre, whose length decides between hit and miss.
      const double b = t3::dot3(oc, ray.d);
      const D3 perp = oc - ray.d * b;
      const double dist = std::sqrt(t3::dot3(perp, perp));
      const Px px = img.at(x, y);
      // Rays between 3.95 and 4.05 from the centre graze the sphere of radius 4 and are not
      // judged, since precision may settle them either way.
      if (dist > 4.05) {
        EXPECT_TRUE(px == kMagenta || is_axis_normal(px)) << "outside: the floor or the sky at " << x << "," << y;
      } else if (dist < 3.95) {
        ++inside;
        // The nearer crossing. The central ray has dist = 0 and an eye 12.81 from the centre, so
        // th = 12.81 - 4 = 8.81.
        const double th = -b - std::sqrt(16 - dist * dist);
        const D3 n = t3::unit3(ray.o + ray.d * th - c);
        const Px want{t3::unorm(n.x * 0.5 + 0.5), t3::unorm(n.y * 0.5 + 0.5), t3::unorm(n.z * 0.5 + 0.5), 255};
        // Towards the rim the normal turns quickly with a small shift of the ray, so its bytes are
        // compared only up to 3.5; beyond that it is enough that the being was drawn.
        if (dist < 3.5) {
          EXPECT_TRUE(t3::near(px, want, 3)) << x << "," << y << ": " << px << ", want " << want;
        } else {
          EXPECT_FALSE(px == kMagenta || is_axis_normal(px)) << "the being at " << x << "," << y;
        }
      }
    }
  EXPECT_GT(inside, 100);
  // The pixel facing the camera: n towards the eye.
  const D3 towards = t3::unit3(D3{10, 16, 60} - c);
  const Px face{t3::unorm(towards.x * 0.5 + 0.5), t3::unorm(towards.y * 0.5 + 0.5), t3::unorm(towards.z * 0.5 + 0.5), 255};
  EXPECT_TRUE(t3::near(centre(img), face, 2)) << centre(img) << ", want " << face;
}

TEST_F(VoxelShading, BeingShadowsLightsAndGlow) {
  const D3 c{10, 8, 50};
  r_->sers = {ball(c, 4, {0.5f, 0.4f, 0.3f})};
  r_->sun_dir = {0, 1, 0};
  // Under the being, seen low from aside: the sun's shadow.
  const Camera3d low = look({22, 3, 50.5}, {10.5, 2, 50.5});
  const Px shade = lit({70, 78, 86}, {0, 1, 0}, {0, 1, 0}, 0.25, 1);
  EXPECT_TRUE(t3::near(centre(shoot(low)), shade, 1)) << centre(shoot(low)) << ", want " << shade;
  // Its own top is not shadowed by itself: the toon ramp's highest band.
  const D3 zenith{70 / 255.0, 120 / 255.0, 200 / 255.0};
  const D3 ambient = (D3{0.45, 0.45, 0.45} * 0.55 + zenith * 0.45) * 0.70;
  const D3 light = ambient * 0.85 + D3{1, 0.97, 0.9} * (0.95 * 0.98);
  const Px top{t3::unorm(0.5 * light.x), t3::unorm(0.4 * light.y), t3::unorm(0.3 * light.z), 255};
  const Vec3 eye{10 - 32.0f, 20 - 32.0f, 50 - 32.0f};
  const Camera3d over{eye, {eye.x, eye.y - 8, eye.z}, {0, 0, -1}};
  EXPECT_TRUE(t3::near(centre(shoot(over)), top, 2)) << centre(shoot(over)) << ", want " << top;

  // A light inside the being's bound reaches the floor under it.
  r_->lights = {{{10, 8, 50}, {1, 1, 1}, 10, 0}};
  // From the floor point to the light at the being's centre: (-0.5, 6, -0.5), 6.04 long, which
  // gives a share of about 0.156.
  const D3 to = c - D3{10.5, 2, 50.5};
  const double d = std::sqrt(t3::dot3(to, to));
  const double share = std::pow(1 - d / 10, 2) * (to.y / d);
  const Px with = centre(shoot(low));
  // The sun is still blocked at this point, so its part remains at a quarter while the lamp's
  // share comes in full.
  EXPECT_NEAR(with.r, t3::unorm(70 / 255.0 * (ambient.x + 0.78 * 0.25 + share)), 2) << "not blocked by its being";

  // A primitive of colour (3, 1, 1) glows: albedo / 3 at least.
  r_->lights.clear();
  // Scaled by 1/3, the red of 3 reaches full 255 and the ones reach 85, the lower limits checked
  // below.
  r_->sers = {ball(c, 4, {3, 1, 1})};
  const Px glow = centre(shoot(over));
  EXPECT_EQ(glow.r, 255);
  EXPECT_GE(glow.g, 85) << "albedo / 3";
  EXPECT_GE(glow.b, 85);
}

TEST_F(VoxelShading, DisplacedStoneAgainstACpuSphereTracer) {
  // An odd size puts the centre of pixel 48 exactly on the view axis.
  constexpr std::uint32_t kS = 97;
  SdfSer stone = ball({32, 90, 32}, 5, {0.6f, 0.6f, 0.55f});
  stone.materia = MateriaSer::piedra;
  stone.relieve = 0.3f;
  stone.grano = 1.5f;
  stone.semilla = 4;
  r_->sers = {stone};
  const Camera3d cam = look({32, 90, 50}, {32, 90, 32});
  // A 97 × 97 target of the suite's device: the renderer draws into any.
  const Texture target = rig_->gpu.device.create_texture(
      {"stone-target", {kS, kS, 1}, 1, 1, TextureDimension::D2, TextureFormat::Rgba8Unorm,
       {TextureUsages::RENDER_ATTACHMENT | TextureUsages::COPY_SRC}, {}});
  const TextureView view = target.create_view();
  CommandEncoder clear = rig_->gpu.device.create_command_encoder("stone-clear");
  {
    // render is given no clear colour, so the target is filled with magenta beforehand. This must
    // be submitted before the drawing, or the clear would wipe the stone.
    RenderPassDescriptor d;
    d.color_attachments = {{&view, nullptr, LoadOp::clear_to(kMagentaClear), StoreOp::Store}};
    clear.begin_render_pass(d).end();
  }
  rig_->gpu.queue.submit({clear.finish()});
  CommandEncoder e = rig_->gpu.device.create_command_encoder("stone");
  r_->render(rig_->gpu.device, rig_->gpu.queue, e, view, kS, kS, cam);
  rig_->gpu.queue.submit({e.finish()});
  const t3::Image img{kS, kS, platform_gpu_testing::read_texture(rig_->gpu.device, rig_->gpu.queue, target)};

  // The CPU tracer: the bound, then 80 steps of the field with the march factor.
  const fendrix_3d::ser::Bound bd = stone.bound();
  const fendrix_3d::math::Vec3 wc = stone.world(bd.centre);
  // The relief can push the surface outwards, so the bounding sphere is widened by its height;
  // otherwise bumps would be cut off at the bound.
  const float big_r = bd.radius + stone.relieve;
  // Displacement makes the field change faster than true distance, so a full step could jump
  // through the surface. Here the factor is 0.8 / (1 + 0.3 * 3.2 / 1.5) = 0.8 / 1.64, about 0.49.
  const float factor = 0.8f / (1 + stone.relieve * 3.2f / stone.grano);
  const float eps = std::max(big_r * 0.0009f, 0.0005f);
  std::vector<std::uint8_t> cpu(kS * kS, 0);
  for (std::uint32_t y = 0; y < kS; ++y)
    for (std::uint32_t x = 0; x < kS; ++x) {
      const Ray ray = ray_of(cam, kS, kS, x, y);
      const D3 oc = ray.o - D3{wc.x, wc.y, wc.z};
      const double b = t3::dot3(oc, ray.d), q = t3::dot3(oc, oc) - double(big_r) * big_r;
      // A negative discriminant means that the ray misses the bounding sphere, and the pixel stays
      // uncovered.
      if (b * b - q < 0) continue;
      const double sq = std::sqrt(b * b - q);
      // An eye inside the bound would have a negative entry, so the march starts just in front of
      // it.
      float t = float(std::max(-b - sq, 0.001));
      const float t_out = float(-b + sq);
      if (t_out <= 0) continue;
      // A ray that has not come within eps after 80 steps counts as a miss, as does one that
      // passes the far side of the bound.
      for (int k = 0; k < 80; ++k) {
        const D3 p = ray.o + ray.d * t;
        const float dd = stone.campo({float(p.x), float(p.y), float(p.z)});
        if (dd < eps) {
          cpu[y * kS + x] = 1;
          break;
        }
        t += dd * factor;
        if (t > t_out) break;
      }
    }
  int agree = 0, covered_cpu = 0;
  for (std::uint32_t y = 0; y < kS; ++y)
    for (std::uint32_t x = 0; x < kS; ++x) {
      const bool gpu = !(img.at(x, y) == kMagenta), c = cpu[y * kS + x] != 0;
      covered_cpu += c;
      if (gpu == c) {
        ++agree;
        continue;
      }
      // Near the outline a rounding difference can decide between hit and miss, so a mismatch is
      // allowed only where the CPU mask itself changes within one pixel.
      bool edge = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int xx = int(x) + dx, yy = int(y) + dy;
          if (xx >= 0 && yy >= 0 && xx < int(kS) && yy < int(kS) && (cpu[yy * kS + xx] != 0) != c) edge = true;
        }
      EXPECT_TRUE(edge) << "a mismatch away from the silhouette at " << x << "," << y;
    }
  EXPECT_GT(covered_cpu, 1000);
  // 99 % of the 9409 pixels is 9314, so at most 95 may differ.
  EXPECT_GE(agree, int(0.99 * kS * kS)) << agree << " of " << kS * kS;
}

TEST_F(VoxelShading, FramesAreDeterministic) {
  r_->fog_density = 0.01f;
  r_->god_rays = 1;
  r_->bisel = 0.6f;
  r_->rug_amp = 0.3f;
  r_->lights = {{{40, 6, 8}, {1, 0.5f, 0.25f}, 10, 1.5f}};
  r_->sers = {ball({10, 8, 50}, 4, {0.5f, 0.4f, 0.3f})};
  const Camera3d cam = look({60, 30, 60}, {32, 10, 32});
  // Both shots use the same settings with fog, shafts, rounding, roughness, a soft light and a
  // being all active, so a random or time-dependent term in one of them would show as a changed
  // byte.
  EXPECT_EQ(shoot(cam).rgba, shoot(cam).rgba);
  EXPECT_EQ(platform_gpu_testing::validation_messages(), 0u);
}

}  // namespace fendrix_3d_voxel_gpu_test
