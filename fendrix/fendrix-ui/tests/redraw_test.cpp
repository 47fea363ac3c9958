#include "fendrix_ui/eventloop/redraw.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fendrix_hal/aviso_testing.hpp"
#include "../xtests/demo/demo_app.hpp"
#include "kit/corrida.hpp"

namespace fendrix_ui {
namespace {

using namespace std::chrono_literals;
using fendrix_compositor::View;
using fendrix_hal::SurfaceError;
using kit::Corrida;
using Kind = platform_window::FakeRecord::Kind;
using ::testing::ElementsAre;

// The log from the first line starting with `desde` on.
std::vector<std::string> tras(const std::vector<std::string>& log, std::string_view desde, std::size_t n = 0) {
  std::size_t vistos = 0;
  for (auto it = log.begin(); it != log.end(); ++it)
    if (it->starts_with(desde) && vistos++ == n) return {it, log.end()};
  return {};
}

std::vector<std::string> del_cuadro(const Corrida& c) {
  std::vector<std::string> out;
  for (const std::string& l : c.log->lineas())
    if (!l.starts_with("crea") && !l.starts_with("suelta") && !l.starts_with("crear") && l != "init") out.push_back(l);
  return out;
}

void redraw_at(Corrida& c, int ms) { c.backend->window_event_at(c.t(ms), 1, platform_window::RedrawRequested{}); }

TEST(Redraw, SecondRedrawWithoutChangesRePresents) {
  Corrida c;
  c.backend->resume_at(c.t(0));
  redraw_at(c, 10);
  std::uint8_t compuesto_antes = 9;
  c.backend->call_at(c.t(0), [&](auto&) { compuesto_antes = c.rt->state->ultimo_cuadro.compuesto; });
  const std::uint64_t retenidos = eventloop::perf::RETENIDOS.load();
  c.correr();
  EXPECT_EQ(compuesto_antes, 2);
  EXPECT_EQ(c.app.vistas, 1);
  EXPECT_EQ(eventloop::perf::RETENIDOS.load() - retenidos, 1u);
  EXPECT_THAT(del_cuadro(c), ElementsAre("pintar 1", "acquire", "render negro", "present",  // the full frame
                                         "acquire", "render negro", "present"));           // the same scene again
}

// The same, when the target still holds the last render: nothing is drawn,
// the frame is only presented again; GPU passes mark the target touched.
TEST(Redraw, ARePresentOfAKeptTargetRendersNothing) {
  Corrida c;
  c.traits.guion.conserva = true;
  c.backend->resume_at(c.t(0));
  redraw_at(c, 10);
  const std::uint64_t conservados = eventloop::perf::CONSERVADOS.load();
  c.correr();
  EXPECT_EQ(eventloop::perf::CONSERVADOS.load() - conservados, 1u);
  EXPECT_THAT(del_cuadro(c), ElementsAre("pintar 1", "acquire", "render negro", "present",  // the full frame
                                         "acquire", "present"));                            // presented again
}

TEST(Redraw, UpdatesAndResizesForceAFullFrame) {
  Corrida c;
  c.backend->resume_at(c.t(0));
  bool reciclado_antes = false, reciclado_despues = true;
  c.backend->call_at(c.t(5), [&](auto&) {
    c.rt->dispatch_model(1);
    reciclado_antes = c.rt->state->montado_reciclado.has_value();
  });
  c.backend->call_at(c.t(15), [&](auto&) {
    reciclado_despues = c.rt->state->montado_reciclado.has_value();
    c.rt->state->surface->ancho = 800;  // the surface changed size behind the frame's back
    c.rt->state->window->request_redraw();
  });
  c.correr();
  EXPECT_TRUE(reciclado_antes);
  EXPECT_FALSE(reciclado_despues);  // the frame took the tree put aside
  EXPECT_EQ(c.app.vistas, 3);       // first frame, after the update, after the resize
}

TEST(Redraw, OverlayPassesAndComposition) {
  struct Caso {
    bool gpu_en_principal;
    std::vector<std::string> esperado;
  };
  const Caso casos[] = {
      {true, {"pintar 2", "acquire", "render negro", "pintar 1", "render overlay transparente", "gpu",
              "composite overlay", "submit", "tocado", "present"}},
      {false, {"pintar 1", "pintar 1", "acquire", "render negro", "present"}},
  };
  for (const Caso& caso : casos) {
    Corrida c;
    c.backend->resume_at(c.t(0));
    redraw_at(c, 10);  // never a re-present while the overlay is open
    c.app.vista = [&] {
      View<int> raiz;
      if (caso.gpu_en_principal) raiz.children.push_back(View<int>{}.gpu_paint_with([](auto&&...) {}));
      return raiz;
    };
    c.app.vista_overlay = [] { return std::optional<View<int>>(View<int>{}); };
    std::uint8_t compuesto = 9;
    c.backend->call_at(c.t(5), [&](auto&) { compuesto = c.rt->state->ultimo_cuadro.compuesto; });
    c.correr();
    const auto log = del_cuadro(c);
    const std::vector<std::string> primero(log.begin(), log.begin() + std::min(log.size(), caso.esperado.size()));
    EXPECT_EQ(primero, caso.esperado) << caso.gpu_en_principal;
    EXPECT_EQ(c.app.vistas, 2) << caso.gpu_en_principal;
    EXPECT_EQ(compuesto, caso.gpu_en_principal ? 1 : 0);
  }
}

// The over pass alone touches the frame's target inside its region only (the
// painter's node at (48, 48) 44 × 14, padded by 8 and snapped to the 32-px
// grid); a GPU painter beside it touches the target whole.
TEST(Redraw, OnlyTheOverPassTouchesTheTargetInsideItsRegion) {
  for (const bool con_gpu : {false, true}) {
    Corrida c;
    c.backend->resume_at(c.t(0));
    c.app.vista = [&] {
      View<int> raiz;
      raiz.children.push_back(demo::DemoApp::caja(48, 48, 44, 14).paint_over([](auto&, auto&, auto r) {
        (void)r;
      }));
      if (con_gpu) raiz.children.push_back(View<int>{}.gpu_paint_with([](auto&&...) {}));
      return raiz;
    };
    c.correr();
    EXPECT_THAT(c.log->con("tocado"), ElementsAre(con_gpu ? "tocado" : "tocado en (32,32,96,64)")) << con_gpu;
  }
}

struct Contadores {
  std::uint32_t fallos_acquire = 0;
  bool gpu_perdida = false;
};

TEST(Redraw, AcquireFailurePolicy) {
  fendrix_hal::aviso::CapturaAvisos captura;
  Contadores st;
  std::vector<bool> redraws;
  for (int i = 0; i < 9; ++i) {
    redraws.push_back(eventloop::redraw::politica_acquire(st, SurfaceError(SurfaceError::Kind::Timeout)).pedir_redraw);
    if (i == 7) {
      EXPECT_TRUE(st.gpu_perdida);
      st.gpu_perdida = false;
    }
  }
  EXPECT_THAT(redraws, ElementsAre(true, true, true, true, true, true, true, false, true));
  EXPECT_THAT(captura.lineas(),
              ElementsAre("fendrix-ui: acquire falló (Timeout), salteo el frame (1/8)",
                          "fendrix-ui: acquire falló (Timeout), salteo el frame (2/8)",
                          "fendrix-ui: acquire falló (Timeout), salteo el frame (3/8)",
                          "fendrix-ui: 8 acquire fallidos seguidos (último: Timeout) → rehago el stack GPU",
                          "fendrix-ui: acquire falló (Timeout), salteo el frame (1/8)"));
  captura.limpiar();

  Contadores oc{5, false};
  const std::uint64_t ocluidos = eventloop::perf::OCLUIDOS.load();
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(eventloop::redraw::politica_acquire(oc, SurfaceError(SurfaceError::Kind::Occluded)).pedir_redraw);
  EXPECT_EQ(eventloop::perf::OCLUIDOS.load() - ocluidos, 3u);
  EXPECT_EQ(oc.fallos_acquire, 5u);
  EXPECT_TRUE(captura.lineas().empty());

  Contadores otro;
  eventloop::redraw::politica_acquire(otro, SurfaceError::other("a\"b"));
  EXPECT_THAT(captura.lineas(), ElementsAre("fendrix-ui: acquire falló (Other(\"a\\\"b\")), salteo el frame (1/8)"));
}

TEST(Redraw, FailuresOnTheRetainedPathAndInTheMainRender) {
  // DeviceLost while re-presenting: the stack is rebuilt, no full frame comes before it.
  {
    Corrida c;
    c.backend->resume_at(c.t(0));
    redraw_at(c, 10);
    c.backend->call_at(c.t(5), [&](auto&) { c.traits.guion.acquires.push_back(SurfaceError(SurfaceError::Kind::DeviceLost)); });
    fendrix_hal::aviso::CapturaAvisos captura;
    c.correr();
    const auto log = tras(del_cuadro(c), "acquire", 1);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[1], "soltar_vk surface#1");
  }
  // A failed render is reported, the frame is still presented, the fingerprint dropped.
  {
    Corrida c;
    c.traits.guion.renders.push_back("x");
    c.backend->resume_at(c.t(0));
    bool huella_valida = true;
    c.backend->call_at(c.t(5), [&](auto&) { huella_valida = c.rt->state->huella_previa.valida; });
    fendrix_hal::aviso::CapturaAvisos captura;
    c.correr();
    EXPECT_THAT(captura.lineas(), ElementsAre("render error: x"));
    EXPECT_THAT(del_cuadro(c), ElementsAre("pintar 1", "acquire", "render negro", "present"));
    EXPECT_FALSE(huella_valida);
  }
  // A failed acquisition of a full frame asks for another redraw.
  {
    Corrida c;
    c.traits.guion.acquires.push_back(SurfaceError(SurfaceError::Kind::Lost));
    c.backend->resume_at(c.t(0));
    fendrix_hal::aviso::CapturaAvisos captura;
    c.correr();
    EXPECT_EQ(c.cuantos(Kind::RequestRedraw), 2u);
    // The picture comes before the image is asked for: the failed frame
    // built its view, the next one builds it again.
    EXPECT_EQ(c.app.vistas, 2);
  }
}

// A full frame whose scene is the one on screen (the same fingerprint, size
// and scale, nothing for the GPU to draw) acquires no image and presents
// nothing; a new fingerprint presents, and so does every frame with a GPU
// painter, whose drawing the fingerprint does not see.
TEST(Redraw, ASceneAlreadyOnScreenIsNotPresented) {
  Corrida c;
  c.backend->resume_at(c.t(0));
  const std::uint64_t presentados = eventloop::perf::PRESENTADOS.load();
  const std::uint64_t iguales = eventloop::perf::IGUALES.load();
  c.backend->call_at(c.t(5), [&](auto&) { c.rt->dispatch_model(1); });
  c.backend->call_at(c.t(10), [&](auto&) {
    c.traits.guion.huella = 43;
    c.rt->dispatch_model(2);
  });
  c.backend->call_at(c.t(15), [&](auto&) {
    c.app.vista = [] {
      View<int> raiz;
      raiz.children.push_back(View<int>{}.gpu_paint_with([](auto&&...) {}));
      return raiz;
    };
    c.rt->dispatch_model(3);
  });
  c.backend->call_at(c.t(20), [&](auto&) { c.rt->dispatch_model(4); });
  c.correr();
  EXPECT_THAT(del_cuadro(c), ElementsAre("pintar 1", "acquire", "render negro", "present",  // the first frame
                                         "update 1", "pintar 1",                             // the same picture
                                         "update 2", "pintar 1", "acquire", "render negro", "present",
                                         "update 3", "pintar 2", "acquire", "render negro", "gpu", "submit", "tocado",
                                         "present", "update 4", "pintar 2", "acquire", "render negro", "gpu", "submit",
                                         "tocado", "present"));
  EXPECT_EQ(eventloop::perf::IGUALES.load() - iguales, 1u);
  EXPECT_EQ(eventloop::perf::PRESENTADOS.load() - presentados, 4u);
}

// A message whose update changes nothing shown asks for no frame: the last
// frame and its hit cache stand.
TEST(Redraw, AnUpdateThatChangesNothingShownAsksForNoFrame) {
  Corrida c;
  c.app.invisible = 7;
  c.backend->resume_at(c.t(0));
  bool cache = false;
  int valor = 0;
  c.backend->call_at(c.t(5), [&](auto&) {
    c.rt->dispatch_model(7);
    cache = c.rt->state->cache_render.has_value();
    valor = c.rt->state->model->valor;
  });
  c.correr();
  EXPECT_TRUE(cache);
  EXPECT_EQ(valor, 7);
  EXPECT_EQ(c.app.vistas, 1);
  EXPECT_EQ(c.cuantos(Kind::RequestRedraw), 1u);  // the first frame's
}

}  // namespace
}  // namespace fendrix_ui

