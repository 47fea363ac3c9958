// The retained frame drawn again only where its tiles changed, against a
// whole render of the new scene, byte for byte; and on lavapipe, the texture
// written region by region. Then the frame at a window's scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "fendrix_raster/mosaico.hpp"
#include "fendrix_raster/renderer.hpp"
#include "platform_gpu_testing/gpu_testing.hpp"

namespace fendrix_raster::mosaico_test_kit {

namespace pg = platform_gpu;
namespace vs = platform_vector_scene;
namespace vr = platform_vector_raster;
namespace geo = platform_geometry;

const geo::Affine kId{};
constexpr vs::Color kBase{0, 0, 0, 1};

const vs::FontData& font() {
  static const vs::FontData f = [] {
    FILE* file = std::fopen("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "rb");
    std::vector<std::uint8_t> bytes;
    if (file) {
      std::uint8_t buf[65536];
      for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, file)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
      std::fclose(file);
    }
    return vs::FontData{vs::Blob::from_vector(std::move(bytes)), 0};
  }();
  return f;
}

// What a screen of the application is made of, with the knobs the pairs turn.
struct Knobs {
  vs::Color hover{0.24f, 0.24f, 0.28f, 1};
  bool caret = true;
  float glyph_dx = 0;
  double scroll = 0;
  double blur_x = 420;
  std::uint64_t image_id = 0x1001;
  double clip_w = 300;
  double wheel_turn = 0;
};

vs::Scene screen(const Knobs& k) {
  vs::Scene s;
  s.fill(vs::Fill::NonZero, kId, vs::Color{0.09f, 0.1f, 0.12f, 1}, std::nullopt, geo::Rect{0, 0, 4000, 4000});
  // A button under the pointer.
  s.fill(vs::Fill::NonZero, kId, k.hover, std::nullopt, geo::RoundedRect{{300, 40, 420, 100}, geo::RoundedRectRadii::uniform(6)});
  // A text field with its caret.
  s.fill(vs::Fill::NonZero, kId, vs::Color{0.19f, 0.2f, 0.25f, 1}, std::nullopt, geo::Rect{24, 140, 224, 164});
  if (k.caret) s.fill(vs::Fill::NonZero, kId, vs::Color{0.9f, 0.9f, 0.9f, 1}, std::nullopt, geo::Rect{90, 143, 91.5, 161});
  std::vector<vs::Glyph> word;
  for (int i = 0; i < 8; ++i) word.push_back({std::uint32_t(36 + i), float(i) * 9.0f + (i == 3 ? k.glyph_dx : 0.0f), 0});
  s.draw_glyphs(font()).font_size(14).transform(geo::Affine::translate({28, 158})).brush(vs::Color{1, 1, 1, 1})
      .draw(vs::Fill::NonZero, word);
  // A list, scrolled, inside its clip.
  s.push_layer({}, 1.0f, kId, geo::Rect{24, 200, 24 + k.clip_w, 500});
  for (int row = 0; row < 30; ++row) {
    const double y = 200 + row * 22 - k.scroll;
    s.fill(vs::Fill::NonZero, kId, vs::Color{0.14f, 0.15f + 0.01f * (row % 3), 0.2f, 1}, std::nullopt,
           geo::Rect{24, y, 324, y + 20});
    std::vector<vs::Glyph> label;
    for (int i = 0; i < 6; ++i) label.push_back({std::uint32_t(40 + (row + i) % 20), float(i) * 8.0f, 0});
    s.draw_glyphs(font()).font_size(12).transform(geo::Affine::translate({30, y + 15})).brush(vs::Color{0.9f, 0.9f, 0.9f, 1})
        .draw(vs::Fill::NonZero, label);
  }
  s.pop_layer();
  // A shadow under a card.
  s.draw_blurred_rounded_rect(kId, geo::Rect{k.blur_x, 300, k.blur_x + 160, 380}, vs::Color{0, 0, 0, 0.5f}, 8, 6);
  // An image.
  std::vector<std::uint8_t> px;
  for (int i = 0; i < 16 * 16; ++i) {
    const auto v = static_cast<std::uint8_t>((k.image_id * 37 + i * 11) & 0xff);
    px.insert(px.end(), {v, std::uint8_t(255 - v), 128, 255});
  }
  const vs::ImageData img{vs::Blob::from_vector(px, k.image_id), vs::ImageFormat::Rgba8, vs::ImageAlphaType::Alpha, 16, 16};
  s.draw_image(vs::ImageBrush{img, vs::Extend::Pad, vs::Extend::Pad, vs::ImageQuality::Medium, 1.0f},
               geo::Affine::translate({620, 60}) * geo::Affine::scale(3));
  // A wheel: a gradient ring and its ticks.
  const geo::Affine turn = geo::Affine::rotate_about(k.wheel_turn, {800, 420});
  s.fill(vs::Fill::EvenOdd, turn,
         vs::Gradient::radial({800, 420}, 200, {{0.6f, vs::Color{0.9f, 0.8f, 0.6f, 1}}, {1, vs::Color{0.5f, 0.3f, 0.6f, 1}}}),
         std::nullopt, geo::Circle{{800, 420}, 200});
  for (int i = 0; i < 72; ++i) {
    geo::BezPath t;
    const double a = i * 3.14159265 / 36;
    t.move_to({800 + 180 * std::cos(a), 420 + 180 * std::sin(a)});
    t.line_to({800 + 200 * std::cos(a), 420 + 200 * std::sin(a)});
    s.stroke(geo::Stroke::of_width(1), turn, vs::Color{0.1f, 0.1f, 0.1f, 1}, std::nullopt, t);
  }
  return s;
}

vr::Pixmap whole(const vs::Scene& s, std::uint32_t w, std::uint32_t h) {
  vr::Rasterizer r;
  vr::Pixmap p = vr::Pixmap::create(w, h);
  EXPECT_TRUE(r.render(s, p, kBase));
  return p;
}

struct Pair {
  const char* what;
  Knobs after;
  std::uint32_t w = 1200, h = 860;
  std::uint32_t most_tiles;  // the change is small: no more tiles than this change
};

Knobs with(auto change) {
  Knobs k;
  change(k);
  return k;
}

const Pair kPairs[] = {
    {"a hover colour change", with([](Knobs& k) { k.hover = vs::Color{0.35f, 0.35f, 0.43f, 1}; }), 1200, 860, 4},
    {"a caret blink", with([](Knobs& k) { k.caret = false; }), 1200, 860, 2},
    {"one glyph moved", with([](Knobs& k) { k.glyph_dx = 2; }), 1200, 860, 6},
    {"a scrolled list", with([](Knobs& k) { k.scroll = 22; }), 1200, 860, 24},
    {"a resize", Knobs{}, 1000, 700, 9999},
    {"a blur region moved", with([](Knobs& k) { k.blur_x = 430; }), 1200, 860, 8},
    {"an image replaced", with([](Knobs& k) { k.image_id = 0x2002; }), 1200, 860, 4},
    {"a clip changed", with([](Knobs& k) { k.clip_w = 250; }), 1200, 860, 16},
    {"a new chart: the wheel turned", with([](Knobs& k) { k.wheel_turn = 0.2; }), 1200, 860, 9999},
    {"nothing changed", Knobs{}, 1200, 860, 0},
};

TEST(Mosaico, TheTiledIncrementalRasterEqualsAWholeRasterOfTheSecondScene) {
  for (const Pair& p : kPairs) {
    vr::Rasterizer raster;
    mosaico::CuadroRetenido frame;
    ASSERT_TRUE(frame.actualizar(raster, screen(Knobs{}), 1200, 860, kBase)) << p.what;
    const vs::Scene second = screen(p.after);
    const auto c = frame.actualizar(raster, second, p.w, p.h, kBase);
    ASSERT_TRUE(c) << p.what;
    EXPECT_TRUE(frame.pixmap().pixels == whole(second, p.w, p.h).pixels) << p.what;
    EXPECT_LE(c->cambiados, p.most_tiles) << p.what;
    if (p.most_tiles > 0) {
      EXPECT_GT(c->cambiados, 0u) << p.what;
    }
    std::uint64_t in_regions = 0;
    for (const vr::PixelBox& r : c->regiones) in_regions += std::uint64_t{r.width()} * r.height();
    EXPECT_EQ(c->regiones.empty(), c->cambiados == 0) << p.what;
    EXPECT_LE(in_regions, std::uint64_t{c->cambiados} * 128 * 64) << p.what;
  }
}

TEST(Mosaico, ABaseColourChangeOrOlvidarDrawsEveryTile) {
  vr::Rasterizer raster;
  mosaico::CuadroRetenido frame;
  const vs::Scene s = screen(Knobs{});
  ASSERT_TRUE(frame.actualizar(raster, s, 640, 480, kBase));
  const auto other = frame.actualizar(raster, s, 640, 480, vs::Color{1, 1, 1, 1});
  ASSERT_TRUE(other);
  EXPECT_EQ(other->cambiados, other->mosaicos);
  frame.olvidar();
  const auto again = frame.actualizar(raster, s, 640, 480, vs::Color{1, 1, 1, 1});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->cambiados, again->mosaicos);
  EXPECT_EQ(again->mosaicos, 5u * 8u);
}

