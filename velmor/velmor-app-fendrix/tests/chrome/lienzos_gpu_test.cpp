// The GPU sphere and the sheet in the central area: their cameras, what the
// label overlays lay out, their drags and view 7's two outcomes on the
// headless frame; the sheet's canvas painting on lavapipe with the
// validation layer on, also after a change of device.

#include "velmor_app_fendrix/chrome/graficas/gpu.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "fendrix_widget_testing/cuadro.hpp"
#include "gpu_apoyo.hpp"
#include "platform_gpu_testing/gpu_testing.hpp"
#include "support/gpu_kit.hpp"
#include "velmor_app_fendrix/chrome/graficas.hpp"
#include "velmor_corpus/destilar.hpp"
#include "velmor_engine/bridge/compute.hpp"
#include "velmor_engine/corpus_inputs.hpp"
#include "velmor_render/glyphs.hpp"
#include "vistas/lima_1990.hpp"
#include "volka_localize/localize.hpp"

namespace {

namespace g = velmor_app_fendrix::chrome::graficas;
namespace gd = velmor_app_fendrix::chrome::graficas::detail;
namespace sg = velmor_app_fendrix::sphere_gpu;
namespace sb = velmor_app_fendrix::sabana_gpu;
namespace ms = velmor_app_fendrix::model::msg;
namespace m3 = fendrix_3d::math;
using velmor_app_fendrix::model::ChartView;
using velmor_app_fendrix::model::Model;
using velmor_app_fendrix::model::Msg;
using velmor_corpus::sabana::Sabana;
using Cuadro = fendrix_widget_testing::Cuadro<Msg>;

const fendrix_theme::Theme& lg_oscuro() {
  static const fendrix_theme::Theme t = *fendrix_theme::Theme::by_name("Dark");
  return t;
}

const velmor_render::RenderModel& lg_lima() {
  static const velmor_render::RenderModel r = [] {
    auto c = velmor_engine::bridge::compute::compose(vistas_test::lima_1990(), 0, {}, velmor_engine::ComposeOptions{});
    return c ? std::move(*c) : velmor_render::RenderModel{};
  }();
  return r;
}

Sabana lg_hoja(std::size_t filas, std::size_t cols) {
  Sabana s;
  for (std::size_t r = 0; r < filas; ++r) s.filas.push_back("cuerpo" + std::to_string(r));
  for (std::size_t c = 0; c < cols; ++c) s.ejes.push_back("eje" + std::to_string(c));
  for (std::size_t k = 0; k < filas * cols; ++k) s.valores.push_back(static_cast<float>(k % 7) / 6.0f);
  return s;
}

const m3::Quat kReset{-0.4617f, 0, 0, 0.8870f};

TEST(LienzosGpu, DistancesOfTheZoom) {
  struct Caso {
    float zoom, esfera, sabana;
  };
  for (const Caso c : {Caso{1, 3.0f, 3.2f}, {8, 1.7f, 1.8f}, {0.25f, 9, 9}, {0.1f, 9, 9}, {2, 1.7f, 1.8f},
                       {0.5f, 6.0f, 6.4f}}) {
    EXPECT_FLOAT_EQ(gd::sphere_distance(c.zoom), c.esfera) << c.zoom;
    EXPECT_FLOAT_EQ(gd::sabana_distance(c.zoom), c.sabana) << c.zoom;
  }
  const auto cam = sg::camera_from_orient(m3::Quat::identity(), 3.2f);
  EXPECT_EQ(cam.eye, (m3::Vec3{0, 0, 3.2f}));
  EXPECT_EQ(cam.target, (m3::Vec3{0, 0, 0}));
  EXPECT_EQ(cam.up, (m3::Vec3{0, 1, 0}));
}

TEST(LienzosGpu, SphereLabelsLaidOut) {
  // With the identity and distance 3 the point (0, 0, 1) lands on (210, 170)
  // of this rectangle.
  const fendrix_compositor::PaintRect r{10, 20, 400, 300};
  const m3::Vec4 blanco{1, 1, 1, 1};
  const std::vector<sg::SphereLabel> labels = {
      {sg::Text{"Añob"}, blanco, {0, 0, 1}, 12},   // four characters, five bytes
      {sg::Sign{"leo"}, blanco, {0, 0, 1}, 8},
      {sg::Body{"sun"}, blanco, {0, 0, 1}, 20},
      {sg::Body{"moon"}, blanco, {0, 0, -1}, 20},  // the far side: left out
  };
  const auto out = gd::sphere_rotulos(labels, r, m3::Quat::identity(), 3.0f);
  ASSERT_EQ(out.size(), 3u);
  const auto* t = std::get_if<gd::TextoRotulo>(&out[0]);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->texto, "Añob");
  EXPECT_FLOAT_EQ(t->size, 12);
  EXPECT_FLOAT_EQ(t->max_width, 48);
  EXPECT_NEAR(t->x, 210 - 24, 1e-3);
  EXPECT_NEAR(t->y, 170 - 6, 1e-3);
  const auto* signo = std::get_if<std::vector<velmor_render::draw::DrawCommand>>(&out[1]);
  const auto* sol = std::get_if<std::vector<velmor_render::draw::DrawCommand>>(&out[2]);
  ASSERT_TRUE(signo && sol);
  const auto [x, y] = *sg::project_label({0, 0, 1}, r, m3::Quat::identity(), 3.0f);
  // The glyphs of that size at that point, stroked 1.0 (size 8) and 1.8 (size 20).
  EXPECT_EQ(signo->size(), velmor_render::glyphs::sign_commands("leo", x, y, 8, {1, 1, 1, 1}, 1.0f).size());
  EXPECT_EQ(sol->size(), velmor_render::glyphs::planet_commands("sun", x, y, 20, {1, 1, 1, 1}, 1.8f).size());
  for (const auto& [cmds, trazo] : {std::pair{signo, 1.0f}, std::pair{sol, 1.8f}}) {
    std::size_t trazados = 0;
    for (const auto& c : *cmds) {
      std::optional<float> w;
      if (const auto* l = std::get_if<velmor_render::draw::DrawCommand::Line>(&c.value)) w = l->width;
      if (const auto* a = std::get_if<velmor_render::draw::DrawCommand::Path>(&c.value); a && a->stroke) w = a->stroke_width;
      if (const auto* o = std::get_if<velmor_render::draw::DrawCommand::Circle>(&c.value); o && o->stroke) w = o->stroke_width;
      if (!w) continue;
      ++trazados;
      EXPECT_NEAR(*w, trazo, 1e-5);
    }
    EXPECT_GT(trazados, 0u);
  }
  const auto centro = velmor_render::glyphs::planet_commands("sun", x, y, 20, {1, 1, 1, 1}, 1.8f);
  EXPECT_EQ(std::get<velmor_render::draw::DrawCommand::Circle>((*sol)[0].value).cx,
            std::get<velmor_render::draw::DrawCommand::Circle>(centro[0].value).cx) << "centred on the point";
  EXPECT_TRUE(gd::sphere_rotulos(labels, {10, 20, 0.5f, 300}, m3::Quat::identity(), 3.0f).empty());
}

