// The beings' GPU twin on lavapipe (validation watch on): the shader text's
// field, colour and normal at 4,096 points against the CPU twin, run on the
// block pack_sers made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <vector>

#include "fendrix_3d/ser.hpp"
#include "fendrix_3d_tests_shaders/ser_twin_cs.comp.h"
#include "platform_gpu/gpu.hpp"
#include "platform_gpu_testing/gpu_testing.hpp"

namespace fendrix_3d_ser_gpu_test {

using fendrix_3d::ser::MateriaSer;
using fendrix_3d::ser::SdfPrim;
using fendrix_3d::ser::SdfSer;
using fendrix_3d::ser::Vec3;

// Runs the beings' shader on a software device and holds its answers against the CPU.
// twin_beings() gives three beings; a test builds points in grid space, each with the index of its
// being, and run_twin() packs the beings, dispatches the shader and unpacks one of these records
// per point. The field is then compared with SdfSer::campo, the colour with colour_rule() and the
// normal with differences of the CPU field. Both tests need the device and fail when it is absent.
struct TwinOut {
  float field;
  Vec3 color;
  Vec3 normal;
};

// In this form t = 1 gives exactly b and t = 0 exactly a; a + (b − a) × t may round otherwise,
// which counts when colours are held to 1e-5.
float twin_mix(float a, float b, float t) { return a * (1.0f - t) + b * t; }
Vec3 twin_mix3(Vec3 a, Vec3 b, float t) { return {twin_mix(a.x, b.x, t), twin_mix(a.y, b.y, t), twin_mix(a.z, b.z, t)}; }

// The shader's colour rule, written again from its description: geometry
// blended with an edge six times harder than the shapes', then decals in
// order, each cut by its supports' margin.
Vec3 colour_rule(const SdfSer& s, Vec3 p) {
  // Primitives are stored in the being's own frame, so the point is brought there once, before any
  // distance.
  const Vec3 pl = s.local(p);
  const float big_r = s.bound().radius + (s.displaces() ? s.relieve : 0.0f);
  // The first solid primitive replaces both values. A being made of decals alone keeps this grey
  // as its base.
  float d = 1e9f;
  Vec3 col{0.5f, 0.5f, 0.5f};
  bool any = false;
  for (const SdfPrim& pr : s.prims) {
    if (pr.is_decal()) continue;
    // Decals were skipped above, so the optional holds a value.
    const float di = *fendrix_3d::ser::distancia_prim(pr, pl);
    if (!any) {
      d = di;
      col = pr.color;
      any = true;
      continue;
    }
    // The same floor of 0.001 that pack_sers writes for the blend, so both sides join shapes with
    // an equal radius.
    const float k = std::max(pr.blend, 0.001f);
    const float h = std::clamp(0.5f + 0.5f * (d - di) / std::max(k, 0.0001f), 0.0f, 1.0f);
    // h is 0.5 where both shapes are equally near. Scaled by six, the colour is wholly the new one
    // from h = 0.583 and wholly the old one below 0.417, while the shape still blends over the
    // full range.
    const float hc = std::clamp((h - 0.5f) * 6.0f + 0.5f, 0.0f, 1.0f);
    col = twin_mix3(col, pr.color, hc);
    // The subtracted term is largest at h = 0.5, where it takes k / 4 off the distance and rounds
    // the joint.
    d = twin_mix(d, di, h) - k * h * (1.0f - h);
  }
  // The width of a decal's soft edge is one hundredth of the being's radius: 0.02 for a radius of
  // 2.
  const float aa = std::max(big_r * 0.01f, 0.001f);
  // By index, because the supports are looked up by it, and in order, because a later decal paints
  // over an earlier one.
  for (std::size_t i = 0; i < s.prims.size(); ++i) {
    const SdfPrim& pr = s.prims[i];
    if (!pr.is_decal()) continue;
    float dd;
    if (pr.kind == fendrix_3d::ser::SdfKind::decal_esfera) {
      dd = fendrix_3d::math::length(pl - pr.a) - pr.ra;
    } else {
      const Vec3 ba = pr.b - pr.a;
      // The clamp keeps the nearest point on the segment, and the floor under the divisor avoids a
      // division by zero when both ends coincide.
      const float t = std::clamp(fendrix_3d::math::dot(pl - pr.a, ba) / std::max(fendrix_3d::math::dot(ba, ba), 1e-6f), 0.0f, 1.0f);
      dd = fendrix_3d::math::length(pl - (pr.a + ba * t)) - pr.ra;
    }
    // Half covered exactly on the decal's edge, fully from aa / 2 inside it, not at all from aa /
    // 2 outside.
    float w = std::clamp(0.5f - dd / aa, 0.0f, 1.0f);
    const fendrix_3d::ser::Apoyos ap = s.apoyos_de_decal(i);
    // Without a support the weight stays as it is, so such a decal paints wherever it covers.
    if (w > 0 && ap.first) {
      float ds = *fendrix_3d::ser::distancia_prim(s.prims[*ap.first], pl);
      // The nearer support decides, so being close to either of the two is enough.
      if (ap.second) ds = std::min(ds, *fendrix_3d::ser::distancia_prim(s.prims[*ap.second], pl));
      // The margin is a quarter of the decal's radius: the eye with 0.3 reaches 0.075 from the
      // face and fades there.
      w *= std::clamp(0.5f - (ds - pr.ra * 0.25f) / aa, 0.0f, 1.0f);
    }
    col = twin_mix3(col, pr.color, w);
  }
  return col;
}

// The order matters to the callers: points name a being by its index here, and the decal test
// takes the face as number 2.
std::vector<SdfSer> twin_beings() {
  SdfSer skin;
  skin.prims = {SdfPrim::esfera({0, 0, 0}, 0.8f, {0.9f, 0.6f, 0.5f}),
                SdfPrim::capsula({0, 0.5f, 0}, 0.35f, {0, 1.6f, 0}, 0.2f, {0.2f, 0.3f, 0.9f}, 0.3f)};
  skin.pos = {2, 2, 2};
  skin.humedad = 0.7f;
  SdfSer stone;
  // The one being of the three whose surface is displaced by noise, so relief, grain and seed are
  // all set.
  stone.prims = {SdfPrim::elipsoide({0, 0, 0}, {1.2f, 0.7f, 0.9f}, {0.5f, 0.45f, 0.4f})};
  stone.materia = MateriaSer::piedra;
  stone.relieve = 0.2f;
  stone.grano = 0.5f;
  stone.semilla = 3;
  stone.yaw = 0.7f;
  stone.pos = {6, 2, 2};
  // A face, a lock of hair across it, an eye resting on the face and a
  // ribbon resting on the lock.
  SdfSer face;
  face.prims = {SdfPrim::esfera({0, 0, 0}, 1, {0.9f, 0.2f, 0.2f}),
                SdfPrim::capsula({-0.5f, 0, 1.15f}, 0.08f, {0.5f, 0, 1.15f}, 0.08f, {0.05f, 0.05f, 0.05f}),
                SdfPrim::decal_esfera({0, 0, 0.98f}, 0.3f, {1, 1, 1}),
                SdfPrim::decal_esfera({-0.4f, 0, 1.2f}, 0.1f, {0, 0, 1})};
  face.pos = {2, 2, 6};
  face.yaw = -0.4f;
  return {skin, stone, face};
}

// ran stays false and out empty when no device was found; callers assert on it before they index
// out.
struct TwinRun {
  std::vector<TwinOut> out;
  bool ran = false;
};

// pts holds four floats per point: x, y, z and the being's index. Results come back in the same
// order.
TwinRun run_twin(const std::vector<SdfSer>& sers, const std::vector<float>& pts) {
  using namespace platform_gpu;
  TwinRun run;
  auto g = platform_gpu_testing::lavapipe();
  if (!g) return run;
  Device& dev = g->device;
  Queue& queue = g->queue;
  const ShaderModule module = dev.create_shader_module(
      {"ser-twin", {{"cs", ShaderStage::Compute, std::span<const std::uint32_t>(fendrix_3d_tests_ser_twin_cs_comp)}}});
  // The numbers 5, 6 and 7 are the shader's bindings and appear again in the bind group; the three
  // places have to agree.
  const BindGroupLayout bgl = dev.create_bind_group_layout(
      {"ser-twin-bgl",
       {{5, {ShaderStages::COMPUTE}, BufferBindingLayout{BufferBindingLayout::Type::Uniform, false, 0}},
        {6, {ShaderStages::COMPUTE}, BufferBindingLayout{BufferBindingLayout::Type::ReadOnlyStorage, false, 0}},
        {7, {ShaderStages::COMPUTE}, BufferBindingLayout{BufferBindingLayout::Type::Storage, false, 0}}}});
  const PipelineLayout pl = dev.create_pipeline_layout({"ser-twin-pl", {&bgl}});
  const ComputePipeline pipe = dev.create_compute_pipeline({"ser-twin", &pl, &module, "cs"});
  const std::vector<std::uint8_t> block = fendrix_3d::ser::pack_sers(sers);
  const std::size_t n = pts.size() / 4;
  // The two inputs are filled by queue writes and so need COPY_DST; the output is read back and
  // needs COPY_SRC.
  Buffer ub = dev.create_buffer({"ser-u", block.size(), {BufferUsages::UNIFORM | BufferUsages::COPY_DST}, false});
  Buffer ib = dev.create_buffer({"ser-in", pts.size() * 4, {BufferUsages::STORAGE | BufferUsages::COPY_DST}, false});
  // 48 bytes a point, three rows of four floats.
  Buffer ob = dev.create_buffer({"ser-out", n * 48, {BufferUsages::STORAGE | BufferUsages::COPY_SRC}, false});
  queue.write_buffer(ub, 0, std::as_bytes(std::span(block)));
  queue.write_buffer(ib, 0, std::as_bytes(std::span(pts)));
  const BindGroup bg = dev.create_bind_group({"ser-twin-bg",
                                              &bgl,
                                              {{5, BufferBinding{&ub, 0, std::nullopt}},
                                               {6, BufferBinding{&ib, 0, std::nullopt}},
                                               {7, BufferBinding{&ob, 0, std::nullopt}}}});
  CommandEncoder e = dev.create_command_encoder("ser-twin");
  {
    ComputePass c = e.begin_compute_pass({"ser-twin"});
    c.set_pipeline(pipe);
    c.set_bind_group(0, bg);
    // Rounded up, so a last group that is only partly filled still runs: 4,096 points make 64
    // groups, 2 points make 1.
    c.dispatch_workgroups(static_cast<std::uint32_t>((n + 63) / 64));
    c.end();
  }
  queue.submit({e.finish()});
  const std::vector<std::uint8_t> raw = platform_gpu_testing::read_buffer(dev, queue, ob, 0, n * 48);
  std::vector<float> f(n * 12);
  // Copied rather than cast, since the bytes are not float objects.
  std::memcpy(f.data(), raw.data(), f.size() * 4);
  for (std::size_t i = 0; i < n; ++i) {
    const float* v = &f[i * 12];
    // The field is float 0, the colour 4 to 6 and the normal 8 to 10; the floats between them only
    // fill the rows.
    run.out.push_back({v[0], {v[4], v[5], v[6]}, {v[8], v[9], v[10]}});
  }
  run.ran = true;
  return run;
}

TEST(SerGpuTwin, FieldColourAndNormalMatchTheCpu) {
  const std::vector<SdfSer> sers = twin_beings();
  // A fixed seed, so a failure comes back with the same points on the next run.
  std::mt19937 rng(2026);
  std::vector<float> pts;
  std::vector<std::size_t> which;
  for (std::size_t i = 0; i < 4096; ++i) {
    // The beings take turns, and every second point is drawn inwards below. As 2 and 3 share no
    // factor, each being gets both sorts of point.
    const std::size_t si = i % sers.size();
    const fendrix_3d::ser::Bound b = sers[si].bound();
    const Vec3 c = sers[si].world(b.centre);
    // Inside and outside the bound, denser near the surface.
    std::uniform_real_distribution<float> u(-1.3f * b.radius, 1.3f * b.radius);
    Vec3 p{c.x + u(rng), c.y + u(rng), c.z + u(rng)};
    if (i % 2 == 0) {
      std::uniform_real_distribution<float> s(0.5f, 1.0f);
      const float k = s(rng);
      // The factor lies between 0.225 and 0.45, so these points stay within 0.585 of the radius
      // along each axis.
      p = c + (p - c) * (k * 0.45f);
    }
    pts.insert(pts.end(), {p.x, p.y, p.z, static_cast<float>(si)});
    which.push_back(si);
  }
  // The message counter is not reset, so only its growth across the run is checked.
  const std::size_t before = platform_gpu_testing::validation_messages();
  const TwinRun run = run_twin(sers, pts);
  ASSERT_TRUE(run.ran) << "no lavapipe";
  EXPECT_EQ(platform_gpu_testing::validation_messages(), before);
  float worst_field = 0, worst_colour = 0, worst_normal = 0, worst_central = 0;
  for (std::size_t i = 0; i < which.size(); ++i) {
    const SdfSer& s = sers[which[i]];
    const Vec3 p{pts[4 * i], pts[4 * i + 1], pts[4 * i + 2]};
    const float cpu = s.campo(p);
    // Relative for fields above 1 and absolute below, so a value near zero does not blow up the
    // quotient.
    worst_field = std::max(worst_field, std::abs(run.out[i].field - cpu) / std::max(1.0f, std::abs(cpu)));
    const Vec3 col = colour_rule(s, p);
    worst_colour = std::max({worst_colour, std::abs(run.out[i].color.x - col.x), std::abs(run.out[i].color.y - col.y),
                             std::abs(run.out[i].color.z - col.z)});
    const float big_r = s.bound().radius + (s.displaces() ? s.relieve : 0.0f);
    const float h = std::max(big_r * 0.0015f, 0.001f);
    // The shader's tetrahedron on the CPU field: the same rule, so it agrees
    // tightly.
    const Vec3 k[4] = {{1, -1, -1}, {-1, -1, 1}, {-1, 1, -1}, {1, 1, 1}};
    Vec3 t{};
    // The four directions sum to zero, so the field's constant part cancels and four times the
    // step times the gradient remains; only its direction is kept.
    for (const Vec3& ki : k) t = t + ki * s.campo(p + ki * h);
    t = t * (1.0f / fendrix_3d::math::length(t));
    const Vec3 dt = run.out[i].normal - t;
    worst_normal = std::max({worst_normal, std::abs(dt.x), std::abs(dt.y), std::abs(dt.z)});
    // Central differences: a different rule, whose gap to the tetrahedron
    // grows with curvature × epsilon, so only near the surface and looser.
    if (std::abs(cpu) < 0.1f) {
      Vec3 g{s.campo(p + Vec3{h, 0, 0}) - s.campo(p - Vec3{h, 0, 0}),
             s.campo(p + Vec3{0, h, 0}) - s.campo(p - Vec3{0, h, 0}),
             s.campo(p + Vec3{0, 0, h}) - s.campo(p - Vec3{0, 0, h})};
      g = g * (1.0f / fendrix_3d::math::length(g));
      const Vec3 dn = run.out[i].normal - g;
      worst_central = std::max({worst_central, std::abs(dn.x), std::abs(dn.y), std::abs(dn.z)});
    }
  }
  std::printf("worst field %g colour %g normal %g central %g\n", worst_field, worst_colour, worst_normal,
              worst_central);
  // Measured 1.3e-7 on lavapipe (relative to max(1, |field|)).
  EXPECT_LT(worst_field, 1e-6f);
  EXPECT_LT(worst_colour, 1e-5f);
  // Looser than the field's limit, because a difference of nearly equal values over a small step
  // magnifies rounding.
  EXPECT_LT(worst_normal, 1e-3f);
  EXPECT_LT(worst_central, 0.1f);
}

TEST(SerGpuTwin, DecalDoesNotPaintOverALockPastItsSupport) {
  const std::vector<SdfSer> sers = twin_beings();
  const SdfSer& face = sers[2];
  // Pins what the colours below rest on: the eye lies on the face (0) and the ribbon on the lock
  // (1).
  ASSERT_EQ(face.apoyos_de_decal(2), (fendrix_3d::ser::Apoyos{0, std::nullopt}));
  ASSERT_EQ(face.apoyos_de_decal(3), (fendrix_3d::ser::Apoyos{1, std::nullopt}));
  // On the lock's top, within the eye's radius but far from the face: the
  // lock's black; on the face below it, the eye's white.
  const Vec3 on_lock = face.world({0.1f, 0, 1.23f});
  const Vec3 on_face = face.world({0, 0, 1.0f});
  // The fourth float is 2, the face's index among the beings packed.
  std::vector<float> pts{on_lock.x, on_lock.y, on_lock.z, 2, on_face.x, on_face.y, on_face.z, 2};
  const TwinRun run = run_twin(sers, pts);
  ASSERT_TRUE(run.ran) << "no lavapipe";
  // The lock's red is 0.05, the face's 0.9 and the eye's 1, so anything below 0.3 can only be the
  // lock.
  EXPECT_LT(run.out[0].color.x, 0.3f);
  EXPECT_NEAR(run.out[1].color.x, 1.0f, 1e-3f);
  EXPECT_NEAR(run.out[1].color.y, 1.0f, 1e-3f);
  // The same two points in local coordinates, so the CPU's yes-or-no answer is held to the
  // shader's colours.
  EXPECT_FALSE(face.decal_pinta(2, {0.1f, 0, 1.23f}));
  EXPECT_TRUE(face.decal_pinta(2, {0, 0, 1.0f}));
}

}  // namespace fendrix_3d_ser_gpu_test