class MosaicoOnLavapipe : public ::testing::Test {
 protected:
  void SetUp() override {
    auto g = platform_gpu_testing::lavapipe();
    ASSERT_TRUE(g);
    hal_.instance = g->instance;
    hal_.adapter = g->adapter;
    hal_.device = g->device;
    hal_.queue = g->queue;
  }
  fendrix_hal::Hal hal_;
};

// Written region by region, the texture ends as a whole render; a texture
// touched by others is written whole the next time, or only where they drew
// when they say where.
TEST_F(MosaicoOnLavapipe, TheTextureHoldsEachSceneAndTouchedTexturesAreWrittenWhole) {
  auto r = Renderer::create(hal_);
  ASSERT_TRUE(r);
  const pg::Texture t = hal_.device.create_texture(
      {"mosaico-test", {1200, 860, 1}, 1, 1, pg::TextureDimension::D2, pg::TextureFormat::Rgba8Unorm,
       {pg::TextureUsages::COPY_DST | pg::TextureUsages::COPY_SRC | pg::TextureUsages::TEXTURE_BINDING}, {}});
  const pg::TextureView v = t.create_view();
  EXPECT_FALSE(r->holds(v));
  const Knobs first{};
  ASSERT_TRUE(r->render_to_view(hal_, screen(first), v, 1200, 860, kBase));
  EXPECT_EQ(r->last_stats().tiles_drawn, r->last_stats().tiles);
  EXPECT_TRUE(r->holds(v));
  const vs::Scene hover = screen(kPairs[0].after);
  ASSERT_TRUE(r->render_to_view(hal_, hover, v, 1200, 860, kBase));
  EXPECT_GT(r->last_stats().tiles_drawn, 0u);
  EXPECT_LE(r->last_stats().tiles_drawn, 4u);
  EXPECT_EQ(platform_gpu_testing::read_texture(hal_.device, hal_.queue, t), whole(hover, 1200, 860).pixels);
  // Another writer scribbles over the texture and says so.
  const std::vector<std::byte> junk(1200 * 860 * 4, std::byte{0x5a});
  hal_.queue.write_texture({&t, 0, {}}, junk, 1200 * 4, 860, {1200, 860, 1});
  r->mark_touched(v);
  EXPECT_FALSE(r->holds(v));
  ASSERT_TRUE(r->render_to_view(hal_, hover, v, 1200, 860, kBase));
  EXPECT_EQ(r->last_stats().tiles_drawn, r->last_stats().tiles);
  EXPECT_EQ(platform_gpu_testing::read_texture(hal_.device, hal_.queue, t), whole(hover, 1200, 860).pixels);
  EXPECT_EQ(r->totals().renders, 3u);

  // A pass that drew inside a box only: the tiles meeting it are written
  // again (columns 0–2, rows 2–3), the rest kept; a whole touch after a
  // partial one still writes every tile.
  const vr::PixelBox box{90, 130, 300, 200};
  const std::vector<std::byte> mancha(std::size_t{box.width()} * box.height() * 4, std::byte{0xa5});
  hal_.queue.write_texture({&t, 0, {box.x0, box.y0, 0}}, mancha, box.width() * 4, box.height(),
                           {box.width(), box.height(), 1});
  r->mark_touched(v, box);
  EXPECT_FALSE(r->holds(v));
  ASSERT_TRUE(r->render_to_view(hal_, hover, v, 1200, 860, kBase));
  EXPECT_EQ(r->last_stats().tiles_drawn, 6u);
  EXPECT_EQ(platform_gpu_testing::read_texture(hal_.device, hal_.queue, t), whole(hover, 1200, 860).pixels);
  EXPECT_TRUE(r->holds(v));
  r->mark_touched(v, box);
  r->mark_touched(v);
  ASSERT_TRUE(r->render_to_view(hal_, hover, v, 1200, 860, kBase));
  EXPECT_EQ(r->last_stats().tiles_drawn, r->last_stats().tiles);
}

