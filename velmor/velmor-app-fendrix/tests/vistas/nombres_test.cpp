// What a screen reader is told of the tiles: every glyph cell named by what
// it draws and every row of the aspects, bodies and angles tables read as
// one sentence, in es-PE and en-US, on hand-made render models.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fendrix_compositor/accesible.hpp"
#include "velmor_app_fendrix/view.hpp"
#include "vistas_apoyo.hpp"
#include "volka_localize/localize.hpp"

namespace {

namespace v = velmor_app_fendrix::view;
namespace g = velmor_app_fendrix::glyphs;
using fendrix_compositor::Role;
using velmor_render::LayerKind;
using vistas_test::Cuadro;
using vistas_test::hijos;
using vistas_test::Msg;
using vistas_test::oscuro;

class Nombres : public ::testing::Test {
 protected:
  // The tests switch the locale, which outlives them, so it is put back; otherwise the last one
  // used, such as qu-PE, would carry over into whatever test runs next.
  void TearDown() override { ASSERT_TRUE(volka_localize::set_locale("es-PE")); }
};

// The role and accessible name of node i of the frame.
std::pair<Role, std::string> leido(const Cuadro& c, std::size_t i) {
  const auto& n = c.base().m.nodes[i];
  // A node without semantics reads as Generic and one without a name as an empty string, so a
  // missing label shows up as a plain mismatch in the comparisons.
  return {n.semantics ? n.semantics->role : Role::Generic, fendrix_compositor::accesible::etiqueta(n).value_or("")};
}

// The names of the tile's rows, header left out.
std::vector<std::string> filas(const Cuadro& c) {
  std::vector<std::string> out;
  for (std::size_t f : hijos(c, 0)) {
    const auto [rol, nombre] = leido(c, f);
    // Rows are recognised by their role and not by their position. A table row that lost its role
    // would drop out of the list and fail the comparison.
    if (rol == Role::Row) out.push_back(nombre);
  }
  return out;
}

TEST_F(Nombres, GlyphCellsAreNamedPictures) {
  // Picks which of the three glyph builders draws the key; the aspect builder takes a palette
  // where the other two take an ink colour.
  enum class Glifo { Cuerpo, Signo, Aspecto };
  struct Caso {
    const char* locale;
    Glifo glifo;
    const char* clave;
    std::string nombre;
  };
  const auto tinta = v::rgba_de(oscuro().at(9));
  const auto pal = velmor_render::palette::Palette::dark_palette();
  // Besides plain keys, the cases cover a pair, where "sun/moon" is named half by half as
  // "Sol/Luna", and an unknown key, where "vulcano" is read out as it stands instead of being left
  // nameless.
  for (const Caso& c : {Caso{"es-PE", Glifo::Cuerpo, "sun", "Sol"}, Caso{"es-PE", Glifo::Cuerpo, "mean_node", "Nodo Norte"},
                        Caso{"es-PE", Glifo::Cuerpo, "asc", "Ascendente"},  // drawn as the text "Asc"
                        Caso{"es-PE", Glifo::Cuerpo, "ceres", "Ceres"}, Caso{"es-PE", Glifo::Cuerpo, "sun/moon", "Sol/Luna"},
                        Caso{"es-PE", Glifo::Cuerpo, "vulcano", "vulcano"}, Caso{"es-PE", Glifo::Signo, "gemini", "Géminis"},
                        Caso{"es-PE", Glifo::Aspecto, "trine", "trígono"},
                        Caso{"es-PE", Glifo::Aspecto, "semi-square", "semicuadratura"},
                        Caso{"en-US", Glifo::Cuerpo, "ic", "Imum Coeli"}, Caso{"en-US", Glifo::Signo, "scorpio", "Scorpio"},
                        Caso{"en-US", Glifo::Aspecto, "sesquiquadrate", "sesquiquadrate"},
                        Caso{"qu-PE", Glifo::Cuerpo, "sun", "Inti"}}) {
    ASSERT_TRUE(volka_localize::set_locale(c.locale));
    const Cuadro cuadro(c.glifo == Glifo::Cuerpo  ? g::body_view<Msg>(c.clave, 16, tinta)
                        : c.glifo == Glifo::Signo ? g::sign_view<Msg>(c.clave, 14, tinta)
                                                  : g::aspect_view_pal<Msg>(c.clave, 16, pal),
                        40, 40);
    // Node 0 is the glyph's root, so the picture role and the name must sit on the outermost node.
    EXPECT_EQ(leido(cuadro, 0), std::pair(Role::Image, c.nombre)) << c.locale << " " << c.clave;
  }
}

// The record tile_aspectos reads.
struct ModeloAsp {
  velmor_render::RenderModel render;
  std::optional<fendrix_lottie::LottieAsset> empty_anim;
  float empty_anim_t = 0.0f;
};

TEST_F(Nombres, AspectRowsReadAsSentences) {
  ModeloAsp m{};
  // Four entries make three rows. Mars and Venus appear once natal and once topocentric with the
  // bodies swapped, and both orbs end up in one sentence. The orbs are in degrees: 10.0 / 60.0
  // reads 0°10' and 3.5 reads 3°30'. Pluto with the ascendant is topocentric only, so its row has
  // no natal orb, and with no applying flag it ends after the orb.
  m.render.aspect_summary = {
      {"natal", "sun", "moon", "trine", 10.0 / 60.0, true},
      {"natal", "mars", "venus", "square", 3.0, false},
      {"topocentric", "venus", "mars", "square", 3.5, std::nullopt},
      {"topocentric", "pluto", "asc", "sextile", 5.0, std::nullopt},
  };
  struct Caso {
    const char* locale;
    std::vector<std::string> filas;
  };
  // The reading order is not always that of the entry: in these rows the key that sorts first is
  // named first, moon before sun and asc before pluto.
  for (const Caso& c : {Caso{"es-PE",
                             {"Luna trígono Sol, orbe 0°10', aplicativo",
                              "Marte cuadratura Venus, orbe 3°00', orbe topocéntrico 3°30', separativo",
                              "Ascendente sextil Plutón, orbe topocéntrico 5°00'"}},
                        Caso{"en-US",
                             {"Moon trine Sun, orb 0°10', applying",
                              "Mars square Venus, orb 3°00', topocentric orb 3°30', separating",
                              "Ascendant sextile Pluto, topocentric orb 5°00'"}}}) {
    ASSERT_TRUE(volka_localize::set_locale(c.locale));
    const Cuadro t(v::tile_aspectos<Msg>(m, oscuro()), 360, 400);
    EXPECT_EQ(filas(t), c.filas) << c.locale;
  }
  // The cells of the first row: the aspect's glyph, then each body's with its sign's.
  ASSERT_TRUE(volka_localize::set_locale("es-PE"));
  const Cuadro t(v::tile_aspectos<Msg>(m, oscuro()), 360, 400);
  std::vector<std::string> nombres;
  // Child 0 is the header, so child 1 is the first aspect row.
  const auto fila = hijos(t, 0)[1];
  // Walks the row and all its descendants in pre-order. The row itself has another role, so only
  // the pictures inside it are collected.
  for (std::size_t i = fila; i < t.base().m.nodes[fila].subtree_end; ++i)
    if (const auto [rol, nombre] = leido(t, i); rol == Role::Image) nombres.push_back(nombre);
  // body_lons knows no natal layer here: the bodies stand without a sign.
  EXPECT_EQ(nombres, (std::vector<std::string>{"trígono", "Luna", "Sol"}));
}

TEST_F(Nombres, BodyAndAngleRowsReadAsSentences) {
  vistas_test::Modelo m{vistas_test::lima_1990(), {}};
  // In the order ascendant, midheaven, descendant and lower midheaven. Each sign spans 30 degrees:
  // 152.05 is 2.05 past the 150 where Virgo starts, and 0.05 of a degree is 3 minutes, hence 2°03'
  // Virgo.
  m.render.angles = {152.05f, 61.0f, 332.05f, 241.0f};
  // The sun at 83.9167 is 23.9167 into Gemini, which gives 23°55', and its "·" note is read out as
  // exaltation. Mars has no house, so its sentence leaves that part out. The node at 359.99 sits
  // at the very end of the circle and must read 29°59' Pisces, without spilling over into Aries.
  m.render.layers.push_back({.source = "natal",
                             .glyphs = {{.key = "sun", .note = "·", .longitude = 83.9167f, .house = 11},
                                        {.key = "mars", .longitude = 10.0f, .retrograde = true},
                                        {.key = "north_node", .longitude = 359.99f, .house = 4}},
                             .kind = LayerKind::Bodies});
  struct Caso {
    const char* locale;
    std::vector<std::string> cuerpos, angulos;
  };
  for (const Caso& c :
       {Caso{"es-PE",
             {"Sol en 23°55' Géminis, casa 11, en exaltación", "Marte en 10°00' Aries, retrógrado",
              "Nodo Norte en 29°59' Piscis, casa 4"},
             {"Ascendente en 2°03' Virgo", "Medio Cielo en 1°00' Géminis", "Descendente en 2°03' Piscis",
              "Fondo del Cielo en 1°00' Sagitario"}},
        Caso{"en-US",
             {"Sun at 23°55' Gemini, house 11, exalted", "Mars at 10°00' Aries, retrograde",
              "North Node at 29°59' Pisces, house 4"},
             {"Ascendant at 2°03' Virgo", "Midheaven at 1°00' Gemini", "Descendant at 2°03' Pisces",
              "Imum Coeli at 1°00' Sagittarius"}}}) {
    ASSERT_TRUE(volka_localize::set_locale(c.locale));
    // Both tiles are filtered by the same row role, so the comparison also fails on a row too many
    // or in the wrong order.
    EXPECT_EQ(filas(Cuadro(v::tile_cuerpos<Msg>(m.render, oscuro()), 360, 400)), c.cuerpos) << c.locale;
    const Cuadro carta(v::tile_carta<Msg>(m, oscuro()), 360, 400);
    EXPECT_EQ(filas(carta), c.angulos) << c.locale;
    // The angle's abbreviation is a label read out whole.
    const auto asc = hijos(carta, hijos(carta, 0)[5])[0];
    // Child 5 of the tile is the ascendant's row, and that row's first child is the abbreviation
    // cell.
    EXPECT_EQ(leido(carta, asc).first, Role::Label);
    // The expected name is the sentence up to its first space, "Ascendente" out of "Ascendente en
    // 2°03' Virgo". This works because the name is a single word; "Medio Cielo" would be cut in
    // half.
    EXPECT_EQ(leido(carta, asc).second, c.angulos[0].substr(0, c.angulos[0].find(' ')));
  }
}

}  // namespace
