// The tile frame and rows on the headless frame, and the data functions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "mordet_render/color.hpp"
#include "velmor_app_fendrix/view.hpp"
#include "velmor_render/palette.hpp"
#include "vistas_apoyo.hpp"

namespace {

namespace v = velmor_app_fendrix::view;
using fendrix_widget_testing::Busca;
using vistas_test::Cuadro;
using vistas_test::Msg;
using vistas_test::oscuro;
using vistas_test::Vista;

TEST(Filas, MarcoYAlturas) {
  const auto& th = oscuro();
  // Nodes are numbered parent first. Each text line takes two, so the lines start at 1, 3 and 5.
  // The box row is 7 with its box at 8, and the glyph row is 9 with its cells at 10 and 13.
  std::vector<Vista> hijos;
  hijos.push_back(v::line<Msg>("Título", 14, th.at(9)));
  hijos.push_back(v::line<Msg>("segunda", 11, th.at(10)));
  hijos.push_back(v::section_label<Msg>("Ángulos", th));
  {
    std::vector<Vista> cajas;
    cajas.push_back(v::box_cell<Msg>(std::nullopt, std::nullopt));
    hijos.push_back(v::cells_row<Msg>(std::move(cajas)));
  }
  {
    std::vector<Vista> celdas;
    celdas.push_back(v::body_sign<Msg>("sun", std::nullopt, th));
    celdas.push_back(v::body_sign<Msg>("moon", 45.0, th));
    hijos.push_back(v::cells_row<Msg>(std::move(celdas)));
  }
  Cuadro c(v::tile_container<Msg>(std::move(hijos)), 360, 400);
  const auto raiz = c.rect_de(0);
  EXPECT_FLOAT_EQ(raiz->w, 360);
  const auto titulo = c.rect_de(1), segunda = c.rect_de(3), etiqueta = c.rect_de(5);
  EXPECT_FLOAT_EQ(titulo->x, 12);
  EXPECT_FLOAT_EQ(titulo->y, 8);
  // The frame has 12 of padding on either side: 360 - 2 × 12 = 336.
  EXPECT_FLOAT_EQ(titulo->w, 336);
  EXPECT_FLOAT_EQ(titulo->h, 18);
  // Top padding 8, the first line's 18 and a gap of 3 put the second line at 29.
  EXPECT_FLOAT_EQ(segunda->y, 8 + 18 + 3);
  EXPECT_FLOAT_EQ(segunda->h, 15);
  EXPECT_FLOAT_EQ(etiqueta->y, 8 + 18 + 3 + 15 + 3 + 6) << "top margin 6";
  EXPECT_FLOAT_EQ(etiqueta->h, 16);
  const auto heading = c.nodo(Busca::texto("Ángulos"));
  EXPECT_FLOAT_EQ(heading->nodo->text->size, 11);
  EXPECT_EQ(heading->nodo->text->color, th.at(15));
  EXPECT_EQ(heading->nodo->text->align, fendrix_text::TextAlign::Start);

  const auto fila = c.rect_de(7), caja = c.rect_de(8);
  EXPECT_FLOAT_EQ(fila->w, 336);
  // The row stays 20 high although its box is 24, so the box overflows the row instead of
  // stretching it.
  EXPECT_FLOAT_EQ(fila->h, 20);
  EXPECT_FLOAT_EQ(caja->w, 24) << "an empty box keeps its place";
  EXPECT_FLOAT_EQ(caja->h, 24);
  // Bottom padding 10 after the last row.
  const auto ultima = c.rect_de(9);
  EXPECT_FLOAT_EQ(raiz->h, ultima->y + ultima->h + 10);

  // body_sign: 34 × 20, one child without a longitude, two with one.
  const auto& nodos = c.base().m.nodes;
  // subtree_end is one past the last descendant, so the difference counts the node itself: the
  // cell, the glyph's box and its canvas. A sign adds two more.
  EXPECT_EQ(nodos[10].subtree_end - 10, 3u) << "the body glyph alone";
  EXPECT_FLOAT_EQ(c.rect_de(10)->w, 34);
  EXPECT_FLOAT_EQ(c.rect_de(10)->h, 20);
  EXPECT_EQ(nodos[13].subtree_end - 13, 5u) << "body and sign glyphs";
  EXPECT_FLOAT_EQ(c.rect_de(13)->w, 34);
}

TEST(Filas, CeldasNoSeEncogen) {
  std::vector<Vista> celdas;
  // Five cells of 70 need 350 in a panel 240 wide. If flex layout were allowed to shrink them,
  // they would come out narrower than 70.
  for (int i = 0; i < 5; ++i)
    celdas.push_back(v::txt_cell<Msg>("x", 70, 12, oscuro().at(9), fendrix_text::TextAlign::End));
  celdas.push_back(v::texto_en_fila<Msg>("resto", 12, oscuro().at(10)));
  Vista panel = Vista{}.with_children({});
  panel.children.push_back(v::cells_row<Msg>(std::move(celdas)));
  panel.style.size.width = fendrix_layout::Dimension::length(240);
  panel.style.flex_direction = fendrix_layout::FlexDirection::Column;
  Cuadro c(std::move(panel), 600, 100);
  // Node 0 is the panel and node 1 the row, so the five cells are 2 to 6.
  for (std::size_t i = 2; i < 7; ++i) EXPECT_FLOAT_EQ(c.rect_de(i)->w, 70) << i;
  EXPECT_EQ(c.base().m.nodes[2].text->align, fendrix_text::TextAlign::End);

  // In a row with room to spare the text takes the rest: 336 − 5 × 73.
  std::vector<Vista> dos;
  dos.push_back(v::txt_cell<Msg>("x", 70, 12, oscuro().at(9), fendrix_text::TextAlign::Start));
  dos.push_back(v::texto_en_fila<Msg>("resto", 12, oscuro().at(10)));
  Cuadro ancho(v::tile_container<Msg>([&] {
                 std::vector<Vista> h;
                 h.push_back(v::cells_row<Msg>(std::move(dos)));
                 return h;
               }()),
               360, 100);
  // One cell of 70 and a gap of 3 take 73 of the 336, which leaves 263 for the text at node 3.
  EXPECT_FLOAT_EQ(ancho.rect_de(3)->w, 336 - 73);
}

TEST(Filas, SignoYPosicion) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Caso {
    double lon;
    std::string_view signo;
    std::string pos;
  };
  // -10 wraps to 350, which is 20° into Pisces, and 360 wraps to 0° of Aries. 359.9999 stays in
  // Pisces though its text rounds up to 30°00'. NaN and infinity have no remainder and fall back
  // to Aries, 0°.
  for (const Caso& k : {Caso{-10, "pisces", "20°00'"}, Caso{360, "aries", " 0°00'"}, Caso{30.0, "taurus", " 0°00'"},
                        Caso{359.9999, "pisces", "30°00'"}, Caso{0, "aries", " 0°00'"}, Caso{nan, "aries", " 0°00'"},
                        // The double nearest 1e300 is an integer that 360 divides
                        // (worked out in exact integer arithmetic): Aries, 0°.
                        Caso{1e300, "aries", " 0°00'"},
                        Caso{-std::numeric_limits<double>::infinity(), "aries", " 0°00'"}}) {
    EXPECT_EQ(v::sign_key(k.lon), k.signo) << k.lon;
    EXPECT_EQ(v::pos_en_signo(k.lon), k.pos) << k.lon;
  }
  // The index must stay within the twelve signs even for a negative or NaN longitude, since it
  // selects an entry of a table of twelve.
  EXPECT_EQ(v::sign_index(-10), 11u);
  EXPECT_EQ(v::sign_index(nan), 0u);
}