// A frame drawn at a window's scale: the scene stays in layout units and the
// tiled raster takes it to the window's pixels. Checked against the scene
// recorded again under the same scale (the way printing scales a page), and
// by the ink of a glyph.
constexpr vs::Color kFondoEscala{0.05f, 0.05f, 0.08f, 1};

// A small screen: a panel, a clipped list with text, a shadow, a stroke, a
// gradient; `texto` moves the label so that a second scene differs.
vs::Scene pantalla(float texto = 0.0f) {
  const geo::Affine id{};
  vs::Scene s;
  s.fill(vs::Fill::NonZero, id, vs::Color{0.12f, 0.13f, 0.16f, 1}, std::nullopt, geo::Rect{0, 0, 400, 300});
  s.draw_blurred_rounded_rect(id, geo::Rect{40, 40, 200, 120}, vs::Color{0, 0, 0, 0.6f}, 8, 5);
  s.fill(vs::Fill::NonZero, id, vs::Color{0.3f, 0.32f, 0.4f, 1}, std::nullopt,
         geo::RoundedRect{{40, 40, 200, 120}, geo::RoundedRectRadii::uniform(6)});
  s.push_layer({}, 1.0f, id, geo::Rect{40, 140, 360, 260});
  for (int row = 0; row < 6; ++row) {
    const double y = 140 + row * 22;
    std::vector<vs::Glyph> label;
    for (int i = 0; i < 9; ++i) label.push_back({std::uint32_t(40 + (row * 3 + i) % 30), float(i) * 8.5f, 0});
    s.draw_glyphs(font()).font_size(13).transform(geo::Affine::translate({48 + texto, y + 15}))
        .brush(vs::Color{0.92f, 0.92f, 0.95f, 1}).draw(vs::Fill::NonZero, label);
  }
  s.pop_layer();
  geo::BezPath linea;
  linea.move_to({220, 50});
  linea.line_to({380, 110});
  s.stroke(geo::Stroke::of_width(1.5), id, vs::Color{0.9f, 0.7f, 0.3f, 1}, std::nullopt, linea);
  s.fill(vs::Fill::NonZero, id,
         vs::Gradient::radial({300, 200}, 40, {{0, vs::Color{0.9f, 0.8f, 0.6f, 1}}, {1, vs::Color{0.4f, 0.2f, 0.6f, 1}}}),
         std::nullopt, geo::Circle{{300, 200}, 40});
  return s;
}