TEST(LienzosGpu, SheetLabelPoints) {
  struct Caso {
    std::size_t filas, cols;
    std::vector<float> z_filas, x_cols;
  };
  for (const Caso& c : {Caso{2, 3, {-1, 1}, {-1, 0, 1}}, Caso{1, 1, {-1}, {-1}}, Caso{3, 0, {-1, 0, 1}, {}}}) {
    const auto p = gd::sabana_puntos(lg_hoja(c.filas, c.cols));
    ASSERT_EQ(p.size(), c.filas + c.cols);
    for (std::size_t i = 0; i < c.filas; ++i) {
      EXPECT_EQ(p[i].first, "cuerpo" + std::to_string(i));
      EXPECT_EQ(p[i].second, (m3::Vec3{-1.12f, 0, c.z_filas[i]})) << c.filas << " rows, " << i;
    }
    for (std::size_t k = 0; k < c.cols; ++k) {
      EXPECT_EQ(p[c.filas + k].first, "eje" + std::to_string(k));
      EXPECT_EQ(p[c.filas + k].second, (m3::Vec3{c.x_cols[k], 0, 1.12f})) << c.cols << " columns, " << k;
    }
  }
}

// The sheet seen by the orientations a user starts from: from above its
// surface, the rows top to bottom on the left and the columns left to right
// along the front, every label drawn.
TEST(LienzosGpu, SheetSeenFromAboveWithEveryLabel) {
  const fendrix_compositor::PaintRect r{200, 150, 600, 400};
  const Sabana hoja = lg_hoja(4, 5);
  const auto tinta = lg_oscuro().fg_muted;
  for (const m3::Quat q : {kReset, [] {
                             const auto d = Model{}.sphere_orient;
                             return m3::Quat{d.x, d.y, d.z, d.w};
                           }()}) {
    // The sheet's heights point along the scene's +z: the eye stands above it.
    const m3::Vec3 ojo = sg::camera_from_orient(q, 3.2f).eye;
    EXPECT_GT(ojo.z, 1.0f) << "height of the eye over the sheet";
    const auto out = gd::sabana_rotulos(hoja, r, q, 3.2f, tinta);
    ASSERT_EQ(out.size(), 9u) << "four rows and five columns, none culled";
    for (const auto& t : out) {
      EXPECT_FLOAT_EQ(t.size, 10);
      EXPECT_FLOAT_EQ(t.max_width, 52);
      EXPECT_EQ(t.color, tinta);
    }
    const auto [x, y] = *sb::project_label({-1.12f, 0, -1}, r, q, 3.2f);
    EXPECT_NEAR(out[0].x, x - 26.0, 1e-4);
    EXPECT_NEAR(out[0].y, y - 5.0, 1e-4);
    if (q == kReset) {
      for (std::size_t i = 1; i < 4; ++i) EXPECT_GT(out[i].y, out[i - 1].y) << "row " << i << " below row " << i - 1;
      for (std::size_t k = 5; k < 9; ++k) EXPECT_GT(out[k].x, out[k - 1].x) << "column " << k - 4;
      EXPECT_GT(out[4].y, out[3].y) << "the columns along the front, under the last row";
      for (std::size_t i = 0; i < 4; ++i) EXPECT_LT(out[i].x + 26, r.x + r.w / 2) << "row " << i << " on the left";
    }
  }
}

