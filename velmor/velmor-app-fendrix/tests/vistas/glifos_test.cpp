// The glyph views: their command lists against the drawings' own numbers,
// their nodes on the headless frame, and their pixels against librsvg's
// rendering of the same lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "vistas_apoyo.hpp"
#include "velmor_app_fendrix/glyphs.hpp"
#include "velmor_render/glyphs.hpp"

namespace {

namespace g = velmor_app_fendrix::glyphs;
namespace gd = velmor_app_fendrix::glyphs::detail;
using g::IconKind;
using velmor_render::draw::DrawCommand;
using velmor_render::draw::Rgba;
using vistas_test::Cuadro;
using vistas_test::Msg;
using vistas_test::Vista;

constexpr Rgba kTinta{0.84f, 0.87f, 0.91f, 1.0f};

TEST(Glifos, GrosorSigueAlTamano) {
  // The stroke is 0.085 of the size, held between 1.1 and 3.0. Size 20 gives 1.7; size 12 would
  // give 1.02 and is raised to 1.1; size 40 would give 3.4 and is cut to 3.0.
  for (const auto& [s, t] : {std::pair{12.0f, 1.1f}, {20.0f, 1.7f}, {40.0f, 3.0f}, {0.0f, 1.1f}})
    EXPECT_NEAR(gd::grosor(s), t, 1e-6) << s;
  EXPECT_FLOAT_EQ(gd::grosor(std::nanf("")), 1.1f) << "fmin/fmax pass over a NaN";
}

TEST(Glifos, ListasDeIconos) {
  EXPECT_EQ(gd::icon_commands(IconKind::ArrowRight, 24, kTinta), gd::icon_commands(IconKind::ArrowRightAlt, 24, kTinta));
  EXPECT_EQ(gd::icon_commands(IconKind::ZoomOut, 24, kTinta).size() + 1,
            gd::icon_commands(IconKind::ZoomIn, 24, kTinta).size());

  // At size 2 the centre is (1, 1) and half the size is 1, so the radii checked in this test read
  // directly as fractions of the half size.
  const auto estrella = gd::icon_commands(IconKind::Star, 2, kTinta);
  ASSERT_EQ(estrella.size(), 1u);
  const auto& pol = std::get<DrawCommand::Polygon>(estrella[0].value);
  ASSERT_EQ(pol.points.size(), 10u);
  // The first tip is straight above the centre, 0.72 away, because y grows downwards. Tips and
  // inner corners alternate every 36°, so the second point lies at -90 + 36 = -54° on the inner
  // radius of 0.30.
  EXPECT_NEAR(pol.points[0].first, 1.0f, 1e-6);
  EXPECT_NEAR(pol.points[0].second, 0.28f, 1e-6);
  EXPECT_NEAR(pol.points[1].first, 1.0f + 0.30f * std::cos(-54.0 * std::numbers::pi / 180), 1e-6);
  EXPECT_EQ(pol.stroke, kTinta);
  EXPECT_FALSE(pol.fill);

  const auto rueda = gd::icon_commands(IconKind::Gear, 2, kTinta);
  // The ring, the filled hub and eight spokes, in that order; the indices below rely on it.
  ASSERT_EQ(rueda.size(), 10u);
  const auto& aro = std::get<DrawCommand::Circle>(rueda[0].value);
  EXPECT_FLOAT_EQ(aro.r, 0.42f);
  EXPECT_TRUE(aro.stroke && !aro.fill);
  const auto& cubo = std::get<DrawCommand::Circle>(rueda[1].value);
  EXPECT_FLOAT_EQ(cubo.r, 0.16f);
  EXPECT_TRUE(cubo.fill && !cubo.stroke);
  for (int i = 0; i < 8; ++i) {
    const auto& l = std::get<DrawCommand::Line>(rueda[2 + i].value);
    const double a = std::atan2(l.y2 - l.y1, l.x2 - l.x1) * 180 / std::numbers::pi;
    // atan2 gives negative angles for the upper half, so -45 is brought to 315 before it is
    // compared with 45 × 7.
    EXPECT_NEAR(std::fmod(a + 360, 360), 45.0 * i, 1e-4) << i;
    // Each spoke starts on the ring at 0.42 and ends at 0.70.
    EXPECT_NEAR(std::hypot(l.x1 - 1, l.y1 - 1), 0.42, 1e-6);
    EXPECT_NEAR(std::hypot(l.x2 - 1, l.y2 - 1), 0.70, 1e-6);
  }

  const auto giro = gd::icon_commands(IconKind::Refresh, 2, kTinta);
  ASSERT_EQ(giro.size(), 3u);
  // The path is compared as text, so the way its numbers are written counts as well as the shape.
  EXPECT_EQ(std::get<DrawCommand::Path>(giro[0].value).d, "M 1 0.5 A 0.5 0.5 0 1 1 1.5 1");

  // Every kind draws something, in the caller's colour where it strokes.
  for (int k = 0; k < int(g::kIconKinds); ++k) EXPECT_FALSE(gd::icon_commands(IconKind(k), 24, kTinta).empty()) << k;
}

TEST(Glifos, VelasDeRevolucionSolar) {
  // One drawing at two sizes, 10 and 40: coordinates must grow by 4, while the three lines keep a
  // width of 1.4 at both.
  const auto a = gd::chart_kind_commands(velmor_model::ChartKind::SolarReturn, 10);
  const auto b = gd::chart_kind_commands(velmor_model::ChartKind::SolarReturn, 40);
  ASSERT_EQ(a.size(), 9u);
  ASSERT_EQ(b.size(), a.size());
  int velas = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (const auto* l = std::get_if<DrawCommand::Line>(&a[i].value)) {
      const auto& l4 = std::get<DrawCommand::Line>(b[i].value);
      EXPECT_FLOAT_EQ(l->width, 1.4f);
      EXPECT_FLOAT_EQ(l4.width, 1.4f);
      EXPECT_FLOAT_EQ(l4.x1, 4 * l->x1);
      EXPECT_FLOAT_EQ(l4.y2, 4 * l->y2);
      ++velas;
    }
  }
  EXPECT_EQ(velas, 3);
}

