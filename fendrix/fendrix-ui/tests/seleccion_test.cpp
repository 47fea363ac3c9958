#include "fendrix_ui/eventloop/seleccion.hpp"

#include <gtest/gtest.h>

#include "kit/corrida.hpp"

namespace fendrix_ui {
namespace {

using fendrix_compositor::View;
using kit::Corrida;
using eventloop::helpers::subcadena;
using eventloop::helpers::texto_de_seleccion;

TEST(Seleccion, SubstringsOfBytesNeverCutACharacter) {
  // "año": a (1 byte), ñ (2 bytes), o.
  struct Caso {
    std::size_t inicio, fin;
    std::optional<std::string> esperado;
  };
  const Caso casos[] = {
      {1, 3, "ñ"}, {0, 4, "año"}, {4, 4, ""}, {1, 1, ""},
      {1, 2, std::nullopt},  // ends inside ñ
      {2, 4, std::nullopt},  // starts inside ñ
      {3, 1, std::nullopt},  // inverted
      {0, 5, std::nullopt},  // past the end
  };
  for (const Caso& c : casos) EXPECT_EQ(subcadena("año", c.inicio, c.fin), c.esperado) << c.inicio << ".." << c.fin;
}

TEST(Seleccion, PublishedTextIsReadOnlyWhenNotEmpty) {
  publicar_seleccion("Sol");
  EXPECT_EQ(texto_seleccionado(), "Sol");
  publicar_seleccion("");
  EXPECT_EQ(texto_seleccionado(), std::nullopt);
  publicar_seleccion(std::nullopt);
  EXPECT_EQ(texto_seleccionado(), std::nullopt);
}

View<int> texto(std::string s, std::uint64_t clave, bool con_spans = false) {
  View<int> t = View<int>{}.with_text(std::move(s), 16.0f, {});
  t.raro().selectable = clave;
  if (con_spans) t.text->spans.emplace();
  return t;
}

View<int> raiz_con(View<int> hijo) {
  View<int> raiz;
  raiz.style.padding = fendrix_layout::Edges<fendrix_layout::LengthPercentage>::all(
      fendrix_layout::LengthPercentage::length(20.0f));
  raiz.children.push_back(std::move(hijo));
  return raiz;
}

// The overlay's node with the key is asked first; when it is not selectable
// text the main tree answers.
TEST(Seleccion, TheOverlayIsSearchedFirst) {
  for (const bool overlay_con_spans : {false, true}) {
    Corrida c;
    c.backend->resume_at(c.t(0));
    c.app.vista = [] { return raiz_con(texto("Sol en Aries", 5)); };
    c.app.vista_overlay = [&] { return std::optional(raiz_con(texto("Luna", 5, overlay_con_spans))); };
    std::optional<std::string> leido;
    c.backend->call_at(c.t(1), [&](auto&) {
      leido = texto_de_seleccion(*c.rt->state->cache_render, SeleccionTexto{5, 0, 4});
    });
    c.correr();
    EXPECT_EQ(leido, overlay_con_spans ? "Sol " : "Luna");
  }
}

// A dragged selection in "año" follows the pointer to the text's end; the
// next move before a frame finds no hit cache; a selection of a key no
// node carries is neither read nor extended.
TEST(Seleccion, DraggingExtendsTheFocusAndPublishes) {
  Corrida c;
  c.backend->resume_at(c.t(0));
  c.app.vista = [] { return raiz_con(texto("año", 5)); };
  fendrix_layout::Rect r{};
  std::optional<SeleccionTexto> tras_mover, tras_segundo, perdida;
  std::optional<std::string> publicado, de_perdida = "x";
  c.backend->call_at(c.t(1), [&](auto&) {
    auto& st = *c.rt->state;
    r = eventloop::helpers::selectable_by_key(*st.cache_render, 5)->rect;
    publicar_seleccion(std::nullopt);
    st.seleccion = SeleccionTexto{5, 1, 1, true};
  });
  auto mover = [&](int ms, double x, double y) {
    c.backend->call_at(c.t(ms), [&, x, y](auto& loop) {
      eventloop::input::handle_primary_window_event(*c.rt, loop, platform_window::CursorMoved{r.x + x, r.y + y});
    });
  };
  mover(2, 500, 8);
  c.backend->call_at(c.t(2), [&](auto&) {
    tras_mover = c.rt->state->seleccion;
    publicado = texto_seleccionado();
  });
  mover(2, 0, 8);  // same instant: no frame in between
  c.backend->call_at(c.t(2), [&](auto&) { tras_segundo = c.rt->state->seleccion; });
  c.backend->call_at(c.t(3), [&](auto&) { c.rt->state->seleccion = SeleccionTexto{7, 0, 1, true}; });
  mover(4, 500, 8);
  c.backend->call_at(c.t(4), [&](auto&) {
    perdida = c.rt->state->seleccion;
    de_perdida = texto_de_seleccion(*c.rt->state->cache_render, *perdida);
  });
  c.correr();
  ASSERT_TRUE(tras_mover && tras_segundo && perdida);
  EXPECT_EQ(tras_mover->cursor, 4u);
  EXPECT_EQ(tras_mover->ancla, 1u);
  EXPECT_TRUE(tras_mover->arrastrando);
  EXPECT_EQ(publicado, "ño");
  EXPECT_EQ(tras_segundo->cursor, 4u);
  EXPECT_EQ(perdida->cursor, 1u);
  EXPECT_EQ(de_perdida, std::nullopt);
}

// A press on the text starts a dragged selection and clears the published
// text; moves in later frames extend it; the release stops the drag and
// publishes what it covers; a press elsewhere removes it.
TEST(Seleccion, PressDragAndReleaseSelectWithTheLeftButton) {
  Corrida c;
  c.backend->resume_at(c.t(0));
  c.app.vista = [] {
    View<int> raiz = raiz_con(texto("año", 5));
    raiz.style.size = {fendrix_layout::Dimension::length(400.0f), fendrix_layout::Dimension::length(200.0f)};
    return raiz;
  };
  fendrix_layout::Rect r{};
  c.backend->call_at(c.t(1), [&](auto&) { r = eventloop::helpers::selectable_by_key(*c.rt->state->cache_render, 5)->rect; });
  const platform_window::MouseButton izq{platform_window::MouseButton::Kind::Left, 0};
  auto evento = [&](int ms, std::function<platform_window::WindowEvent()> e) {
    c.backend->call_at(c.t(ms), [&, e](auto& loop) { eventloop::input::handle_primary_window_event(*c.rt, loop, e()); });
  };
  auto mover = [&](float x) { return [&, x] { return platform_window::WindowEvent{platform_window::CursorMoved{r.x + x, r.y + 8}}; }; };
  auto boton = [&](platform_window::ElementState s) { return [=] { return platform_window::WindowEvent{platform_window::MouseInput{s, izq}}; }; };
  std::vector<std::optional<std::string>> publicados;
  std::vector<bool> arrastrando;
  auto anotar = [&](int ms) {
    c.backend->call_at(c.t(ms), [&](auto&) {
      publicados.push_back(texto_seleccionado());
      arrastrando.push_back(c.rt->state->seleccion && c.rt->state->seleccion->arrastrando);
    });
  };
  c.backend->call_at(c.t(2), [](auto&) { publicar_seleccion("antes"); });
  evento(3, mover(1));
  evento(4, boton(platform_window::ElementState::Pressed));
  anotar(4);
  evento(5, mover(500));
  c.backend->call_at(c.t(5), [](auto&) { publicar_seleccion("otro"); });  // so the release's own publication shows
  evento(6, boton(platform_window::ElementState::Released));
  anotar(6);
  evento(7, [&] { return platform_window::WindowEvent{platform_window::CursorMoved{r.x + 300, r.y + 150}}; });
  evento(8, boton(platform_window::ElementState::Pressed));
  c.backend->call_at(c.t(8), [&](auto&) { EXPECT_FALSE(c.rt->state->seleccion.has_value()); });
  c.correr();
  EXPECT_EQ(publicados, (std::vector<std::optional<std::string>>{std::nullopt, "año"}));
  EXPECT_EQ(arrastrando, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace fendrix_ui
