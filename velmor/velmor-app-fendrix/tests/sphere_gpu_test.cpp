// The celestial sphere's geometry, camera and labels.
#include "velmor_app_fendrix/sphere_gpu.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <erfa.h>

#include "carta_de_prueba.hpp"
#include "sphere_gpu/estrellas_brillantes.hpp"

namespace velmor_app_fendrix::sphere_gpu {
namespace {

using velmor_render::Glyph;
using velmor_render::Layer;
using velmor_render::LayerKind;
using velmor_render::RenderModel;
using velmor_render::palette::Palette;

Layer esfera_capa(LayerKind k, std::string fuente, std::vector<std::pair<std::string, float>> glifos) {
  Layer l;
  l.kind = k;
  l.source = std::move(fuente);
  for (auto& [key, lon] : glifos) {
    Glyph g;
    g.key = key;
    g.longitude = lon;
    l.glyphs.push_back(std::move(g));
  }
  return l;
}

void esfera_cerca(m3::Vec3 a, m3::Vec3 b, double tol, const char* que) {
  EXPECT_NEAR(a.x, b.x, tol) << que;
  EXPECT_NEAR(a.y, b.y, tol) << que;
  EXPECT_NEAR(a.z, b.z, tol) << que;
}

TEST(SphereGeometry, Counts) {
  const RenderModel vacio;
  const SphereGeom g = sphere_geometry(vacio, Palette::dark_palette());
  EXPECT_EQ(g.lines.size(), 7588u);
  EXPECT_EQ(g.billboards.size(), 922u);
  EXPECT_EQ(g.glows.size(), 1086u);
  EXPECT_EQ(g.earth_vertices.size(), 2701u);
  EXPECT_EQ(g.earth_indices.size(), 15552u);

  RenderModel m;
  m.layers.push_back(esfera_capa(LayerKind::Bodies, "natal", {{"sun", 90}, {"moon", 90}, {"mars", 200}}));
  m.layers.push_back(esfera_capa(LayerKind::Bodies, "topocentric", {{"moon", 91}}));
  m.layers.push_back(esfera_capa(LayerKind::Stars, "fixed_stars", {{"✦Regulus", 150}, {"✦Spica", 204}}));
  m.layers.push_back(esfera_capa(LayerKind::Bodies, "transit", {{"sun", 10}}));  // neither natal nor topocentric
  const SphereGeom h = sphere_geometry(m, Palette::dark_palette());
  EXPECT_EQ(h.lines.size(), 7588u);
  EXPECT_EQ(h.billboards.size(), 922u + 3 + 1 + 2);
  EXPECT_EQ(h.glows.size(), 1086u + 3 + 1 + 2);
  // Two natal glyphs at one longitude: coincident sprites in glyph order,
  // right after the fixed sprites (893 + 26 + 2 billboards; 893 + 160 + 26 + 4 glows).
  const auto sun = Palette::dark_palette().planet("sun"), moon = Palette::dark_palette().planet("moon");
  EXPECT_EQ(h.billboards[921].center, h.billboards[922].center);
  EXPECT_EQ(h.billboards[921].tint, (m3::Vec4{sun.r, sun.g, sun.b, 1}));
  EXPECT_EQ(h.billboards[922].tint, (m3::Vec4{moon.r, moon.g, moon.b, 1}));
  EXPECT_EQ(h.glows[1083].center, h.glows[1084].center);
  EXPECT_EQ(h.glows[1083].size.x, 0.16f);
  esfera_cerca(h.billboards[921].center, {0, 0, -1.03f}, 1e-6, "1.03 d(90°, 0)");
}

TEST(SphereGeometry, FrameAndRotation) {
  const m3::Mat4 e = obliquity_rotation();
  esfera_cerca(eq_to_gpu(90.0f, 23.4393f, e), {0, 0, -1}, 1e-6, "June solstice");
  esfera_cerca(eq_to_gpu(0, 0, e), {1, 0, 0}, 1e-7, "equinox");
  esfera_cerca(eq_to_gpu(180, 0, e), {-1, 0, 0}, 1e-6, "autumn equinox");
  // The north celestial pole at d(90°, 66.56°).
  const float b = 66.5607f * std::numbers::pi_v<float> / 180;
  esfera_cerca(eq_to_gpu(0, 90, e), {0, std::sin(b), -std::cos(b)}, 1e-5, "pole");
  EXPECT_LT(std::abs(eq_to_gpu(152.093f, 11.967f, e).y), 0.01f) << "Regulus near the ecliptic";
}

TEST(SphereGeometry, PaletteFlagAndEarth) {
  for (const Palette& p : {Palette::dark_palette(), Palette::light_palette(), Palette::print_palette()}) {
    const SphereGeom g = sphere_geometry(RenderModel{}, p);
    const m3::Vec4 esperado = p.dark ? m3::Vec4{1, 1, 1, 0.6f} : m3::Vec4{0.22f, 0.28f, 0.42f, 0.6f};
    EXPECT_EQ(g.glows[0].tint, esperado);
    EXPECT_EQ(g.glows[892].tint, esperado);
  }
  // No natal Sun: every sea vertex has one colour (light 0.7).
  const SphereGeom g = sphere_geometry(RenderModel{}, Palette::dark_palette());
  const m3::Vec3 mar{0.04f * 0.7f, 0.15f * 0.7f + 0.01f, 0.33f * 0.7f + 0.03f};
  std::size_t mares = 0;
  for (const auto& v : g.earth_vertices) mares += v.color == mar;
  EXPECT_GT(mares, 1000u);
  // The vertex (0, 1, 0) is the first: φ 66.56°, not ice.
  EXPECT_EQ(g.earth_vertices[0].pos, (m3::Vec3{0, 1, 0}));
  EXPECT_NE(g.earth_vertices[0].color.x, std::min(0.88f * 0.7f, 1.0f));
  // Every |φ| > 74 vertex is ice: bluish white.
  for (const auto& v : g.earth_vertices) {
    const float uy = 0.917482078f * v.pos.y - 0.39777711f * v.pos.z;  // (E⁻¹ p).y
    if (std::abs(std::asin(std::clamp(uy, -1.0f, 1.0f))) * 180 / std::numbers::pi_v<float> > 74.001f) {
      EXPECT_GT(v.color.z, v.color.x);
      EXPECT_GT(v.color.x, 0.3f);
    }
  }
  // A natal Sun at 90°: the brightest vertices lie north of the equator.
  RenderModel m;
  m.layers.push_back(esfera_capa(LayerKind::Bodies, "natal", {{"sun", 90}}));
  const SphereGeom s = sphere_geometry(m, Palette::dark_palette());
  float mejor = -1;
  m3::Vec3 donde{};
  for (const auto& v : s.earth_vertices)
    if (v.color.x + v.color.y + v.color.z > mejor) mejor = v.color.x + v.color.y + v.color.z, donde = v.pos;
  EXPECT_GT(0.917482078f * donde.y - 0.39777711f * donde.z, 0.0f) << "u.y > 0";
}

TEST(SphereCamera, ProjectionTable) {
  const fendrix_compositor::PaintRect r{10, 20, 400, 300};
  const m3::Quat id = m3::Quat::identity();
  const auto c = project_label({0, 0, 1}, r, id, 3);
  ASSERT_TRUE(c);
  EXPECT_NEAR(c->first, 210, 1e-3);
  EXPECT_NEAR(c->second, 170, 1e-3);
  EXPECT_FALSE(project_label({0, 0, -1}, r, id, 3));
  EXPECT_TRUE(project_label({1, 0, -0.04f}, r, id, 3));
  EXPECT_FALSE(project_label({1, 0, -0.06f}, r, id, 3));
  const auto arriba = project_label({0, 1, 0}, r, id, 3);
  ASSERT_TRUE(arriba);
  // 20 + 300 (1 − (tan⁻¹... : ndc y = (1/3)/tan 30° = 0.57735.
  EXPECT_NEAR(arriba->second, 20 + 300 * (1 - (0.57735 * 0.5 + 0.5)), 0.05);
  EXPECT_TRUE(project_label({0, 0, 0}, r, id, 3)) << "direction zero: cosine 0, kept";
  for (const m3::Vec3 p : {m3::Vec3{0, 0, 1}, m3::Vec3{0, 0, 0}, m3::Vec3{1, 0, 0}})
    EXPECT_FALSE(project_label(p, {10, 20, 0.5f, 300}, id, 3));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_NO_FATAL_FAILURE((void)project_label({nan, 0, 0}, r, id, 3));
}

TEST(SphereCamera, LabelsAndNorth) {
  RenderModel m;
  const auto l = sphere_labels(m, Palette::dark_palette());
  ASSERT_EQ(l.size(), 16u);
  const auto ring = Palette::dark_palette().ring;
  EXPECT_EQ(l[0].kind, SphereLabelKind(Sign{"aries"}));
  EXPECT_EQ(l[0].size, 22.0f);
  EXPECT_EQ(l[0].colour, (m3::Vec4{ring.r, ring.g, ring.b, 0.95f}));
  EXPECT_NEAR(m3::length(l[11].position), 1.18, 1e-6);
  EXPECT_EQ(l[13].kind, SphereLabelKind(Text{"MC"}));
  EXPECT_EQ(l[13].size, 12.0f);
  EXPECT_NEAR(m3::length(l[13].position), 1.23, 1e-6);
  m.layers.push_back(esfera_capa(LayerKind::Bodies, "natal", {{"venus", 33}}));
  const auto b = sphere_labels(m, Palette::dark_palette());
  ASSERT_EQ(b.size(), 17u);
  EXPECT_EQ(b[16].kind, SphereLabelKind(Body{"venus"}));
  EXPECT_EQ(b[16].size, 20.0f);

  // MC 0°, latitude 0, longitude 0: the equinox turned to the viewer.
  const m3::Quat q = north_orient(RenderModel{});
  EXPECT_NEAR(q.x, 0, 1e-6);
  EXPECT_NEAR(q.y, -0.70710678, 1e-6);
  EXPECT_NEAR(q.z, 0, 1e-6);
  EXPECT_NEAR(q.w, 0.70710678, 1e-6);
  // A zenith along +y (latitude 66.5607° at LST 270°): the quarter turn about x.
  RenderModel polo;
  polo.angles = {180, 270, 0, 90};
  polo.latitude = 66.5607f;
  const m3::Quat p = north_orient(polo);
  EXPECT_NEAR(p.x, -0.70710678, 1e-6);
  EXPECT_NEAR(p.w, -0.70710678, 1e-6);
  // With the camera of the north orientation the eye looks down the zenith
  // and the north ecliptic pole projects above the centre.
  RenderModel lima;
  // MC 270°: the zenith lies 11° north of the ecliptic, so the pole faces the viewer.
  lima.angles = {0, 270, 180, 90};
  lima.latitude = -12.0464f;
  lima.longitude = -77.0428f;
  const auto cam = camera_from_orient(north_orient(lima), 3);
  const float lst = std::atan2(std::sin(270 * 0.017453292f) * 0.917482078f, std::cos(270 * 0.017453292f));
  const float phi = lima.latitude * 0.017453292f;
  const m3::Vec3 v{std::cos(phi) * std::cos(lst), std::sin(phi), -std::cos(phi) * std::sin(lst)};
  const m3::Vec3 cenit{v.x, 0.917482078f * v.y + 0.39777711f * v.z, -0.39777711f * v.y + 0.917482078f * v.z};
  EXPECT_GT(m3::dot(m3::normalize(cam.eye), m3::normalize(cenit)), 0.9999f);
  const auto np = project_label({0, 1, 0}, {0, 0, 400, 300}, north_orient(lima), 3);
  ASSERT_TRUE(np);
  EXPECT_LT(np->second, 150.0f);
  EXPECT_NEAR(np->first, 200.0f, 1e-2);
}

TEST(SphereLima, ZenithCameraAndNoonGlobe) {
  auto chart = velmor_app_fendrix::testing::lima_1990();
  chart.birth_data.hour = 12;
  chart.birth_data.minute = 0;
  const auto m = velmor_engine::compose(chart, 0, {});
  ASSERT_TRUE(m) << velmor_engine::display(m.error());
  // The eye of the north orientation lies on the place's zenith line.
  const auto cam = camera_from_orient(north_orient(*m), 3);
  const m3::Vec3 cenit = m3::normalize(cam.eye);
  const float lst = std::atan2(std::sin(m->angles[1] * 0.017453292f) * 0.917482078f, std::cos(m->angles[1] * 0.017453292f));
  const float phi = m->latitude * 0.017453292f;
  const m3::Vec3 v{std::cos(phi) * std::cos(lst), std::sin(phi), -std::cos(phi) * std::sin(lst)};
  const m3::Vec3 z{v.x, 0.917482078f * v.y + 0.39777711f * v.z, -0.39777711f * v.y + 0.917482078f * v.z};
  EXPECT_GT(m3::dot(cenit, z), 0.9999f);
  // The north ecliptic pole projects straight above the centre (at noon it
  // lies behind the sphere, so the label itself is culled: the projection
  // is read from the camera).
  const m3::Vec4 c = cam.view_proj(4.0f / 3.0f) * m3::Vec4{0, 1, 0, 1};
  EXPECT_GT(c.y / c.w, 0.0f);
  EXPECT_NEAR(c.x / c.w, 0.0f, 1e-5);
  // At local noon the globe vertex under the observer is brighter than its antipode.
  const SphereGeom g = sphere_geometry(*m, Palette::dark_palette());
  std::size_t cerca = 0, lejos = 0;
  for (std::size_t i = 0; i < g.earth_vertices.size(); ++i) {
    if (m3::dot(g.earth_vertices[i].pos, z) > m3::dot(g.earth_vertices[cerca].pos, z)) cerca = i;
    if (m3::dot(g.earth_vertices[i].pos, z) < m3::dot(g.earth_vertices[lejos].pos, z)) lejos = i;
  }
  const auto brillo = [&](std::size_t i) {
    const auto c = g.earth_vertices[i].color;
    return c.x + c.y + c.z;
  };
  EXPECT_GT(brillo(cerca), brillo(lejos));
}

TEST(SphereGeometry, BrightStarsAgainstErfa) {
  // eraEqec06 at J2000.0: ERFA's ecliptic longitude and latitude of each
  // star; the scene direction d(λ, β) within 2e-6 rad (frame bias, the
  // rounded obliquity and f32).
  const m3::Mat4 e = obliquity_rotation();
  for (const auto& s : detail::kEstrellasBrillantes) {
    double l = 0, b = 0;
    constexpr double kJ2000 = 2451545.0, kRad = std::numbers::pi / 180.0;
    eraEqec06(kJ2000, 0.0, double(s.ra) * kRad, double(s.dec) * kRad, &l, &b);
    const double d[3] = {std::cos(b) * std::cos(l), std::sin(b), -std::cos(b) * std::sin(l)};
    const m3::Vec3 p = eq_to_gpu(s.ra, s.dec, e);
    const double cx = p.y * d[2] - p.z * d[1], cy = p.z * d[0] - p.x * d[2], cz = p.x * d[1] - p.y * d[0];
    const double angulo = std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), p.x * d[0] + p.y * d[1] + p.z * d[2]);
    EXPECT_LT(angulo, 2e-6) << s.nombre;
  }
}

