// The reading tile and the reading text: the pipeline's facts on the
// engine's Lima chart (without houses, with its planetary return cut or not,
// with a composite), the text's sections in es-PE, the theme headings on
// hand-made phrases and the narrative part in each of its states, clicked
// through the headless frame's hit test.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "detail/lectura_tubo.hpp"
#include "velmor_app_fendrix/view/lectura.hpp"
#include "velmor_engine/engine.hpp"
#include "velmor_render/tension.hpp"
#include "vistas_apoyo.hpp"
#include "volka_localize/localize.hpp"

namespace {

namespace v = velmor_app_fendrix::view;
namespace est = velmor_render::estructura;
namespace lectura = velmor_app_fendrix::lectura;
using fendrix_widget_testing::Busca;
using velmor_engine::PipelineRequest;
using vistas_test::Cuadro;
using vistas_test::hijos;
using vistas_test::Msg;
using vistas_test::oscuro;
using vistas_test::textos;

class LecturaTile : public ::testing::Test {
 protected:
  // Runs before each test, because the expected headings and button labels are es-PE literals. A
  // failed ASSERT here makes gtest skip the test body.
  void SetUp() override { ASSERT_TRUE(volka_localize::set_locale("es-PE")); }
};

// Composes the Lima chart with the requests in r. ASSERT cannot be used in a function that returns
// a value, so a failed composition is recorded by EXPECT and an empty model comes back, on which
// the test goes on.
velmor_render::RenderModel lima_con(std::vector<PipelineRequest> r) {
  auto m = velmor_engine::compose(vistas_test::lima_1990(), 0, r);
  EXPECT_TRUE(m) << (m ? "" : velmor_engine::display(m.error()));
  return m ? std::move(*m) : velmor_render::RenderModel{};
}
// Composed once, on the first call, and shared by the tests. A test that needs a changed model
// works on its own copy, as SinCasasNoHayLectura does.
const velmor_render::RenderModel& natal() {
  static const velmor_render::RenderModel m = lima_con({});
  return m;
}
// The facts this request adds to the reading carry est::Marco::Anio, which is how
// RetornoPlanetario tells them from the natal ones.
PipelineRequest retorno() { return {PipelineRequest::PlanetaryReturn{"sun", 30.0, 0}}; }

// Natal facts have no marco, and an empty optional equals no value, so they are never counted
// here.
std::size_t con_marco(const std::vector<est::Hecho>& hs, est::Marco m) {
  return static_cast<std::size_t>(std::count_if(hs.begin(), hs.end(), [&](const est::Hecho& h) { return h.marco == m; }));
}

// A final newline adds no line, so "a\n" and "a" give the same result, while "a\n\n" gives an
// extra empty line. The tests therefore check the text's ending separately.
std::vector<std::string> lineas(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

TEST_F(LecturaTile, SinCasasNoHayLectura) {
  velmor_render::RenderModel m = natal();
  std::erase_if(m.layers, [](const velmor_render::Layer& l) { return l.kind == velmor_render::LayerKind::Houses; });
  // Confirms that dropping the Houses layers really took the cusps away, so the empty results
  // below come from that and not from some other lack.
  ASSERT_FALSE(velmor_render::tension::cuspides_de(m));
  EXPECT_FALSE(v::detail::hechos_de_lectura(m));
  EXPECT_EQ(v::lectura_en_texto(m), "");
  const std::optional<std::string> nada;
  const bool ocupado = false;
  // The last argument holds the narrative's text, its error and its busy flag. With neither text
  // nor error, the narrative part comes down to its heading and button, so the five texts below
  // are all the tile shows.
  Cuadro c(v::tile_corpus<Msg>(m, oscuro(), {nada, nada, ocupado}), 360, 600);
  EXPECT_EQ(textos(c, 0),
            (std::vector<std::string>{"Lo que dice esta carta", "copiar",
                                      "No encuentro nada que distinga a esta carta todavía. Hace falta que el modelo "
                                      "traiga las cúspides y los cuerpos natales.",
                                      "Lo mismo, tejido por IA", "redactar con IA"}));
  // Five texts but four children, because the title and the copy button share the header.
  EXPECT_EQ(hijos(c, 0).size(), 4u) << "header, the empty line, the narrative heading and button";
}

TEST_F(LecturaTile, RetornoPlanetario) {
  const auto m = lima_con({retorno()});
  const auto cusps = velmor_render::tension::cuspides_de_modulo(m, "planetary_return");
  ASSERT_TRUE(cusps);
  ASSERT_EQ(cusps->size(), 12u);
  const auto cuerpos = velmor_render::tension::cuerpos_de_modulo(m, "planetary_return");
  // With five bodies or fewer the cut further down would remove nothing and the two models could
  // not differ.
  ASSERT_GT(cuerpos.size(), 5u);
  const auto hs = v::detail::hechos_de_lectura(m);
  ASSERT_TRUE(hs);
  EXPECT_GT(con_marco(*hs, est::Marco::Anio), 0u);
  EXPECT_GT(std::count_if(hs->begin(), hs->end(), [](const est::Hecho& h) { return !h.marco; }), 0) << "natal facts too";

  // The return's bodies cut to five: its facts are left out.
  velmor_render::RenderModel corto = m;
  // One allowance of five is shared by all the return's body layers. If the first held 3 glyphs
  // and the next 7, they would keep 3 and 2; if the first held 7, it would keep 5 and the next
  // none.
  std::size_t quedan = 5;
  for (velmor_render::Layer& l : corto.layers) {
    // Natal layers must stay whole, since the natal facts are expected to survive the cut.
    if (l.source != "planetary_return") continue;
    if (l.kind != velmor_render::LayerKind::Bodies && l.kind != velmor_render::LayerKind::Outer) continue;
    const std::size_t n = std::min(quedan, l.glyphs.size());
    l.glyphs.resize(n);
    quedan -= n;
  }
  // The count is read back through the same function that gave the full list, so the next checks
  // really stand at five bodies.
  ASSERT_EQ(velmor_render::tension::cuerpos_de_modulo(corto, "planetary_return").size(), 5u);
  const auto sin = v::detail::hechos_de_lectura(corto);
  ASSERT_TRUE(sin);
  EXPECT_EQ(con_marco(*sin, est::Marco::Anio), 0u);
  // Losing the return must not empty the reading: the natal facts are still there.
  EXPECT_FALSE(sin->empty());
}

TEST_F(LecturaTile, Compuesta) {
  velmor_model::Chart otra = vistas_test::lima_1990();
  // The second chart starts as a copy of the first, so it needs an id of its own; here only the
  // last character differs. Place and time zone stay those of Lima.
  otra.id = *velmor_model::ChartId::from_str("01ARZ3NDEKTSV4RRFFQ69G5FAW");
  otra.birth_data.year = 1987;
  otra.birth_data.month = 11;
  otra.birth_data.day = 2;
  otra.birth_data.hour = 18;
  otra.birth_data.minute = 40;
  const auto m = lima_con({{PipelineRequest::Composite{otra}}});
  ASSERT_GT(velmor_render::tension::cuerpos_de_modulo(m, "composite").size(), 5u);
  const auto hs = v::detail::hechos_de_lectura(m);
  ASSERT_TRUE(hs);
  std::size_t n = 0;
  for (const est::Hecho& h : *hs) {
    if (h.marco != est::Marco::Compuesta) continue;
    ++n;
    // A casa of 0 means that the fact names no house.
    EXPECT_EQ(h.casa, 0) << "no cusps were given";
  }
  // Without this count the loop above would also pass on a model that yields no composite fact at
  // all.
  EXPECT_GT(n, 0u);
  EXPECT_EQ(con_marco(*v::detail::hechos_de_lectura(natal()), est::Marco::Compuesta), 0u);
}

// The space after the mark is part of the match, so a line where the mark touches the text is
// refused.
bool linea_de_frase(const std::string& l) { return l.starts_with("▲ ") || l.starts_with("▼ ") || l.starts_with("· "); }

TEST_F(LecturaTile, TextoSoloDeLaCarta) {
  const auto l = v::leer_modelo(natal());
  ASSERT_FALSE(l.carta.empty());
  // Without a transit or return request nothing is under way, which is why the second heading must
  // be missing from the text below.
  ASSERT_TRUE(l.pasando.empty());
  const std::string t = v::lectura_en_texto(natal());
  EXPECT_FALSE(t.ends_with("\n\n"));
  EXPECT_TRUE(t.ends_with("\n"));
  EXPECT_EQ(t.find("Lo que está pasando"), std::string::npos);
  const auto ls = lineas(t);
  // The legend line, an empty line, then the one section.
  const auto titulo = std::find(ls.begin(), ls.end(), "Lo que dice esta carta");
  ASSERT_NE(titulo, ls.end());
  EXPECT_NE(t.find("Lo que dice esta carta\n"), std::string::npos);
  EXPECT_EQ(std::count(ls.begin(), ls.end(), "Lo que dice esta carta"), 1);
  // Everything after the heading has to be a phrase. With the heading at index 2 and 10 phrases
  // the text has 13 lines, and 13 - 2 - 1 = 10; a stray blank line would break the sum.
  EXPECT_EQ(std::size_t(ls.end() - titulo - 1), l.carta.size());
  for (auto it = titulo + 1; it != ls.end(); ++it) EXPECT_TRUE(linea_de_frase(*it)) << *it;
}

TEST_F(LecturaTile, TextoConAmbasSecciones) {
  const auto m = lima_con({{PipelineRequest::Transit{30.0}}, retorno()});
  const auto l = v::leer_modelo(m);
  ASSERT_FALSE(l.carta.empty());
  ASSERT_FALSE(l.pasando.empty());
  // The legend is built from the chart's phrases alone, even though this model also has phrases
  // for what is under way.
  const auto leyenda = lectura::leyenda(l.carta);
  ASSERT_FALSE(leyenda.empty());
  // The whole text is rebuilt line by line from leer_modelo, so order, marks and blank lines are
  // all compared, not just the presence of each phrase.
  std::vector<std::string> esperado = {lectura::leyenda_texto(leyenda), "", "Lo que dice esta carta"};
  for (const auto& f : l.carta) esperado.push_back(std::string(v::marca_de_tono(f.matiz)) + " " + f.texto);
  esperado.push_back("");
  esperado.push_back("Lo que está pasando");
  for (const auto& f : l.pasando) esperado.push_back(std::string(v::marca_de_tono(f.matiz)) + " " + f.texto);
  const std::string t = v::lectura_en_texto(m);
  EXPECT_EQ(lineas(t), esperado);
  EXPECT_TRUE(t.ends_with("\n") && !t.ends_with("\n\n"));
  // Phrases begin at index 3, after the legend, the blank line and the heading; with 4 phrases i
  // runs from 3 to 6.
  for (std::size_t i = 3; i < 3 + l.carta.size(); ++i) EXPECT_TRUE(linea_de_frase(lineas(t)[i]));
}

// Builds a phrase with just the fields these tests vary. Left at its default tone it is drawn with
// ▲.
lectura::Frase frase(std::string texto, std::string_view etiqueta, lectura::Matiz m = lectura::Matiz::Favorable) {
  lectura::Frase f;
  f.texto = std::move(texto);
  f.etiqueta = etiqueta;
  f.matiz = m;
  return f;
}

TEST_F(LecturaTile, TitulosDeTema) {
  struct Caso {
    std::vector<lectura::Frase> frases;
    std::vector<std::string> textos;
  };
  const std::string quien = "Quién eres", pesa = "Dónde pesa tu vida", fuerzas = "Cómo se llevan tus fuerzas";
  // A heading appears whenever the theme differs from that of the phrase before. "forma" and
  // "modo" share a theme, so they get one heading; "hemisferio" comes back to the first theme
  // after another one, so that heading is repeated instead of the phrases being regrouped. No
  // phrases means no headings.
  const Caso casos[] = {
      {{frase("a.", "forma"), frase("b.", "modo", lectura::Matiz::Adverso)}, {quien, "▲", "a.", "▼", "b."}},
      {{frase("a.", "forma"), frase("b.", "regente en casa", lectura::Matiz::Callado), frase("c.", "hemisferio")},
       {quien, "▲", "a.", pesa, "·", "b.", quien, "▲", "c."}},
      {{frase("a.", "aspecto")}, {fuerzas, "▲", "a."}},
      {{}, {}},
  };
  for (const Caso& k : casos) {
    auto filas = v::filas_con_temas<Msg>(k.frases, oscuro());
    fendrix_compositor::View<Msg> col = fendrix_compositor::View<Msg>{}.with_children(std::move(filas));
    col.style.flex_direction = fendrix_layout::FlexDirection::Column;
    Cuadro c(std::move(col), 336, 400);
    EXPECT_EQ(textos(c, 0), k.textos);
  }
  // A heading's and a phrase row's boxes and styles.
  Cuadro c(
      [&] {
        auto col = fendrix_compositor::View<Msg>{}.with_children(
            v::filas_con_temas<Msg>(std::vector{frase("Texto de prueba.", "forma", lectura::Matiz::Adverso)}, oscuro()));
        col.style.flex_direction = fendrix_layout::FlexDirection::Column;
        // The same width the tile's content has at 360, so the cell widths checked below can be
        // exact.
        col.style.size.width = fendrix_layout::Dimension::length(336.0f);
        return col;
      }(),
      336, 400);
  const auto& n = c.base().m.nodes;
  const auto h = hijos(c, 0);
  ASSERT_EQ(h.size(), 2u);
  EXPECT_FLOAT_EQ(c.rect_de(h[0])->w, 336);
  EXPECT_FLOAT_EQ(c.rect_de(h[0])->h, 20);
  // Nodes are stored in pre-order, so the index after a parent's is its first child, here the
  // heading's text.
  EXPECT_FLOAT_EQ(c.rect_de(h[0] + 1)->y, 6) << "6 of top padding";
  EXPECT_FLOAT_EQ(n[h[0] + 1].text->size, 10.5f);
  EXPECT_EQ(n[h[0] + 1].text->color, oscuro().at(10));
  const auto celdas = hijos(c, h[1]);
  ASSERT_EQ(celdas.size(), 2u);
  EXPECT_FLOAT_EQ(c.rect_de(celdas[0])->w, 14);
  EXPECT_EQ(n[celdas[0]].text->text, "▼");
  EXPECT_EQ(n[celdas[0]].text->color, oscuro().at(12));
  EXPECT_EQ(n[celdas[0]].text->align, fendrix_text::TextAlign::Center);
  EXPECT_FLOAT_EQ(c.rect_de(celdas[1])->x, 20) << "gap 6";
  // The mark's 14 and the gap of 6 take 20, and the phrase gets the remaining 316.
  EXPECT_FLOAT_EQ(c.rect_de(celdas[1])->w, 336 - 20);
  EXPECT_FLOAT_EQ(n[celdas[1]].text->size, 12.5f);
  EXPECT_EQ(n[celdas[1]].text->color, oscuro().at(9));
}

// Each case owns its strings, and the table of cases outlives the frames built from them.
struct EstadoDePrueba {
  std::optional<std::string> relato, error;
  bool ocupado = false;
};

TEST_F(LecturaTile, EstadosDelRelato) {
  const auto& t = oscuro();
  struct Caso {
    const char* nombre;
    EstadoDePrueba e;
    std::string boton;
    fendrix_compositor::Color color;
    bool activo;
  };
  // The busy case keeps an earlier narrative, which must stay on show while a new one is being
  // written.
  const Caso casos[] = {
      {"idle", {}, "redactar con IA", t.at(9), true},
      {"busy", {"Un relato anterior.", std::nullopt, true}, "redactando…", t.at(10), false},
      {"error", {std::nullopt, "x", false}, "redactar con IA", t.at(9), true},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nombre);
    // The narrative part comes after all the phrases, so the frame has to be tall enough for the
    // clicks below to land on its button.
    Cuadro c(v::tile_corpus<Msg>(natal(), t, {k.e.relato, k.e.error, k.e.ocupado}), 360, 2400);
    const auto etiqueta = c.nodo(Busca::texto(k.boton));
    ASSERT_TRUE(etiqueta);
    EXPECT_EQ(etiqueta->nodo->text->color, k.color);
    EXPECT_FLOAT_EQ(etiqueta->nodo->text->size, 10.5f);
    // The label is the button's first child, so in pre-order the button itself is the node just
    // before it.
    const auto& boton = c.base().m.nodes[etiqueta->indice - 1];
    const auto rb = c.rect_de(etiqueta->indice - 1);
    EXPECT_FLOAT_EQ(rb->w, 120);
    EXPECT_FLOAT_EQ(rb->h, 20);
    EXPECT_EQ(boton.background, t.at(1));
    EXPECT_EQ(boton.corner_radius, 4.0);
    EXPECT_EQ(boton.hover_background, k.activo ? std::optional(t.at(8)) : std::nullopt);
    // Half of 120 by 20, the middle of the button.
    const auto clic = c.clic(rb->x + 60, rb->y + 10);
    // While busy the button must send nothing: no hover colour and no message, which reads here as
    // an empty string.
    EXPECT_EQ(clic ? clic->que : "", k.activo ? "relato" : "");

    // The copy button, in every state.
    const auto copiar = c.nodo(Busca::texto("copiar"));
    ASSERT_TRUE(copiar);
    const auto rc = c.rect_de(copiar->indice - 1);
    EXPECT_FLOAT_EQ(rc->w, 64);
    EXPECT_FLOAT_EQ(rc->h, 18);
    EXPECT_FLOAT_EQ(rc->x + rc->w, 360 - 12) << "at the header's right end";
    EXPECT_EQ(c.base().m.nodes[copiar->indice - 1].hover_background, t.at(8));
    const auto cc = c.clic(rc->x + 32, rc->y + 9);
    ASSERT_TRUE(cc);
    EXPECT_EQ(cc->que, "copiar");

    const auto aviso = c.nodo(Busca::texto(volka_localize::t("velmor-relato-aviso")));
    EXPECT_EQ(aviso.has_value(), k.e.relato.has_value());
    if (k.e.relato) {
      const auto r = c.nodo(Busca::texto(*k.e.relato));
      ASSERT_TRUE(r);
      EXPECT_FLOAT_EQ(r->nodo->text->size, 12.0f);
      EXPECT_EQ(r->nodo->text->color, t.at(9));
      // A higher pre-order index means the narrative comes after its notice.
      EXPECT_GT(r->indice, aviso->indice);
      EXPECT_FLOAT_EQ(aviso->nodo->text->size, 10.0f);
      EXPECT_EQ(aviso->nodo->text->color, t.at(10));
    }
    if (k.e.error) {
      const auto e = c.nodo(Busca::texto(*k.e.error));
      ASSERT_TRUE(e);
      EXPECT_FLOAT_EQ(e->nodo->text->size, 10.5f);
      EXPECT_EQ(e->nodo->text->color, t.at(12));
      // 360 less 12 of padding on each side.
      EXPECT_FLOAT_EQ(e->rect.w, 336);
    }
  }
}

TEST_F(LecturaTile, LeyendaYFrasesDelTile) {
  const auto l = v::leer_modelo(natal());
  const std::optional<std::string> nada;
  const bool ocupado = false;
  Cuadro c(v::tile_corpus<Msg>(natal(), oscuro(), {nada, nada, ocupado}), 360, 2400);
  const auto& n = c.base().m.nodes;
  const auto h = hijos(c, 0);
  const auto leyenda = lectura::leyenda(l.carta);
  ASSERT_FALSE(leyenda.empty());
  // Header, legend, then headings and phrases.
  const auto items = hijos(c, h[1]);
  ASSERT_EQ(items.size(), leyenda.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto par = hijos(c, items[i]);
    ASSERT_EQ(par.size(), 2u);
    EXPECT_EQ(n[par[0]].text->text, leyenda[i].first);
    EXPECT_EQ(n[par[0]].text->color, v::color_de_marca(leyenda[i].first, oscuro()));
    EXPECT_FLOAT_EQ(c.rect_de(par[0])->w, 10);
    EXPECT_EQ(n[par[1]].text->text, leyenda[i].second);
    EXPECT_FLOAT_EQ(c.rect_de(par[1])->x, c.rect_de(par[0])->x + 13) << "gap 3";
    // The legend may wrap, so the gap of 10 is checked only between neighbours on the same line.
    if (i > 0 && c.rect_de(items[i])->y == c.rect_de(items[i - 1])->y) {
      EXPECT_FLOAT_EQ(c.rect_de(items[i])->x, c.rect_de(items[i - 1])->x + c.rect_de(items[i - 1])->w + 10);
    }
  }
  std::size_t frases = 0;
  // A phrase row is a child with exactly two children, the second being text. The size test comes
  // first so that index 1 is read only where it exists, and each match adds 1 to the sum.
  for (std::size_t i = 2; i < h.size(); ++i) frases += hijos(c, h[i]).size() == 2 && n[hijos(c, h[i])[1]].text;
  EXPECT_EQ(frases, l.carta.size());
  EXPECT_EQ(v::color_de_marca("▲", oscuro()), oscuro().at(15));
  EXPECT_EQ(v::color_de_marca("●", oscuro()), oscuro().at(10));
}

}  // namespace