std::uint32_t pixeles(double unidades, double escala) {
  return static_cast<std::uint32_t>(std::lround(unidades * escala));
}

TEST(EscalaDeVentana, TheTiledFrameAtAScaleIsTheSceneRecordedUnderThatScale) {
  for (const double escala : {1.0, 1.25, 1.5, 2.0}) {
    const std::uint32_t w = pixeles(400, escala), h = pixeles(300, escala);
    vr::Rasterizer raster;
    mosaico::CuadroRetenido cuadro;
    ASSERT_TRUE(cuadro.actualizar(raster, pantalla(), w, h, kFondoEscala, escala)) << escala;
    vs::Scene escalada;
    escalada.append(pantalla(), geo::Affine::scale(escala));
    vr::Pixmap referencia = vr::Pixmap::create(w, h);
    ASSERT_TRUE(raster.render(escalada, referencia, kFondoEscala));
    // These scales are exact in the copy's f32 transforms: the same bytes.
    EXPECT_TRUE(cuadro.pixmap().pixels == referencia.pixels) << escala;

    // A changed label: only its tiles again, and the frame a whole render's.
    const auto c = cuadro.actualizar(raster, pantalla(3.0f), w, h, kFondoEscala, escala);
    ASSERT_TRUE(c) << escala;
    EXPECT_GT(c->cambiados, 0u) << escala;
    EXPECT_LT(c->cambiados, c->mosaicos) << escala;
    mosaico::CuadroRetenido entero;
    ASSERT_TRUE(entero.actualizar(raster, pantalla(3.0f), w, h, kFondoEscala, escala)) << escala;
    EXPECT_TRUE(cuadro.pixmap().pixels == entero.pixmap().pixels) << escala;
  }
}

