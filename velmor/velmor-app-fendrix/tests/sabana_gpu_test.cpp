// The sheet's relief: its aspect list, mesh and summary, what its paint
// records on the fake back end, and the relief drawn on lavapipe.
#include "velmor_app_fendrix/sabana_gpu.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "carta_de_prueba.hpp"
#include "gpu_apoyo.hpp"
#include "support/gpu_kit.hpp"
#include "velmor_app_fendrix/sphere_gpu.hpp"

namespace velmor_app_fendrix::sabana_gpu {
namespace {

using fendrix_3d_testing::FakeGpu;
using fendrix_3d_testing::GpuRig;
using fendrix_3d_testing::Px;
using fendrix_3d_testing::unorm;
using platform_gpu::FakeEvent;
using velmor_corpus::sabana::Sabana;
using velmor_render::palette::Palette;
using KS = platform_gpu::FakeEvent::Kind;

Sabana hoja(std::size_t filas, std::size_t cols, std::vector<float> valores) {
  Sabana s;
  for (std::size_t r = 0; r < filas; ++r) s.filas.push_back("f" + std::to_string(r));
  for (std::size_t c = 0; c < cols; ++c) s.ejes.push_back("e" + std::to_string(c));
  s.valores = std::move(valores);
  return s;
}

// Within the three decimals the colours are quoted with.
void color_cerca(fendrix_3d::math::Vec3 c, fendrix_3d::math::Vec3 e, const char* que) {
  EXPECT_NEAR(c.x, e.x, 5e-4) << que;
  EXPECT_NEAR(c.y, e.y, 5e-4) << que;
  EXPECT_NEAR(c.z, e.z, 5e-4) << que;
}

// The sheet's colours in the dark palette (the low and the high), to three decimals.
constexpr fendrix_3d::math::Vec3 kBajo{0.294f, 0.58f, 0.866f}, kAlto{0.54f, 0.465f, 0.36f};

TEST(SabanaMalla, Table) {
  const Palette osc = Palette::dark_palette();
  {
    const Malla m = malla(hoja(2, 2, {0, 0, 0, 0}), osc);
    ASSERT_EQ(m.vertices.size(), 4u);
    for (const auto& v : m.vertices) {
      EXPECT_EQ(v.pos.y, 0.0f);
      color_cerca(v.color, kBajo, "low");
    }
    EXPECT_EQ(m.indices, (std::vector<std::uint16_t>{0, 2, 1, 1, 2, 3}));
  }
  {
    const Malla m = malla(hoja(2, 2, {1.7f, -0.2f, 0, 0}), osc);
    EXPECT_NEAR(m.vertices[0].pos.y, 0.55f, 1e-7);
    color_cerca(m.vertices[0].color, kAlto, "1.7: high");
    EXPECT_EQ(m.vertices[1].pos.y, 0.0f);
    color_cerca(m.vertices[1].color, kBajo, "−0.2: low");
  }
  {
    const Malla m = malla(hoja(3, 4, {1, 1, 1, 1, 1}), osc);
    ASSERT_EQ(m.vertices.size(), 12u);
    EXPECT_NEAR(m.vertices[4].pos.y, 0.55f, 1e-7);
    for (std::size_t i = 5; i < 12; ++i) EXPECT_EQ(m.vertices[i].pos.y, 0.0f) << i;
    EXPECT_EQ(m.indices.size(), 36u);
  }
  for (const auto& [r, c] : {std::pair{1, 5}, {5, 1}, {0, 3}, {300, 300}, {65537, 1}, {2, 32769}}) {
    const Malla m = malla(hoja(r, c, {}), osc);
    EXPECT_TRUE(m.vertices.empty() && m.indices.empty()) << r << " × " << c;
  }
  {
    // 65,536 cells still fit: the last index is 65,535.
    const Malla m = malla(hoja(256, 256, {}), osc);
    ASSERT_EQ(m.vertices.size(), 65536u);
    EXPECT_EQ(m.indices.back(), 65535);
    EXPECT_EQ(m.indices.size(), 6u * 255 * 255);
  }
  {
    const Malla m = malla(hoja(3, 5, {}), osc);
    const auto esquina = [&](std::size_t i, float x, float z) {
      EXPECT_FLOAT_EQ(m.vertices[i].pos.x, x) << i;
      EXPECT_FLOAT_EQ(m.vertices[i].pos.z, z) << i;
    };
    esquina(0, -1, -1);
    esquina(4, 1, -1);
    esquina(10, -1, 1);
    esquina(14, 1, 1);
    EXPECT_FLOAT_EQ(m.vertices[7].pos.x, 0.0f);
    EXPECT_FLOAT_EQ(m.vertices[7].pos.z, 0.0f);
  }
  for (const Palette& p : {Palette::light_palette(), Palette::print_palette()}) {
    const Malla m = malla(hoja(2, 2, {0, 1, 0.5f, 0}), p);
    color_cerca(m.vertices[0].color, {0.152f, 0.38f, 0.608f}, "light/print low");
    color_cerca(m.vertices[1].color, {0.36f, 0.31f, 0.24f}, "light/print high");
    color_cerca(m.vertices[2].color, {0.256f, 0.345f, 0.424f}, "half way");
  }
}

TEST(SabanaResumen, PeakAndEmpty) {
  Sabana s;
  s.filas = {"sun", "moon"};
  s.ejes = {"a", "b", "c"};
  s.valores = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.734f};
  EXPECT_EQ(resumen(s), "2 cuerpos × 3 dimensiones · pico: moon en c (73%)");
  s.valores = {0.9f, 0.2f, 0.3f, 0.4f, 0.5f, 0.9f};
  EXPECT_EQ(resumen(s), "2 cuerpos × 3 dimensiones · pico: sun en a (90%)");
  // The raw peak, unclamped; the missing cells count as 0.
  s.valores = {-0.5f, -0.1f, 1.25f};
  EXPECT_EQ(resumen(s), "2 cuerpos × 3 dimensiones · pico: sun en c (125%)");
  s.valores = {-0.5f};
  EXPECT_EQ(resumen(s), "2 cuerpos × 3 dimensiones · pico: sun en b (0%)");
  EXPECT_EQ(resumen(hoja(0, 3, {})), "");
  EXPECT_EQ(resumen(hoja(2, 0, {})), "");
}

velmor_render::Layer capa_aspectos(velmor_render::LayerKind k, std::string fuente,
                                   std::vector<velmor_render::LineSeg> segs) {
  velmor_render::Layer l;
  l.kind = k;
  l.source = std::move(fuente);
  l.geometry.value = velmor_render::Geometry::Lines{std::move(segs)};
  return l;
}

TEST(SabanaAspectos, SegmentsOfEveryAspectLayer) {
  velmor_render::RenderModel m;
  using velmor_render::LayerKind;
  m.layers.push_back(capa_aspectos(LayerKind::Aspects, "natal",
                                   {{"trine", "sun", "moon", 0, 120, 0.5f, 1.5f},
                                    {"square", "", "mars", 0, 90, 0.5f, 2.0f},
                                    {"square", "venus", "", 0, 90, 0.5f, 2.0f},
                                    {"sextile", "mars", "venus", 0, 60, 0.5f, 0.25f}}));
  m.layers.push_back(capa_aspectos(LayerKind::Midpoints, "natal", {{"conjunction", "sun", "mars", 0, 0, 1, 0}}));
  velmor_render::Layer ring;
  ring.kind = LayerKind::Aspects;
  m.layers.push_back(ring);
  m.layers.push_back(capa_aspectos(LayerKind::Aspects, "transit", {{"opposition", "saturn", "sun", 0, 180, 1, 3.0f}}));
  const auto a = aspectos_con_orbe(m);
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0].cuerpo_a, "sun");
  EXPECT_EQ(a[0].aspecto, "trine");
  EXPECT_EQ(a[0].cuerpo_b, "moon");
  EXPECT_EQ(a[0].orbe, 1.5f);
  EXPECT_EQ(a[1].aspecto, "sextile");
  EXPECT_EQ(a[2].cuerpo_a, "saturn");
  EXPECT_EQ(a[2].orbe, 3.0f);

  // The Lima chart with a transit overlay through the engine: the natal
  // segments, then the transit ones.
  const std::vector<velmor_engine::PipelineRequest> transito = {{velmor_engine::PipelineRequest::Transit{30.0}}};
  const auto lima = velmor_engine::compose(testing::lima_1990(), 0, transito);
  ASSERT_TRUE(lima) << velmor_engine::display(lima.error());
  const auto b = aspectos_con_orbe(*lima);
  std::vector<std::pair<std::string, std::size_t>> por_fuente;
  for (const auto& l : lima->layers)
    if (l.kind == LayerKind::Aspects)
      if (const auto* s = std::get_if<velmor_render::Geometry::Lines>(&l.geometry.value))
        por_fuente.emplace_back(l.source, s->segments.size());
  ASSERT_EQ(por_fuente.size(), 2u);
  EXPECT_EQ(por_fuente[0].first, "natal");
  EXPECT_EQ(por_fuente[1].first, "transit");
  EXPECT_GT(por_fuente[0].second, 5u);
  EXPECT_GT(por_fuente[1].second, 5u);
  EXPECT_EQ(b.size(), por_fuente[0].second + por_fuente[1].second);
  for (const auto& x : b) EXPECT_TRUE(x.orbe >= 0 && x.orbe < 12) << x.cuerpo_a << " " << x.aspecto << " " << x.cuerpo_b;
}

