// A real chart end to end: the engine computes it with a transit overlay and
// a solar return, the reading tile's pipeline turns it into relations, and
// both readings are read in each built-in locale.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "carta_de_prueba.hpp"
#include "velmor_app_fendrix/lectura.hpp"

namespace {

using namespace velmor_app_fendrix::lectura;

TEST(LecturaDeUnaCarta, EveryLocaleReadsItWhole) {
  const auto carta_de_prueba = velmor_app_fendrix::testing::carta_de_prueba();
  ASSERT_EQ(carta_de_prueba.error, "");
  // The return's check below must not pass on nothing.
  ASSERT_EQ(carta_de_prueba.cuspides_del_retorno, 12u);
  ASSERT_GT(carta_de_prueba.cuerpos_del_retorno, 5u);
  const auto& relaciones = carta_de_prueba.relaciones;
  std::size_t del_anio = 0;
  for (const auto& r : relaciones) del_anio += r.modulo == 2 ? 1 : 0;
  ASSERT_GT(del_anio, 0u);
  for (const char* locale : {"es-PE", "en-US", "qu-PE"}) {
    SCOPED_TRACE(locale);
    ASSERT_TRUE(volka_localize::set_locale(locale));
    const auto carta = leer_carta(relaciones, 12);
    const auto pasando = leer_encuentros(relaciones, 6);
    EXPECT_FALSE(carta.empty());
    EXPECT_LE(carta.size(), 12u);
    EXPECT_FALSE(pasando.empty());
    EXPECT_LE(pasando.size(), 6u);
    for (const auto* lista : {&carta, &pasando}) {
      for (const Frase& f : *lista) {
        EXPECT_TRUE(f.texto.ends_with(".")) << f.texto;
        EXPECT_EQ(f.texto.find("velmor-"), std::string::npos) << f.texto;
      }
    }
    int con_luna = 0;
    for (const Frase& f : carta) {
      for (const char* glifo : {"● ", "◐ ", "○ ", "◑ "}) con_luna += f.texto.starts_with(glifo) ? 1 : 0;
    }
    EXPECT_EQ(con_luna, 1);
    if (std::string(locale) == "es-PE") {
      // The return's facts are the module-2 relations; an encounter is framed apart.
      int del_retorno = 0;
      for (const Frase& f : pasando) {
        if (f.etiqueta == "encuentro") continue;
        ++del_retorno;
        EXPECT_TRUE(f.texto.starts_with("en la vuelta de este año, ")) << f.texto;
      }
      EXPECT_GT(del_retorno, 0);
      std::printf("%s", a_texto(carta, pasando).c_str());
    }
  }
  ASSERT_TRUE(volka_localize::set_locale("es-PE"));
}

}  // namespace