TEST(Filas, ColoresCuantizados) {
  const auto pal = velmor_render::palette::Palette::dark_palette();
  for (int i = 0; i < 12; ++i) {
    const auto c = pal.sign(v::kSignos[i]);
    // The middle of sign i, so the colour found by longitude has to match the palette's colour for
    // the same entry of kSignos.
    const auto q = v::sign_color(15.0 + 30.0 * i);
    EXPECT_EQ(q.r, mordet_render::color::quantize_channel(c.r));
    EXPECT_EQ(q.g, mordet_render::color::quantize_channel(c.g));
    EXPECT_EQ(q.b, mordet_render::color::quantize_channel(c.b));
    EXPECT_FLOAT_EQ(q.r * 255, std::round(q.r * 255)) << "8-bit steps";
  }
  // NaN becomes 0, 1.7 is clamped to 1 and -0.3 to 0. The alpha is exactly half of one 8-bit step
  // and rounds up to a whole one.
  const auto raro = v::color_vista({std::nanf(""), 1.7f, -0.3f, 0.5f / 255});
  EXPECT_EQ(raro.r, 0);
  EXPECT_EQ(raro.g, 1);
  EXPECT_EQ(raro.b, 0);
  EXPECT_FLOAT_EQ(raro.a, 1.0f / 255) << "halves away from zero";
}

TEST(Filas, LongitudesYPares) {
  velmor_render::RenderModel r;
  r.angles = {100, 10, 280, 190};
  // With no layers at all, the map still has the ascendant and the midheaven, taken from the first
  // two angles.
  auto sin_natal = v::body_lons(r);
  EXPECT_EQ(sin_natal.size(), 2u);
  EXPECT_FLOAT_EQ(sin_natal.at("asc"), 100);
  EXPECT_FLOAT_EQ(sin_natal.at("mc"), 10);

  velmor_render::Layer natal{.source = "natal", .kind = velmor_render::LayerKind::Bodies};
  // The repeated sun and the explicit asc set up two precedence rules: the later glyph wins, and a
  // glyph named asc wins over the angle of 100.
  natal.glyphs.push_back({.key = "sun", .longitude = 5});
  natal.glyphs.push_back({.key = "asc", .longitude = 42});
  natal.glyphs.push_back({.key = "sun", .longitude = 6});
  // The transit copy and the houses copy each carry a key of their own, moon and venus. Were
  // either layer read, the size checked below would exceed sun, asc and mc.
  velmor_render::Layer transito = natal;
  transito.source = "transit";
  transito.glyphs[0].key = "moon";
  velmor_render::Layer casas = natal;
  casas.kind = velmor_render::LayerKind::Houses;
  casas.glyphs[0].key = "venus";
  r.layers = {natal, transito, casas};
  const auto m = v::body_lons(r);
  EXPECT_EQ(m.size(), 3u);
  EXPECT_FLOAT_EQ(m.at("sun"), 6) << "later glyphs overwrite";
  EXPECT_FLOAT_EQ(m.at("asc"), 42) << "a natal asc keeps its own longitude";
  EXPECT_FLOAT_EQ(m.at("mc"), 10);

  using Par = std::pair<std::string, std::string>;
  EXPECT_EQ(v::sorted_pair("venus", "mars"), Par("mars", "venus"));
  EXPECT_EQ(v::sorted_pair("sun", "sun"), Par("sun", "sun"));
  // Plain string order puts a prefix first, so "ma" comes before "mars". Either argument order
  // gives the same pair, which lets it serve as a key.
  EXPECT_EQ(v::sorted_pair("mars", "ma"), Par("ma", "mars"));
}

}  // namespace