const fendrix_3d::math::Quat kInclinada{-0.4617f, 0, 0, 0.8870f};

TEST(SabanaPaintFake, CreatesOnceAndRecordsItsPass) {
  FakeGpu f;
  const app_gpu_test::Lienzo l(f.device);
  const Slot s = slot();
  const Malla m = malla(hoja(3, 3, {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f}), Palette::dark_palette());
  const auto pintar = [&](std::uint32_t w, std::uint32_t h, fendrix_compositor::PaintRect r, const Malla& malla_) {
    platform_gpu::clear_fake_log(f.device);
    platform_gpu::CommandEncoder e = f.device.create_command_encoder("prueba");
    paint(s, f.device, f.queue, e, l.vista, w, h, r, malla_, kInclinada, 3.2f);
    f.queue.submit({e.finish()});
  };
  const auto cuenta = [&](KS k) {
    std::size_t n = 0;
    for (const FakeEvent& e : platform_gpu::fake_log(f.device)) n += e.kind == k;
    return n;
  };
  // Nothing at all (not even the renderer) for these.
  const Malla vacia;
  for (const auto& [w, h, r, mm] : std::vector<std::tuple<std::uint32_t, std::uint32_t, fendrix_compositor::PaintRect, const Malla*>>{
           {0, 600, {100, 100, 400, 300}, &m},
           {800, 0, {100, 100, 400, 300}, &m},
           {800, 600, {100, 100, 0.5f, 300}, &m},
           {800, 600, {100, 100, 400, 0.5f}, &m},
           {800, 600, {100, 100, 400, 300}, &vacia},
           {800, 600, {900, 100, 400, 300}, &m}}) {
    pintar(w, h, r, *mm);
    for (const FakeEvent& e : platform_gpu::fake_log(f.device))
      EXPECT_TRUE(e.kind == KS::Submit || e.kind == KS::CreateCommandEncoder) << platform_gpu::name(e.kind);
    EXPECT_FALSE(s->gpu.has_value());
  }

  pintar(800, 600, {100, 100, 400, 300}, m);
  ASSERT_TRUE(s->gpu.has_value());
  EXPECT_EQ(cuenta(KS::CreateRenderPipeline), 1u);
  const FakeEvent* pase = nullptr;
  for (const FakeEvent& e : platform_gpu::fake_log(f.device))
    if (e.kind == KS::RenderPass) pase = &e;
  ASSERT_NE(pase, nullptr);
  EXPECT_EQ(pase->label, "velmor-sabana");
  ASSERT_EQ(pase->attachments.size(), 1u);
  EXPECT_EQ(pase->attachments[0].texture_label, "lienzo");
  EXPECT_FALSE(pase->attachments[0].clear.has_value()) << "loaded, not cleared";
  // The fake logs colour attachments only; it refuses (a GPU error, which
  // fails the test) a depth-testing pipeline in a pass without depth. The
  // depth buffer is the target's size.
  const FakeEvent* prof = nullptr;
  for (const FakeEvent& e : platform_gpu::fake_log(f.device))
    if (e.kind == KS::CreateTexture && e.label == "fendrix-3d-depth") prof = &e;
  ASSERT_NE(prof, nullptr);
  EXPECT_EQ(prof->texture.size, (platform_gpu::Extent3d{800, 600, 1}));
  EXPECT_EQ(prof->texture.format, platform_gpu::TextureFormat::Depth32Float);
  using PK = platform_gpu::FakePassCommand::Kind;
  std::vector<PK> tipos;
  for (const auto& c : pase->commands) tipos.push_back(c.kind);
  ASSERT_EQ(tipos, (std::vector<PK>{PK::SetViewport, PK::SetScissor, PK::SetPipeline, PK::SetBindGroup,
                                    PK::SetVertexBuffer, PK::SetIndexBuffer, PK::DrawIndexed}));
  EXPECT_EQ(pase->commands[0].viewport, (std::array<float, 6>{100, 100, 400, 300, 0, 1}));
  EXPECT_EQ(pase->commands[1].rect, (std::array<std::uint32_t, 4>{100, 100, 400, 300}));
  EXPECT_EQ(pase->commands[6].counts[0], 24u);

  // Later paints replace the geometry and the uniforms only; a rectangle
  // reaching past the target is scissored to it.
  for (int k = 0; k < 2; ++k) {
    pintar(800, 600, {600.4f, 450, 400, 300}, m);
    EXPECT_EQ(cuenta(KS::CreateRenderPipeline), 0u);
    EXPECT_EQ(cuenta(KS::CreateTexture), 0u);
    std::vector<std::string> buffers;
    for (const FakeEvent& e : platform_gpu::fake_log(f.device))
      if (e.kind == KS::CreateBuffer) buffers.push_back(e.label);
    EXPECT_EQ(buffers, (std::vector<std::string>{"fendrix-3d-vbuf", "fendrix-3d-ibuf"}));
    std::vector<std::string> escritos;
    for (const FakeEvent& e : platform_gpu::fake_log(f.device))
      if (e.kind == KS::WriteBuffer) escritos.push_back(e.label);
    std::sort(escritos.begin(), escritos.end());
    EXPECT_EQ(escritos, (std::vector<std::string>{"fendrix-3d-ibuf", "fendrix-3d-ubuf", "fendrix-3d-vbuf"}));
    for (const FakeEvent& e : platform_gpu::fake_log(f.device))
      if (e.kind == KS::RenderPass) {
        EXPECT_EQ(e.commands[0].viewport, (std::array<float, 6>{600.4f, 450, 400, 300, 0, 1}));
        EXPECT_EQ(e.commands[1].rect, (std::array<std::uint32_t, 4>{600, 450, 200, 150}));
      }
  }
}

