/*
 * Tests the cached frame that pointer input is resolved against: which tree answers a hit, what
 * rebuilding the cache costs after it was invalidated, and what the click diagnostics print. The
 * scenes run in the kit's fake window, where a callback at 5 ms looks at the state left by the
 * frame drawn after resuming. Actions are queued first and happen inside correr, so the
 * expectations come after it.
 */
#include "fendrix_ui/eventloop/hit_cache.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "fendrix_hal/aviso_testing.hpp"
#include "kit/corrida.hpp"

namespace fendrix_ui {
namespace {

using fendrix_compositor::View;
using kit::Corrida;
using ::testing::ElementsAre;
namespace fl = fendrix_layout;

View<int> lleno() {
  View<int> v;
  v.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
  return v;
}

View<int> caja(float w, float h) {
  View<int> v;
  v.style.size = {fl::Dimension::length(w), fl::Dimension::length(h)};
  return v;
}

TEST(HitCache, AnOpenOverlayHidesTheMainTree) {
  for (const bool con_overlay : {false, true}) {
    Corrida c;
    c.app.vista = [] {
      // The root fills the window, so the point 50, 50 would hit this handler if the overlay did
      // not stand in the way.
      View<int> v = lleno();
      v.raro().on_scale = fendrix_compositor::share<std::optional<int>(std::uint8_t, float, float, float)>(
          [](std::uint8_t, float, float, float) { return std::optional<int>(1); });
      return v;
    };
    if (con_overlay) c.app.vista_overlay = [] { return std::optional<View<int>>(caja(10, 10)); };
    // Starts as the opposite of the expected result, so the test fails if the callback never runs.
    bool hallado = !con_overlay;
    c.backend->resume_at(c.t(0));
    c.backend->call_at(c.t(5), [&](auto&) {
      hallado = eventloop::input::scale_hit_from_cache(*c.rt->state->cache_render, 50, 50).has_value();
    });
    c.correr();
    EXPECT_EQ(hallado, !con_overlay) << con_overlay;
  }
}

TEST(HitCache, RebuildCostsOneViewOrTwoWithABuilder) {
  for (const bool con_builder : {false, true}) {
    Corrida c;
    std::vector<std::pair<float, float>> pedidos;
    c.app.vista = [&] {
      View<int> raiz = lleno();
      View<int> hijo = caja(300, 200);
      if (con_builder)
        hijo.raro().layout_builder = fendrix_compositor::share<View<int>(float, float)>([&](float w, float h) {
          pedidos.emplace_back(w, h);
          return View<int>{};
        });
      raiz.children.push_back(std::move(hijo));
      return raiz;
    };
    int vistas = -1;
    bool cache = false;
    // The starting values 9 and 0 differ from the expected 0 and 2, so a callback that never ran
    // can't pass.
    std::uint8_t compuesto_antes = 9, compuesto = 0;
    c.backend->resume_at(c.t(0));
    c.backend->call_at(c.t(5), [&](auto&) {
      auto& st = *c.rt->state;
      compuesto_antes = st.ultimo_cuadro.compuesto;
      // Dropping the cached frame forces build_hit_cache to do the whole work. The requests are
      // cleared and the view count noted afterwards, so the first frame is left out of the
      // figures.
      st.invalidar_render();
      pedidos.clear();
      const int antes = c.app.vistas;
      eventloop::input::build_hit_cache(*c.rt);
      vistas = c.app.vistas - antes;
      cache = st.cache_render.has_value() && !st.cache_render->destino;
      compuesto = st.ultimo_cuadro.compuesto;
    });
    c.correr();
    // A layout builder needs the size of its box before it can give its content, so a tree with
    // one takes a second view. The builder itself is asked once, with the box's 300 by 200.
    EXPECT_EQ(vistas, con_builder ? 2 : 1);
    EXPECT_TRUE(cache);
    EXPECT_EQ(compuesto_antes, 0);  // the kit's frame ran no GPU pass
    EXPECT_EQ(compuesto, 2);
    if (con_builder) {
      EXPECT_THAT(pedidos, ElementsAre(std::pair{300.0f, 200.0f}));
    }
  }
}

// The switch is read once per process, so each case runs in a child of its own.
TEST(HitCache, ClickDiagnostics) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The variable has to be set or removed before the first click is diagnosed, so this comes ahead
  // of building the run.
  auto lineas_de = [](bool activo) {
    if (activo) {
      ::setenv("MEDIA_CLICK_DIAG", "", 1);
    } else {
      ::unsetenv("MEDIA_CLICK_DIAG");
    }
    Corrida c;
    c.app.vista = [] {
      View<int> raiz = lleno();
      // The padding puts the button at 10, 20 with size 100 by 30, and the next box beside it at
      // 110, 20 with size 50 by 50. Counting from the root at 0 they are nodes 1 and 2, the
      // indices in the expected lines.
      raiz.style.padding = {fl::LengthPercentage::length(10.0f), fl::LengthPercentage::length(0.0f),
                            fl::LengthPercentage::length(20.0f), fl::LengthPercentage::length(0.0f)};
      View<int> boton = caja(100, 30);
      boton.on_click = 1;
      View<int> encima = caja(50, 50);
      encima.over_layer = true;
      raiz.children.push_back(std::move(boton));
      raiz.children.push_back(std::move(encima));
      return raiz;
    };
    std::vector<std::string> lineas;
    c.backend->resume_at(c.t(0));
    c.backend->call_at(c.t(5), [&](auto&) {
      fendrix_hal::aviso::CapturaAvisos captura;
      const auto& cache = *c.rt->state->cache_render;
      eventloop::input::diagnostico_click(cache, 20.4f, 25, true);
      eventloop::input::diagnostico_click(cache, 500, 500, false);
      // The point 120, 30 is past the button's right edge at 110 but inside the over layer box.
      // That box takes no clicks, so the output reports no hit and then names the box that
      // contains the cursor.
      eventloop::input::diagnostico_click(cache, 120, 30, true);
      // Copied out while the capture is still alive, since it ends with the callback.
      lineas = captura.lineas();
    });
    c.correr();
    return lineas;
  };
  const std::vector<std::string> esperadas{
      "[click-diag] handle_left_press cursor=(20,25) cache=vigente",
      "[click-diag] cursor=(20,25) GANA idx=1 rect=Some(Rect { x: 10.0, y: 20.0, w: 100.0, h: 30.0 }) on_click=true "
      "on_click_screen=false over_layer=false",
      "[click-diag] handle_left_press cursor=(500,500) cache=frío→reconstruido",
      "[click-diag] cursor=(500,500) sin hit",
      "[click-diag] handle_left_press cursor=(120,30) cache=vigente",
      "[click-diag] cursor=(120,30) sin hit",
      "[click-diag]   over idx=2 subtree_end=3 rect=(110,20,50,50) → contiene el cursor"};
  // The child process can only hand back an exit code, so the comparison is made there and 0
  // stands for a match.
  EXPECT_EXIT(std::exit(lineas_de(true) == esperadas ? 0 : 1), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(std::exit(lineas_de(false).empty() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace fendrix_ui