namespace fendrix_ui {
namespace {

// FENDRIX_PERF is read once per process: the case runs in a child of its own.
TEST(RedrawPerf, OneSamplePerFullFrameNonePerRePresent) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::setenv("FENDRIX_PERF", "2", 1);
        Corrida c;
        c.backend->resume_at(c.t(0));                                              // full frame 1
        c.backend->window_event_at(c.t(10), 1, platform_window::RedrawRequested{});  // re-present
        c.backend->call_at(c.t(20), [&](auto&) { c.rt->dispatch_model(1); });      // full frame 2
        c.backend->call_at(c.t(30), [&](auto&) { c.rt->dispatch_model(1); });      // full frame 3
        fendrix_hal::aviso::CapturaAvisos captura;
        c.correr();
        std::vector<std::string> informes;
        for (const std::string& l : captura.lineas())
          if (l.starts_with("[fendrix-perf] ")) informes.push_back(l);
        const bool bien = informes.size() == 1 && informes[0].starts_with("[fendrix-perf] n=2 ") &&
                          informes[0].find(" retenidos 1 ") != std::string::npos &&
                          // The second frame kept the first one's shape, tree and map.
                          informes[0].find(" layout-reuso 1/2 mount-reciclo 1/2 layout-reciclo 1/2") != std::string::npos;
        for (const std::string& l : informes) std::fprintf(stderr, "%s\n", l.c_str());
        std::fflush(stderr);
        std::_Exit(bien ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace fendrix_ui

namespace fendrix_ui {
namespace {

TEST(Redraw, SelectionHighlightOnlyInPlainText) {
  struct Caso {
    bool con_spans;
    std::uint32_t caminos;  // filled paths in the scene (the kit's painting draws none)
  };
  for (const Caso caso : {Caso{false, 2}, Caso{true, 0}}) {
    Corrida c;
    c.backend->resume_at(c.t(0));
    c.app.vista = [&] {
      View<int> t = View<int>{}.with_text("Sol en Aries y Luna en Tauro", 16.0f, {});
      t.style.size = {fendrix_layout::Dimension::length(120.0f), fendrix_layout::Dimension::automatic()};
      t.raro().selectable = 5;
      if (caso.con_spans) t.text->spans.emplace();
      View<int> raiz;
      raiz.children.push_back(std::move(t));
      return raiz;
    };
    std::uint32_t caminos = 99;
    c.backend->call_at(c.t(1), [&](auto&) {
      c.rt->state->seleccion = SeleccionTexto{5, 0, 24};  // across the wrap: two lines
      c.rt->dispatch_model(0);
    });
    c.backend->call_at(c.t(2), [&](auto&) { caminos = c.rt->state->scene->encoding().n_paths; });
    c.correr();
    EXPECT_EQ(caminos, caso.caminos) << caso.con_spans;
  }
}

}  // namespace
}  // namespace fendrix_ui

namespace fendrix_ui {
namespace {

TEST(Redraw, RunningRipplesAskForTheNextFrameUntilTheyEnd) {
  Corrida c;
  c.backend->resume_at(c.t(0));
  c.app.vista = [] {
    View<int> boton;
    boton.style.size = {fendrix_layout::Dimension::length(50.0f), fendrix_layout::Dimension::length(20.0f)};
    boton.raro().ripple = fendrix_compositor::RippleSpec{{1, 1, 1, 1}, 3, 250ms};
    View<int> raiz;
    raiz.children.push_back(std::move(boton));
    return raiz;
  };
  c.backend->call_at(c.t(0), [&](auto&) { c.rt->state->ripples->trigger(3, 5, 5, {1, 1, 1, 1}, 250ms, c.reloj.ahora()); });
  std::vector<bool> activo;
  c.correr([&](auto& rt) {
    rt.al_redibujar([&](auto& r) {
      eventloop::redraw::handle_redraw(r);
      activo.push_back(r.state->ultimo_cuadro.ripple_activo);
      c.reloj.extra += 100ms;  // each frame takes 100 ms of the runtime's clock
    });
  });
  EXPECT_THAT(activo, ElementsAre(true, true, true, false));
  EXPECT_EQ(c.cuantos(Kind::RequestRedraw), 4u);  // the resume's, then one per running frame
}

}  // namespace
}  // namespace fendrix_ui