TEST(SabanaPaintGpu, ReliefInsideItsRectangle) {
  GpuRig rig;
  ASSERT_TRUE(rig.start(800, 600));
  rig.frame(platform_gpu::Color{200.0 / 255, 0, 200.0 / 255, 1}, [](platform_gpu::RenderPass&) {});
  const Malla m = malla(hoja(3, 3, {0, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1}), Palette::dark_palette());
  const Slot s = slot();
  const fendrix_compositor::PaintRect rect{100, 100, 400, 300};
  for (int k = 0; k < 2; ++k) {  // the second paint reuses the renderer
    platform_gpu::CommandEncoder e = rig.gpu.device.create_command_encoder("prueba");
    paint(s, rig.gpu.device, rig.gpu.queue, e, rig.view, 800, 600, rect, m, kInclinada, 3.2f);
    rig.gpu.queue.submit({e.finish()});
  }
  const auto im = rig.read();
  app_gpu_test::guardar_png(im, "velmor_app_sabana_lavapipe");
  std::size_t fuera = 0, relieve = 0;
  for (std::uint32_t y = 0; y < 600; ++y)
    for (std::uint32_t x = 0; x < 800; ++x) {
      const bool dentro = x >= 100 && x < 500 && y >= 100 && y < 400;
      const bool fondo = im.at(x, y) == Px{200, 0, 200, 255};
      if (!dentro) fuera += !fondo;
      if (dentro) relieve += !fondo;
    }
  EXPECT_EQ(fuera, 0u);
  EXPECT_GT(relieve, 400u * 300 / 12) << "the relief covers part of the rectangle";
  // The centre vertex on the screen, where the labels' projection puts it.
  EXPECT_NEAR(m.vertices[4].pos.y, 0.275f, 1e-7);
  const auto centro = project_label(m.vertices[4].pos, rect, kInclinada, 3.2f);
  ASSERT_TRUE(centro);
  const double sx = centro->first, sy = centro->second;
  const Px c = im.at(static_cast<std::uint32_t>(sx), static_cast<std::uint32_t>(sy));
  const Px e{unorm(kBajo.x + 0.5 * (kAlto.x - kBajo.x)), unorm(kBajo.y + 0.5 * (kAlto.y - kBajo.y)),
             unorm(kBajo.z + 0.5 * (kAlto.z - kBajo.z)), 255};
  EXPECT_TRUE(fendrix_3d_testing::near(c, e, 3)) << c << " against " << e;
}

}  // namespace
}  // namespace velmor_app_fendrix::sabana_gpu
