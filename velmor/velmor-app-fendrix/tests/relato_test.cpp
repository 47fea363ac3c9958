// The narrative of a reading: the credentials test, the request the model
// receives (through the mock client and through a loopback server that speaks
// the OpenAI-compatible wire format), and the round trip of messages 95 and 96
// through a real worker thread. Nothing here reaches the network.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <expected>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "apoyo.hpp"
#include "buzon.hpp"
#include "fendrix_theme/theme.hpp"
#include "fendrix_widget_testing/cuadro.hpp"
#include "carta_de_prueba.hpp"
#include "platform_http_testing/testing.hpp"
#include "platform_json/json.hpp"
#include "velmor_app_fendrix/lectura.hpp"
#include "velmor_app_fendrix/relato.hpp"
#include "velmor_app_fendrix/view/lectura.hpp"
#include "volka_localize/localize.hpp"
#include "zarko_llm/builder.hpp"
#include "zarko_llm_mock/mock.hpp"
#include "zarko_llm_testing/testing.hpp"

namespace relato_prueba {

namespace fs = std::filesystem;
namespace relato = velmor_app_fendrix::relato;
using velmor_app_fendrix::model::Model;
using velmor_app_fendrix::model::Msg;
using velmor_app_fendrix::model::msg::NarrativeResult;
using platform_http_testing::Answer;
using platform_http_testing::LoopbackServer;
using zarko_llm_testing::ScopedEnv;

constexpr auto kPlazo = std::chrono::seconds(20);

// Every variable the credentials test and the client builder read starts
// unset, and the activity beacon writes into a directory of this test alone.
struct Entorno {
  Entorno() {
    std::string plantilla = (fs::temp_directory_path() / "velmor_relato_XXXXXX").string();
    if (::mkdtemp(plantilla.data()) == nullptr) ADD_FAILURE() << "mkdtemp";
    dir = plantilla;
    env.set("XDG_RUNTIME_DIR", dir.string()).set("DORVENKA_APP", "velmor-prueba");
    for (const char* v : {"ANTHROPIC_API_KEY", "GEMINI_API_KEY", "GOOGLE_API_KEY", "DEEPSEEK_API_KEY", "COHERE_API_KEY",
                          "ZARKO_LLM_ENDPOINT", "ZARKO_LLM_BACKEND", "ZARKO_LLM_MODEL"}) {
      env.unset(v);
    }
  }
  ~Entorno() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // The local OpenAI-compatible backend pointed at a loopback URL.
  void ollama(const std::string& url) {
    env.set("ZARKO_LLM_BACKEND", "ollama").set("ZARKO_LLM_MODEL", "prueba").set("ZARKO_LLM_ENDPOINT", url);
  }
  ScopedEnv env;
  fs::path dir;
};

using app_test::Buzon;

std::string chat_completion(const std::string& content) {
  return R"({"id":"c1","object":"chat.completion","model":"prueba","choices":[{"index":0,"message":{"role":"assistant","content":)" +
         platform_json::write_compact(platform_json::Value(content)) +
         R"(},"finish_reason":"stop"}],"usage":{"prompt_tokens":12,"completion_tokens":3,"total_tokens":15}})";
}

// The beacon's finished files in dir; like its readers, skips the
// dot-prefixed names a file has while it is being written.
std::vector<fs::path> archivos(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    if (!e.path().filename().string().starts_with(".")) out.push_back(e.path());
  }
  return out;
}