TEST(SphereGeometry, PaletteRoles) {
  struct Rol {
    velmor_render::draw::Rgba Palette::*campo;
    std::array<float, 3> oscuro, claro;
  };
  const Rol roles[] = {
      {&Palette::uranus, {0.373f, 0.743f, 0.867f}, {0.14f, 0.53f, 0.66f}},      // equator
      {&Palette::ring, {0.82f, 0.793f, 0.74f}, {0.336f, 0.299f, 0.224f}},       // ecliptic
      {&Palette::axis, {0.982f, 0.872f, 0.317f}, {0.722f, 0.471f, 0.038f}},     // angles
      {&Palette::fallback, {0.488f, 0.565f, 0.672f}, {0.448f, 0.4f, 0.352f}},   // poles
      {&Palette::base_blue, {0.294f, 0.58f, 0.866f}, {0.152f, 0.38f, 0.608f}},  // sheet low
      {&Palette::south_node, {0.54f, 0.465f, 0.36f}, {0.36f, 0.31f, 0.24f}},    // sheet high
  };
  // The print palette's own equator, angle and pole colours differ from the
  // light ones; only the dark and light values are fixed.
  for (const Palette& p : {Palette::dark_palette(), Palette::light_palette()})
    for (const Rol& r : roles) {
      const auto c = p.*r.campo;
      const auto& e = p.dark ? r.oscuro : r.claro;
      EXPECT_NEAR(c.r, e[0], 1e-3) << (&r - roles);
      EXPECT_NEAR(c.g, e[1], 1e-3);
      EXPECT_NEAR(c.b, e[2], 1e-3);
    }
}

}  // namespace
}  // namespace velmor_app_fendrix::sphere_gpu
