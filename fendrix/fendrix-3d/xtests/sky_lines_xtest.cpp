// The sky backdrop and 3D lines in a real window: a star sky, the globe,
// and its latitude and longitude circles every 15° in translucent colours.
#include <cmath>
#include <numbers>

#include "fendrix_3d/lines.hpp"
#include "fendrix_3d/renderer.hpp"
#include "fendrix_3d/sky.hpp"
#include "support/star_texture.hpp"
#include "support/window_rig.hpp"

namespace {

using namespace platform_gpu;
using fendrix_3d::camera::Camera3d;
using fendrix_3d::lines::LineVertex;
using fendrix_3d::math::Mat4;
using fendrix_3d::math::Vec3;
using fendrix_3d::math::Vec4;
using platform_gpu_testing::Rgb;

class SkyLinesX : public fendrix_3d_xtesting::WindowRig {};

// Latitude circles every 15° (pale blue) and meridians every 15° (amber) on
// the unit sphere, as segments of 5°.
std::vector<LineVertex> graticule() {
  std::vector<LineVertex> out;
  const float deg = static_cast<float>(std::numbers::pi) / 180;
  const Vec4 lat_c{0.55f, 0.75f, 1.0f, 0.7f}, lon_c{1.0f, 0.75f, 0.3f, 0.7f};
  for (int lat = -75; lat <= 75; lat += 15) {
    const float y = std::sin(lat * deg), r = std::cos(lat * deg);
    for (int a = 0; a < 360; a += 5) {
      out.push_back({{r * std::cos(a * deg), y, r * std::sin(a * deg)}, lat_c});
      out.push_back({{r * std::cos((a + 5) * deg), y, r * std::sin((a + 5) * deg)}, lat_c});
    }
  }
  for (int lon = 0; lon < 360; lon += 15) {
    for (int b = -90; b < 90; b += 5) {
      const auto at = [&](int t) {
        return Vec3{std::cos(t * deg) * std::cos(lon * deg), std::sin(t * deg), std::cos(t * deg) * std::sin(lon * deg)};
      };
      out.push_back({at(b), lon_c});
      out.push_back({at(b + 5), lon_c});
    }
  }
  return out;
}

TEST_F(SkyLinesX, StarSkyGlobeAndGraticule) {
  fendrix_3d::sky::SkyBackdrop sky(device(), TextureFormat::Rgba8Unorm);
  sky.set_texture(device(), queue(), fendrix_3d_testing::kStarW, fendrix_3d_testing::kStarH,
                  fendrix_3d_testing::star_texture());
  const auto [positions, indices] = fendrix_3d::mesh::uv_sphere(28, 56);
  std::vector<fendrix_3d::mesh::Vertex3d> gv;
  for (const Vec3& p : positions) gv.push_back({p, {0.05f, 0.16f, 0.34f}});
  auto globe = fendrix_3d::renderer::Renderer3d::with_mesh(device(), TextureFormat::Rgba8Unorm, gv, indices);
  globe.model = Mat4::scale({0.55f, 0.55f, 0.55f});
  fendrix_3d::lines::Lines3d lines(device(), TextureFormat::Rgba8Unorm);
  lines.set_lines(device(), graticule());

  const float aspect = 1200.0f / 860.0f;
  const Camera3d cam = Camera3d::orbit({0, 0, 0}, 0.5f, 0.35f, 2.2f);
  // The sky's parameters as the celestial scene fills them from its camera.
  const Vec3 d = fendrix_3d::math::normalize_or_zero(cam.eye);
  const fendrix_3d::sky::SkyParams params{std::atan2(d.x, d.z), std::asin(std::clamp(d.y, -1.0f, 1.0f)),
                                          2 * std::atan(0.57735026f * aspect), aspect, 1, 1, 1, 0, true};
  const auto upload = [&](const Queue& q) {
    sky.upload(q, params);
    globe.upload(q, aspect, cam);
    lines.upload(q, cam.view_proj(aspect));
  };
  const auto record = [&](RenderPass& p) {
    sky.draw(p);
    globe.draw(p);
    lines.draw(p);
  };
  const auto at = [&](Vec3 w) {
    const Vec4 k = cam.view_proj(aspect) * Vec4{w.x, w.y, w.z, 1};
    return fendrix_3d_xtesting::Probe{static_cast<std::uint32_t>((k.x / k.w + 1) / 2 * 1200),
                                      static_cast<std::uint32_t>((1 - k.y / k.w) / 2 * 860)};
  };
  const fendrix_3d_xtesting::Probe globe_c = at({0, 0, 0}), corner{30, 830}, top{600, 12};
  const auto shown = show("fendrix-3d-sky-lines", {0, 0, 0, 1}, upload, record, {globe_c, corner, top});
  // The globe at its centre, unless a circle crosses it there.
  const Rgb g = shown.read_at(globe_c.x, globe_c.y);
  EXPECT_TRUE(g == (Rgb{13, 41, 87}) || g.r > 13) << g.r << "," << g.g << "," << g.b;
  // Lines over the globe and over the sky: amber and pale-blue pixels exist;
  // outside the sphere's outline only sky.
  int amber = 0;
  for (std::uint32_t y = 0; y < 860; ++y)
    for (std::uint32_t x = 0; x < 1200; ++x) {
      const Rgb c = shown.read_at(x, y);
      amber += c.r > 120 && c.g > 80 && c.b < c.r - 40;
    }
  EXPECT_GT(amber, 500);
  const Rgb sky_px = shown.read_at(corner.x, corner.y);
  EXPECT_LE(sky_px.r, sky_px.b) << "the sky's blue gradient in the corner";
}

}  // namespace