TEST(Glifos, CuerposSignosYAspectos) {
  const auto norte = gd::body_commands(*gd::body_glyph_key("north_node"), 20, kTinta);
  // These keys are aliases: both must lead to the drawing of north_node.
  for (const char* k : {"ascending_node", "mean_node"}) {
    ASSERT_TRUE(gd::body_glyph_key(k)) << k;
    EXPECT_EQ(gd::body_commands(*gd::body_glyph_key(k), 20, kTinta), norte) << k;
  }
  EXPECT_EQ(*gd::body_glyph_key("descending_node"), "south_node");
  // Lookup is case-sensitive, and a key without a drawing gives an empty result rather than a
  // default glyph.
  EXPECT_FALSE(gd::body_glyph_key("Sun"));
  EXPECT_FALSE(gd::body_glyph_key("ceres"));

  // The centre is half the size. The glyph takes 0.82 of it, 14 × 0.82 = 11.48, and the stroke is
  // 14 × 0.085 = 1.19. The aspect below follows the same proportions at 16: 13.12 and 1.36.
  EXPECT_EQ(gd::sign_commands("leo", 14, kTinta), velmor_render::glyphs::sign_commands("leo", 7, 7, 11.48f, kTinta, 1.19f));
  const auto pal = velmor_render::palette::Palette::dark_palette();
  EXPECT_EQ(gd::aspect_commands("trine", 16, pal),
            velmor_render::glyphs::aspect_commands("trine", 8, 8, 13.12f, pal.aspect("trine"), 1.36f));
}

TEST(Glifos, TextoDeRespaldoEnSuCaja) {
  // Keys without a drawing show a centred dot in a box 1.3 times as wide as it is high. For size
  // 14 that is 18.2, hence the tolerance of half a pixel.
  for (const auto& [s, fuente] : {std::pair{14.0f, 9.0f}, {20.0f, 12.0f}})
    for (const char* k : {"Sun", "ceres"}) {
      Cuadro c(g::body_view<Msg>(k, s, kTinta), 100, 100);
      const auto h = c.nodo(fendrix_widget_testing::Busca::texto("·"));
      ASSERT_TRUE(h) << k;
      EXPECT_NEAR(h->rect.w, 1.3f * s, 0.5) << "laid out on whole pixels";
      EXPECT_NEAR(h->rect.h, s, 0.5);
      EXPECT_FLOAT_EQ(h->nodo->text->size, fuente);
      EXPECT_EQ(h->nodo->text->align, fendrix_text::TextAlign::Center);
    }
}