TEST(RelatoCredenciales, OnlyAWellFormedNonBlankValueCounts) {
  struct Caso {
    const char* nombre;
    std::vector<std::pair<const char*, std::string>> vars;
    bool esperado;
  };
  const std::vector<Caso> casos = {
      {"none of the six", {}, false},
      {"endpoint only", {{"ZARKO_LLM_ENDPOINT", "http://127.0.0.1:9"}}, true},
      {"blank Anthropic key", {{"ANTHROPIC_API_KEY", "   "}}, false},
      {"Gemini key", {{"GEMINI_API_KEY", "k"}}, true},
      {"Cohere key not UTF-8", {{"COHERE_API_KEY", "\xFF"}}, false},
      {"empty Google key", {{"GOOGLE_API_KEY", ""}}, false},
      {"blank then a good one", {{"ANTHROPIC_API_KEY", "\t\n"}, {"DEEPSEEK_API_KEY", "k"}}, true},
      {"no-break spaces only", {{"GEMINI_API_KEY", "\u00A0\u3000"}}, false},
      {"the backend word is no credential", {{"ZARKO_LLM_BACKEND", "anthropic"}, {"ZARKO_LLM_MODEL", "m"}}, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Entorno e;
    for (const auto& [n, v] : c.vars) e.env.set(n, v);
    EXPECT_EQ(relato::hay_credenciales(), c.esperado);
  }
  for (const char* v : {"ANTHROPIC_API_KEY", "GEMINI_API_KEY", "GOOGLE_API_KEY", "DEEPSEEK_API_KEY", "COHERE_API_KEY",
                        "ZARKO_LLM_ENDPOINT"}) {
    SCOPED_TRACE(v);
    Entorno e;
    e.env.set(v, " k ");
    EXPECT_TRUE(relato::hay_credenciales());
  }
}

TEST(RelatoPedido, PromptAndSystemText) {
  EXPECT_EQ(relato::prompt("x"), "Tejé esta lectura en un texto corrido. No agregues ni quites afirmaciones.\n\nx");
  EXPECT_EQ(relato::prompt(""), "Tejé esta lectura en un texto corrido. No agregues ni quites afirmaciones.\n\n");
  // Bytes and scalar values (lead bytes of UTF-8) of the system text: a
  // mistyped accent or rule changes one of them.
  std::size_t escalares = 0;
  for (const char ch : relato::kSistema) escalares += (static_cast<unsigned char>(ch) & 0xC0) != 0x80 ? 1 : 0;
  EXPECT_EQ(relato::kSistema.size(), 725u);
  EXPECT_EQ(escalares, 712u);
  EXPECT_TRUE(relato::kSistema.starts_with("Eres un astrólogo que redacta."));
  EXPECT_NE(relato::kSistema.find("\n\nReglas absolutas:\n- No agregues"), std::string_view::npos);
  EXPECT_TRUE(relato::kSistema.ends_with("la lectura describe, no recomienda."));
}

TEST(RelatoPedido, ThroughTheMockClient) {
  const zarko_llm_mock::MockChatClient con_regla =
      zarko_llm_mock::MockChatClient().con_regla(zarko_llm_mock::Donde::Sistema, "Reglas absolutas:", "tejido");
  EXPECT_EQ(zarko_llm_testing::run(relato::relatar(con_regla, "x")), relato::Relato("tejido"));
  const zarko_llm_mock::MockChatClient eco;
  EXPECT_EQ(zarko_llm_testing::run(relato::relatar(eco, "x")), relato::Relato("mock:: " + relato::prompt("x")));
}

// A client that keeps the request it was given and answers at once.
class Grabador final : public zarko_llm_core::ChatClient {
 public:
  std::string_view model_id() const override { return "grabador"; }
  bool ve_imagenes() const override { return false; }
  platform_async::Task<zarko_llm_core::ChatResult> complete(const zarko_llm_core::ChatRequest& r) const override {
    visto = r;
    return platform_async::Task<zarko_llm_core::ChatResult>::ready(zarko_llm_core::ChatResponse{"ok", {}, {}});
  }
  platform_async::Task<zarko_llm_core::ChatResult> stream(const zarko_llm_core::ChatRequest& r,
                                                          zarko_llm_core::OnChunk& on_chunk) const override {
    return zarko_llm_core::stream_whole(*this, r, on_chunk);
  }
  mutable std::optional<zarko_llm_core::ChatRequest> visto;
};

TEST(RelatoPedido, TheRequestItself) {
  const Grabador g;
  EXPECT_EQ(zarko_llm_testing::run(relato::relatar(g, "x")), relato::Relato("ok"));
  ASSERT_TRUE(g.visto.has_value());
  ASSERT_EQ(g.visto->messages.size(), 1u);
  EXPECT_EQ(g.visto->messages[0].role, zarko_llm_core::Role::User);
  EXPECT_EQ(g.visto->messages[0].content, relato::prompt("x"));
  EXPECT_TRUE(g.visto->messages[0].images.empty());
  EXPECT_EQ(g.visto->system, std::string(relato::kSistema));
  EXPECT_EQ(g.visto->max_tokens, 900u);
  EXPECT_EQ(g.visto->temperature, 0.2f);
  EXPECT_EQ(g.visto->espera, std::nullopt) << "no time limit of its own";
}

// python3's json module reads what the server received: the roles in order,
// temperature and max_tokens printed, the two texts written to files.
constexpr const char* kLeerPedido = R"PY(
import json, sys
body = json.loads(open(sys.argv[1], encoding="utf-8").read())
msgs = body["messages"]
print(",".join(m["role"] for m in msgs), "%.6f" % body["temperature"], body["max_tokens"], body["model"])
for i, m in enumerate(msgs):
    open(sys.argv[2] + str(i), "w", encoding="utf-8", newline="").write(m["content"])
)PY";

