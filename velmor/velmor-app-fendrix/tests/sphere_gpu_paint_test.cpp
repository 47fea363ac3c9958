// The sphere's GPU scene: its textures, what its paint records on the fake
// back end, and the Lima sphere drawn on lavapipe (validation layer on).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "carta_de_prueba.hpp"
#include "gpu_apoyo.hpp"
#include "support/gpu_kit.hpp"
#include "velmor_app_fendrix/sphere_gpu.hpp"

namespace velmor_app_fendrix::sphere_gpu {
namespace {

using app_gpu_test::guardar_png;
using app_gpu_test::Lienzo;
using fendrix_3d_testing::FakeGpu;
using fendrix_3d_testing::GpuRig;
using fendrix_3d_testing::Image;
using fendrix_3d_testing::Px;
using platform_gpu::FakeEvent;
using K = platform_gpu::FakeEvent::Kind;

// The model is composed once, on the first call, and handed out by reference, so the geometry, the
// north orientation and the projected Sun in these tests all come from one chart.
const velmor_render::RenderModel& lima() {
  static const velmor_render::RenderModel m = *velmor_engine::compose(testing::lima_1990(), 0, {});
  return m;
}
// Built once, with the dark palette: the pixel thresholds further down assume its dark sky and its
// sun colour. The static lifetime also lets a table of cases hold its address.
const SphereGeom& lima_geom() {
  static const SphereGeom g = sphere_geometry(lima(), velmor_render::palette::Palette::dark_palette());
  return g;
}

// FNV-1a, 64 bits.
std::uint64_t huella(const std::vector<std::uint8_t>& b) {
  // The product wraps modulo 2^64, which unsigned arithmetic defines, so the digest can be
  // compared with a fixed number. Byte order matters: two swapped pixels change it.
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const std::uint8_t c : b) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

TEST(SphereTextures, DotGlowAndSky) {
  // Here n is the side of a square texture, i the column and j the row. Column 3 of row 23 in the
  // 48-wide dot is byte (23·48 + 3)·4 + 3 = 4431.
  const auto alfa = [](const std::vector<std::uint8_t>& t, std::uint32_t n, std::uint32_t i, std::uint32_t j) {
    return t[(std::size_t{j} * n + i) * 4 + 3];
  };
  const auto dot = dot_texture(), glow = glow_texture();
  // Four bytes per pixel: 48·48·4 = 9216 for the dot and 64·64·4 = 16384 for the glow.
  ASSERT_EQ(dot.size(), 9216u);
  ASSERT_EQ(glow.size(), 16384u);
  EXPECT_EQ(alfa(dot, 48, 23, 23), 255);
  // Distance runs from the middle, 23.5, in units of 23.5, so a corner has r = √2, beyond the
  // edge, and must be fully transparent.
  EXPECT_EQ(alfa(dot, 48, 0, 0), 0);
  EXPECT_EQ(alfa(dot, 48, 47, 47), 0);
  // Column 3 of row 23 lies at r = 0.87261: 255·(2·0.12739)² = 16.55.
  EXPECT_EQ(alfa(dot, 48, 3, 23), 16);
  // The glow's four middle pixels sit at r = √2·0.5/31.5: 255·e^(−0.002016)
  // = 254.49, so the integer part is 254, not 255; its corner is 0; column
  // 47 of row 31 lies at r² = 0.24237: 255·e^(−0.96950) = 96.71.
  EXPECT_EQ(alfa(glow, 64, 31, 31), 254);
  EXPECT_EQ(alfa(glow, 64, 32, 32), 254);
  EXPECT_EQ(alfa(glow, 64, 0, 0), 0);
  EXPECT_EQ(alfa(glow, 64, 47, 31), 96);
  // The bitwise AND is 255 only when red, green and blue are all 255. Transparent pixels are
  // checked too: the dot's shape lives in its alpha alone.
  for (std::size_t i = 0; i < dot.size(); i += 4) EXPECT_EQ(dot[i] & dot[i + 1] & dot[i + 2], 255) << "white";

  const auto sky = sky_texture();
  ASSERT_EQ(sky.size(), 4194304u);
  EXPECT_EQ(huella(sky), huella(sky_texture())) << "deterministic";
  // The digest of the same texture made by a Python script with exact
  // integers (the generator, the stars and their neighbours).
  EXPECT_EQ(huella(sky), 0xe7f8c728334f83c2ull);
  std::size_t fondo = 0, opacos = 0;
  for (std::size_t i = 0; i < sky.size(); i += 4) {
    fondo += sky[i] == 4 && sky[i + 1] == 5 && sky[i + 2] == 13 && sky[i + 3] == 255;
    opacos += sky[i + 3] == 255;
  }
  // The sky has 2048·512 = 1048576 pixels, so more than 996147 must be plain background, which
  // leaves under 5 % for stars and their neighbours.
  EXPECT_GT(fondo, sky.size() / 4 * 95 / 100);
  EXPECT_EQ(opacos, sky.size() / 4);
  // The generator's first star (s1 … s4 after the seed): x 1808, y 166,
  // m 37, t 3, a grey of 85 with neighbours of 38.
  const auto px = [&](std::uint32_t x, std::uint32_t y) {
    const std::size_t i = (std::size_t{y} * 2048 + x) * 4;
    return Px{sky[i], sky[i + 1], sky[i + 2], sky[i + 3]};
  };
  EXPECT_EQ(px(1808, 166), (Px{85, 85, 85, 255}));
  EXPECT_EQ(px(1807, 166), (Px{38, 38, 38, 255}));
  EXPECT_EQ(px(1808, 165), (Px{38, 38, 38, 255}));
}

// What one paint recorded on the fake back end.
struct Registro {
  std::vector<std::string> pipelines, texturas, buffers;
  std::vector<std::uint64_t> subidas;  // texture writes' sizes
  std::vector<std::string> pases;
  std::uint32_t indices_del_globo = 0;
};

// Reads all that the device has logged since the last clear_fake_log, so a caller who wants a
// single paint clears the log before it. The lists keep the order of the events.
Registro registro(const FakeGpu& f) {
  Registro r;
  for (const FakeEvent& e : platform_gpu::fake_log(f.device)) {
    if (e.kind == K::CreateRenderPipeline) r.pipelines.push_back(e.label);
    if (e.kind == K::CreateTexture) r.texturas.push_back(e.label);
    if (e.kind == K::CreateBuffer) r.buffers.push_back(e.label);
    if (e.kind == K::WriteTexture) r.subidas.push_back(e.size);
    if (e.kind == K::RenderPass) {
      r.pases.push_back(e.label);
      // Reset for each pass, since a pipeline set in one pass does not carry over to the next.
      bool globo = false;
      for (const auto& c : e.commands) {
        // Each SetPipeline overwrites the flag, so an indexed draw made under another pipeline is
        // not taken for the globe. If the globe is drawn more than once, the last index count
        // stays.
        if (c.kind == platform_gpu::FakePassCommand::Kind::SetPipeline) globo = c.label == "fendrix-3d-pipeline";
        if (globo && c.kind == platform_gpu::FakePassCommand::Kind::DrawIndexed) r.indices_del_globo = c.counts[0];
      }
    }
  }
  return r;
}

// Orientation and distance are fixed here, so two calls with the same arguments ask for the same
// frame. The encoder is finished and submitted on the queue that paint was given.
void pintar(FakeGpu& f, const Slot& s, const Lienzo& l, std::uint32_t w, std::uint32_t h,
            fendrix_compositor::PaintRect rect, const SphereGeom& g) {
  platform_gpu::CommandEncoder e = f.device.create_command_encoder("prueba");
  paint(s, f.device, f.queue, e, l.vista, w, h, rect, g, north_orient(lima()), 3.0f);
  f.queue.submit({e.finish()});
}

// Compared as a whole vector, so the order of creation counts as well as the names.
const std::vector<std::string> kPipelines = {
    "fendrix-3d-pipeline",      "fendrix-3d-lines-pipeline", "fendrix-3d-bb-pipeline",  "fendrix-3d-glow-pipeline",
    "fendrix-3d-sky-pipeline",  "fendrix-3d-postfx-bright",  "fendrix-3d-postfx-blit",
};
const std::vector<std::string> kPases = {"fendrix-3d-postfx-scene", "fendrix-3d-postfx-bright",
                                         "fendrix-3d-postfx-blit"};
// That is 9408, against 15552 for the Lima globe, so the index count alone tells which mesh was
// drawn.
constexpr std::uint32_t kPlaceholderIndices = 6 * 28 * 56;

TEST(SpherePaintFake, FirstAndSecondPaint) {
  // Works on a copy, because lima_geom() is shared by the other tests.
  const SphereGeom sin_tierra = [] {
    SphereGeom g = lima_geom();
    g.earth_vertices.clear();
    g.earth_indices.clear();
    return g;
  }();
  struct Caso {
    const char* que;
    std::uint32_t w, h;
    fendrix_compositor::PaintRect rect;
    const SphereGeom* geom;
    bool crea, dibuja;
    std::uint32_t indices_del_globo;
  };
  // The three cases that draw nothing still expect every pipeline and all three texture uploads on
  // the first paint. The NaN width is there because every ordered comparison with NaN is false: a
  // guard written only as "width < 1" would let it through.
  const std::vector<Caso> casos = {
      {"an 800 × 600 frame", 800, 600, {0, 0, 800, 600}, &lima_geom(), true, true, 15552},
      {"a 0 × 600 target", 0, 600, {0, 0, 800, 600}, &lima_geom(), true, false, 0},
      {"a rectangle 0.5 wide", 800, 600, {0, 0, 0.5f, 600}, &lima_geom(), true, false, 0},
      {"a NaN-wide rectangle", 800, 600, {0, 0, std::nanf(""), 600}, &lima_geom(), true, false, 0},
      {"no Earth vertices", 800, 600, {0, 0, 800, 600}, &sin_tierra, true, true, kPlaceholderIndices},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    FakeGpu f;
    const Lienzo l(f.device);
    const Slot s = slot();
    // Drops whatever the canvas logged while it was set up, so the record holds the paint alone.
    platform_gpu::clear_fake_log(f.device);
    pintar(f, s, l, c.w, c.h, c.rect, *c.geom);
    ASSERT_TRUE(s->gpu.has_value());
    const Registro r = registro(f);
    EXPECT_EQ(r.pipelines, kPipelines);
    // The sizes of the dot, the glow and the sky, in upload order.
    EXPECT_EQ(r.subidas, (std::vector<std::uint64_t>{9216, 16384, 4194304}));
    EXPECT_EQ(r.pases, c.dibuja ? kPases : std::vector<std::string>{});
    EXPECT_EQ(r.indices_del_globo, c.indices_del_globo);

    // The second paint of the same frame makes no pipeline and no texture:
    // only the frame's geometry buffers and the uniform writes.
    platform_gpu::clear_fake_log(f.device);
    pintar(f, s, l, c.w, c.h, c.rect, *c.geom);
    const Registro r2 = registro(f);
    EXPECT_TRUE(r2.pipelines.empty());
    EXPECT_TRUE(r2.subidas.empty());
    if (c.dibuja) {
      EXPECT_EQ(r2.texturas, std::vector<std::string>{});
      std::vector<std::string> geometria = {"fendrix-3d-lines-vbuf", "fendrix-3d-bb-instances",
                                            "fendrix-3d-glow-instances"};
      // Without Earth vertices no globe buffer is made in this paint, yet 9408 indices are still
      // drawn: the placeholder mesh from the first paint is used again.
      if (!c.geom->earth_vertices.empty()) {
        geometria.insert(geometria.end(), {"fendrix-3d-vbuf", "fendrix-3d-ibuf"});
      }
      EXPECT_EQ(r2.buffers, geometria);
      EXPECT_EQ(r2.pases, kPases);
      EXPECT_EQ(r2.indices_del_globo, c.indices_del_globo);
      std::size_t escrituras = 0;
      for (const FakeEvent& e : platform_gpu::fake_log(f.device)) escrituras += e.kind == K::WriteBuffer;
      EXPECT_GE(escrituras, 5u) << "globe, lines, billboards, glows and backdrop uniforms";
    } else {
      EXPECT_TRUE(r2.pases.empty());
    }
  }
}

TEST(SpherePaintFake, BackdropBlockAtFourThirds) {
  FakeGpu f;
  const Lienzo l(f.device);
  const Slot s = slot();
  pintar(f, s, l, 800, 600, {100, 100, 400, 300}, lima_geom());
  std::optional<platform_gpu::Buffer> bloque;
  // The uniform buffer is reached through the bind group that holds it; with several such groups
  // the last one would win.
  for (const FakeEvent& e : platform_gpu::fake_log(f.device))
    if (e.kind == K::CreateBindGroup && e.label == "fendrix-3d-sky-uniform-bg") bloque = e.bindings.at(0).buffer;
  ASSERT_TRUE(bloque);
  const auto v = fendrix_3d_testing::floats_of(platform_gpu::fake_buffer_contents(*bloque), 0, 9);
  // 2·atan(tan 30° · 4/3) = 1.312122 rad.
  EXPECT_NEAR(v[2], 1.3121, 1e-4);
  EXPECT_NEAR(v[3], 4.0f / 3.0f, 1e-6);
  EXPECT_EQ(v[4], 1.0f);
  EXPECT_EQ(v[5], 1.0f);
  EXPECT_EQ(v[6], 1.0f);
  EXPECT_EQ(v[7], 0.0f);
  EXPECT_EQ(v[8], 1.0f) << "spherical mode";
  // The backdrop looks from the eye's direction: yaw and pitch of the eye.
  const m3::Vec3 e = m3::normalize(camera_from_orient(north_orient(lima()), 3.0f).eye);
  // Yaw is measured from +z towards +x, so an eye on +z gives 0 and one on +x gives π/2. The eye
  // is normalized first, which keeps its y within the range of asin.
  EXPECT_NEAR(v[0], std::atan2(e.x, e.z), 1e-6);
  EXPECT_NEAR(v[1], std::asin(e.y), 1e-6);
}

TEST(SpherePaintFake, NullSlotAndNewDevice) {
  FakeGpu f;
  const Lienzo l(f.device);
  platform_gpu::clear_fake_log(f.device);
  pintar(f, nullptr, l, 800, 600, {0, 0, 800, 600}, lima_geom());
  EXPECT_TRUE(registro(f).pipelines.empty());
  // Objects made on a device that has since been replaced are made again on
  // the new one.
  const Slot s = slot();
  pintar(f, s, l, 800, 600, {0, 0, 800, 600}, lima_geom());
  FakeGpu otro;
  const Lienzo l2(otro.device);
  // The same slot goes to a second device, so its contents must be replaced. The new device's log
  // needs no clearing, as no pipeline was made there before.
  pintar(otro, s, l2, 800, 600, {0, 0, 800, 600}, lima_geom());
  EXPECT_EQ(registro(otro).pipelines, kPipelines);
  EXPECT_TRUE(s->gpu->device == otro.device);
}

// On lavapipe: the Lima sphere painted into an 800 × 600 texture.
class SpherePaintGpu : public ::testing::Test {
 protected:
  // Each test gets a new fixture, hence an empty slot, and must call rig.start before pintar. The
  // slot is declared after the rig and so is destroyed before it.
  GpuRig rig;
  Slot s = slot();