TEST(LienzosGpu, DragOnEitherCanvasAndNothingAtRelease) {
  for (const ChartView v : {ChartView::Esfera3D, ChartView::Sabana}) {
    Model m;
    m.chart_view = v;
    m.corpus.arquetipos = velmor_corpus::destilar::arquetipos_destilados();
    const Cuadro c(g::graphic_for(m, m.chart, lg_lima(), g::kSizeSingle, lg_oscuro(), true), 900, 700);
    const auto arr = c.arrastre(450, 400, {{10, 0}, {-2, 3}});
    ASSERT_EQ(arr.size(), 2u) << static_cast<int>(v);
    const auto* a = std::get_if<ms::SphereDrag>(&arr[0]);
    const auto* b = std::get_if<ms::SphereDrag>(&arr[1]);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(std::pair(a->dx, a->dy), std::pair(10.0f, 0.0f));
    EXPECT_EQ(std::pair(b->dx, b->dy), std::pair(-2.0f, 3.0f));
  }
}

std::size_t lg_gpu_nodos(const Cuadro& c) {
  std::size_t n = 0;
  for (const auto& nodo : c.base().m.nodes) n += static_cast<bool>(nodo.rare().gpu_painter);
  return n;
}

TEST(LienzosGpu, SheetViewWithAndWithoutProfiles) {
  Model m;
  m.chart_view = ChartView::Sabana;
  // Archetypes that carry no profile give no sheet.
  m.corpus.arquetipos = velmor_corpus::destilar::arquetipos_destilados();
  for (auto& a : m.corpus.arquetipos) a.perfil.clear();
  {
    const Cuadro c(g::graphic_for(m, m.chart, lg_lima(), g::kSizeSingle, lg_oscuro(), true), 900, 700);
    EXPECT_EQ(lg_gpu_nodos(c), 0u);
    for (const char* id : {"velmor-sabana-sin-corpus", "velmor-sabana-sin-corpus-hint"})
      EXPECT_TRUE(c.rect(fendrix_widget_testing::Busca::texto(volka_localize::t(id)))) << id;
  }
  m.corpus.arquetipos = velmor_corpus::destilar::arquetipos_destilados();
  const Cuadro c(g::graphic_for(m, m.chart, lg_lima(), g::kSizeSingle, lg_oscuro(), true), 900, 700);
  EXPECT_EQ(lg_gpu_nodos(c), 1u);
  const std::string resumen = sb::resumen(velmor_corpus::sabana::sabana(
      m.corpus.arquetipos, velmor_engine::corpus_inputs(lg_lima()).first, sb::aspectos_con_orbe(lg_lima())));
  EXPECT_TRUE(std::regex_match(resumen, std::regex(R"(\d+ cuerpos × \d+ dimensiones · pico: \S+ en \S+ \(\d+%\))")))
      << resumen;
  // The canvas over the caption, the whole width.
  std::optional<fendrix_layout::Rect> lienzo;
  for (std::size_t i = 0; i < c.base().m.nodes.size(); ++i)
    if (c.base().m.nodes[i].rare().gpu_painter) lienzo = c.rect_de(i);
  const auto pie = c.rect(fendrix_widget_testing::Busca::texto(resumen));
  ASSERT_TRUE(lienzo && pie);
  EXPECT_FLOAT_EQ(lienzo->w, 900);
  EXPECT_GT(lienzo->h, 600);
  EXPECT_LE(lienzo->y + lienzo->h, pie->y);
}