// The request the wire carries for a reading, and the answer's text.
void pedido_por_el_cable(const std::string& lectura) {
  Entorno e;
  LoopbackServer server(Answer::json(200, chat_completion("Un texto corrido.")));
  e.ollama(server.url("/v1/chat/completions"));
  const zarko_llm::Built cliente = zarko_llm::from_env();
  ASSERT_TRUE(cliente.has_value()) << zarko_llm::display(cliente.error());
  EXPECT_EQ(zarko_llm_testing::run(relato::relatar(**cliente, lectura)), relato::Relato("Un texto corrido."));
  const auto vistos = server.requests();
  ASSERT_EQ(vistos.size(), 1u);
  EXPECT_EQ(vistos[0].method, "POST");
  EXPECT_EQ(vistos[0].target, "/v1/chat/completions");
  app_test::escribir(e.dir / "cuerpo.json", vistos[0].body);
  const auto py = app_test::python(e.dir, kLeerPedido, {(e.dir / "cuerpo.json").string(), (e.dir / "texto").string()});
  ASSERT_EQ(py.status, 0) << py.text;
  EXPECT_EQ(py.text, "system,user 0.200000 900 prueba\n");
  EXPECT_EQ(app_test::leer(e.dir / "texto0"), relato::kSistema);
  const std::string usuario = app_test::leer(e.dir / "texto1");
  EXPECT_EQ(usuario, relato::prompt(lectura));
  // Every line of the reading arrives as it was written.
  std::size_t desde = 0;
  while (desde < lectura.size()) {
    const std::size_t fin = std::min(lectura.find('\n', desde), lectura.size());
    const std::string linea = lectura.substr(desde, fin - desde);
    EXPECT_NE(usuario.find(linea), std::string::npos) << linea;
    desde = fin + 1;
  }
}

TEST(RelatoPedido, OverTheOpenAiCompatibleWire) {
  {
    SCOPED_TRACE("x");
    pedido_por_el_cable("x");
  }
  // The reading of a real chart, as the reading tile writes it.
  ASSERT_TRUE(volka_localize::set_locale("es-PE"));
  const auto carta = velmor_app_fendrix::testing::carta_de_prueba();
  ASSERT_EQ(carta.error, "");
  namespace lec = velmor_app_fendrix::lectura;
  const std::string texto = lec::a_texto(lec::leer_carta(carta.relaciones, 12), lec::leer_encuentros(carta.relaciones, 6));
  ASSERT_GT(std::count(texto.begin(), texto.end(), '\n'), 5);
  SCOPED_TRACE("real chart");
  pedido_por_el_cable(texto);
}