TEST(EscalaDeVentana, AnotherScaleOfTheSameSizeDrawsEveryTile) {
  vr::Rasterizer raster;
  mosaico::CuadroRetenido cuadro;
  ASSERT_TRUE(cuadro.actualizar(raster, pantalla(), 600, 450, kFondoEscala, 1.5));
  const auto c = cuadro.actualizar(raster, pantalla(), 600, 450, kFondoEscala, 1.25);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->cambiados, c->mosaicos);
}

// Rows holding ink of the glyph run drawn alone at (10, 40) in layout units.
std::uint32_t filas_con_tinta(double escala) {
  vs::Scene s;
  const std::vector<vs::Glyph> h{{43, 0, 0}};  // "H" in DejaVu Sans
  s.draw_glyphs(font()).font_size(24).transform(geo::Affine::translate({10, 40}))
      .brush(vs::Color{1, 1, 1, 1}).draw(vs::Fill::NonZero, h);
  vr::Rasterizer raster;
  mosaico::CuadroRetenido cuadro;
  const std::uint32_t w = pixeles(60, escala), alto = pixeles(60, escala);
  EXPECT_TRUE(cuadro.actualizar(raster, s, w, alto, vs::Color{0, 0, 0, 1}, escala));
  std::uint32_t primera = alto, ultima = 0;
  const auto& px = cuadro.pixmap().pixels;
  for (std::uint32_t y = 0; y < alto; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      if (px[(std::size_t{y} * w + x) * 4] > 127) {
        primera = std::min(primera, y);
        ultima = std::max(ultima, y);
      }
  return ultima >= primera ? ultima - primera + 1 : 0;
}

TEST(EscalaDeVentana, AGlyphIsTwiceAsTallInPixelsAtScaleTwo) {
  const std::uint32_t uno = filas_con_tinta(1.0), dos = filas_con_tinta(2.0), uno_y_medio = filas_con_tinta(1.5);
  ASSERT_GT(uno, 10u);
  // Within a row at each edge (measured 18, 35 and 26 rows).
  EXPECT_NEAR(double(dos), 2.0 * uno, 2.0);
  EXPECT_NEAR(double(uno_y_medio), 1.5 * uno, 2.0);
}

}  // namespace fendrix_raster::mosaico_test_kit