// --- on lavapipe -------------------------------------------------------------------

using fendrix_3d_testing::GpuRig;
using fendrix_3d_testing::Image;
using fendrix_3d_testing::Px;

// The sheet's canvas as view 7 builds it for a 4 × 5 sheet, its GPU
// painter called as the compositor does.
struct LgSabana {
  Model m;
  g::Vista nodo;
  std::vector<m3::Vec3> bordes;  // what the camera fits
  explicit LgSabana(const Sabana& hoja) {
    m.cfg.theme_dark = true;
    m.sphere_orient = {kReset.x, kReset.y, kReset.z, kReset.w};
    auto s = std::make_shared<const Sabana>(hoja);
    auto malla = std::make_shared<const sb::Malla>(sb::malla(hoja, g::graphics_palette(m)));
    bordes = gd::sabana_bordes(*malla);
    nodo = g::sabana_canvas(m, std::move(s), std::move(malla), lg_oscuro());
  }
  Image pintar(GpuRig& rig, fendrix_compositor::PaintRect r, std::uint32_t w, std::uint32_t h) {
    platform_gpu::CommandEncoder e = rig.gpu.device.create_command_encoder("prueba");
    const fendrix_compositor::GpuTarget t{&rig.gpu.device, &rig.gpu.queue, &e, &rig.view};
    (*nodo.rare_or_default().gpu_painter)(t, r, w, h);
    rig.gpu.queue.submit({e.finish()});
    return rig.read();
  }
};

constexpr Px kRelleno{200, 0, 200, 255};

bool lg_en_rampa(Px p) {
  // The dark palette's ramp, low (0.294, 0.58, 0.866) to high (0.54, 0.465, 0.36), per channel.
  const auto entre = [](int v, double a, double b) {
    return v >= std::min(a, b) * 255 - 2 && v <= std::max(a, b) * 255 + 2;
  };
  return entre(p.r, 0.294, 0.54) && entre(p.g, 0.465, 0.58) && entre(p.b, 0.36, 0.866);
}

// Inside the node only ramp colours or the fill; outside only the fill.
void lg_solo_en_el_nodo(const Image& im, fendrix_compositor::PaintRect r, std::size_t minimo) {
  std::size_t fuera = 0, rampa = 0, ajenos = 0;
  for (std::uint32_t y = 0; y < im.height; ++y)
    for (std::uint32_t x = 0; x < im.width; ++x) {
      const Px p = im.at(x, y);
      const bool dentro = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
      if (!dentro) fuera += !(p == kRelleno);
      else if (!(p == kRelleno)) (lg_en_rampa(p) ? rampa : ajenos) += 1;
    }
  EXPECT_EQ(fuera, 0u) << "pixels changed outside the node";
  EXPECT_EQ(ajenos, 0u) << "pixels off the ramp";
  EXPECT_GT(rampa, minimo);
}

