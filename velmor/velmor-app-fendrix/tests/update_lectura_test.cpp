// update's reading and statement handlers on a Model{} whose render is the
// example chart's: the narrative against a loopback server speaking the
// Anthropic messages wire, and the statements read with the built-in
// vocabulary of the houses.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "apoyo.hpp"
#include "platform_http_testing/testing.hpp"
#include "proceso_propio.hpp"
#include "update_apoyo.hpp"
#include "velmor_app_fendrix/corpus_propio.hpp"
#include "velmor_app_fendrix/engine.hpp"
#include "velmor_app_fendrix/update/lectura.hpp"
#include "velmor_app_fendrix/view/lectura.hpp"
#include "volka_localize/localize.hpp"
#include "zarko_llm_testing/testing.hpp"

namespace {

using namespace update_test;
namespace fs = std::filesystem;
namespace msg = vm::msg;
using platform_http_testing::Answer;
using platform_http_testing::LoopbackServer;

// A fresh configuration home, a runtime directory for the narrative's
// activity records, and every credential variable unset.
struct EntornoUl {
  EntornoUl() {
    dir = home.root() / "run";
    fs::create_directories(dir);
    env.set("XDG_RUNTIME_DIR", dir.string()).set("DORVENKA_APP", "velmor-prueba");
    for (const char* v : {"ANTHROPIC_API_KEY", "GEMINI_API_KEY", "GOOGLE_API_KEY", "DEEPSEEK_API_KEY", "COHERE_API_KEY",
                          "ZARKO_LLM_ENDPOINT", "ZARKO_LLM_BACKEND", "ZARKO_LLM_MODEL", "ZARKO_LLM_IGNORE_SYSTEM"}) {
      env.unset(v);
    }
    EXPECT_TRUE(volka_localize::set_locale("es-PE"));
  }
  void anthropic(const LoopbackServer& s) {
    env.set("ANTHROPIC_API_KEY", "clave-de-prueba").set("ZARKO_LLM_ENDPOINT", s.url("/v1/messages"));
  }
  app_test::HogarTemporal home;
  zarko_llm_testing::ScopedEnv env;
  fs::path dir;
};

vm::Model con_lectura_ul() {
  vm::Model m;
  m.chart = velmor_app_fendrix::engine::sample_chart();
  m.tabs[0].chart = m.chart;
  up::recompute_chart(m);
  m.estrellas_dirty = false;
  return m;
}

std::string anthropic_ul(const std::string& texto) {
  return R"({"content":[{"type":"text","text":")" + texto + R"("}],"stop_reason":"end_turn"})";
}

TEST(UpdateLectura, Relato) {
  {  // The server answers: one request, its answer through update.
    EntornoUl e;
    LoopbackServer server(Answer::json(200, anthropic_ul("Texto corrido.")));
    e.anthropic(server);
    auto [h, buzon] = handle_con_buzon();
    vm::Model m = con_lectura_ul();
    ASSERT_FALSE(velmor_app_fendrix::view::lectura_en_texto(m.render).empty());
    enviar(m, msg::NarrativeRequest{}, h);
    EXPECT_TRUE(m.relato_busy);
    auto r = buzon->tomar(tag<msg::NarrativeResult>);
    ASSERT_TRUE(r);
    enviar(m, std::move(*r), h);
    EXPECT_EQ(m.relato, "Texto corrido.");
    EXPECT_FALSE(m.relato_busy);
    EXPECT_EQ(server.requests().size(), 1u);
  }
  {  // No credential and no endpoint: the text in relato_error, no job.
    EntornoUl e;
    auto [h, buzon] = handle_con_buzon();
    vm::Model m = con_lectura_ul();
    m.astro_dirty = true;
    enviar(m, msg::NarrativeRequest{}, h);
    EXPECT_EQ(m.relato_error,
              "No hay ninguna credencial de modelo configurada (ANTHROPIC_API_KEY, GEMINI_API_KEY, "
              "DEEPSEEK_API_KEY…). La lectura de arriba anda igual.");
    EXPECT_FALSE(m.relato_busy);
    EXPECT_TRUE(m.astro_dirty);  // returned before the common steps
  }
  {  // An empty reading: nothing at all, not even the common steps.
    EntornoUl e;
    LoopbackServer server(Answer::json(200, anthropic_ul("No.")));
    e.anthropic(server);
    auto [h, buzon] = handle_con_buzon();
    vm::Model m = con_lectura_ul();
    m.render = {};
    m.astro_dirty = true;
    const auto gen = m.astro_gen;
    enviar(m, msg::NarrativeRequest{}, h);
    EXPECT_FALSE(m.relato_busy);
    EXPECT_EQ(m.relato_error, std::nullopt);
    EXPECT_TRUE(m.astro_dirty);
    EXPECT_EQ(m.astro_gen, gen);
    EXPECT_EQ(server.requests().size(), 0u);
  }
}

bool falla_ul(const std::string& por_que) {
  std::fprintf(stderr, "FALLO: %s\n", por_que.c_str());
  return false;
}

// Thread counts in a process of their own, where no earlier test's worker
// can end in between: without credentials no thread; a second request while
// the first is at the server starts no thread and reaches no server.
TEST(UpdateLectura, RelatoSinHilosDeMas) {
  velmor_app_fendrix::proceso_propio::en_proceso_propio([] {
    EntornoUl e;
    auto [h, buzon] = handle_con_buzon();
    vm::Model m = con_lectura_ul();
    std::size_t hilos = hilos_ahora();
    enviar(m, msg::NarrativeRequest{}, h);
    if (hilos_ahora() != hilos) return falla_ul("a thread without credentials");
    if (!m.relato_error || m.relato_busy) return falla_ul("no credentials message");

    std::promise<void> soltar;
    std::shared_future<void> suelto = soltar.get_future().share();
    std::atomic<int> llegadas{0};
    LoopbackServer server([&](const platform_http_testing::Recorded&) {
      ++llegadas;
      suelto.wait_for(std::chrono::seconds(60));
      return Answer::json(200, anthropic_ul("Uno."));
    });
    e.anthropic(server);
    enviar(m, msg::NarrativeRequest{}, h);
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (llegadas.load() == 0 && std::chrono::steady_clock::now() < fin) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (llegadas.load() != 1) return falla_ul("the first request did not reach the server");
    hilos = hilos_ahora();
    m.astro_dirty = true;
    const auto gen = m.astro_gen;
    enviar(m, msg::NarrativeRequest{}, h);
    if (hilos_ahora() != hilos) return falla_ul("a second request started a thread");
    if (!m.astro_dirty || m.astro_gen != gen) return falla_ul("the common steps ran");
    soltar.set_value();
    auto r = buzon->tomar(tag<msg::NarrativeResult>);
    if (!r) return falla_ul("no NarrativeResult");
    enviar(m, std::move(*r), h);
    if (m.relato != "Uno." || m.relato_busy) return falla_ul("the answer was not taken in");
    if (llegadas.load() != 1 || buzon->cuantos(tag<msg::NarrativeResult>) != 0) return falla_ul("a second request ran");
    return true;
  });
}

TEST(UpdateLectura, Afirmaciones) {
  EntornoUl e;
  auto [h, buzon] = handle_con_buzon();
  vm::Model m;
  m.estrellas_dirty = false;
  m.corpus = velmor_app_fendrix::corpus_propio::con_vocabulario({});
  const auto enviar_texto = [&](const char* texto) {
    m.afirmacion_input.set_text(texto);
    enviar(m, msg::AfirmacionSubmit{}, h);
  };
  struct Caso {
    const char* texto;
    std::optional<std::string> clave;  // none: no feedback
  };
  for (const Caso& c : {Caso{"   ", std::nullopt}, Caso{"Para todo, como siempre, muy mal", "velmor-afirmacion-sin-area"},
                        Caso{"Sus hijos le dan muchas alegrías", "velmor-afirmacion-sin-juicio"},
                        Caso{"qwerty zxcvb", "velmor-afirmacion-no-entendida"}}) {
    SCOPED_TRACE(c.texto);
    m.afirmacion_error.reset();
    enviar_texto(c.texto);
    EXPECT_EQ(m.afirmacion_error, c.clave ? std::optional(volka_localize::t(*c.clave)) : std::nullopt);
    EXPECT_EQ(m.afirmacion_input.text(), c.texto);  // the field keeps its text
    EXPECT_TRUE(m.afirmaciones.empty());
  }
  EXPECT_EQ(volka_localize::t("velmor-afirmacion-sin-area"),
            "No sé de qué área habla. Probá con la palabra del tema: dinero, salud, hermanos, hogar, pareja, trabajo.");

  enviar_texto("El dinero siempre le va mal");
  ASSERT_EQ(m.afirmaciones.size(), 1u);
  EXPECT_EQ(m.afirmaciones[0].casa, 2u);
  EXPECT_EQ(m.afirmacion_input.text(), "");
  EXPECT_EQ(m.afirmacion_error, std::nullopt);
  enviar_texto("Le va bien en el matrimonio");
  ASSERT_EQ(m.afirmaciones.size(), 2u);

  m.afirmacion_error = "x";
  enviar(m, msg::AfirmacionKey{fendrix_entrada::KeyEvent{}}, h);
  EXPECT_EQ(m.afirmacion_error, std::nullopt);

  enviar(m, msg::AfirmacionRemove{9}, h);
  EXPECT_EQ(m.afirmaciones.size(), 2u);
  enviar(m, msg::AfirmacionRemove{0}, h);
  ASSERT_EQ(m.afirmaciones.size(), 1u);
  EXPECT_EQ(m.afirmaciones[0].casa, 7u);

  // A pointer press focuses the field; a blur leaves it.
  using Ev = fendrix_widget_text_input::TextInputEvent;
  enviar(m, msg::AfirmacionInput{Ev{Ev::PointerUp{}}}, h);
  EXPECT_FALSE(m.afirmacion_focus);
  enviar(m, msg::AfirmacionInput{Ev{Ev::PointerDown{3.0f, 0.0f}}}, h);
  EXPECT_TRUE(m.afirmacion_focus);
  enviar(m, msg::AfirmacionBlur{}, h);
  EXPECT_FALSE(m.afirmacion_focus);
  // Both found but not read cannot come from the corpus; it reads as not understood.
  EXPECT_EQ(up::afirmacion_falta(true, true), "velmor-afirmacion-no-entendida");
}

}  // namespace