  Image pintar(fendrix_compositor::PaintRect rect, std::optional<platform_gpu::Color> fondo = std::nullopt) {
    // The background goes in as a frame of its own before the paint is submitted, so what the
    // paint leaves alone keeps that colour.
    if (fondo) rig.frame(*fondo, [](platform_gpu::RenderPass&) {});
    platform_gpu::CommandEncoder e = rig.gpu.device.create_command_encoder("prueba");
    paint(s, rig.gpu.device, rig.gpu.queue, e, rig.view, rig.width, rig.height, rect, lima_geom(),
          north_orient(lima()), 3.0f);
    rig.gpu.queue.submit({e.finish()});
    return rig.read();
  }
};

// Alpha is left out, so the range is 0 to 765.
int suma(Px p) { return p.r + p.g + p.b; }

TEST_F(SpherePaintGpu, LimaSphere) {
  ASSERT_TRUE(rig.start(800, 600));
  const Image a = pintar({0, 0, 800, 600});
  guardar_png(a, "velmor_app_esfera_lavapipe");
  const Px centro = a.at(400, 300);
  EXPECT_GT(centro.r, 200) << centro << ": the observer's sprite";
  EXPECT_GT(centro.g, 200) << centro;
  EXPECT_GT(centro.b, 200) << centro;
  // The globe (about 40 px in radius) under the atmosphere's glow.
  const Px globo = a.at(376, 300), esquina = a.at(2, 2);
  EXPECT_GT(suma(globo), suma(esquina) + 100) << globo << " against " << esquina;
  for (const Px p : {esquina, a.at(797, 2), a.at(2, 597), a.at(797, 597)}) {
    EXPECT_LT(p.r, 40) << p;
    EXPECT_LT(p.g, 40) << p;
    EXPECT_LT(p.b, 40) << p;
  }
  // The natal Sun's sprite, near the dark palette's sun (0.97, 0.79, 0.27).
  std::optional<float> sol;
  for (const auto& l : lima().layers)
    if (l.kind == velmor_render::LayerKind::Bodies && l.source == "natal")
      for (const auto& g : l.glyphs)
        if (g.key == "sun" && !sol) sol = g.longitude;
  ASSERT_TRUE(sol);
  const float rad = *sol * 0.017453292f;
  // The sprite's own place, 1.03 out on the ecliptic: longitude 90° gives (0, 0, −1.03).
  // Rectangle, orientation and distance must match those in pintar, or the point would miss the
  // painted Sun.
  const auto p = project_label({1.03f * std::cos(rad), 0, -1.03f * std::sin(rad)}, {0, 0, 800, 600},
                               north_orient(lima()), 3.0f);
  ASSERT_TRUE(p);
  // From here on s is a pixel and hides the fixture's slot; the later pintar call still uses the
  // member. Full palette colour would be about 247 red and 201 green, so the limits leave room for
  // blending.
  const Px s = a.at(static_cast<std::uint32_t>(p->first), static_cast<std::uint32_t>(p->second));
  EXPECT_GT(s.r, 150) << s;
  EXPECT_GT(s.g, 110) << s;
  // Two paints of one frame give the same bytes.
  const Image b = pintar({0, 0, 800, 600});
  EXPECT_TRUE(a.rgba == b.rgba);
}

TEST_F(SpherePaintGpu, StaysInsideItsRectangle) {
  ASSERT_TRUE(rig.start(800, 600));
  const Image a = pintar({100, 100, 400, 300}, platform_gpu::Color{200.0 / 255, 0, 200.0 / 255, 1});
  guardar_png(a, "velmor_app_esfera_rectangulo");
  std::size_t fuera = 0, dentro_oscuro = 0;
  for (std::uint32_t y = 0; y < 600; ++y)
    for (std::uint32_t x = 0; x < 800; ++x) {
      // Half-open on both axes: columns 100 to 499 and rows 100 to 399, which makes 120000 pixels.
      const bool dentro = x >= 100 && x < 500 && y >= 100 && y < 400;
      const Px q = a.at(x, y);
      if (!dentro) fuera += !(q == Px{200, 0, 200, 255});
      // Unpainted background has red 200, so it can't pass for sky. Blue is not tested.
      if (dentro) dentro_oscuro += q.r < 40 && q.g < 40;
    }
  EXPECT_EQ(fuera, 0u);
  EXPECT_GT(dentro_oscuro, 400u * 300 / 2) << "the rectangle holds the dark sky";
  // The rectangle's centre is (100 + 200, 100 + 150), not the texture's (400, 300), so this also
  // shows that the scene is centred on the rectangle.
  EXPECT_GT(suma(a.at(300, 250)), 600) << a.at(300, 250) << ": the observer at the rectangle's centre";
}

}  // namespace
}  // namespace velmor_app_fendrix::sphere_gpu