TEST(LienzosGpuLavapipe, SheetCanvasInsideItsNode) {
  GpuRig rig;
  ASSERT_TRUE(rig.start(800, 600));
  LgSabana s(lg_hoja(4, 5));
  const fendrix_compositor::PaintRect nodo{200, 150, 300, 200};
  const auto vacio = rig.frame(platform_gpu::Color{200.0 / 255, 0, 200.0 / 255, 1}, [](platform_gpu::RenderPass&) {});
  const Image a = s.pintar(rig, nodo, 800, 600);
  app_gpu_test::guardar_png(a, "velmor_app_sabana_lienzo");
  lg_solo_en_el_nodo(a, nodo, 300u * 200 / 10);
  // Seen from above and in front: down the node's middle column the relief
  // runs from its back edge to its front edge, each at the height of its
  // middle cell (rows 0 and 3, column 2: 2/6 and 3/6 of 0.55).
  const auto columna = static_cast<std::uint32_t>(nodo.x + nodo.w / 2);
  std::optional<std::uint32_t> arriba, abajo;
  for (std::uint32_t y = 0; y < 600; ++y)
    if (!(a.at(columna, y) == kRelleno)) {
      if (!arriba) arriba = y;
      abajo = y;
    }
  // The camera stands where the relief's box fits the node's aspect.
  const float d = gd::sabana_fit_distance(kReset, nodo, 1.0f, s.bordes);
  const auto atras = sb::project_label({0, 0.55f * 2 / 6, -1}, nodo, kReset, d);
  const auto frente = sb::project_label({0, 0.55f * 3 / 6, 1}, nodo, kReset, d);
  ASSERT_TRUE(arriba && atras && frente);
  EXPECT_NEAR(*arriba, atras->second, 3) << "the back edge at the top";
  EXPECT_NEAR(*abajo, frente->second, 3) << "the front edge at the bottom";
  // Fitted, not cut: the relief keeps clear of the node's four edges and
  // spans most of its width.
  std::optional<std::uint32_t> izquierda, derecha;
  const auto fila = static_cast<std::uint32_t>((*arriba + *abajo) / 2);
  for (std::uint32_t x = 0; x < 800; ++x)
    if (!(a.at(x, fila) == kRelleno)) {
      if (!izquierda) izquierda = x;
      derecha = x;
    }
  ASSERT_TRUE(izquierda && derecha);
  EXPECT_GT(*arriba, nodo.y + 2);
  EXPECT_LT(*abajo, nodo.y + nodo.h - 2);
  EXPECT_GT(*izquierda, nodo.x + 2);
  EXPECT_LT(*derecha, nodo.x + nodo.w - 2);
  EXPECT_GT(*derecha - *izquierda, 0.4f * nodo.w) << "a relief that fills its canvas";

  // Nothing drawn: one row (no mesh), a node under 1 wide, a 0 × 0 target.
  rig.frame(platform_gpu::Color{200.0 / 255, 0, 200.0 / 255, 1}, [](platform_gpu::RenderPass&) {});
  LgSabana una(lg_hoja(1, 5));
  EXPECT_TRUE(una.pintar(rig, nodo, 800, 600).rgba == vacio.rgba);
  EXPECT_TRUE(s.pintar(rig, {200, 150, 0.5f, 200}, 800, 600).rgba == vacio.rgba);
  EXPECT_TRUE(s.pintar(rig, nodo, 0, 0).rgba == vacio.rgba);
}

// After the runtime has rebuilt its GPU stack on a new device, the sheet's
// next paint makes its renderer there and draws as before.
TEST(LienzosGpuLavapipe, SheetCanvasOnASecondDevice) {
  LgSabana s(lg_hoja(4, 5));
  const fendrix_compositor::PaintRect nodo{200, 150, 300, 200};
  std::vector<std::uint8_t> primera;
  {
    GpuRig rig;
    ASSERT_TRUE(rig.start(800, 600));
    rig.frame(platform_gpu::Color{200.0 / 255, 0, 200.0 / 255, 1}, [](platform_gpu::RenderPass&) {});
    primera = s.pintar(rig, nodo, 800, 600).rgba;
    ASSERT_TRUE(s.m.sabana_gpu->gpu);
    EXPECT_TRUE(s.m.sabana_gpu->gpu->device == rig.gpu.device);
  }
  GpuRig otra;
  ASSERT_TRUE(otra.start(800, 600));
  otra.frame(platform_gpu::Color{200.0 / 255, 0, 200.0 / 255, 1}, [](platform_gpu::RenderPass&) {});
  const Image b = s.pintar(otra, nodo, 800, 600);
  EXPECT_TRUE(s.m.sabana_gpu->gpu->device == otra.gpu.device);
  EXPECT_TRUE(b.rgba == primera) << "the same picture on the new device";
  lg_solo_en_el_nodo(b, nodo, 300u * 200 / 10);
  EXPECT_EQ(platform_gpu_testing::validation_messages(), 0u);
}

}  // namespace
