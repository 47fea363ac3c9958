// The reading tile in a real window (gallery scene "lectura", the Lima
// chart): the copy button in colour 1 and in colour 8 under the pointer, the
// two buttons' clicks as the runtime delivers them, the "▲" marks in the
// accent colour. Where things are comes from the same tile laid out on the
// headless frame at the column's width.
#include <gtest/gtest.h>

#include "fendrix_widget_testing_x/vitrina_x.hpp"
#include "velmor_app_fendrix/view/lectura.hpp"
#include "velmor_engine/engine.hpp"
#include "ventana_apoyo.hpp"
#include "vistas_apoyo.hpp"
#include "volka_localize/localize.hpp"

namespace {

namespace x = fendrix_widget_testing::x;
namespace v = velmor_app_fendrix::view;
using fendrix_widget_testing::Busca;
using x::Rgb;
using ventana_test::distancia;
using ventana_test::mas_cerca;

const Rgb kBoton{0x16, 0x1a, 0x24}, kBotonEncima{0x24, 0x2c, 0x3c}, kAcento{0x6e, 0x8c, 0xdc};

TEST(LecturaVentana, BotonesYMarcas) {
  ASSERT_TRUE(volka_localize::set_locale("es-PE"));
  auto render = velmor_engine::compose(vistas_test::lima_1990(), 0, {});
  ASSERT_TRUE(render);
  const std::optional<std::string> nada;
  const bool ocupado = false;
  vistas_test::Cuadro c(v::tile_corpus<vistas_test::Msg>(*render, vistas_test::oscuro(), {nada, nada, ocupado}), 360, 860);
  const auto copiar = c.rect_de(c.nodo(Busca::texto("copiar"))->indice - 1);
  const auto relato = c.rect_de(c.nodo(Busca::texto("redactar con IA"))->indice - 1);
  ASSERT_TRUE(copiar && relato);
  ASSERT_LT(relato->y + relato->h, 860) << "the narrative button inside the window";
  std::vector<fendrix_layout::Rect> subidas;
  for (std::size_t i = 0; auto h = c.nodo(Busca::texto("▲", i)); ++i)
    if (h->rect.w == 14) subidas.push_back(h->rect);
  ASSERT_FALSE(subidas.empty()) << "the Lima chart has favourable phrases";

  // A point of the copy box clear of its label: 3 px in from the left edge.
  const int bx = int(copiar->x) + 3, by = int(copiar->y + copiar->h / 2);
  x::EnVentana w({"lectura"});
  ASSERT_TRUE(w.lista());
  auto shot = w.captura([&](const x::Screenshot& s) { return distancia(s.at(bx, by), kBoton) <= 2; });
  x::EnVentana::guardar(shot, "velmor_app_lectura");
  EXPECT_LE(distancia(shot.at(bx, by), kBoton), 2) << x::texto(shot.at(bx, by));
  EXPECT_NEAR(copiar->x + copiar->w, 348, 0.01) << "at the header's right end";
  for (const auto& r : subidas)
    EXPECT_LE(mas_cerca(shot, int(r.x), int(r.y), int(r.w), int(r.h), kAcento), 6) << r.x << "," << r.y;

  w.mover(bx + 10, by);
  shot = w.captura([&](const x::Screenshot& s) { return distancia(s.at(bx, by), kBotonEncima) <= 2; });
  x::EnVentana::guardar(shot, "velmor_app_lectura_encima");
  EXPECT_LE(distancia(shot.at(bx, by), kBotonEncima), 2) << x::texto(shot.at(bx, by));

  w.clic(bx + 10, by);
  ASSERT_TRUE(w.esperar_registro(1));
  w.clic(int(relato->x + relato->w / 2), int(relato->y + relato->h / 2));
  ASSERT_TRUE(w.esperar_registro(2));
  EXPECT_EQ(w.registro(), (std::vector<std::string>{"copiar", "relato"}));
}

// With encounters, and with a narrative while the next is asked for: the
// section headings in the accent, the narrative's button does nothing.
TEST(LecturaVentana, PasandoYRelato) {
  for (const char* modo : {"pasando", "relato"}) {
    SCOPED_TRACE(modo);
    x::EnVentana w({"lectura", modo});
    ASSERT_TRUE(w.lista());
    const auto shot = w.captura([&](const x::Screenshot& s) { return mas_cerca(s, 12, 8, 200, 20, kAcento) <= 6; });
    x::EnVentana::guardar(shot, std::string("velmor_app_lectura_") + modo);
    EXPECT_LE(mas_cerca(shot, 12, 8, 200, 20, kAcento), 6) << "the accent title";
    if (std::string_view(modo) != "relato") continue;
    // The pending button first, then the copy button: only the copy is logged.
    const std::optional<std::string> relato = "x", nada;
    const bool ocupado = true;
    auto render = velmor_engine::compose(vistas_test::lima_1990(), 0, {});
    ASSERT_TRUE(render);
    vistas_test::Cuadro c(v::tile_corpus<vistas_test::Msg>(*render, vistas_test::oscuro(), {relato, nada, ocupado}), 360,
                          860);
    const auto pidiendo = c.rect_de(c.nodo(Busca::texto("redactando…"))->indice - 1);
    ASSERT_TRUE(pidiendo);
    w.clic(int(pidiendo->x + pidiendo->w / 2), int(pidiendo->y + pidiendo->h / 2));
    w.clic(300, 17);
    ASSERT_TRUE(w.esperar_registro(1));
    EXPECT_EQ(w.registro(), std::vector<std::string>{"copiar"});
  }
}

}  // namespace