// One start and the answer it brings back, for the rows that reach the worker.
TEST(RelatoFlujo, StartWorkerAndAnswer) {
  ASSERT_TRUE(volka_localize::set_locale("es-PE"));
  const std::string clave = "sk-ant-prueba-0123456789";
  struct Caso {
    const char* nombre;
    std::optional<Answer> respuesta;  // none: nothing listens on the endpoint
    std::function<void(Entorno&, const std::string& url)> configurar;
    std::function<void(const Model&)> comprobar;
  };
  const auto ollama = [](Entorno& e, const std::string& url) { e.ollama(url); };
  const std::vector<Caso> casos = {
      {"answer", Answer::json(200, chat_completion("Hola.")), ollama,
       [](const Model& m) {
         EXPECT_EQ(m.relato, "Hola.");
         EXPECT_EQ(m.relato_error, std::nullopt);
       }},
      {"untrimmed answer", Answer::json(200, chat_completion("\n Hola.  ")), ollama,
       [](const Model& m) { EXPECT_EQ(m.relato, "\n Hola.  "); }},
      {"blank answer", Answer::json(200, chat_completion("\n\n  ")), ollama,
       [](const Model& m) {
         EXPECT_EQ(m.relato_error, "El modelo contestó sin texto.");
         EXPECT_EQ(m.relato, "viejo");
       }},
      {"server error", Answer::json(500, R"({"error":"se cayó"})"), ollama,
       [](const Model& m) {
         ASSERT_TRUE(m.relato_error.has_value());
         EXPECT_TRUE(m.relato_error->starts_with("error del backend: ")) << *m.relato_error;
         EXPECT_NE(m.relato_error->find("500"), std::string::npos) << *m.relato_error;
         EXPECT_EQ(m.relato, "viejo");
       }},
      {"nothing listens", std::nullopt, ollama,
       [](const Model& m) {
         ASSERT_TRUE(m.relato_error.has_value());
         EXPECT_TRUE(m.relato_error->starts_with("error de red: ")) << *m.relato_error;
         EXPECT_EQ(m.relato, "viejo");
       }},
      {"key echoed by the server",
       Answer::json(500, R"({"type":"error","error":{"type":"api_error","message":"clave )" + clave + R"( rechazada"}})"),
       [&](Entorno& e, const std::string& url) {
         e.env.set("ANTHROPIC_API_KEY", clave).set("ZARKO_LLM_ENDPOINT", url);
       },
       [&](const Model& m) {
         ASSERT_TRUE(m.relato_error.has_value());
         EXPECT_NE(m.relato_error->find("***"), std::string::npos) << *m.relato_error;
         EXPECT_EQ(m.relato_error->find(clave), std::string::npos);
         EXPECT_EQ(m.relato_error->find("prueba-0123"), std::string::npos);
         EXPECT_EQ(m.relato, "viejo");
       }},
      {"endpoint only: the mock", std::nullopt,
       [](Entorno& e, const std::string&) { e.env.set("ZARKO_LLM_ENDPOINT", "http://127.0.0.1:9"); },
       [](const Model& m) {
         ASSERT_TRUE(m.relato.has_value());
         EXPECT_TRUE(m.relato->starts_with("mock:: Tejé esta lectura")) << *m.relato;
         EXPECT_TRUE(m.relato->ends_with("\n\nEl Sol (sol) brilla.")) << *m.relato;
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Entorno e;
    std::optional<LoopbackServer> server;
    if (c.respuesta) server.emplace(*c.respuesta);
    const std::string url = server ? server->url("/v1/chat/completions")
                                   : "http://127.0.0.1:" + std::to_string(platform_http_testing::unused_port()) + "/";
    c.configurar(e, url);
    Buzon buzon;
    Model m;
    m.relato = "viejo";
    m.relato_error = "x";
    EXPECT_TRUE(relato::empezar(m, "El Sol (sol) brilla.", buzon.handle()));
    EXPECT_TRUE(m.relato_busy);
    EXPECT_EQ(m.relato_error, std::nullopt);
    EXPECT_EQ(m.relato, "viejo");
    // A second press before the answer starts nothing.
    EXPECT_FALSE(relato::empezar(m, "El Sol (sol) brilla.", buzon.handle()));
    std::optional<Msg> llegado = buzon.siguiente();
    ASSERT_TRUE(llegado.has_value()) << "no answer within the deadline";
    const auto* r = std::get_if<NarrativeResult>(&static_cast<const Msg::variant&>(*llegado));
    ASSERT_NE(r, nullptr) << "message tag " << llegado->index();
    EXPECT_EQ(llegado->index(), 96u);
    relato::recibir(m, *r);
    EXPECT_FALSE(m.relato_busy);
    c.comprobar(m);
    if (server) {
      EXPECT_EQ(server->requests().size(), 1u);
    }
    EXPECT_EQ(buzon.pendientes(), 0u);
    // No file the beacon left holds the key either.
    for (const auto& f : fs::recursive_directory_iterator(e.dir)) {
      if (f.is_regular_file()) {
        EXPECT_EQ(app_test::leer(f.path()).find(clave), std::string::npos) << f.path();
      }
    }
  }
}

// The rows where message 95 starts nothing; then one real request on the same
// mailbox and server shows no stray worker ran meanwhile.
TEST(RelatoFlujo, StartsNothingWhenBusyEmptyOrWithoutCredentials) {
  ASSERT_TRUE(volka_localize::set_locale("es-PE"));
  Entorno e;
  LoopbackServer server(Answer::json(200, chat_completion("Hola.")));
  Buzon buzon;
  {
    SCOPED_TRACE("busy");
    e.ollama(server.url("/v1/chat/completions"));
    Model m;
    m.relato_busy = true;
    m.relato = "viejo";
    EXPECT_FALSE(relato::empezar(m, "El Sol (sol) brilla.", buzon.handle()));
    EXPECT_TRUE(m.relato_busy);
    EXPECT_EQ(m.relato, "viejo");
    EXPECT_EQ(m.relato_error, std::nullopt);
  }
  {
    SCOPED_TRACE("empty reading");
    Model m;
    EXPECT_FALSE(relato::empezar(m, "", buzon.handle()));
    EXPECT_FALSE(m.relato_busy);
    EXPECT_EQ(m.relato_error, std::nullopt);
  }
  {
    SCOPED_TRACE("no credentials");
    ScopedEnv sin;
    sin.unset("ZARKO_LLM_ENDPOINT").set("ANTHROPIC_API_KEY", "  ");
    ASSERT_FALSE(relato::hay_credenciales());
    Model m;
    m.relato = "viejo";
    EXPECT_FALSE(relato::empezar(m, "El Sol (sol) brilla.", buzon.handle()));
    EXPECT_FALSE(m.relato_busy);
    EXPECT_EQ(m.relato_error,
              "No hay ninguna credencial de modelo configurada (ANTHROPIC_API_KEY, GEMINI_API_KEY, "
              "DEEPSEEK_API_KEY…). La lectura de arriba anda igual.");
    EXPECT_EQ(m.relato, "viejo");
  }
  Model m;
  ASSERT_TRUE(relato::empezar(m, "El Sol (sol) brilla.", buzon.handle()));
  ASSERT_TRUE(buzon.siguiente().has_value());
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(buzon.pendientes(), 0u);
}

// A failure text is shown as it came; an answer replaces the narrative and
// leaves the notice alone.
TEST(RelatoFlujo, StoringTheAnswer) {
  ASSERT_TRUE(volka_localize::set_locale("es-PE"));
  struct Caso {
    const char* nombre;
    std::expected<std::string, std::string> resultado;
    std::optional<std::string> relato, error;
  };
  const std::vector<Caso> casos = {
      {"text", std::string("Hola."), "Hola.", std::nullopt},
      {"line feeds", std::string("\n\n  "), "viejo", "El modelo contestó sin texto."},
      {"empty", std::string(), "viejo", "El modelo contestó sin texto."},
      {"failure", std::unexpected(std::string("error de red: timeout")), "viejo", "error de red: timeout"},
      {"failure with braces", std::unexpected(std::string("config incompleta: {}")), "viejo", "config incompleta: {}"},
  };
  Entorno e;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Model m;
    m.relato = "viejo";
    m.relato_busy = true;
    relato::recibir(m, NarrativeResult{c.resultado});
    EXPECT_FALSE(m.relato_busy);
    EXPECT_EQ(m.relato, c.relato);
    EXPECT_EQ(m.relato_error, c.error);
  }
}

// The worker's own failures: a client the environment cannot build.
TEST(RelatoFlujo, WorkerReportsABuildFailure) {
  Entorno e;
  e.env.set("ZARKO_LLM_BACKEND", "ollama");
  const Msg m = relato::trabajo("x");
  const auto* r = std::get_if<NarrativeResult>(&static_cast<const Msg::variant&>(m));
  ASSERT_NE(r, nullptr);
  ASSERT_FALSE(r->result.has_value());
  EXPECT_TRUE(r->result.error().starts_with("config incompleta: Ollama exige `model` explícito")) << r->result.error();
}

// The beacon: one usage file while the call is in flight, none after it, and
// one last-result record of this application saying ok.
TEST(RelatoBaliza, OneCallRecordedInTheRuntimeDirectory) {
  Entorno e;
  std::promise<void> soltar;
  std::shared_future<void> suelto = soltar.get_future().share();
  LoopbackServer server([suelto](const platform_http_testing::Recorded&) {
    suelto.wait_for(kPlazo);
    return Answer::json(200, chat_completion("Hola."));
  });
  e.ollama(server.url("/v1/chat/completions"));
  Buzon buzon;
  Model m;
  ASSERT_TRUE(relato::empezar(m, "El Sol (sol) brilla.", buzon.handle()));
  const fs::path raiz = e.dir / "dorvenka-ia";
  const auto limite = std::chrono::steady_clock::now() + kPlazo;
  std::vector<fs::path> en_vuelo;
  while ((en_vuelo = archivos(raiz / "uso")).empty() && std::chrono::steady_clock::now() < limite) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const std::string registro = en_vuelo.size() == 1 ? app_test::leer(en_vuelo[0]) : "";
  soltar.set_value();
  ASSERT_EQ(en_vuelo.size(), 1u);
  EXPECT_TRUE(en_vuelo[0].filename().string().starts_with("velmor-prueba-")) << en_vuelo[0];
  EXPECT_TRUE(registro.starts_with("velmor-prueba\tollama\tprueba\t")) << registro;
  const std::optional<Msg> llegado = buzon.siguiente();
  ASSERT_TRUE(llegado.has_value());
  relato::recibir(m, std::get<NarrativeResult>(static_cast<const Msg::variant&>(*llegado)));
  EXPECT_EQ(m.relato, "Hola.");
  EXPECT_TRUE(archivos(raiz / "uso").empty());
  const auto ultimos = archivos(raiz / "ultimo");
  ASSERT_EQ(ultimos.size(), 1u);
  EXPECT_EQ(ultimos[0].filename(), "velmor-prueba");
  EXPECT_TRUE(app_test::leer(ultimos[0]).starts_with("velmor-prueba\tok\t")) << app_test::leer(ultimos[0]);
}

// The reading tile driven by the model's three fields: its button posts 95,
// the round trip runs, and the tile then shows the narrative with the button
// ready again; while the request runs the button says so and posts nothing.
TEST(RelatoTile, TheModelsStateDrivesTheReadingTile) {
  ASSERT_TRUE(volka_localize::set_locale("es-PE"));
  using Cuadro = fendrix_widget_testing::Cuadro<Msg>;
  using fendrix_widget_testing::Busca;
  Entorno e;
  e.env.set("ZARKO_LLM_ENDPOINT", "http://127.0.0.1:9");  // the mock client answers
  const fendrix_theme::Theme tema = *fendrix_theme::Theme::by_name("Dark");
  const velmor_render::RenderModel render{};
  Model m;
  m.relato_error = "error de red: timeout";
  const auto tile = [&] {
    return velmor_app_fendrix::view::tile_corpus<Msg>(render, tema, {m.relato, m.relato_error, m.relato_busy});
  };
  const auto pulsar = [&](const Cuadro& c, std::string_view etiqueta) -> std::optional<Msg> {
    const auto b = c.nodo(Busca::texto(etiqueta));
    if (!b) return std::nullopt;
    const auto r = c.rect_de(b->indice - 1);
    return c.clic(r->x + r->w / 2, r->y + r->h / 2);
  };
  Buzon buzon;
  {
    Cuadro antes(tile(), 360, 600);
    EXPECT_TRUE(antes.nodo(Busca::texto("error de red: timeout")));
    const std::optional<Msg> pedido = pulsar(antes, "redactar con IA");
    ASSERT_TRUE(pedido.has_value());
    EXPECT_EQ(pedido->index(), 95u);
  }
  ASSERT_TRUE(relato::empezar(m, "El Sol (sol) brilla.", buzon.handle()));
  {
    Cuadro pidiendo(tile(), 360, 600);
    EXPECT_FALSE(pidiendo.nodo(Busca::texto("error de red: timeout")));
    EXPECT_FALSE(pidiendo.nodo(Busca::texto("redactar con IA")));
    ASSERT_TRUE(pidiendo.nodo(Busca::texto("redactando…")));
    EXPECT_FALSE(pulsar(pidiendo, "redactando…").has_value());
  }
  const std::optional<Msg> llegado = buzon.siguiente();
  ASSERT_TRUE(llegado.has_value());
  relato::recibir(m, std::get<NarrativeResult>(static_cast<const Msg::variant&>(*llegado)));
  Cuadro despues(tile(), 360, 600);
  ASSERT_TRUE(m.relato.has_value());
  EXPECT_TRUE(despues.nodo(Busca::texto(*m.relato)));
  EXPECT_TRUE(despues.nodo(Busca::texto(volka_localize::t("velmor-relato-aviso"))));
  EXPECT_TRUE(pulsar(despues, "redactar con IA").has_value());
  fendrix_widget_testing::guardar_png(despues.pixeles(platform_vector_scene::Color::rgba8(14, 16, 22)),
                                      "velmor_app_relato_tile");
}

}  // namespace relato_prueba