TEST(Glifos, CeldaLlenaYDeTamanoCero) {
  // The canvas child fills the cell; a cell in a narrow row keeps its size.
  Vista fila = Vista{}.with_children({});
  // Four cells of 32 need 128 in a row 60 wide, so a cell that could shrink would show it. The row
  // is node 0, and each cell is followed by its canvas: cells at 1 and 3, canvases at 2 and 4.
  for (int i = 0; i < 4; ++i) fila.children.push_back(g::icon_view<Msg>(IconKind::Plus, 32, kTinta));
  fila.style.size.width = fendrix_layout::Dimension::length(60);
  Cuadro c(std::move(fila), 200, 100);
  const auto& k = c.base();
  ASSERT_GE(k.m.nodes.size(), 9u);
  for (std::size_t i : {1u, 3u}) {
    const auto r = c.rect_de(i), hijo = c.rect_de(i + 1);
    EXPECT_FLOAT_EQ(r->w, 32);
    EXPECT_FLOAT_EQ(hijo->w, 32);
    EXPECT_FLOAT_EQ(hijo->h, 32);
  }
  EXPECT_FALSE(c.comandos().empty());

  Cuadro cero(g::icon_view<Msg>(IconKind::Gear, 0, kTinta), 50, 50);
  EXPECT_TRUE(cero.comandos().empty()) << "size 0 draws nothing";
}

// Ours (laid out, painted, CPU-rasterised) against rsvg-convert of the
// same list's SVG, both at 48 px over the window colour.
TEST(Glifos, PixelesContraLibrsvg) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(VELMOR_APP_PNG_DIR);
  fs::create_directories(dir);
  struct Caso {
    const char* nombre;
    Vista vista;
    std::vector<DrawCommand> lista;
    // The smallest share of pixels that must agree with the reference, set per drawing.
    double minimo;
  };
  std::vector<Caso> casos;
  casos.push_back({"gear", g::icon_view<Msg>(IconKind::Gear, 48, kTinta), gd::icon_commands(IconKind::Gear, 48, kTinta), 0.955});
  casos.push_back({"solar_return", g::chart_kind_colored<Msg>(velmor_model::ChartKind::SolarReturn, 48),
                   gd::chart_kind_commands(velmor_model::ChartKind::SolarReturn, 48), 0.985});
  casos.push_back({"saturn", g::body_view<Msg>("saturn", 48, kTinta), gd::body_commands("saturn", 48, kTinta), 0.98});
  for (Caso& k : casos) {
    Cuadro c(std::move(k.vista), 48, 48);
    // The same colour as the #0e1016 given to rsvg-convert below. The two have to change together,
    // or the empty background alone would count as a mismatch.
    const auto ours = c.pixeles(platform_vector_scene::Color::rgba8(14, 16, 22));
    fendrix_widget_testing::guardar_png(ours, std::string("glifo_") + k.nombre);
    const std::string svg = (dir / (std::string(k.nombre) + ".svg")).string();
    const std::string theirs = (dir / (std::string("glifo_") + k.nombre + "_librsvg.png")).string();
    std::ofstream(svg, std::ios::binary) << velmor_render::draw::draw_commands_to_svg(k.lista, 48);
    // Removing the previous result keeps an image from an earlier run from being read as this
    // one's.
    fs::remove(theirs);
    // Needs rsvg-convert on the PATH. The command goes through the shell, so the paths are quoted,
    // and a non-zero exit ends the test.
    ASSERT_EQ(std::system(("rsvg-convert -b '#0e1016' -o '" + theirs + "' '" + svg + "'").c_str()), 0);
    int w = 0, h = 0;
    const auto ref = vistas_test::leer_png_rgb(theirs, w, h);
    ASSERT_EQ(w, 48);
    ASSERT_EQ(h, 48);
    std::size_t iguales = 0, tinta = 0;
    for (std::uint32_t y = 0; y < 48; ++y)
      for (std::uint32_t x = 0; x < 48; ++x) {
        // The reference is packed RGB, three bytes a pixel and 48 pixels a row, with no padding.
        const std::size_t i = (std::size_t(y) * 48 + x) * 3;
        const vistas_test::Rgb8 suyo{ref[i], ref[i + 1], ref[i + 2]};
        iguales += vistas_test::cerca(vistas_test::px(ours, x, y), suyo, 16);
        // A pixel counts as inked when the reference differs there from the background by more
        // than 2.
        tinta += !vistas_test::cerca(suyo, {14, 16, 22}, 2);
      }
    const double parte = double(iguales) / (48.0 * 48.0);
    std::printf("%s: pixels within 16 of librsvg %.4f (%zu inked)\n", k.nombre, parte, tinta);
    // More than 115 of the 2304 pixels must be inked; otherwise two blank images would agree
    // perfectly and pass.
    EXPECT_GT(tinta, 48u * 48u / 20) << k.nombre;
    // Measured within 16 a channel: gear 0.964, solar return 0.993, saturn
    // 0.989. The SVG's lines have butt ends where our strokes are round (the
    // gear's eight spokes end in 3-px caps); the rest is antialiasing.
    EXPECT_GE(parte, k.minimo) << k.nombre;
  }
}

}  // namespace
